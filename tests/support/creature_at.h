// A creature put straight onto a cell of the current world, for tests that need one where no wave
// would bring it.
#pragma once

#include "game/creatures/creature_rules.h"
#include "game/creatures/creature_spawn.h"
#include "game/world/game_world.h"

#include <memory>

namespace test_support {

// Standing at the centre of the cell; its route goes on with the further cells.
inline CreaturePtr SpawnCreatureAt(GameWorld& world, Cell cell, int hitPoints, int speed, bool flying = false,
                                   bool visible = true, const CellList& further = {})
{
    CreatureSpawn spawn;
    spawn.route = std::make_shared<Route>();
    spawn.route->push_back(cell);
    for (const Cell& c : further) spawn.route->push_back(c);
    spawn.hitPoints = hitPoints;
    spawn.killReward = 3;
    spawn.speed = speed;
    spawn.flying = flying;
    spawn.visible = visible;
    SpawnCreature(world, spawn);
    return world.Creatures().All().back();
}

} // namespace test_support
