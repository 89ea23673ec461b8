// The start-up sequence: the web logo shown before the first window content, then the maker's name
// and the title on a dark band.
#pragma once

#include <cstddef>

// The largest web logo drawn: it is drawn before anything else shows, so a bigger one would hold the
// start. A file over either limit is no logo, like a malformed one.
inline constexpr std::size_t kMaxWebLogoBytes = 256 * 1024;
inline constexpr int kMaxWebLogoElements = 2000;

// Shows the web logo from "web_logo.svg" when it is present, sound and within the limits; true when it
// drew the logo.
bool ShowWebLogo();

// Plays the intro's three phases on the back buffer.
void RunIntro();
