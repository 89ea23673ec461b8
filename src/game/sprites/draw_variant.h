// The drawing variant that new board sprites get from the two board geometries.
#pragma once

#include "game/sprites/board_sprite.h"

// Plain when the game and display geometries agree, else rotated when they differ in orientation,
// else scaled.
DrawVariant CurrentDrawVariant();
