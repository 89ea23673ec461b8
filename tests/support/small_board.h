// The board of the smallest portrait size set (240 x 320) as the game and the display see it:
// 10-pixel cells from (0, 26).
#pragma once

#include "game/geometry/board_types.h"

namespace test_support {

inline constexpr PixelRect kSmallPortraitBoard{0, 26, 240, 294};

} // namespace test_support
