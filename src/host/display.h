// The screen the framework presents to: the main window's client area.
#pragma once

#include <cstdint>

namespace host {

// 32-bit BGRA pixels, premultiplied, rows stored bottom row first (y grows upward).
struct PixelView {
    const std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0; // bytes from one row to the next one up
};

// A rectangle in surface coordinates, y up, x1 and y1 exclusive.
struct SurfaceRect {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    friend bool operator==(const SurfaceRect&, const SurfaceRect&) = default;
};

// The screen's pixel density against the small screens, whose short side is 240 pixels: 1 on 240 x 320
// and 320 x 240, 2 on 480 x 640 and 640 x 480, in proportion between.
inline constexpr int kSmallScreenShortSide = 240;
inline constexpr double ScreenScale(int width, int height)
{
    const int shortSide = width < height ? width : height;
    return shortSide > 0 ? static_cast<double>(shortSide) / kSmallScreenShortSide : 1.0;
}

class Display {
public:
    virtual ~Display() = default;

    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
    // The back-end's frame present of a changed rectangle (rows counted from the bottom).
    virtual void Present(const PixelView& surface, const SurfaceRect& rect) = 0;
    // The plain copy of the source rectangle of the surface to the destination rectangle of the
    // window, both in surface coordinates (y up); used when no frame is presented.
    virtual void Copy(const PixelView& surface, const SurfaceRect& destination, const SurfaceRect& source) = 0;
};

} // namespace host
