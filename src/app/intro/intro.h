// The start-up sequence: the web logo shown before the first window content, then the maker's name
// and the title on a dark band.
#pragma once

// Shows the web logo from "web_logo.svg" when it is present and sound; true when it drew the logo.
bool ShowWebLogo();

// Plays the intro's three phases on the back buffer.
void RunIntro();
