// Process-wide look values that start-up prepares once and the widgets read: the back-buffer picture
// behind every screen and the four theme colours.
#pragma once

#include <cstdint>
#include <memory>

class Image;

// A stored colour: 8-bit r, g, b and alpha; drawn as the colour int r | g << 8 | b << 16 with the alpha.
struct ThemeColour {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    int ColourInt() const { return r | g << 8 | b << 16; }
    int Alpha() const { return a; }
    friend bool operator==(const ThemeColour&, const ThemeColour&) = default;
};

// Alpha 255 keeps the colour, alpha 0 blackens it, any other alpha scales each channel by (c * a) >> 8.
ThemeColour Premultiplied(ThemeColour colour);

// The theme colours as they are now: as stored until PremultiplyThemeColours, premultiplied after.
const ThemeColour& PanelColour();
const ThemeColour& OverlayColour();
const ThemeColour& FrameFillColour();
const ThemeColour& BarColour();
// Premultiplies the four from their stored values; calling it again changes nothing more.
void PremultiplyThemeColours();

// The screen-sized start-up picture that BackBufferView paints; null until the application sets it.
const std::shared_ptr<Image>& BackBuffer();
void SetBackBuffer(std::shared_ptr<Image> image);
