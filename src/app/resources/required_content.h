// Every layout item, text and font id the program asks the resource tables for: the content lint checks
// each against every size set and language. Code that starts asking for another id adds it here.
#pragma once

#include <array>

struct LayoutItemId {
    int group;
    int index;
};

inline constexpr std::array kRequiredLayoutItems = {
    LayoutItemId{0, 1},  // the whole screen: intro band, game backdrop
    LayoutItemId{1, 5},  // main menu's new-game button: the UI font's size
    LayoutItemId{2, 6},  // the board rectangle
    LayoutItemId{2, 10}, // the caption: the caption fonts' sizes
    LayoutItemId{2, 11}, // HUD: money
    LayoutItemId{2, 12}, // HUD: score
    LayoutItemId{2, 13}, // HUD: wave countdown
    LayoutItemId{2, 14}, // HUD: lives
    LayoutItemId{2, 15}, // HUD: wave preview
};

// No screen asks for a text yet.
inline constexpr std::array<int, 0> kRequiredTextIds = {};

inline constexpr std::array kRequiredFontIds = {"base", "system"};
