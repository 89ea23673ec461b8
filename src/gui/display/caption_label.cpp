// The caption's lines are drawn one system-font cell apart, 3 px inside the window rectangle.
#include "gui/display/caption_label.h"

#include "gui/core/attach_widget.h"
#include "gui/core/z_order.h"
#include "host/window_messages.h"

#include <algorithm>

namespace {
// Each line is drawn left-aligned in its own row rectangle.
constexpr unsigned kCaptionLineFormat = host::DT_LEFT;
} // namespace

CaptionLabel::CaptionLabel() : Widget(std::make_shared<LabelModel>(), plexa::flag_no_focus)
{
    plexa::window::set_z_order(Handle(), z_order::kPanel);
}

std::vector<std::u16string> CaptionLines(const std::u16string& text, int windowWidth,
                                         const TextList::MeasureFunction& measure)
{
    TextList list;
    list.Tokenize(text);
    // The wrap keeps a line only while it is narrower than its width.
    list.SetWrapWidth(windowWidth - 2 * kCaptionInset + 1);
    list.Wrap(measure);
    return list.Lines();
}

void CaptionLabel::OnEvent(plexa::event& e)
{
    if (!e.is<plexa::paint_event>()) return;
    const plexa::paint_event& paint = e.get<plexa::paint_event>();
    Canvas canvas(paint);
    const plexa::device& d = canvas.Device();
    const plexa::rect& b = paint.bounds;
    const plexa::rect inner{b.x0 + kCaptionInset, b.y0 + kCaptionInset, b.x1 - kCaptionInset, b.y1 - kCaptionInset};
    const std::u16string& text = ModelAs<LabelModel>().Text();
    const std::vector<std::u16string> lines =
        CaptionLines(text, b.x1 - b.x0, [&d](const std::u16string& piece) { return plexa::measure_text(d, piece); });
    // The whole text measured as one line gives the height used for every row.
    const int lineHeight = plexa::measure_text(d, text).height;
    const int blockHeight = lineHeight * static_cast<int>(lines.size());
    // y grows upward: the first line is the top one.
    int top = inner.y1 - (inner.y1 - inner.y0 - blockHeight) / 2;
    for (const std::u16string& line : lines) {
        // Rows are clamped to the inner rectangle. When the block is taller than that rectangle,
        // top starts above inner.y1, so rows at both ends are cut or, once empty, skipped.
        const plexa::rect row{inner.x0, std::max(inner.y0, top - lineHeight), inner.x1, std::min(inner.y1, top)};
        if (row.y0 < row.y1) plexa::draw_text(d, line, row, kCaptionLineFormat);
        top -= lineHeight;
    }
}

void AddCaptionLabel(std::shared_ptr<CaptionLabel>& out, ConnectionList& connections, WidgetHandler handler)
{
    AttachWidget(out, connections, std::move(handler));
}
