// The frame's fill and its two edge bars in the theme colours, inset while the frame opens.
#include "gui/display/frame_panel.h"

#include "gui/core/attach_widget.h"
#include "gui/core/z_order.h"
#include "gui/look/painters.h"
#include "gui/look/theme.h"

#include <algorithm>

namespace {
constexpr int kOpeningSteps = 10;
// The width of each edge bar, which framed contents keep clear of.
constexpr int kBarWidth = 3;
} // namespace

FrameOpening NextFrameOpening(int width, int visibleWidth)
{
    const int step = width / kOpeningSteps;
    // A frame narrower than the step count would never grow: it opens at once.
    if (step <= 0) return {std::max(visibleWidth, width), 0, false};
    if (visibleWidth + step - kBarWidth < width) {
        const int grown = visibleWidth + step;
        // The last step may overshoot the width by a little; the inset never goes outside the frame.
        return {grown, std::max(0, (width - grown) / 2), true};
    }
    return {visibleWidth, 0, false};
}

FramePanel::FramePanel() : Widget(std::make_shared<FrameModel>(), plexa::flag_no_focus)
{
    plexa::window::set_z_order(Handle(), z_order::kPanel);
}

void FramePanel::OnEvent(plexa::event& e)
{
    if (!e.is<plexa::paint_event>()) return;
    const plexa::paint_event& paint = e.get<plexa::paint_event>();
    const plexa::rect& b = paint.bounds;
    FrameModel& model = ModelAs<FrameModel>();
    const FrameOpening step = NextFrameOpening(b.x1 - b.x0, model.VisibleWidth());
    model.SetVisibleWidth(step.visibleWidth);
    if (step.opening) Invalidate();
    const int d = step.inset;

    const plexa::rect screen = GetWindow()->Rect();
    SetFrameClipRect({screen.x0 + d + kBarWidth, screen.y0, screen.x1 - d - kBarWidth, screen.y1});

    Canvas canvas(paint);
    const plexa::device& device = canvas.Device();
    const ThemeColour& fill = FrameFillColour();
    const ThemeColour& bar = BarColour();
    plexa::fill_rect(device, {b.x0 + d, b.y0, b.x1 - d, b.y1}, fill.ColourInt(), fill.Alpha());
    plexa::fill_rect(device, {b.x0 + d, b.y0, b.x0 + d + kBarWidth, b.y1}, bar.ColourInt(), bar.Alpha());
    plexa::fill_rect(device, {b.x1 - d - kBarWidth, b.y0, b.x1 - d, b.y1}, bar.ColourInt(), bar.Alpha());
}

void AddFramePanel(std::shared_ptr<FramePanel>& out, ConnectionList& connections, WidgetHandler handler)
{
    AttachWidget(out, connections, std::move(handler));
}
