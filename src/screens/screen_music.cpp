/*
 * Starts the module as the only music, then sets the music volume from the options' sound_wav
 * whenever an application exists.
 */
#include "screens/screen_music.h"

#include "app/core/application.h"
#include "sound/sound_system.h"
#include "sound/sounds.h"

void PlayScreenMusic(const MusicModule& music)
{
    Sounds::PlayMusicAlone(music);
    if (const Application* app = Application::Instance()) SoundSystem::SetMusicVolume(app->m_options.sound_wav);
}
