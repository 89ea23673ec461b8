// The painting the range controls' parts share.
#include "gui/ranges/range_parts.h"

#include "gui/look/palette.h"

namespace {
// Shared by FillPartBody and OutlinePart, so each body and its outline round alike.
constexpr double kRangeCornerRadius = 2.0;
constexpr double kArrowOutlineWidth = 1.0;
} // namespace

plexa::rect InsetByOne(const plexa::rect& r)
{
    // For example, {0, 0, 16, 16} becomes {1, 1, 15, 15}.
    return {r.x0 + 1, r.y0 + 1, r.x1 - 1, r.y1 - 1};
}

void FillPartBody(const plexa::device& d, const plexa::drect& r, PaletteColour fill)
{
    plexa::fill_round_rect(d, r, kRangeCornerRadius, fill.colour, fill.alpha);
}

void OutlinePart(const plexa::device& d, const plexa::drect& r, double width)
{
    // Every part is outlined in this one colour; only the width varies.
    const PaletteColour line = range_palette::kOutline;
    plexa::stroke_round_rect(d, r, kRangeCornerRadius, width, line.colour, line.alpha);
}

void DrawArrowPicture(const plexa::device& d, plexa::size size, bool pressed, ArrowTriangle triangle,
                      plexa::point origin)
{
    // The picture's own rectangle at the origin, shrunk by one pixel on every side.
    const plexa::rect ri = InsetByOne({origin.x, origin.y, origin.x + size.width, origin.y + size.height});
    const plexa::drect r = ToDouble(ri);
    // The pressed look uses the range palette's fill; at rest the arrow shares the list's fill.
    FillPartBody(d, r, pressed ? range_palette::kPressedFill : palette::kListFill);
    // The triangle is computed from the integer inset rectangle, not from its double copy.
    const std::array<plexa::dpoint, 3> points = triangle(ri, size);
    plexa::fill_polygon(d, points.data(), 3, palette::kTrack.colour, palette::kTrack.alpha);
    // The outline is drawn last, over the body's and the triangle's edges.
    OutlinePart(d, r, kArrowOutlineWidth);
}
