// What a launched wave tells each creature it sends: route, gate values and the wave's record values.
#pragma once

#include "game/geometry/board_types.h"

class CreatureSpawn {
public:
    virtual ~CreatureSpawn() = default;

    RoutePtr route;
    Cell farCell;
    int routeIndex = 0;
    int hitPoints = 0;
    int killReward = 0;
    int speed = 0;
    int creatureKind = 0;
    int startOffsetX = 0; // pixels from the centre of the route's first cell
    int startOffsetY = 0;
    bool flying = false;
    bool cagesTowers = false;
    bool visible = true;
    bool explodes = false;
};
