// The text box's painter.
#include "gui/text/text_box.h"

#include "gui/core/attach_widget.h"
#include "gui/look/painters.h"

#include <algorithm>

TextBox::TextBox() : Widget(std::make_shared<TextListModel>(), 0) {}

void TextBox::OnEvent(plexa::event& e)
{
    // Only paint events are handled; every other event is ignored.
    if (!e.is<plexa::paint_event>()) return;
    ClipToFrame();
    PaintTextList(e.get<plexa::paint_event>(), TextModel());
}

int TextRowHeight(const plexa::device& d, const std::u16string& sample)
{
    // Example: a font height of 12 gives rows of 16 pixels.
    return plexa::measure_text(d, sample).height + kTextRowGap;
}

void WrapForWidth(TextList& list, int windowWidth, const plexa::device& d)
{
    // Example: a 200-pixel window wraps at 198.
    list.SetWrapWidth(windowWidth - kTextFrameWidth);
    if (list.LineCount() == 0) {
        list.Wrap([&d](const std::u16string& text) { return plexa::measure_text(d, text); });
    }
}

void PaintTextList(const plexa::paint_event& paint, const TextListModel& model)
{
    plexa::device d = plexa::create_paint_device(paint.dc, paint.origin_x, paint.origin_y);
    const plexa::rect& r = paint.bounds;
    const int rowHeight = TextRowHeight(d, model.Text());
    PaintListFrame(d, r);
    const TextList& list = model.List();
    // The number of whole rows that fit the bounds. The row height is taken as at least 1, so a
    // row height of 0 does not divide by zero.
    const auto rows = static_cast<std::size_t>(std::max(0, (r.y1 - r.y0) / std::max(1, rowHeight)));
    // Stops at the last line when fewer lines than rows remain below the top.
    const std::size_t last = std::min<std::size_t>(list.Top() + rows, list.LineCount());
    // Rows are laid from r.y1 downward. The top line fills the band just below y1, and each next
    // line sits one row lower.
    plexa::rect row{r.x0 + kTextInset, r.y1 - rowHeight, r.x1, r.y1};
    for (std::size_t i = list.Top(); i < last; ++i) {
        plexa::draw_text(d, list.LineText(i), row, kTextRowFormat);
        row.y0 -= rowHeight;
        row.y1 -= rowHeight;
    }
    plexa::handle_release(d);
}

void AddTextBox(std::shared_ptr<TextBox>& out, ConnectionList& connections, WidgetHandler handler)
{
    AttachWidget(out, connections, std::move(handler));
}
