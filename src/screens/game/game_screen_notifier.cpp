// The world's notifications: acted on at once, or posted to the game event window.
#include "screens/game/game_screen_notifier.h"

#include "app/core/application.h"
#include "app/core/main_window.h"
#include "plexa/runtime.h"
#include "screens/game/game_screen.h"

namespace {

void PostToGameScreen(int userCode)
{
    const Application* app = Application::Instance();
    // No game screen has the window (or it was released): nobody is told.
    if (app && app->m_gameEventWindow) plexa::send_user_event(app->m_gameEventWindow, userCode);
}

} // namespace

void ApplicationGameScreenNotifier::NotifyGameScreen(int code)
{
    switch (code) {
    case kNoteWaveBadge:
        if (const Application* app = Application::Instance(); app && app->m_mainWindow) app->m_mainWindow->Invalidate();
        break;
    case kNoteLastLevel:
        if (GameScreen* screen = CurrentGameScreen()) {
            plexa::window::hide(screen->upgradeButton->Handle());
            if (screen->playBoard) plexa::window::set_focus(screen->playBoard->Handle());
        }
        break;
    case kNoteTowerSelected: PostToGameScreen(kUserShowTower); break;
    case kNoteCreaturePicked: PostToGameScreen(kUserReleaseKinds); break;
    case kNoteTapBegins: PostToGameScreen(kUserAlignPanels); break;
    case kNotePlacementUndone:
        if (GameScreen* screen = CurrentGameScreen()) ShowRouteBlockedBanner(*screen);
        break;
    default: break;
    }
}
