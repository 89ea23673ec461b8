// Binds the scene command of every screen built into the program to its show function; start-up
// calls it once. A command whose screen is not bound yet fails loudly when it runs.
#pragma once

void BindScreens();
// Unbinds them again (shutdown, tests).
void UnbindScreens();
