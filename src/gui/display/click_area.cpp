// The combo box opens and closes its list through the user event.
#include "gui/display/click_area.h"

#include "gui/core/attach_widget.h"

namespace {
constexpr int kPenDownCode = 1;
} // namespace

ClickArea::ClickArea() : Widget(std::make_shared<TextModel>(), plexa::flag_no_focus | plexa::flag_not_painted) {}

void ClickArea::OnEvent(plexa::event& e)
{
    if (e.is<plexa::pointer_event>() && e.get<plexa::pointer_event>().kind == plexa::pointer_press) {
        SendUser(kPenDownCode);
    }
}

void AddClickArea(std::shared_ptr<ClickArea>& out, ConnectionList& connections, WidgetHandler handler)
{
    AttachWidget(out, connections, std::move(handler));
}
