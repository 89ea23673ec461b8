// Surfaces, devices and the drawing primitives that framework windows paint with. Coordinates
// given to a drawing operation are relative to the painted window: the device adds the window's
// origin while the screen surface is the current render surface.
#pragma once

#include "host/display.h"
#include "host/window_messages.h"
#include "plexa/event.h"

#include <agg_pixfmt_rgba.h>
#include <agg_renderer_base.h>
#include <agg_renderer_primitives.h>
#include <agg_rendering_buffer.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plexa {

// 32-bit premultiplied BGRA pixels, bottom row first, with the AGG renderers over them.
class dib_surface {
public:
    using pixfmt_type = agg::pixfmt_bgra32_pre;
    using renderer_base_type = agg::renderer_base<pixfmt_type>;
    using primitives_type = agg::renderer_primitives<renderer_base_type>;

    // Without pixels when the size is not positive or the memory cannot be had. The clip box
    // starts empty: nothing is drawn until a creator sets one.
    dib_surface(host::WindowHandle window, int width, int height);
    dib_surface(const dib_surface&) = delete;
    dib_surface& operator=(const dib_surface&) = delete;

    agg::rendering_buffer& buffer() { return m_buffer; }
    pixfmt_type& pixel_format() { return m_pixfmt; }
    renderer_base_type& base() { return m_base; }
    primitives_type& primitives() { return m_primitives; }

    std::uint8_t* pixels() { return m_pixels.empty() ? nullptr : m_pixels.data(); }
    const std::uint8_t* pixels() const { return m_pixels.empty() ? nullptr : m_pixels.data(); }
    std::size_t byte_count() const { return m_pixels.size(); }
    int width() const { return m_width; }
    int height() const { return m_height; }
    int bytes_per_pixel() const { return 4; }
    host::WindowHandle window() const { return m_window; }
    host::PixelView view() const;
    // The pixel at (x, y), y counted upward: 0xAARRGGBB (0 outside).
    std::uint32_t pixel(int x, int y) const;

private:
    std::vector<std::uint8_t> m_pixels;
    agg::rendering_buffer m_buffer;
    pixfmt_type m_pixfmt;
    renderer_base_type m_base;
    primitives_type m_primitives;
    int m_width = 0;
    int m_height = 0;
    host::WindowHandle m_window = 0;
};

namespace impl::details {

class devobj {
public:
    virtual ~devobj() = default;

    std::uintptr_t m_dc = 0;
    bool m_owns_dc = false;
    int m_origin_y = 0;
    int m_origin_x = 0;
};

} // namespace impl::details

class device {
public:
    device() = default;
    explicit device(std::shared_ptr<impl::details::devobj> impl) : m_impl(std::move(impl)) {}

    impl::details::devobj* get() const { return m_impl.get(); }
    explicit operator bool() const { return m_impl != nullptr; }
    void release() { m_impl.reset(); }
    int origin_x() const { return m_impl ? m_impl->m_origin_x : 0; }
    int origin_y() const { return m_impl ? m_impl->m_origin_y : 0; }

private:
    std::shared_ptr<impl::details::devobj> m_impl;
};

struct drect {
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
};

struct dpoint {
    double x = 0;
    double y = 0;
};

// Devices. A paint device draws for the window whose lower-left corner is the origin.
device create_paint_device(std::uintptr_t dc, int origin_x, int origin_y);
device create_screen_device();
void handle_release(device& d);

// The runtime's screen surface and the surface drawing currently goes to.
std::shared_ptr<dib_surface> screen_surface();
std::shared_ptr<dib_surface> current_surface();
// Makes another surface current (the render cache records into its own); null returns to the screen.
void set_current_surface(std::shared_ptr<dib_surface> surface);

// Clipping (inclusive pixel bounds).
void paint_clip(dib_surface& surface, int x1, int y1, int x2, int y2);
void set_clip_rect(const rect& r);

// Colours are r | g << 8 | b << 16 with a separate alpha 0..255. fill_rect and draw_rect include
// the far corner; the anti-aliased shapes use the corners as geometric edges.
void fill_rect(const device& d, const rect& r, int colour, int alpha);
void draw_rect(const device& d, const rect& r, int colour, int alpha);
void draw_rect(const device& d, const rect& r, int width, int colour, int alpha);
void fill_round_rect(const device& d, const drect& r, double radius, int colour, int alpha);
// Radii in AGG's corner order: bottom-left, bottom-right, top-right, top-left.
void fill_round_rect_corners(const device& d, const drect& r, double rx1, double ry1, double rx2, double ry2,
                             double rx3, double ry3, double rx4, double ry4, int colour, int alpha);
void stroke_round_rect(const device& d, const drect& r, double radius, double width, int colour, int alpha);
void stroke_round_rect_corners(const device& d, const drect& r, double rx1, double ry1, double rx2, double ry2,
                               double rx3, double ry3, double rx4, double ry4, double width, int colour, int alpha);
void stroke_polyline(const device& d, const dpoint* points, double width, int count, int colour, int alpha);
void fill_polygon(const device& d, const dpoint* points, int count, int colour, int alpha);

// One line of system-font text, black, in the rectangle; DT_SINGLELINE is always added.
void draw_text(const device& d, const std::u16string& text, const rect& r, unsigned format);
size measure_text(const device& d, const std::u16string& text);

} // namespace plexa
