// The breadth-first fill of a distance map and the walk down its values.
#pragma once

#include "game/field/distance_map.h"
#include "game/geometry/board_types.h"

namespace WaveRouter {

// Fills from the map's start cell until a wave adds no cell.
void RunFull(DistanceMap& map, bool diagonals, bool cornerRule);

// Fills for at most n waves.
void RunWaves(DistanceMap& map, bool diagonals, bool cornerRule, int n);

// Replaces the route by the walk from the cell down the map's values to the start cell.
void ExtractPath(const DistanceMap& map, Route& route, Cell from);

} // namespace WaveRouter
