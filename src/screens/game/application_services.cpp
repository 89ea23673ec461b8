// The application's world services.
#include "screens/game/application_services.h"

#include "app/hints/hint_launcher.h"
#include "app/loading/loading_screen.h"
#include "game/drawing/skin_loader.h"
#include "screens/game/game_flow.h"
#include "screens/game/game_screen_notifier.h"
#include "sound/sounds.h"

// The name argument is ignored. Only the id reaches the sound layer, which looks it up in its
// game-sound table.
void SoundLayerEffects::PlaySample(int id, const char*) { Sounds::PlayGameSound(id); }

// The four function-local statics live for the whole process, so the pointers stored here stay
// valid after the return, and every call hands out the same objects. Game over and hints come from
// their own process-wide accessors.
GameServices ApplicationGameServices()
{
    static LoadingScreenService loading;
    static BoardDigitFonts digitFonts;
    static ApplicationGameScreenNotifier notifier;
    static SoundLayerEffects sound;
    GameServices services;
    services.loading = &loading;
    services.digitFonts = &digitFonts;
    services.gameOver = &GameOverService();
    services.notifier = &notifier;
    services.sound = &sound;
    services.hints = &BalloonHintService();
    return services;
}

void InstallGameServices() { SetGameServices(ApplicationGameServices()); }

void UninstallGameServices() { SetGameServices({}); }
