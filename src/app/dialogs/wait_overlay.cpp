// The wait overlay and the blocking-work pattern around it.
#include "app/dialogs/wait_overlay.h"

#include "app/core/wait_pumping.h"
#include "app/resources/required_content.h"
#include "gui/core/z_order.h"
#include "gui/layout/item_layout.h"
#include "plexa/virtual_window.h"

namespace {
// In front of the backdrop (30) and of every dialog part below the native fields.
constexpr int kTitleZ = z_order::kNativeField;
constexpr int kTextZ = z_order::kNativeField - 1;
} // namespace

WaitOverlay::WaitOverlay()
{
    first = std::make_shared<TitlePanel>();
    second = std::make_shared<CaptionLabel>();
    ApplyItemConfig(Title(), kWaitTitleItem.group, kWaitTitleItem.index);
    ApplyItemConfig(Text(), kWaitTextItem.group, kWaitTextItem.index);
    plexa::window::set_z_order(Title().Handle(), kTitleZ);
    plexa::window::set_z_order(Text().Handle(), kTextZ);
}

void RunBehindWaitOverlay(const std::function<void()>& work, PumpOnce pump)
{
    plexa::virtual_window_controller level;
    WaitOverlay overlay;
    plexa::window::update(overlay.Title().Handle());
    if (pump == PumpOnce::Yes) WaitSecondsPumping(0);
    work();
}
