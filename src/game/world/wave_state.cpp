// The wave clock's countdown.
#include "game/world/wave_state.h"

#include "game/numbers/int_math.h"

bool WaveState::Tick()
{
    countdown = WrapSub(countdown, step);
    return countdown < 0;
}

void WaveState::Restart(int delay, bool run)
{
    launched = true;
    if (!finished) {
        // Example: a delay of 3 gives 3*20+19 = 79, so at step 1 Tick first returns true on the
        // 80th call.
        countdown = WrapAdd(WrapMul(delay, 20), 19);
        waveIndex += 1;
        step = 1;
    }
    if (!run) {
        step = 0;
        finished = true;
    }
}
