// The loading screen: the game skin loads on a thread of its own while the interface thread shows a
// loading form, advances its squares once a second and, at the first start, pages through hints.
#pragma once

#include "game/drawing/skin_loader.h"
#include "game/world/game_services.h"

#include <functional>

// How many one-second steps a hint page lasts, and the step from which loading may end on a page.
inline constexpr int kHintPageSteps = 9;
inline constexpr int kHintFormFirstEndStep = 6;
// The plain form's squares restart after this many, and loading may end from this step on.
inline constexpr int kPlainFormSteps = 9;
inline constexpr int kPlainFormFirstEndStep = 3;

// Shows the hint form (first start) or the plain form on a window level of its own until the loader's
// exit code, read once per one-second step, is 555 at a step where loading may end. A loader that
// ended with another code, or a close request, ends it at the next step. The form and the level are
// gone when it returns.
void ShowLoadingScreen(bool firstStart, const std::function<int()>& readExitCode);
class LoadingForm;
// The form the loading screen shows now; null while none is shown.
const LoadingForm* ShownLoadingForm();

// The skin's sizes for this screen: the display's cell size and, for the creature icons, the
// smaller side of the game screen's wave preview item.
SkinParams DisplaySkinParams();

// Starts the loader with the work, shows the loading screen (the hint form when FirstStartFlag is
// set) until it has ended, joins it, and installs the pictures; returns 1. A loader that failed has
// its exception rethrown here, after the form is gone.
int RunLoadingScreen(const SkinParams& params, SkinLoaderThread::Work work);
// The same with LoaderThreadProc for DisplaySkinParams.
int RunLoadingScreen();

// The game world's loading-screen hook: the first GameWorld::Instance loads the skin behind the
// loading screen.
class LoadingScreenService : public LoadingScreen {
public:
    bool RunLoadingScreen() override;
};
