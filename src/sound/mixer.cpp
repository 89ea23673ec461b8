// The mixer: voices resampled with linear interpolation, modules rendered by libxmp, all
// summed in 32 bits and clipped once. Device calls and decoder construction and destruction
// happen outside the lock, so the audio thread never waits on anything slow.
#include "sound/mixer.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// Frames mixed per pass; the scratch buffers are this long, so rendering never allocates.
constexpr std::size_t kChunkFrames = 256;
constexpr int kMinRate = 8000;
constexpr int kMaxRate = 48000;

}  // namespace

// Negative counts become zero, so the vectors are never sized from a negative number. The scratch
// buffers are sized once here and reused by every render pass.
Mixer::Mixer(int modulePlayers, int sampleVoices)
    : m_playerCount(std::max(modulePlayers, 0)),
      m_voiceCount(std::max(sampleVoices, 0)),
      m_voices(static_cast<std::size_t>(m_voiceCount)),
      m_players(static_cast<std::size_t>(m_playerCount)),
      m_moduleScratch(kChunkFrames),
      m_mixScratch(kChunkFrames)
{
}

Mixer::~Mixer()
{
    // Close stops the device before the voices, players and lock are destroyed, so the device
    // stops calling Render into them first.
    Close();
}

int Mixer::ClampVolume(int volume)
{
    return std::clamp(volume, 0, kMaxVolume);
}

bool Mixer::Open(std::shared_ptr<AudioOutput> output, int rate, int channels, int bits)
{
    Close();
    // Only mono with 8 or 16 bits gets through; Render writes one sample per frame and relies on
    // this.
    if (!output || rate < kMinRate || rate > kMaxRate || channels != 1 || (bits != 8 && bits != 16)) {
        return false;
    }
    {
        std::lock_guard guard(m_lock);
        m_format = AudioFormat{rate, channels, bits};
        m_open = true;
        m_paused = false;
    }
    // The device may call Render before Open returns; the state above is ready for it.
    if (!output->Open(m_format, this)) {
        std::lock_guard guard(m_lock);
        m_open = false;
        return false;
    }
    m_output = std::move(output);
    return true;
}

void Mixer::Close()
{
    // Moving the pointer out first means a second Close, including the destructor's, finds no
    // device and goes straight to the reset.
    std::shared_ptr<AudioOutput> output = std::move(m_output);
    m_output.reset();
    // The device first, without the lock: closing waits for a callback that may be waiting for it.
    if (output) output->Close();
    // Decoders and sample buffers are moved into these locals and destroyed when Close returns,
    // after the lock is released, so freeing them never holds up the audio thread.
    std::vector<std::unique_ptr<ModuleDecoder>> retired;
    std::vector<SoundBytes> released;
    {
        std::lock_guard guard(m_lock);
        for (Player& player : m_players) {
            if (player.decoder) retired.push_back(std::move(player.decoder));
            player = Player{};
        }
        for (Voice& voice : m_voices) {
            if (voice.data) released.push_back(std::move(voice.data));
            voice = Voice{};
        }
        m_open = false;
        m_paused = false;
        m_defaultVoiceVolume = kMaxVolume;
        m_masterVolume = kMaxVolume;
    }
}

bool Mixer::IsOpen() const
{
    std::lock_guard guard(m_lock);
    return m_open;
}

int Mixer::Rate() const
{
    std::lock_guard guard(m_lock);
    return m_open ? m_format.rate : 0;
}

int Mixer::PlaySample(SoundBytes data, std::uint32_t rate, int volume, bool loop)
{
    // Empty data or a zero rate is refused before locking; a zero rate would give a step of zero
    // and a voice that never advances.
    if (!data || data->empty() || rate == 0) return kNone;
    SoundBytes previous;
    std::lock_guard guard(m_lock);
    if (!m_open) return kNone;
    for (int i = 0; i < m_voiceCount; ++i) {
        Voice& voice = m_voices[static_cast<std::size_t>(i)];
        if (voice.active) continue;
        // The old sample is let go after the lock, by the destructor of previous.
        previous = std::move(voice.data);
        voice.data = std::move(data);
        voice.position = 0;
        // The step is the sample's rate over the output rate in 16.16 fixed point: an 11025 Hz
        // sample at 22050 Hz gives (11025 << 16) / 22050 = 32768, half a sample per output frame.
        voice.step = (std::uint64_t{rate} << 16) / static_cast<std::uint64_t>(m_format.rate);
        voice.sampleVolume = ClampVolume(volume);
        voice.volume = m_defaultVoiceVolume;
        voice.loop = loop;
        voice.active = true;
        // Voice channels follow the player indices: with two players, voice 0 is channel 2.
        return m_playerCount + i;
    }
    return kNone;
}

void Mixer::StopVoice(int channel)
{
    // The channel number is turned back into a voice index; a player index or an out-of-range
    // channel falls outside 0..m_voiceCount and is ignored.
    const int i = channel - m_playerCount;
    std::lock_guard guard(m_lock);
    if (i >= 0 && i < m_voiceCount) m_voices[static_cast<std::size_t>(i)].active = false;
}

bool Mixer::VoiceBusy(int channel) const
{
    const int i = channel - m_playerCount;
    std::lock_guard guard(m_lock);
    return i >= 0 && i < m_voiceCount && m_voices[static_cast<std::size_t>(i)].active;
}

void Mixer::SetVoiceVolume(int channel, int volume)
{
    const int i = channel - m_playerCount;
    std::lock_guard guard(m_lock);
    if (i >= 0 && i < m_voiceCount) m_voices[static_cast<std::size_t>(i)].volume = ClampVolume(volume);
}

int Mixer::VoiceVolume(int channel) const
{
    const int i = channel - m_playerCount;
    std::lock_guard guard(m_lock);
    return i >= 0 && i < m_voiceCount ? m_voices[static_cast<std::size_t>(i)].volume : 0;
}

void Mixer::SetSamplesVolume(int volume)
{
    std::lock_guard guard(m_lock);
    m_defaultVoiceVolume = ClampVolume(volume);
    // Changing the default also overwrites every voice's current volume, including any set by
    // SetVoiceVolume.
    for (Voice& voice : m_voices) voice.volume = m_defaultVoiceVolume;
}

int Mixer::PlayModule(SoundBytes data, int volume, bool loop, int tickSamples)
{
    if (!data || data->empty()) return kNone;
    int index = -1;
    int rate = 0;
    std::unique_ptr<ModuleDecoder> finished;
    {
        std::lock_guard guard(m_lock);
        if (!m_open) return kNone;
        for (int i = 0; i < m_playerCount; ++i) {
            Player& player = m_players[static_cast<std::size_t>(i)];
            // A finished slot can be reused; its old decoder is taken out here and destroyed
            // below, outside the lock.
            if (player.state == PlayerState::Idle || player.state == PlayerState::Finished) {
                finished = std::move(player.decoder);
                // Starting reserves the slot while the decoder loads unlocked: another PlayModule
                // skips it, and StopModule leaves it alone.
                player.state = PlayerState::Starting;
                index = i;
                break;
            }
        }
        rate = m_format.rate;
    }
    if (index < 0) return kNone;
    finished.reset();

    // Loading parses and allocates, so it runs here, outside the lock, while the slot is reserved.
    auto decoder = std::make_unique<ModuleDecoder>();
    // The kit's tick is a length in samples; a ProTracker tick at its start tempo lasts 1/50 s.
    const double tickFactor = tickSamples > 0 ? tickSamples * 50.0 / rate : 1.0;
    std::string error;
    const std::string_view bytes(reinterpret_cast<const char*>(data->data()), data->size());
    const bool started = decoder->Start(bytes, rate, tickFactor, error);

    // finished is declared before this lock guard, so a decoder that failed to start is destroyed
    // after the lock is released.
    std::lock_guard guard(m_lock);
    Player& player = m_players[static_cast<std::size_t>(index)];
    if (!started) {
        player.state = PlayerState::Idle;
        finished = std::move(decoder);
        return kNone;
    }
    player.decoder = std::move(decoder);
    player.volume = ClampVolume(volume);
    player.loop = loop;
    player.tickSamples = tickSamples;
    player.state = PlayerState::Playing;
    return index;
}

void Mixer::StopModule(int player)
{
    std::unique_ptr<ModuleDecoder> retired;
    std::lock_guard guard(m_lock);
    if (player < 0 || player >= m_playerCount) return;
    Player& slot = m_players[static_cast<std::size_t>(player)];
    // A slot whose decoder is still loading cannot be stopped; PlayModule marks it Playing once
    // loading succeeds.
    if (slot.state == PlayerState::Starting) return;
    // retired is declared before the lock guard, so the decoder is destroyed after the lock is
    // released.
    retired = std::move(slot.decoder);
    slot.state = PlayerState::Idle;
}

bool Mixer::ModuleBusy(int player) const
{
    std::lock_guard guard(m_lock);
    if (player < 0 || player >= m_playerCount) return false;
    const PlayerState state = m_players[static_cast<std::size_t>(player)].state;
    // Starting counts as busy, so a reserved slot is not reported free while it loads. Finished
    // counts as free.
    return state == PlayerState::Playing || state == PlayerState::Starting;
}

void Mixer::SetModuleVolume(int player, int volume)
{
    std::lock_guard guard(m_lock);
    if (player >= 0 && player < m_playerCount) m_players[static_cast<std::size_t>(player)].volume = ClampVolume(volume);
}

int Mixer::ModuleVolume(int player) const
{
    std::lock_guard guard(m_lock);
    return player >= 0 && player < m_playerCount ? m_players[static_cast<std::size_t>(player)].volume : 0;
}

void Mixer::SetMusicVolume(int volume)
{
    std::lock_guard guard(m_lock);
    for (Player& player : m_players) player.volume = ClampVolume(volume);
}

int Mixer::ModuleTickSamples(int player) const
{
    std::lock_guard guard(m_lock);
    return player >= 0 && player < m_playerCount ? m_players[static_cast<std::size_t>(player)].tickSamples : 0;
}

int Mixer::ModuleLoops(int player) const
{
    std::lock_guard guard(m_lock);
    if (player < 0 || player >= m_playerCount) return 0;
    const Player& slot = m_players[static_cast<std::size_t>(player)];
    return slot.decoder ? slot.decoder->LoopCount() : 0;
}

void Mixer::SetMasterVolume(int volume)
{
    std::lock_guard guard(m_lock);
    m_masterVolume = ClampVolume(volume);
}

int Mixer::MasterVolume() const
{
    std::lock_guard guard(m_lock);
    return m_masterVolume;
}

void Mixer::Pause()
{
    {
        std::lock_guard guard(m_lock);
        if (!m_open || m_paused) return;
        // The flag is set first, so Render returns silence from its next call even before the
        // device stops.
        m_paused = true;
    }
    // Pausing waits for a running callback, and the callback takes our lock: call it unlocked.
    if (m_output) m_output->Pause();
}

void Mixer::Resume()
{
    {
        std::lock_guard guard(m_lock);
        if (!m_open || !m_paused) return;
        m_paused = false;
    }
    if (m_output) m_output->Resume();
}

bool Mixer::IsPaused() const
{
    std::lock_guard guard(m_lock);
    return m_paused;
}

void Mixer::MixVoice(Voice& voice, std::int32_t* mix, std::size_t frames)
{
    // Runs under the lock on the audio thread. Positions are 16.16 fixed point, so end is the
    // sample length shifted left by 16.
    const std::uint8_t* samples = voice.data->data();
    const std::uint64_t length = voice.data->size();
    const std::uint64_t end = length << 16;
    // Sample and voice volume together, 0..4096.
    const std::int32_t gain = voice.sampleVolume * voice.volume;
    for (std::size_t i = 0; i < frames; ++i) {
        if (voice.position >= end) {
            if (!voice.loop) {
                voice.active = false;
                return;
            }
            // The remainder keeps the part that ran past the end, so a looping voice stays in
            // phase.
            voice.position %= end;
        }
        const std::uint64_t index = voice.position >> 16;
        const std::int32_t fraction = static_cast<std::int32_t>(voice.position & 0xFFFF);
        const std::int32_t s0 = static_cast<std::int32_t>(samples[index]) - 128;
        std::int32_t s1 = s0;
        if (index + 1 < length) {
            s1 = static_cast<std::int32_t>(samples[index + 1]) - 128;
        } else if (voice.loop) {
            s1 = static_cast<std::int32_t>(samples[0]) - 128;
        }
        // 16-bit range: s0 * 256 plus the interpolated part.
        const std::int32_t value = s0 * 256 + (((s1 - s0) * fraction) >> 8);
        // Example: s0 = 0, s1 = 10 and fraction 0x8000 give 10 * 32768 >> 8 = 1280, halfway to
        // 2560. The gain of at most 64 * 64 = 4096 is undone by the shift of 12, so full volumes
        // leave the value unchanged.
        mix[i] += (value * gain) >> 12;
        voice.position += voice.step;
    }
}

void Mixer::MixLocked(std::int32_t* mix, std::size_t frames)
{
    // Voices are summed first, then modules, then the master volume is applied. All of this stays
    // in 32 bits, so sums may exceed the 16-bit range until Render clips them.
    std::fill(mix, mix + frames, 0);
    for (Voice& voice : m_voices) {
        if (voice.active && voice.data) MixVoice(voice, mix, frames);
    }
    for (Player& player : m_players) {
        if (player.state != PlayerState::Playing || !player.decoder) continue;
        std::int16_t* music = m_moduleScratch.data();
        if (!player.decoder->Render(music, frames, player.loop)) {
            // Freed later by the interface thread: the audio thread never releases memory.
            player.state = PlayerState::Finished;
            continue;
        }
        // music holds 16-bit samples; a player at volume 32 adds half of each one.
        for (std::size_t i = 0; i < frames; ++i) mix[i] += music[i] * player.volume / kMaxVolume;
    }
    if (m_masterVolume != kMaxVolume) {
        for (std::size_t i = 0; i < frames; ++i) mix[i] = mix[i] * m_masterVolume / kMaxVolume;
    }
}

void Mixer::Render(std::uint8_t* out, std::size_t bytes)
{
    std::lock_guard guard(m_lock);
    const bool eightBit = m_format.bits == 8;
    const std::size_t frameBytes = static_cast<std::size_t>(m_format.BytesPerFrame());
    const std::size_t frames = frameBytes > 0 ? bytes / frameBytes : 0;
    // Silence is written first, 0x80 being the midpoint of unsigned 8-bit audio, so a closed or
    // paused mixer still hands back a silent buffer.
    std::memset(out, eightBit ? 0x80 : 0x00, bytes);
    if (!m_open || m_paused) return;
    std::int32_t* mix = m_mixScratch.data();
    for (std::size_t done = 0; done < frames;) {
        // Frames are mixed in chunks of at most kChunkFrames because the scratch buffers hold no
        // more.
        const std::size_t count = std::min(kChunkFrames, frames - done);
        MixLocked(mix, count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::int16_t value = static_cast<std::int16_t>(std::clamp(mix[i], -32768, 32767));
            if (eightBit) {
                // 8-bit output keeps the top byte and shifts it to unsigned: -32768 becomes 0, 0
                // becomes 128 and 32767 becomes 255.
                out[done + i] = static_cast<std::uint8_t>((value >> 8) + 128);
            } else {
                std::memcpy(out + (done + i) * 2, &value, sizeof value);
            }
        }
        done += count;
    }
}
