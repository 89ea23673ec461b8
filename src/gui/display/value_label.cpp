// One line, right-aligned, inset so that the text keeps off the value's neighbours.
#include "gui/display/value_label.h"

#include "gui/look/painters.h"

namespace {
constexpr int kInset = 3;
// DT_RIGHT | DT_VCENTER; the framework adds DT_SINGLELINE.
constexpr unsigned kValueFormat = 2 | 4;
} // namespace

void PaintValueLabel(const plexa::paint_event& paint, const Window&, const std::u16string& text)
{
    // It sits on framed screens and shows with the frame's opening, as their labels and buttons do.
    ClipToFrame();
    Canvas canvas(paint);
    const plexa::rect& b = paint.bounds;
    plexa::draw_text(canvas.Device(), text, {b.x0 + kInset, b.y0 + kInset, b.x1 - kInset, b.y1 - kInset},
                     kValueFormat);
}
