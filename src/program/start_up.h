// The program between the shell's entry function and the screens: the start-up that builds what the
// screens need in a fixed order, shows the first screen and runs the main loop, and the shutdown that
// releases it all again.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

// The intro's two pieces as start-up calls them; tests put their own in place.
struct IntroSteps {
    // True when the web logo was drawn.
    std::function<bool()> showWebLogo;
    std::function<void()> runIntro;
};
// ShowWebLogo and RunIntro.
IntroSteps ProgramIntro();

// The player the empty player list gets at start-up.
inline constexpr std::u16string_view kFirstPlayerName = u"Player 1";

// The whole start-up, then the main loop until it ends; returns 0. Whatever it throws leaves it for
// the entry function's error box; ShutdownProgram then releases what was made.
int StartAndRunProgram(const IntroSteps& intro = ProgramIntro());
// The teardown after the run, whether the run returned or threw: only what exists is released, and
// the active player's settings are saved only when the live options are that player's. A failed save
// is rethrown once everything else is released.
void ShutdownProgram();

// Installs the two above as the shell's application entry.
void InstallProgramEntry();

// The minimum time the start-up picture stays, in whole seconds of the tick count: 4 after a web
// logo, 3 after the intro.
inline constexpr unsigned kWebLogoSeconds = 4;
inline constexpr unsigned kIntroLogoSeconds = 3;
// What is left of it when start-up reaches the wait: t0 and now are whole-second values of the tick
// count, their difference taken unsigned (a count that wrapped in between waits no more).
unsigned RemainingLogoSeconds(std::uint32_t t0Seconds, std::uint32_t nowSeconds, bool webLogoShown);
