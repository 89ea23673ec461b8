// Premultiplying the theme colours.
#include "app/core/theme_colours.h"

namespace {
constexpr int kOpaque = 255;
constexpr int kAlphaShift = 8;
} // namespace

// Example: the panel colour {244, 255, 233, 199} becomes {189, 198, 181, 199}.
ThemeColour Premultiplied(ThemeColour colour)
{
    // Opaque colours skip the shift, which would turn a full 255 channel into (255 * 255) >> 8 =
    // 254.
    if (colour.alpha == kOpaque) return colour;
    auto scale = [&](std::uint8_t c) { return static_cast<std::uint8_t>((c * colour.alpha) >> kAlphaShift); };
    return {scale(colour.r), scale(colour.g), scale(colour.b), colour.alpha};
}

void PremultiplyThemeColours()
{
    PanelColour = Premultiplied(kPanelColourStored);
    OverlayColour = Premultiplied(kOverlayColourStored);
    FrameFillColour = Premultiplied(kFrameFillColourStored);
    BarColour = Premultiplied(kBarColourStored);
}
