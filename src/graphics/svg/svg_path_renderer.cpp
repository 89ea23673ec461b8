// Storing SVG outlines with their attributes and drawing them through AGG's converters.
#include "graphics/svg/svg_path_renderer.h"

#include "graphics/svg/svg_exception.h"

#include <agg_renderer_scanline.h>

#include <algorithm>
#include <cmath>

namespace agg::svg {

namespace {

// Upper bound on the curve approximation scale, far above the scale of any real picture.
constexpr double kMaxApproximationScale = 1e4;
// Upper bound, in device pixels, on a stroke's width after the transform.
constexpr double kMaxDeviceStrokeWidth = 1e5;

// Opacity to an alpha byte: clamped to 0..1, rounded; NaN counts as 0.
agg::int8u AlphaOf(double opacity)
{
    // Negative values and NaN both fail this test and give 0.
    if (!(opacity > 0.0)) return 0;
    if (opacity >= 1.0) return 255;
    // Rounds to nearest: 0.5 gives 128 and 0.2 gives 51.
    return agg::int8u(opacity * 255.0 + 0.5);
}

bool IsFinite(const agg::trans_affine& m)
{
    // All six coefficients must be finite; one NaN or infinity makes render skip the path.
    return std::isfinite(m.sx) && std::isfinite(m.shy) && std::isfinite(m.shx) && std::isfinite(m.sy) &&
           std::isfinite(m.tx) && std::isfinite(m.ty);
}

// Keeps whatever a picture holds (huge, infinite or NaN coordinates) within the range the
// rasterizer's integer conversion can take; far outside every clip box, so real pictures are unchanged.
template <class VertexSource>
class finite_guard {
public:
    explicit finite_guard(VertexSource& source) : m_source(source) {}
    // Rewinding passes straight through to the wrapped source.
    void rewind(unsigned path_id) { m_source.rewind(path_id); }
    unsigned vertex(double* x, double* y)
    {
        // Every vertex the source produces, command-only ones included, has its coordinates
        // clamped afterwards.
        unsigned cmd = m_source.vertex(x, y);
        *x = Clamp(*x);
        *y = Clamp(*y);
        return cmd;
    }

private:
    static double Clamp(double v)
    {
        constexpr double kLimit = 1.0e6;
        // NaN would pass both comparisons below unchanged, so it is mapped to 0 first.
        if (std::isnan(v)) return 0.0;
        return v < -kLimit ? -kLimit : (v > kLimit ? kLimit : v);
    }
    // Held by reference, so the guard must not outlive the source it wraps.
    VertexSource& m_source;
};

template <class VertexSource>
void AddGuarded(rasterizer& ras, VertexSource& source, unsigned path_id)
{
    // The guard lives only for this one add_path call.
    finite_guard<VertexSource> guard(source);
    ras.add_path(guard, path_id);
}

} // namespace

// Each converter references the one before it: flattened curves are counted, then either stroked
// and then transformed, so stroke widths scale with the picture, or transformed and optionally
// contoured in device space for fills.
path_renderer::path_renderer()
    : m_curved(m_storage), m_curved_count(m_curved), m_curved_stroked(m_curved_count),
      m_curved_stroked_trans(m_curved_stroked, m_transform), m_curved_trans(m_curved_count, m_transform),
      m_curved_trans_contour(m_curved_trans)
{
    // Initial settings only; render sets both again for every path.
    m_curved.approximation_scale(1.0);
    m_curved.angle_tolerance(0.0);
}

void path_renderer::push_attr()
{
    // A new frame copies the top one so nested groups inherit; with an empty stack it starts from
    // the defaults.
    m_attr_stack.push_back(m_attr_stack.empty() ? path_attributes() : m_attr_stack.back());
}

void path_renderer::pop_attr()
{
    if (m_attr_stack.empty()) throw exception("pop_attr : Attribute stack is empty");
    m_attr_stack.pop_back();
}

path_attributes& path_renderer::cur_attr()
{
    // Every attribute setter goes through here, so it needs an open group or path frame or it
    // throws.
    if (m_attr_stack.empty()) throw exception("cur_attr : Attribute stack is empty");
    return m_attr_stack.back();
}

path_attributes& path_renderer::last_path()
{
    // Keeps end_path from running without a matching begin_path.
    if (m_attr_storage.empty()) throw exception("end_path : The path was not begun");
    return m_attr_storage.back();
}

void path_renderer::fill(const agg::rgba8& color)
{
    path_attributes& attr = cur_attr();
    // The whole colour is replaced, alpha included, and fill is turned on.
    attr.fill_color = color;
    attr.fill_flag = true;
}

void path_renderer::stroke(const agg::rgba8& color)
{
    path_attributes& attr = cur_attr();
    attr.stroke_color = color;
    attr.stroke_flag = true;
}

void path_renderer::fill_none()
{
    // Only the flag is cleared; the colour is kept, so a later fill-opacity still changes it.
    cur_attr().fill_flag = false;
}

void path_renderer::stroke_none()
{
    cur_attr().stroke_flag = false;
}

void path_renderer::fill_opacity(double opacity)
{
    cur_attr().fill_color.a = AlphaOf(opacity);
}

void path_renderer::stroke_opacity(double opacity)
{
    cur_attr().stroke_color.a = AlphaOf(opacity);
}

void path_renderer::stroke_width(double width)
{
    // Any value is kept; render skips strokes whose width is not finite.
    cur_attr().stroke_width = width;
}

void path_renderer::line_join(agg::line_join_e join)
{
    cur_attr().line_join = join;
}

void path_renderer::line_cap(agg::line_cap_e cap)
{
    cur_attr().line_cap = cap;
}

void path_renderer::miter_limit(double limit)
{
    cur_attr().miter_limit = limit;
}

agg::trans_affine& path_renderer::transform()
{
    // A reference into the top frame, so parse_transform changes the current frame in place.
    return cur_attr().transform;
}

void path_renderer::begin_path()
{
    // The path gets its own frame, so its attributes do not leak into later siblings.
    push_attr();
    // The id returned here is what render later passes to the rasterizer to rewind to this path
    // alone.
    unsigned index = m_storage.start_new_path();
    // A placeholder copy; end_path overwrites it with the frame's final values.
    m_attr_storage.push_back(cur_attr());
    m_attr_storage.back().index = index;
}

void path_renderer::end_path()
{
    path_attributes& last = last_path();
    unsigned index = last.index;
    // The stored attributes take the frame's final state while keeping the path id; the frame is
    // then popped, so each call must pair with a begin_path.
    last = cur_attr();
    last.index = index;
    pop_attr();
}

void path_renderer::rel_to_abs(double* x, double* y, bool rel) const
{
    // Relative to the last stored point only when that is a vertex: after a close or at the start
    // of a path the offset is (0, 0), which the pictures rely on.
    if (rel) m_storage.rel_to_abs(x, y);
}

void path_renderer::move_to(double x, double y, bool rel)
{
    rel_to_abs(&x, &y, rel);
    m_storage.move_to(x, y);
}

void path_renderer::line_to(double x, double y, bool rel)
{
    rel_to_abs(&x, &y, rel);
    m_storage.line_to(x, y);
}

void path_renderer::hline_to(double x, bool rel)
{
    // With nothing stored yet, the command is dropped.
    if (m_storage.total_vertices() == 0) return;
    double lastX = 0.0;
    double lastY = 0.0;
    // x is measured from the last stored point and y is kept from it.
    m_storage.last_vertex(&lastX, &lastY);
    if (rel) x += lastX;
    m_storage.line_to(x, lastY);
}

void path_renderer::vline_to(double y, bool rel)
{
    if (m_storage.total_vertices() == 0) return;
    double lastX = 0.0;
    double lastY = 0.0;
    m_storage.last_vertex(&lastX, &lastY);
    if (rel) y += lastY;
    m_storage.line_to(lastX, y);
}

void path_renderer::curve3(double x1, double y1, double x, double y, bool rel)
{
    rel_to_abs(&x1, &y1, rel);
    // Both points are offset from the same current point, since nothing is stored between the two
    // conversions.
    rel_to_abs(&x, &y, rel);
    m_storage.curve3(x1, y1, x, y);
}

void path_renderer::curve3(double x, double y, bool rel)
{
    rel_to_abs(&x, &y, rel);
    // Stores nothing unless the last stored command is a vertex.
    m_storage.curve3(x, y);
}

void path_renderer::curve4(double x1, double y1, double x2, double y2, double x, double y, bool rel)
{
    rel_to_abs(&x1, &y1, rel);
    rel_to_abs(&x2, &y2, rel);
    rel_to_abs(&x, &y, rel);
    m_storage.curve4(x1, y1, x2, y2, x, y);
}

void path_renderer::curve4(double x2, double y2, double x, double y, bool rel)
{
    rel_to_abs(&x2, &y2, rel);
    rel_to_abs(&x, &y, rel);
    // The first control point is derived by the path storage from the previous command.
    m_storage.curve4(x2, y2, x, y);
}

void path_renderer::close_subpath()
{
    // Marks the current subpath closed in the storage.
    m_storage.end_poly(agg::path_flags_close);
}

// Coordinates are taken as stored, before any transform attribute or fitting matrix.
void path_renderer::bounding_rect(double* min_x, double* max_x, double* min_y, double* max_y)
{
    *min_x = 1e100;
    *max_x = -1e100;
    *min_y = 1e100;
    *max_y = -1e100;
    // With no vertex the sentinels stay, minimum above maximum, which callers can test for to
    // detect an empty picture.
    for (unsigned i = 0; i < m_storage.total_vertices(); ++i) {
        double x = 0.0;
        double y = 0.0;
        // Curve control points count as vertices too, so the box can be larger than the drawn
        // outline; end-poly and stop entries are skipped.
        if (!agg::is_vertex(m_storage.vertex(i, &x, &y))) continue;
        if (x < *min_x) *min_x = x;
        if (x > *max_x) *max_x = x;
        if (y < *min_y) *min_y = y;
        if (y > *max_y) *max_y = y;
    }
}

void path_renderer::render(rasterizer& ras, scanline& sl, solid_renderer& ren, const agg::trans_affine& mtx,
                           const clip_box& cb, double opacity)
{
    // Clipping is set once for all paths of this call.
    ras.clip_box(cb.x1, cb.y1, cb.x2, cb.y2);
    // Resets the vertex counter before the first path.
    m_curved_count.count(0);

    // Paths are drawn in stored order, later ones over earlier ones, and each fill is drawn before
    // its stroke.
    for (const path_attributes& attr : m_attr_storage) {
        m_transform = attr.transform;
        // The path's own transform acts first, then the fitting matrix.
        m_transform *= mtx;
        // A degenerate picture (an empty or zero-sized box fitted to a frame) gives no finite scale.
        if (!IsFinite(m_transform)) continue;
        double scale = m_transform.scale();
        // Far past any real picture, finer curves and wider strokes only cost time: an absurd
        // scale or stroke width in a hostile file would otherwise take seconds to flatten.
        const double approximation = std::min(scale, kMaxApproximationScale);
        m_curved.approximation_scale(approximation);
        // Reset for each path, so a stroke's cusp setting does not carry into the next path's
        // fill.
        m_curved.angle_tolerance(0.0);

        if (attr.fill_flag) {
            ras.reset();
            // Fills always use the even-odd rule.
            ras.filling_rule(agg::fill_even_odd);
            // The contour converter is used only when it has been given a width; otherwise the
            // transformed outline is filled directly.
            if (std::fabs(m_curved_trans_contour.width()) < 0.0001) {
                AddGuarded(ras, m_curved_trans, attr.index);
            } else {
                m_curved_trans_contour.miter_limit(attr.miter_limit);
                AddGuarded(ras, m_curved_trans_contour, attr.index);
            }
            agg::rgba8 color = attr.fill_color;
            // Stored alpha times the caller's opacity: alpha 255 with opacity 0.5 gives 128.
            color.a = AlphaOf(color.a / 255.0 * opacity);
            ren.color(color);
            agg::render_scanlines(ras, sl, ren);
        }

        if (attr.stroke_flag && std::isfinite(attr.stroke_width)) {
            double width = attr.stroke_width;
            // The width is capped in device pixels with its sign kept: a scale of 10 and a width
            // of 1e5 give 1e6 device pixels, so the width becomes 1e4.
            if (scale > 0 && std::fabs(width) * scale > kMaxDeviceStrokeWidth)
                width = std::copysign(kMaxDeviceStrokeWidth / scale, width);
            m_curved_stroked.width(width);
            m_curved_stroked.line_join(attr.line_join);
            m_curved_stroked.line_cap(attr.line_cap);
            m_curved_stroked.miter_limit(attr.miter_limit);
            m_curved_stroked.inner_join(agg::inner_round);
            m_curved_stroked.approximation_scale(approximation);
            // Cusps matter only for strokes wider than one device pixel.
            if (width * scale > 1.0) m_curved.angle_tolerance(0.2);
            ras.reset();
            // Non-zero, so that where a stroke's outline overlaps itself, at joins and crossings,
            // it stays filled instead of cancelling out.
            ras.filling_rule(agg::fill_non_zero);
            AddGuarded(ras, m_curved_stroked_trans, attr.index);
            agg::rgba8 color = attr.stroke_color;
            color.a = AlphaOf(color.a / 255.0 * opacity);
            ren.color(color);
            agg::render_scanlines(ras, sl, ren);
        }
    }
}

} // namespace agg::svg
