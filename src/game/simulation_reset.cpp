// The simulation's reset sequence.
#include "game/simulation_reset.h"

#include "game/board_geometry.h"
#include "game/command_list.h"
#include "game/game_world.h"
#include "game/random.h"

// The old world goes before geometry, skin and services change, and the seed is set just before
// Create, so anything Create draws at random starts from it.
GameWorld& ResetSimulation(const SimulationSetup& setup)
{
    GameWorld::Destroy();
    ResetBoardGeometry();
    SetupDisplayGeometry(setup.board);
    SetupGameGeometry(setup.board);
    SetSkinMetrics(setup.skin);
    SetGameServices(setup.services);
    CommandLog::ResetAll();
    SeedRandom(setup.seed);
    return GameWorld::Create();
}

// Geometry and skin stay as they were set; only the services are emptied.
void ClearSimulation()
{
    GameWorld::Destroy();
    SetGameServices({});
    CommandLog::ResetAll();
}
