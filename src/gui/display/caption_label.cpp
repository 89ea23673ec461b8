// The caption is drawn 3 px inside the window rectangle.
#include "gui/display/caption_label.h"

#include "gui/core/attach_widget.h"
#include "gui/core/z_order.h"

namespace {
constexpr int kCaptionInset = 3;
// DT_VCENTER | DT_WORDBREAK: one line (the framework adds DT_SINGLELINE), left-aligned, vertically centred.
constexpr unsigned kCaptionFormat = 20;
} // namespace

CaptionLabel::CaptionLabel() : Widget(std::make_shared<LabelModel>(), plexa::flag_no_focus)
{
    plexa::window::set_z_order(Handle(), z_order::kPanel);
}

void CaptionLabel::OnEvent(plexa::event& e)
{
    if (!e.is<plexa::paint_event>()) return;
    const plexa::paint_event& paint = e.get<plexa::paint_event>();
    Canvas canvas(paint);
    const plexa::rect& b = paint.bounds;
    const plexa::rect text{b.x0 + kCaptionInset, b.y0 + kCaptionInset, b.x1 - kCaptionInset, b.y1 - kCaptionInset};
    plexa::draw_text(canvas.Device(), ModelAs<LabelModel>().Text(), text, kCaptionFormat);
}

void AddCaptionLabel(std::shared_ptr<CaptionLabel>& out, ConnectionList& connections, WidgetHandler handler)
{
    AttachWidget(out, connections, std::move(handler));
}
