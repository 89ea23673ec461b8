// How towers order and choose the creatures on the cells they reach.
#pragma once

#include "game/creatures/creature.h"
#include "game/creatures/creature_grid.h"

#include <vector>

// The creature that will leave the field soonest comes first; ties to the lower id.
bool TimeOrderBefore(const Creature& a, const Creature& b);
// The fastest creature comes first; ties to the lower id.
bool SpeedOrderBefore(const Creature& a, const Creature& b);
// Ascending creature id.
bool IdOrderBefore(const Creature& a, const Creature& b);

// Empties the set, then fills it with the creatures of the cells in time order.
void CollectTimeOrdered(const CreatureGrid& grid, const CellList& cells, std::vector<CreaturePtr>& set);
// Empties the set, then fills it with the creatures of the cells in ascending id, each once.
void CollectCreaturesOnCells(const CreatureGrid& grid, const CellList& cells, std::vector<CreaturePtr>& set);

// The first targetable ground creature in time order.
CreaturePtr FindFirstGroundByTime(const CreatureGrid& grid, const CellList& cells);
// The first targetable creature in time order.
CreaturePtr FindFirstByTime(const CreatureGrid& grid, const CellList& cells);
// The first targetable creature in speed order.
CreaturePtr FindFastest(const CreatureGrid& grid, const CellList& cells);
