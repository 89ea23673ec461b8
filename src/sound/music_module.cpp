// Loading and freeing of music modules.
#include "sound/music_module.h"

#include "sound/module_decoder.h"
#include "sound/resource_bytes.h"

#include <algorithm>

bool MusicModule::Load(const std::string& name)
{
    // Data this record owns is dropped first, so a failed load leaves the record empty.
    FreeData();
    const std::string file = ReadResourceBytes(name + ".mod");
    if (file.empty() || !IsPlayableModule(file)) return false;
    m_data = std::make_shared<const std::vector<std::uint8_t>>(file.begin(), file.end());
    m_ownsData = true;
    return true;
}

void MusicModule::FreeData()
{
    // Data this record did not load is left alone; FreeData releases only its own.
    if (!m_ownsData) return;
    m_data.reset();
    m_ownsData = false;
}

void MusicModule::SetVolume(int volume)
{
    m_volume = std::clamp(volume, 0, Mixer::kMaxVolume);
}
