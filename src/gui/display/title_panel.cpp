// A rounded panel whose strip is squared off at its lower corners, with the title in the small font.
#include "gui/display/title_panel.h"

#include "graphics/font.h"
#include "gui/core/attach_widget.h"
#include "gui/core/z_order.h"
#include "gui/look/painters.h"
#include "gui/look/palette.h"

namespace {
// The body, the strip and the border all use this radius, so their curves line up.
constexpr double kPanelCornerRadius = 5.0;
constexpr double kBorderWidth = 1.0;
} // namespace

TitlePanel::TitlePanel() : Widget(std::make_shared<LabelModel>(), plexa::flag_no_focus)
{
    plexa::window::set_z_order(Handle(), z_order::kPanel);
}

void TitlePanel::OnEvent(plexa::event& e)
{
    if (!e.is<plexa::paint_event>()) return;
    const plexa::paint_event& paint = e.get<plexa::paint_event>();
    Canvas canvas(paint);
    const plexa::device& d = canvas.Device();
    const std::u16string title = ModelAs<LabelModel>().Text();

    const plexa::rect& b = paint.bounds;
    // The shapes sit one pixel inside the paint bounds on every side, and the border is stroked
    // along that edge.
    const plexa::rect r{b.x0 + 1, b.y0 + 1, b.x1 - 1, b.y1 - 1};
    const int th = plexa::measure_text(d, title).height;
    // The strip runs along the top (y upward) and is th + 4 high. With bounds 0..100 and th = 12,
    // r spans 1..99 and the strip spans 83..99.
    const plexa::rect strip{r.x0, r.y1 - th - 4, r.x1, r.y1};
    plexa::fill_round_rect(d, ToDouble(r), kPanelCornerRadius, palette::kPanelFill.colour, palette::kPanelFill.alpha);
    plexa::fill_round_rect(d, ToDouble(strip), kPanelCornerRadius, palette::kTitleStrip.colour,
                           palette::kTitleStrip.alpha);
    // Squares off the strip's lower corners and extends it 3 px down.
    plexa::fill_rect(d, {r.x0, strip.y0 - 3, r.x1 - 1, r.y1 - 3}, palette::kTitleStrip.colour,
                     palette::kTitleStrip.alpha);
    // Stroked after both fills, so the border lies over them.
    plexa::stroke_round_rect(d, ToDouble(r), kPanelCornerRadius, kBorderWidth, palette::kPanelBorder.colour,
                             palette::kPanelBorder.alpha);

    const plexa::rect screen = GetWindow()->Rect();
    // The title box is the window's screen rectangle inset by 2 px, as tall as the text, at its
    // top. It is in screen coordinates, not the paint device's.
    const plexa::rect titleBox{screen.x0 + 2, screen.y1 - th - 2, screen.x1 - 2, screen.y1 - 2};
    DrawScreenText(FontSet::Instance().SmallFont(), title, titleBox, text_align::kLeft);
}

void AddTitlePanel(std::shared_ptr<TitlePanel>& out, ConnectionList& connections, WidgetHandler handler)
{
    AttachWidget(out, connections, std::move(handler));
}
