// Surfaces, devices and drawing: AGG for shapes, the host's system font for text.
#include "plexa/device.h"

#include "host/host.h"
#include "plexa/runtime.h"

#include <agg_conv_stroke.h>
#include <agg_conv_transform.h>
#include <agg_path_storage.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_scanline.h>
#include <agg_rounded_rect.h>
#include <agg_scanline_u.h>
#include <agg_trans_affine.h>

#include <algorithm>
#include <limits>
#include <new>

namespace plexa {

namespace {

agg::rgba8 to_agg(int colour, int alpha)
{
    // Unpremultiplied colour with a separate alpha: the premultiplied blender adds the colour at
    // full strength and lets the destination through by 255 - alpha.
    auto a = static_cast<agg::int8u>(std::clamp(alpha, 0, 255));
    // Red comes from the low byte, then green, then blue; 0x102030 gives r 0x30, g 0x20, b 0x10.
    // Alpha is clamped first, so 300 gives 255 and -5 gives 0.
    return agg::rgba8(static_cast<agg::int8u>(colour & 0xFF), static_cast<agg::int8u>((colour >> 8) & 0xFF),
                      static_cast<agg::int8u>((colour >> 16) & 0xFF), a);
}

// The surface drawing goes to and the offset the device adds there.
struct target {
    std::shared_ptr<dib_surface> surface;
    int ox = 0;
    int oy = 0;
};

// The device's origin is added only when drawing goes to the screen surface; another current
// surface records in its own coordinates. A surface without pixels is dropped, so each caller's
// null check skips drawing.
target current_target(const device& d)
{
    target t{current_surface(), 0, 0};
    if (t.surface && t.surface == screen_surface()) {
        t.ox = d.origin_x();
        t.oy = d.origin_y();
    }
    if (t.surface && !t.surface->pixels()) t.surface.reset();
    return t;
}

template <class VertexSource>
void render_solid(const target& t, VertexSource& shape, int colour, int alpha)
{
    // The shape's vertices are moved by the target offset before rasterizing. t.surface must not
    // be null; every caller checks it first.
    agg::trans_affine_translation move(t.ox, t.oy);
    agg::conv_transform<VertexSource> placed(shape, move);
    agg::rasterizer_scanline_aa<> rasterizer;
    rasterizer.add_path(placed);
    agg::scanline_u8 scanline;
    agg::render_scanlines_aa_solid(rasterizer, scanline, t.surface->base(), to_agg(colour, alpha));
}

} // namespace

// m_primitives keeps a reference to m_base, which is declared earlier and so is already
// constructed. m_base is attached to the pixels below.
dib_surface::dib_surface(host::WindowHandle window, int width, int height)
    : m_primitives(m_base), m_window(window)
{
    // The byte stride width * 4 is an int, so width * height * 4 must fit one. 20000 x 30000 is
    // 600'000'000, above INT_MAX / 4 (536'870'911), and the surface gets no pixels.
    if (width > 0 && height > 0 &&
        static_cast<long long>(width) * height <= std::numeric_limits<int>::max() / 4) {
        try {
            m_pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
            m_width = width;
            m_height = height;
        } catch (const std::bad_alloc&) {
            // Width and height stay 0, so the buffer below is attached as an empty 0 x 0 surface.
            m_pixels.clear();
        }
    }
    // Row 0 is the bottom row, so y grows upward as in window coordinates.
    m_buffer.attach(pixels(), static_cast<unsigned>(m_width), static_cast<unsigned>(m_height), m_width * 4);
    m_pixfmt.attach(m_buffer);
    m_base.attach(m_pixfmt);
    m_base.reset_clipping(false);
}

host::PixelView dib_surface::view() const
{
    return host::PixelView{pixels(), m_width, m_height, m_width * 4};
}

std::uint32_t dib_surface::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || m_pixels.empty()) return 0;
    // Row y starts y * width pixels in; row 0 is the bottom. Bytes are stored B, G, R, A, so
    // packing p[0] lowest yields 0xAARRGGBB.
    const std::uint8_t* p = m_pixels.data() + (static_cast<std::size_t>(y) * m_width + x) * 4;
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

device create_paint_device(std::uintptr_t dc, int origin_x, int origin_y)
{
    auto obj = std::make_shared<impl::details::devobj>();
    // A paint device does not own its dc. The origin it stores is what current_target adds while
    // the screen is current.
    obj->m_dc = dc;
    obj->m_owns_dc = false;
    obj->m_origin_x = origin_x;
    obj->m_origin_y = origin_y;
    return device(std::move(obj));
}

device create_screen_device()
{
    // A screen device has origin 0, 0, so it draws in screen coordinates.
    auto obj = std::make_shared<impl::details::devobj>();
    obj->m_owns_dc = true;
    return device(std::move(obj));
}

void handle_release(device& d)
{
    // Drops only this handle's reference; the devobj goes when its last copy does.
    d.release();
}

std::shared_ptr<dib_surface> screen_surface()
{
    return get_runtime().screen;
}

std::shared_ptr<dib_surface> current_surface()
{
    return get_runtime().current;
}

void set_current_surface(std::shared_ptr<dib_surface> surface)
{
    runtime& rt = get_runtime();
    // Null falls back to the screen, so the current surface is non-null whenever a screen exists.
    rt.current = surface ? std::move(surface) : rt.screen;
}

void paint_clip(dib_surface& surface, int x1, int y1, int x2, int y2)
{
    // Clipping is reset to the whole surface before the box is set, so paint_clip replaces the
    // box, while set_clip_rect only narrows it.
    surface.base().reset_clipping(true);
    surface.base().clip_box(x1, y1, x2, y2);
}

void set_clip_rect(const rect& r)
{
    auto s = current_surface();
    if (!s) return;
    const agg::rect_i& box = s->base().clip_box();
    // A reversed rectangle holds no pixel: it is not swapped, so the intersection comes out empty.
    int x1 = std::max(box.x1, r.x0);
    int y1 = std::max(box.y1, r.y0);
    int x2 = std::min(box.x2, r.x1);
    int y2 = std::min(box.y2, r.y1);
    if (x2 < x1 || y2 < y1) {
        // An empty intersection becomes an empty clip box, and nothing is drawn until paint_clip
        // sets one again.
        s->base().reset_clipping(false);
    } else {
        // No clamping to the surface is needed: the values already lie inside the clamped current
        // box.
        s->base().clip_box_naked(x1, y1, x2, y2);
    }
}

void fill_rect(const device& d, const rect& r, int colour, int alpha)
{
    target t = current_target(d);
    if (!t.surface) return;
    // blend_bar includes the far corner. Cover is 255, so the blend strength comes from alpha
    // alone.
    t.surface->base().blend_bar(r.x0 + t.ox, r.y0 + t.oy, r.x1 + t.ox, r.y1 + t.oy, to_agg(colour, alpha), 255);
}

void draw_rect(const device& d, const rect& r, int colour, int alpha)
{
    target t = current_target(d);
    if (!t.surface) return;
    auto& prims = t.surface->primitives();
    // The line colour lives on the surface's shared primitives renderer, so it is set again on
    // each call.
    prims.line_color(to_agg(colour, alpha));
    prims.rectangle(r.x0 + t.ox, r.y0 + t.oy, r.x1 + t.ox, r.y1 + t.oy);
}

void draw_rect(const device& d, const rect& r, int, int colour, int alpha)
{
    draw_rect(d, r, colour, alpha);
}

void fill_round_rect(const device& d, const drect& r, double radius, int colour, int alpha)
{
    target t = current_target(d);
    if (!t.surface) return;
    agg::rounded_rect shape(r.x0, r.y0, r.x1, r.y1, radius);
    // Shrinks radii that would overlap along a side, so a 10-wide rectangle with radius 8 still
    // closes.
    shape.normalize_radius();
    render_solid(t, shape, colour, alpha);
}

void fill_round_rect_corners(const device& d, const drect& r, double rx1, double ry1, double rx2, double ry2,
                             double rx3, double ry3, double rx4, double ry4, int colour, int alpha)
{
    target t = current_target(d);
    if (!t.surface) return;
    agg::rounded_rect shape(r.x0, r.y0, r.x1, r.y1, 0);
    // The shape is built with radius 0, then given each corner's x and y radius.
    shape.radius(rx1, ry1, rx2, ry2, rx3, ry3, rx4, ry4);
    shape.normalize_radius();
    render_solid(t, shape, colour, alpha);
}

void stroke_round_rect(const device& d, const drect& r, double radius, double width, int colour, int alpha)
{
    target t = current_target(d);
    if (!t.surface) return;
    agg::rounded_rect shape(r.x0, r.y0, r.x1, r.y1, radius);
    shape.normalize_radius();
    // The stroke outlines the shape's path at the given width, centred on its edge.
    agg::conv_stroke<agg::rounded_rect> stroke(shape);
    stroke.width(width);
    render_solid(t, stroke, colour, alpha);
}

void stroke_round_rect_corners(const device& d, const drect& r, double rx1, double ry1, double rx2, double ry2,
                               double rx3, double ry3, double rx4, double ry4, double width, int colour, int alpha)
{
    target t = current_target(d);
    if (!t.surface) return;
    agg::rounded_rect shape(r.x0, r.y0, r.x1, r.y1, 0);
    shape.radius(rx1, ry1, rx2, ry2, rx3, ry3, rx4, ry4);
    shape.normalize_radius();
    agg::conv_stroke<agg::rounded_rect> stroke(shape);
    stroke.width(width);
    render_solid(t, stroke, colour, alpha);
}

void stroke_polyline(const device& d, const dpoint* points, double width, int count, int colour, int alpha)
{
    target t = current_target(d);
    if (!t.surface || !points || count < 1) return;
    agg::path_storage path;
    path.move_to(points[0].x, points[0].y);
    for (int i = 1; i < count; ++i) path.line_to(points[i].x, points[i].y);
    agg::conv_stroke<agg::path_storage> stroke(path);
    stroke.width(width);
    render_solid(t, stroke, colour, alpha);
}

void fill_polygon(const device& d, const dpoint* points, int count, int colour, int alpha)
{
    target t = current_target(d);
    if (!t.surface || !points || count < 1) return;
    agg::path_storage path;
    path.move_to(points[0].x, points[0].y);
    for (int i = 1; i < count; ++i) path.line_to(points[i].x, points[i].y);
    // The rasterizer closes the polygon itself, so the last point need not repeat the first.
    render_solid(t, path, colour, alpha);
}

void draw_text(const device& d, const std::u16string& text, const rect& r, unsigned format)
{
    target t = current_target(d);
    if (!t.surface || !host::HasHost()) return;
    rect box{r.x0 + t.ox, r.y0 + t.oy, r.x1 + t.ox, r.y1 + t.oy};

    // The clip box holds its far edges, the text's rectangle does not: text reaches as far as a fill.
    const agg::rect_i& cb = t.surface->base().clip_box();
    // The clip box's far edges are inclusive and are made exclusive here. A box x 10..50 with clip
    // box 0..29 gives clip x 10..30.
    rect clip{std::max(box.x0, cb.x1), std::max(box.y0, cb.y1), std::min(box.x1, cb.x2 + 1), std::min(box.y1, cb.y2 + 1)};
    // A reversed horizontal span zeroes the whole clip. A reversed vertical one zeroes only its
    // rows. Either way nothing is drawn.
    if (clip.x1 < clip.x0) {
        clip = rect{0, 0, 0, 0};
    } else if (clip.y1 < clip.y0) {
        clip.y0 = clip.y1 = 0;
    }

    // Native text counts rows from the top of the screen.
    auto screen = screen_surface();
    // Rows are flipped against the screen's height when there is a screen. With h 320, box y
    // 10..40 becomes native top 280, bottom 310.
    const int h = screen ? screen->height() : t.surface->height();
    host::NativeRect native{box.x0, h - box.y1, box.x1, h - box.y0};
    host::NativeRect native_clip{clip.x0, h - clip.y1, clip.x1, h - clip.y0};

    host::TextTarget bitmap;
    const int stride = t.surface->width() * 4;
    bitmap.memory = t.surface->pixels();
    bitmap.width = t.surface->width();
    bitmap.height = t.surface->height();
    bitmap.stride = -stride;
    // DT_SINGLELINE is added whatever format the caller passed.
    host::Current().GetSystemFont().Draw(bitmap, text, native, native_clip, format | host::DT_SINGLELINE);
}

size measure_text(const device&, const std::u16string& text)
{
    // Without a host the size is 0 x 0. The device plays no part in measuring.
    if (!host::HasHost()) return {};
    host::TextExtent extent = host::Current().GetSystemFont().Measure(text);
    return {extent.cx, extent.cy};
}

} // namespace plexa
