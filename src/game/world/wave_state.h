// The wave clock: the countdown to the next wave and the number of waves launched.
#pragma once

struct WaveState {
    int countdown = 400;
    int step = 0;
    int waveIndex = 0;
    bool finished = false;
    bool launched = false;

    void Reset()
    {
        countdown = 800;
        step = 1;
        waveIndex = 0;
        finished = false;
        launched = false;
    }
    // True when the countdown has run out.
    bool Tick();
    // A wave was launched; without run the clock stops for good.
    void Restart(int delay, bool run);
};
