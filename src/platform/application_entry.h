// The one entry through which the shell runs the application, filled in by the application core.
// Until it is, the run is the bare frame loop: the window keeps its start-up splash and the loop
// ends when the window is closed.
#pragma once

#include <functional>

using ApplicationFunction = std::function<void()>;

// Empty functions restore the bare run and an empty shutdown.
void SetApplicationEntry(ApplicationFunction run, ApplicationFunction shutdown);
// The whole start-up, then the main loop; returns when that loop ends.
void RunApplication();
// The teardown after the run, whether it returned or threw.
void ShutdownApplication();
