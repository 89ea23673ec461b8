// The application's side of the world's game-screen notifications. The world calls NotifyGameScreen
// inside its operations; codes 2, 3 and 4 become user events posted to the application's game event
// window, so the panels change only after the world operation has finished. Installed into the
// world's GameServices (`notifier`) by the application.
#pragma once

#include "game/world/game_services.h"

class ApplicationGameScreenNotifier final : public GameScreenNotifier {
public:
    // 0: the whole screen repaints at the next frame; 1: the upgrade button goes (the tower reached its
    // last level); 2, 3, 4: posted as user events 5, 4 and 0; 5: the route-blocked banner. Codes 1 and
    // 5 act only while a game screen is the current screen; any other code does nothing.
    void NotifyGameScreen(int code) override;
};
