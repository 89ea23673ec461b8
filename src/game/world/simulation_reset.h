// One way to put the simulation's process-wide state back to its start and build a fresh world,
// shared by the tests, the benchmarks and the headless simulator.
#pragma once

#include "game/geometry/board_types.h"
#include "game/sprites/skin_metrics.h"
#include "game/world/game_services.h"

class GameWorld;

struct SimulationSetup {
    PixelRect board;       // both the display and the game geometry
    GameServices services; // null entries fall back to the headless ones
    SkinMetrics skin;      // headless: the counts of the shipped skin
    int seed = 0;
};

// Destroys the world, resets the geometry to the board, installs the skin metrics and services,
// empties the command log and the replay queue, seeds the random numbers and creates a world.
GameWorld& ResetSimulation(const SimulationSetup& setup);
// Destroys the world, uninstalls the services and empties the command log and the replay queue.
void ClearSimulation();
