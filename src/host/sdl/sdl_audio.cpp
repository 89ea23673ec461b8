// SDL audio device that plays whatever the mixer renders.
#include "host/sdl/sdl_audio.h"

SdlAudioOutput::~SdlAudioOutput()
{
    Close();
}

bool SdlAudioOutput::Open(const AudioFormat& format, AudioSource* source)
{
    Close();
    if (!source || format.rate <= 0 || format.channels < 1 || format.channels > 2) return false;
    SDL_AudioFormat sdlFormat = 0;
    if (format.bits == 8) {
        sdlFormat = AUDIO_U8;
    } else if (format.bits == 16) {
        sdlFormat = AUDIO_S16SYS;
    } else {
        return false;
    }
    // SDL counts its audio subsystem, so this pairs with the display host's own SDL_Init.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    m_subsystemStarted = true;

    SDL_AudioSpec wanted{};
    wanted.freq = format.rate;
    wanted.format = sdlFormat;
    wanted.channels = static_cast<Uint8>(format.channels);
    // About 23 ms at 22050 Hz: short enough for effects to feel immediate.
    wanted.samples = 512;
    wanted.callback = &SdlAudioOutput::Callback;
    wanted.userdata = this;
    m_source = source;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the hardware wants, the mixer keeps its format.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (m_device == 0) {
        Close();
        return false;
    }
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

void SdlAudioOutput::Callback(void* user, Uint8* stream, int length)
{
    auto* self = static_cast<SdlAudioOutput*>(user);
    if (length > 0) self->m_source->Render(stream, static_cast<std::size_t>(length));
}

void SdlAudioOutput::Pause()
{
    // SDL takes the device lock here, so no callback is running once this returns.
    if (m_device != 0) SDL_PauseAudioDevice(m_device, 1);
}

void SdlAudioOutput::Resume()
{
    if (m_device != 0) SDL_PauseAudioDevice(m_device, 0);
}

void SdlAudioOutput::Close()
{
    if (m_device != 0) {
        // Waits for the callback thread to end.
        SDL_CloseAudioDevice(m_device);
        m_device = 0;
    }
    m_source = nullptr;
    if (m_subsystemStarted) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_subsystemStarted = false;
    }
}
