// The result of a won game of kind 2 that placed first: points 120, bonus 35, lives score 30.
#pragma once

#include "gui/scene/scene_payloads.h"

inline GameResult PlacedResult()
{
    GameResult result;
    result.place = 0;
    result.won = true;
    result.points = 120;
    result.waves = 30;
    result.bonus = 35;
    result.livesScore = 30;
    result.mode = 2;
    result.fileIndex = 4;
    return result;
}
