// Audio output through an SDL audio device; SDL's callback thread plays the part of the wave-out thread.
#pragma once

#include "host/audio_output.h"

#include <SDL2/SDL.h>

class SdlAudioOutput final : public AudioOutput {
public:
    SdlAudioOutput() = default;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;
    ~SdlAudioOutput() override;

    bool Open(const AudioFormat& format, AudioSource* source) override;
    void Pause() override;
    void Resume() override;
    void Close() override;

private:
    static void Callback(void* user, Uint8* stream, int length);

    SDL_AudioDeviceID m_device = 0;
    AudioSource* m_source = nullptr;
    bool m_subsystemStarted = false;
};
