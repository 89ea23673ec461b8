// Surfaces, images and bilinear scaling between surfaces.
#include "graphics/surface.h"

#include <agg_image_accessors.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_scanline_u.h>
#include <agg_span_allocator.h>
#include <agg_span_image_filter_rgba.h>
#include <agg_span_interpolator_linear.h>

#include <stdexcept>

// The members are built in declaration order while the buffer still has no memory. The body
// therefore allocates, attaches the buffer and re-attaches the format and base renderer. Without
// that, the base renderer's clip box would still describe an empty buffer.
Surface::Surface(int width, int height)
    : m_width(width), m_height(height), m_format(m_buffer), m_base(m_format), m_primitives(m_base),
      m_solid(m_base)
{
    if (width < 0 || height < 0) throw std::invalid_argument("Invalid surface size");
    if (width > kMaxSide || height > kMaxSide) throw std::length_error("Surface too large");
    // At least one pixel, so that an empty surface still has a valid array to point at.
    std::size_t bytes = ByteSize() > 0 ? ByteSize() : 4;
    // Left uninitialised, which is why the contents stay undefined until cleared.
    m_pixels = std::make_unique_for_overwrite<unsigned char[]>(bytes);
    // A stride of -4 * width makes row 0 the last row in memory; a width of 3 gives -12. A side of
    // 0 attaches an empty view.
    if (width > 0 && height > 0)
        m_buffer.attach(m_pixels.get(), unsigned(width), unsigned(height), -4 * width);
    else
        m_buffer.attach(m_pixels.get(), 0, 0, 0);
    m_format.attach(m_buffer);
    m_base.attach(m_format);
    ResetClip();
}

void Surface::ResetClip()
{
    m_base.reset_clipping(true);
}

void Surface::Clear(ColorBytes bytes)
{
    // The whole buffer, byte for byte: a premultiplied copy stores the colour unchanged.
    m_base.clear(bytes);
}

// Width and height are copied once here. SetSource and SetWorking leave them unchanged.
Image::Image(std::shared_ptr<Surface> source)
    : m_source(std::move(source)),
      m_width(m_source ? m_source->Width() : 0),
      m_height(m_source ? m_source->Height() : 0)
{
}

// The working surface starts null, so the sprite draws skip this image until Restore or SetWorking
// is called.
Image::Image(int width, int height)
    : m_source(std::make_shared<Surface>(width, height)), m_width(width), m_height(height)
{
}

Image::~Image()
{
    m_working.reset();
    m_source.reset();
}

void Image::Restore()
{
    // Shares the pointer rather than copying pixels, so drawing into the working surface
    // afterwards also changes the source.
    m_working = m_source;
}

void ScaleSurface(const Surface& source, Surface& destination)
{
    // The clip box is reset so that the render below can cover the whole destination.
    destination.ResetClip();
    destination.Clear(kTransparent);
    int dw = destination.Width();
    int dh = destination.Height();
    if (dw == 0 || dh == 0 || source.Width() == 0 || source.Height() == 0) return;

    // Maps destination coordinates to source ones. A 100 x 50 source scaled into 200 x 100 gives
    // 0.5 on both axes, so destination (10, 10) samples source (5, 5).
    agg::trans_affine toSource = agg::trans_affine_scaling(double(source.Width()) / dw,
                                                           double(source.Height()) / dh);
    using Interpolator = agg::span_interpolator_linear<>;
    Interpolator interpolator(toSource);

    // The accessor only reads, but AGG's pixel format wants a mutable buffer.
    agg::rendering_buffer sourceRows(const_cast<unsigned char*>(source.Pixels()), unsigned(source.Width()),
                                     unsigned(source.Height()), -4 * source.Width());
    PixelFormat sourceFormat(sourceRows);
    using Accessor = agg::image_accessor_clip<PixelFormat>;
    Accessor accessor(sourceFormat, agg::rgba8(1, 1, 1, 255));
    agg::span_image_filter_rgba_bilinear<Accessor, Interpolator> spans(accessor, interpolator);
    agg::span_allocator<agg::rgba8> allocator;

    agg::rasterizer_scanline_aa<> rasterizer;
    rasterizer.move_to_d(0, 0);
    rasterizer.line_to_d(dw, 0);
    rasterizer.line_to_d(dw, dh);
    rasterizer.line_to_d(0, dh);
    agg::scanline_u8 scanline;
    agg::render_scanlines_aa(rasterizer, scanline, destination.Base(), allocator, spans);
}
