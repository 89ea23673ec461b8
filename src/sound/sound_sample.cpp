// Loading and freeing of effect samples.
#include "sound/sound_sample.h"

#include "sound/resource_bytes.h"
#include "sound/wav_reader.h"

#include <algorithm>

bool SoundSample::Load(const std::string& name)
{
    FreeData();
    const std::string file = ReadResourceBytes(name + ".wav");
    WavPcm8 pcm;
    // On failure the reader's message stays in m_loadError, and the earlier data is already gone.
    if (!ReadWavPcm8Mono(file, pcm, m_loadError)) return false;
    m_loadError.clear();
    m_rate = pcm.rate;
    // Length counts samples, which for 8-bit mono equals bytes.
    m_length = static_cast<std::uint32_t>(pcm.samples.size());
    m_data = std::make_shared<const std::vector<std::uint8_t>>(std::move(pcm.samples));
    m_ownsData = true;
    return true;
}

void SoundSample::FreeData()
{
    // The rate is kept; only the data and its length are cleared.
    if (!m_ownsData) return;
    m_data.reset();
    m_length = 0;
    m_ownsData = false;
}

void SoundSample::SetVolume(int volume)
{
    m_volume = std::clamp(volume, 0, Mixer::kMaxVolume);
}
