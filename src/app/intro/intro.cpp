// The intro and the web logo (placeholders until the sequence is built).
#include "app/intro/intro.h"

bool ShowWebLogo() { return false; }

void RunIntro() {}
