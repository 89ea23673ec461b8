// Every layout item, text and font id the program asks the resource tables for, in one place: the code
// names its items by these constants, and the content lint checks each against every size set and
// language. Code that starts asking for another id adds it here.
#pragma once

#include <array>

struct LayoutItemId {
    int group;
    int index;
};

inline constexpr LayoutItemId kScreenItem{0, 1};       // the whole screen: intro band, game backdrop
inline constexpr LayoutItemId kUiFontItem{1, 5};       // main menu's new-game button: the UI font's size
inline constexpr LayoutItemId kBoardItem{2, 6};        // the board rectangle
inline constexpr LayoutItemId kCaptionItem{2, 10};     // the caption: the caption fonts' sizes
inline constexpr LayoutItemId kHudMoneyItem{2, 11};    // board numbers and wave preview
inline constexpr LayoutItemId kHudScoreItem{2, 12};
inline constexpr LayoutItemId kHudCountdownItem{2, 13};
inline constexpr LayoutItemId kHudLivesItem{2, 14};
inline constexpr LayoutItemId kHudPreviewItem{2, 15};

inline constexpr std::array kRequiredLayoutItems = {
    kScreenItem,   kUiFontItem,       kBoardItem,    kCaptionItem,    kHudMoneyItem,
    kHudScoreItem, kHudCountdownItem, kHudLivesItem, kHudPreviewItem,
};

// No screen asks for a text yet.
inline constexpr std::array<int, 0> kRequiredTextIds = {};

inline constexpr std::array kRequiredFontIds = {"base", "system"};
