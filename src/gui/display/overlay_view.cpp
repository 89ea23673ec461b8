// The backdrop darkens the levels below the dialog.
#include "gui/display/overlay_view.h"

#include "gui/core/attach_widget.h"
#include "gui/core/z_order.h"
#include "gui/look/palette.h"

namespace {
// Larger than any screen the program runs on.
constexpr int kCoverSide = 1000;
// A state event with this code makes OnEvent run Cover again, which restores the full size and the
// back-layer stacking.
constexpr int kCoverStateCode = 0;
} // namespace

OverlayView::OverlayView() : Widget(std::make_shared<TextModel>(), plexa::flag_no_focus)
{
    // Cover, called next, moves the window on to the back layer, so the backdrop ends up there and
    // behind the form.
    plexa::window::set_z_order(Handle(), z_order::kPanel);
    Cover();
}

void OverlayView::Cover()
{
    // The true asks for the size event, as PlaceWindow does.
    plexa::window::resize(Handle(), {kCoverSide, kCoverSide}, true);
    plexa::window::set_z_order(Handle(), z_order::kBackLayer);
}

void OverlayView::OnEvent(plexa::event& e)
{
    if (e.is<plexa::paint_event>()) {
        const plexa::paint_event& paint = e.get<plexa::paint_event>();
        Canvas canvas(paint);
        // Only the bounds being repainted are filled, with the palette's dim colour at its alpha,
        // so the levels below show through darkened.
        plexa::fill_rect(canvas.Device(), paint.bounds, palette::kDim.colour, palette::kDim.alpha);
    } else if (e.is<plexa::state_event>() && e.get<plexa::state_event>().state == kCoverStateCode) {
        Cover();
    }
}

void AddOverlayView(std::shared_ptr<OverlayView>& out, ConnectionList& connections, WidgetHandler handler)
{
    AttachWidget(out, connections, std::move(handler));
}
