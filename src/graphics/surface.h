// Off-screen pictures: 32-bit premultiplied BGRA surfaces with their AGG renderers, and images built on them.
#pragma once

#include <agg_pixfmt_rgba.h>
#include <agg_renderer_base.h>
#include <agg_renderer_primitives.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>

#include <cstddef>
#include <memory>

using PixelFormat = agg::pixfmt_bgra32_pre;
using BaseRenderer = agg::renderer_base<PixelFormat>;
using PrimitivesRenderer = agg::renderer_primitives<BaseRenderer>;
using SolidRenderer = agg::renderer_scanline_aa_solid<BaseRenderer>;

// Four colour bytes written into a pixel as they are (clear colours, backgrounds).
using ColorBytes = agg::rgba8;
inline const ColorBytes kTransparent{0, 0, 0, 0};

// Row 0 is the bottom row, but the array holds the top row first (negative stride), which is also the
// order the game's BMP files store.
class Surface {
public:
    // Contents are left undefined; callers clear what they need.
    Surface(int width, int height);
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    int Width() const { return m_width; }
    int Height() const { return m_height; }

    agg::rendering_buffer& Buffer() { return m_buffer; }
    const agg::rendering_buffer& Buffer() const { return m_buffer; }
    PixelFormat& Format() { return m_format; }
    BaseRenderer& Base() { return m_base; }
    PrimitivesRenderer& Primitives() { return m_primitives; }
    SolidRenderer& Solid() { return m_solid; }

    // The pixel array in memory order: top row first, each pixel B, G, R, A.
    unsigned char* Pixels() { return m_pixels.get(); }
    const unsigned char* Pixels() const { return m_pixels.get(); }
    std::size_t ByteSize() const { return static_cast<std::size_t>(m_width) * m_height * 4; }

    // The clip box back to the whole surface.
    void ResetClip();
    // Writes the four bytes into every pixel, ignoring the clip box.
    void Clear(ColorBytes bytes);

    // Largest side accepted, so that byte strides and sizes stay within int.
    static constexpr int kMaxSide = 1 << 16;

private:
    int m_width;
    int m_height;
    agg::rendering_buffer m_buffer;
    PixelFormat m_format;
    BaseRenderer m_base;
    PrimitivesRenderer m_primitives;
    SolidRenderer m_solid;
    std::unique_ptr<unsigned char[]> m_pixels;
};

// A picture as blitted: the surface it was made in and the surface that is drawn.
class Image {
public:
    // A null surface gives an empty 0 x 0 image.
    explicit Image(std::shared_ptr<Surface> source);
    Image(int width, int height);
    virtual ~Image();

    // Draw the source again: working and source share one surface afterwards.
    void Restore();

    const std::shared_ptr<Surface>& Source() const { return m_source; }
    const std::shared_ptr<Surface>& Working() const { return m_working; }
    void SetSource(std::shared_ptr<Surface> source) { m_source = std::move(source); }
    void SetWorking(std::shared_ptr<Surface> working) { m_working = std::move(working); }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    // Declared in this order so that destruction releases the working surface first.
    std::shared_ptr<Surface> m_source;
    std::shared_ptr<Surface> m_working;
    int m_width;
    int m_height;
};

// Clears the destination to transparent and fills it with the source resampled bilinearly;
// taps outside a smaller source read an opaque near-black.
void ScaleSurface(const Surface& source, Surface& destination);

// A double truncated toward zero and held within +-2^30, so that AGG can add a picture's own
// coordinates to it without overflow (pictures far off-screen stay far off-screen).
inline int TruncateToInt(double v)
{
    constexpr double kLimit = 1073741824.0;
    if (!(v == v)) return 0;
    if (v <= -kLimit) return -1073741824;
    if (v >= kLimit) return 1073741824;
    return static_cast<int>(v);
}
