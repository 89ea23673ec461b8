// One line, right-aligned, inset so that the text keeps off the value's neighbours.
#include "gui/display/value_label.h"

#include "gui/look/painters.h"

namespace {
constexpr int kValueInset = 3;
// DT_RIGHT | DT_VCENTER; the framework adds DT_SINGLELINE.
constexpr unsigned kValueFormat = 2 | 4;
} // namespace

void PaintValueLabel(const plexa::paint_event& paint, const Window&, const std::u16string& text)
{
    // It sits on framed screens and shows with the frame's opening, as their labels and buttons do.
    ClipToFrame();
    Canvas canvas(paint);
    const plexa::rect& b = paint.bounds;
    const plexa::rect inside{b.x0 + kValueInset, b.y0 + kValueInset, b.x1 - kValueInset, b.y1 - kValueInset};
    plexa::draw_text(canvas.Device(), text, inside, kValueFormat);
}
