// Reading the screen surface in widget tests: a pixel's channels and whether it shows a colour of
// the widget palette blended over what lay beneath, within AGG's rounding.
#pragma once

#include "plexa/device.h"

#include <cstdint>
#include <cstdlib>

namespace pixel_check {

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

// Screen pixel at (x, y), y upward.
inline Rgb ScreenPixel(int x, int y)
{
    const std::uint32_t p = plexa::screen_surface()->pixel(x, y);
    return {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
}

// The premultiplied colour int r | g << 8 | b << 16 at alpha over the pixel beneath, each channel within 2.
inline bool IsBlend(const Rgb& got, int colour, int alpha, const Rgb& beneath)
{
    auto near = [&](int channel, int under, int value) {
        return std::abs(channel + under * (255 - alpha) / 255 - value) <= 2;
    };
    return near(colour & 0xFF, beneath.r, got.r) && near(colour >> 8 & 0xFF, beneath.g, got.g) &&
           near(colour >> 16 & 0xFF, beneath.b, got.b);
}

inline bool operator==(const Rgb& a, const Rgb& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// The palette's dark marks over anything stay below this in every channel; its fills lie far above.
inline bool IsDark(const Rgb& got)
{
    constexpr int kDarkest = 80;
    return got.r < kDarkest && got.g < kDarkest && got.b < kDarkest;
}

} // namespace pixel_check
