// Where a frame lies in a sprite sheet or strip, and the frame numbers of headings.
#pragma once

#include "graphics/svg/svg_image.h"

// The side of a square frame: a sheet of several rows is as wide as its rows; a single row is as
// high as its frames.
int SheetFrameSide(const SpriteSheet& sheet);
// Frames in a one-row strip of square frames (width / height; 0 for an empty picture).
int StripFrameCount(const Image& strip);
// The frame's rectangle in the sheet's grid (k mod frames per row, k div frames per row), both
// corners inclusive.
SpriteRect SheetFrameRect(const SpriteSheet& sheet, int frame, int side);
// The frame of a heading (1/100 radian) among `directions` equal steps of the full turn, as the
// sheets were rendered; the rotated view first turns the heading a quarter (471 - heading).
int DirectionFrame(int heading, int directions, bool rotated);
