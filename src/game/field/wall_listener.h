// What the walk grid tells the board about its walls; the world's wall layer implements it.
#pragma once

#include "game/geometry/board_types.h"

class WallListener {
public:
    virtual ~WallListener() = default;

    virtual void AddToScene() = 0;        // when it becomes the walk grid's listener
    virtual void RemoveFromScene() = 0;   // when the walk grid goes away
    virtual void RepaintBackground() = 0; // after a reset of the walk grid
    virtual void SetWalls(const PixelRectList& rectangles) = 0;
};
