// The value is drawn 3 px inside the window rectangle, against its right edge.
#include "gui/value_label.h"

#include "gui/attach_widget.h"
#include "gui/caption_label.h"
#include "gui/z_order.h"
#include "host/window_messages.h"

namespace {
// Single-line format: a value wider than the rectangle stays on one row instead of wrapping.
constexpr unsigned kValueFormat = host::DT_RIGHT | host::DT_VCENTER | host::DT_SINGLELINE;
} // namespace

// Each label owns a new LabelModel, whose text is what the painter draws.
ValueLabel::ValueLabel() : Widget(std::make_shared<LabelModel>(), plexa::flag_no_focus)
{
    // The label is given the panel's z-order.
    plexa::window::set_z_order(Handle(), z_order::kPanel);
}

void ValueLabel::OnEvent(plexa::event& e)
{
    // Only paint events are handled.
    if (!e.is<plexa::paint_event>()) return;
    PaintInsetSystemText(e.get<plexa::paint_event>(), ModelAs<LabelModel>().Text(), kValueFormat);
}

void AddValueLabel(std::shared_ptr<ValueLabel>& out, ConnectionList& connections, WidgetHandler handler)
{
    AttachWidget(out, connections, std::move(handler));
}
