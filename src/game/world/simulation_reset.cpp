// The simulation's reset sequence.
#include "game/world/simulation_reset.h"

#include "game/commands/command_list.h"
#include "game/geometry/board_geometry.h"
#include "game/numbers/random.h"
#include "game/world/game_world.h"

GameWorld& ResetSimulation(const SimulationSetup& setup)
{
    // The old world is destroyed before the geometry, skin, services and command log it was built
    // against are replaced.
    GameWorld::Destroy();
    ResetBoardGeometry();
    SetupDisplayGeometry(setup.board);
    SetupGameGeometry(setup.board);
    SetSkinMetrics(setup.skin);
    SetGameServices(setup.services);
    CommandLog::ResetAll();
    SeedRandom(setup.seed);
    // The new world is made last, once every shared setting above and the seed are in place.
    return GameWorld::Create();
}

void ClearSimulation()
{
    GameWorld::Destroy();
    SetGameServices({});
    CommandLog::ResetAll();
}
