// The widget palette: colour ints r | g << 8 | b << 16 (hexadecimal digits read blue, green, red)
// with their alpha.
#pragma once

struct PaletteColour {
    int colour;
    int alpha;
};

namespace palette {

inline constexpr int kOpaque = 255;

// Display widgets.
inline constexpr PaletteColour kDim{0x1C1C1C, 128};
inline constexpr PaletteColour kPanelFill{0xE7ECD8, kOpaque};
inline constexpr PaletteColour kTitleStrip{0xABB5AB, kOpaque};
inline constexpr PaletteColour kPanelBorder{0x6D8475, kOpaque};
inline constexpr PaletteColour kListFill{0xC2CBB9, 216};
// Under an open drop-down list's own translucent fill.
inline constexpr PaletteColour kDropListFill{0xE7ECD8, kOpaque};
inline constexpr PaletteColour kListOutline{0x20453B, 216};
inline constexpr PaletteColour kTrack{0x232829, 216};

// Button bodies by state.
inline constexpr PaletteColour kButtonPressedFill{0x5A6E64, 150};
inline constexpr PaletteColour kButtonFill{0x5E7469, 117};
inline constexpr PaletteColour kButtonBorder{0x20453B, 150};
inline constexpr PaletteColour kButtonDisabledFill{0x969696, 150};
inline constexpr PaletteColour kButtonDisabledBorder{0x3B3B3B, 150};

} // namespace palette

// The range controls' parts and the check box: bodies in the list fill, marks in the track's colour.
namespace range_palette {
inline constexpr PaletteColour kPressedFill{0xB8C1AF, 216};
inline constexpr PaletteColour kOutline{0x20453B, 158};
// The slider's thumb while it is held.
inline constexpr PaletteColour kThumbPressedFill{0xAEB7A5, 216};
} // namespace range_palette
