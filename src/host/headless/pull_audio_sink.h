// Headless audio output: nothing plays by itself; whoever holds the sink pulls mixed samples
// (a test, or a thread standing in for the sound card).
#pragma once

#include "host/audio_output.h"

#include <cstdint>
#include <mutex>
#include <vector>

class PullAudioSink final : public AudioOutput {
public:
    PullAudioSink() = default;
    PullAudioSink(const PullAudioSink&) = delete;
    PullAudioSink& operator=(const PullAudioSink&) = delete;
    ~PullAudioSink() override;

    bool Open(const AudioFormat& format, AudioSource* source) override;
    void Pause() override;
    void Resume() override;
    void Close() override;

    // The next frames of output. While paused or closed the source is not asked and silence
    // comes back, as from a stopped sound card.
    std::vector<std::uint8_t> Pull(std::size_t frames);

    // Makes the next Open fail, as a machine without a sound device would.
    void SetRefuseOpen(bool refuse);

    bool IsOpen() const;
    bool IsPaused() const;
    AudioFormat Format() const;
    // Frames the source has rendered since Open.
    std::uint64_t FramesRendered() const;

private:
    // Held around every call into the source, as a sound card's driver holds its device lock.
    mutable std::mutex m_lock;
    AudioSource* m_source = nullptr;
    AudioFormat m_format;
    bool m_paused = false;
    bool m_refuseOpen = false;
    std::uint64_t m_framesRendered = 0;
};
