// The four theme colours of the game screen and the framed panels, premultiplied once at start-up.
#pragma once

#include <cstdint>

struct ThemeColour {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t alpha = 0;

    friend bool operator==(const ThemeColour&, const ThemeColour&) = default;
};

// As stored, before premultiplying.
inline constexpr ThemeColour kPanelColourStored{244, 255, 233, 199};
inline constexpr ThemeColour kOverlayColourStored{226, 213, 182, 229};
inline constexpr ThemeColour kFrameFillColourStored{244, 255, 233, 120};
inline constexpr ThemeColour kBarColourStored{33, 37, 16, 87};

// The live colours the painters read: as stored until PremultiplyThemeColours runs.
inline ThemeColour PanelColour = kPanelColourStored;
inline ThemeColour OverlayColour = kOverlayColourStored;
inline ThemeColour FrameFillColour = kFrameFillColourStored;
inline ThemeColour BarColour = kBarColourStored;

// Alpha 255 keeps the colour, alpha 0 makes it black, any other alpha a gives (c * a) >> 8 per channel
// (a shift, not a division by 255).
ThemeColour Premultiplied(ThemeColour colour);

// Sets the live colours to their stored values premultiplied; calling it again changes nothing.
void PremultiplyThemeColours();
