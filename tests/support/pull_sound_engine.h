// The sound engine opened on a sink the test pulls from, as the sound card would; closed at the end.
#pragma once

#include "host/headless/pull_audio_sink.h"
#include "sound/sound_system.h"

#include <memory>

namespace test_support {

class PullSoundEngine {
public:
    PullSoundEngine() = default;
    PullSoundEngine(const PullSoundEngine&) = delete;
    PullSoundEngine& operator=(const PullSoundEngine&) = delete;
    ~PullSoundEngine() { Close(); }

    // True when the engine opened.
    bool Open()
    {
        m_sink = std::make_shared<PullAudioSink>();
        SoundSystem::SetOutputFactory([sink = m_sink] { return sink; });
        m_open = true;
        return SoundSystem::Init();
    }
    void Close()
    {
        if (!m_open) return;
        SoundSystem::Shutdown();
        SoundSystem::SetOutputFactory({});
        m_open = false;
    }
    const std::shared_ptr<PullAudioSink>& Sink() const { return m_sink; }

private:
    std::shared_ptr<PullAudioSink> m_sink;
    bool m_open = false;
};

} // namespace test_support
