// A wait that keeps the frame loop running: screens below keep painting while the caller holds.
#pragma once

// Runs frame steps on an empty window level of its own until the n-th whole-second boundary of
// the tick count after the call (so a wait of 1 can end after a few milliseconds); n = 0 runs
// exactly one step. Pointer and key input during the wait reaches the empty level and is lost.
// The wait ends early when the window is closed (plexa::is_close_requested) or when a step takes
// a quit message, which is posted again so that the loop it was meant for still ends.
void WaitSecondsPumping(unsigned seconds);
