// The store of one parsed SVG picture (outlines, per-path attributes, the group attribute stack)
// and the converter chain that draws it.
#pragma once

#include "graphics/surface.h"

#include <agg_conv_contour.h>
#include <agg_conv_curve.h>
#include <agg_conv_stroke.h>
#include <agg_conv_transform.h>
#include <agg_path_storage.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_scanline_p.h>
#include <agg_trans_affine.h>

#include <vector>

namespace agg::svg {

using rasterizer = agg::rasterizer_scanline_aa<>;
using scanline = agg::scanline_p8;
using solid_renderer = SolidRenderer;

struct path_attributes {
    unsigned index = 0;
    agg::rgba8 fill_color{0, 0, 0, 255};
    agg::rgba8 stroke_color{0, 0, 0, 255};
    bool fill_flag = true;
    bool stroke_flag = false;
    agg::line_join_e line_join = agg::miter_join;
    agg::line_cap_e line_cap = agg::butt_cap;
    double miter_limit = 4.0;
    double stroke_width = 1.0;
    agg::trans_affine transform;
};

// Counts the vertices that pass through it on their way to the rasterizer.
template <class VertexSource>
class conv_count {
public:
    explicit conv_count(VertexSource& source) : m_source(&source) {}
    void count(unsigned n) { m_count = n; }
    unsigned count() const { return m_count; }
    void rewind(unsigned path_id) { m_source->rewind(path_id); }
    unsigned vertex(double* x, double* y)
    {
        ++m_count;
        return m_source->vertex(x, y);
    }

private:
    VertexSource* m_source;
    unsigned m_count = 0;
};

struct clip_box {
    int x1, y1, x2, y2;
};

class path_renderer {
public:
    using curved = agg::conv_curve<agg::path_storage>;
    using curved_count = conv_count<curved>;
    using curved_stroked = agg::conv_stroke<curved_count>;
    using curved_stroked_trans = agg::conv_transform<curved_stroked>;
    using curved_trans = agg::conv_transform<curved_count>;
    using curved_trans_contour = agg::conv_contour<curved_trans>;

    path_renderer();
    path_renderer(const path_renderer&) = delete;
    path_renderer& operator=(const path_renderer&) = delete;

    // Fill expansion; every user sets 0 so that fills use the plain outline.
    void expand(double width) { m_curved_trans_contour.width(width); }

    // The box of every stored vertex and curve control point, ignoring all transforms;
    // an empty store leaves min = +1e100 and max = -1e100.
    void bounding_rect(double* min_x, double* max_x, double* min_y, double* max_y);

    void render(rasterizer& ras, scanline& sl, solid_renderer& ren, const agg::trans_affine& mtx,
                const clip_box& cb, double opacity);

    // Attribute stack.
    void push_attr();
    void pop_attr();
    path_attributes& cur_attr();

    void fill(const agg::rgba8& color);
    void stroke(const agg::rgba8& color);
    void fill_none();
    void stroke_none();
    void fill_opacity(double opacity);
    void stroke_opacity(double opacity);
    void stroke_width(double width);
    void line_join(agg::line_join_e join);
    void line_cap(agg::line_cap_e cap);
    void miter_limit(double limit);
    agg::trans_affine& transform();

    // Paths: every attribute set between begin and end belongs to the path.
    void begin_path();
    void end_path();
    void move_to(double x, double y, bool rel = false);
    void line_to(double x, double y, bool rel = false);
    void hline_to(double x, bool rel = false);
    void vline_to(double y, bool rel = false);
    void curve3(double x1, double y1, double x, double y, bool rel = false);
    void curve3(double x, double y, bool rel = false);
    void curve4(double x1, double y1, double x2, double y2, double x, double y, bool rel = false);
    void curve4(double x2, double y2, double x, double y, bool rel = false);
    void close_subpath();

    // Read access for the callers that inspect a picture.
    const agg::path_storage& storage() const { return m_storage; }
    const std::vector<path_attributes>& paths() const { return m_attr_storage; }
    std::size_t attr_depth() const { return m_attr_stack.size(); }
    // The curve converter's settings as the last render left them.
    double curve_angle_tolerance() const { return m_curved.angle_tolerance(); }
    double curve_approximation_scale() const { return m_curved.approximation_scale(); }

private:
    path_attributes& last_path();
    void rel_to_abs(double* x, double* y, bool rel) const;

    agg::path_storage m_storage;
    std::vector<path_attributes> m_attr_storage;
    std::vector<path_attributes> m_attr_stack;
    agg::trans_affine m_transform;

    curved m_curved;
    curved_count m_curved_count;
    curved_stroked m_curved_stroked;
    curved_stroked_trans m_curved_stroked_trans;
    curved_trans m_curved_trans;
    curved_trans_contour m_curved_trans_contour;
};

} // namespace agg::svg
