// Our sound-mixing kit: sample voices and module players mixed to one mono stream on the
// audio device's thread. One lock guards every voice and player; the device is never called
// while that lock is held, so the interface thread and the audio thread cannot deadlock.
#pragma once

#include "host/audio_output.h"
#include "sound/module_decoder.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

using SoundBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

class Mixer final : public AudioSource {
public:
    // What the play calls return when nothing was started.
    static constexpr int kNone = 0xFFFF;
    static constexpr int kMaxVolume = 64;

    // Channel numbers: the module players come first, then the sample voices.
    Mixer(int modulePlayers, int sampleVoices);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Starts output in the given format (8- or 16-bit, mono); false when the device refuses.
    bool Open(std::shared_ptr<AudioOutput> output, int rate, int channels, int bits);
    // Stops the device first, then drops every voice and player. Harmless when closed.
    void Close();
    bool IsOpen() const;
    int Rate() const;
    int PlayerCount() const { return m_playerCount; }
    int VoiceCount() const { return m_voiceCount; }

    // Unsigned 8-bit samples at their own rate; volume 0..64, multiplied by the voice volume.
    // Returns the voice's channel number, or kNone when closed, without data or every voice is busy.
    int PlaySample(SoundBytes data, std::uint32_t rate, int volume, bool loop);
    void StopVoice(int channel);
    bool VoiceBusy(int channel) const;
    void SetVoiceVolume(int channel, int volume);
    int VoiceVolume(int channel) const;
    // Every voice, and the volume new voices start from.
    void SetSamplesVolume(int volume);

    // A whole module file; tickSamples is the length of one tick at the module's start tempo.
    // Returns the player index, or kNone when closed, the data does not play or both players are busy.
    int PlayModule(SoundBytes data, int volume, bool loop, int tickSamples);
    void StopModule(int player);
    bool ModuleBusy(int player) const;
    void SetModuleVolume(int player, int volume);
    int ModuleVolume(int player) const;
    void SetMusicVolume(int volume);
    int ModuleTickSamples(int player) const;
    // How often the player has wrapped around its song.
    int ModuleLoops(int player) const;

    void SetMasterVolume(int volume);
    int MasterVolume() const;

    // While paused the device is stopped and nothing advances.
    void Pause();
    void Resume();
    bool IsPaused() const;

    void Render(std::uint8_t* out, std::size_t bytes) override;

private:
    struct Voice {
        SoundBytes data;
        std::uint64_t position = 0;  // 16 fraction bits
        std::uint64_t step = 0;
        int sampleVolume = 0;
        int volume = kMaxVolume;
        bool loop = false;
        bool active = false;
    };
    enum class PlayerState { Idle, Starting, Playing, Finished };
    struct Player {
        std::unique_ptr<ModuleDecoder> decoder;
        PlayerState state = PlayerState::Idle;
        int volume = kMaxVolume;
        int tickSamples = 0;
        bool loop = false;
    };

    static int ClampVolume(int volume);
    void MixLocked(std::int32_t* mix, std::size_t frames);
    void MixVoice(Voice& voice, std::int32_t* mix, std::size_t frames);

    const int m_playerCount;
    const int m_voiceCount;
    // The kit's one lock: every member below is touched only while holding it.
    mutable std::mutex m_lock;
    std::vector<Voice> m_voices;
    std::vector<Player> m_players;
    int m_defaultVoiceVolume = kMaxVolume;
    int m_masterVolume = kMaxVolume;
    bool m_open = false;
    bool m_paused = false;
    AudioFormat m_format;
    std::vector<std::int16_t> m_moduleScratch;
    std::vector<std::int32_t> m_mixScratch;

    // Touched by the interface thread only, never under m_lock.
    std::shared_ptr<AudioOutput> m_output;
};
