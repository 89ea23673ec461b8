// The four built-in wave lists of the game modes.
#pragma once

#include <cstdint>
#include <vector>

struct WaveRecord {
    int32_t delay = 0;     // units of 20 ticks until the next wave starts by itself
    int32_t count = 0;
    uint8_t flying = 0;
    uint8_t cages = 0;
    uint8_t visible = 1;
    uint8_t explodes = 0;
    uint8_t paired = 0;
    int32_t hitPoints = 0;
    int32_t reward = 0;
    int32_t speed = 0;     // board units per tick
    int32_t kind = 0;      // creature kind 0..7
};

using WaveList = std::vector<WaveRecord>;

// The world's four lists.
struct WaveLists {
    WaveList mode0;    // 30 waves
    WaveList mode1;    // 80 waves
    WaveList modes23;  // 80 waves, modes 2 and 3
    WaveList tutorial; // 20 waves
};

// Clears and refills the four lists; speeds come from the creature speed table for this game cell size.
void BuildBuiltinWaveLists(WaveLists& lists, int gameCellSize);
