// A digest of the world's rule state, for checking that a game and its replay agree tick by tick.
#pragma once

#include <cstdint>

class GameWorld;

// 64-bit digest of what the rules read and write: the live objects in list order (creatures,
// towers, shots, effects), the grids' occupancy, the counters, the wave clock and the random state.
// Leaves out what only the screen or the recording uses: pools, the command log, the playback,
// fast, paused and in-progress flags, the selection cursor and drawing-only sprite state (sprite
// frames other than explosions', which follow the display's drawing variant).
uint64_t HashWorldState(const GameWorld& world);
