// The caption paints after its listeners have seen the paint event, inside the frame's opening.
#include "screens/user_name_caption.h"

#include "gui/core/z_order.h"
#include "gui/look/painters.h"
#include "gui/look/palette.h"

namespace {
constexpr int kOutlineInset = 1;
constexpr int kCaptionTextInset = 3;
// DT_VCENTER: one line (the framework adds DT_SINGLELINE), left-aligned, vertically centred.
constexpr unsigned kTextFormat = 4;

plexa::rect Inset(const plexa::rect& r, int d)
{
    return {r.x0 + d, r.y0 + d, r.x1 - d, r.y1 - d};
}
} // namespace

void PaintUserNameCaption(const plexa::paint_event& paint, const Window&, const std::u16string& text)
{
    Canvas canvas(paint);
    const plexa::rect& bounds = paint.bounds;
    if (text.empty()) {
        plexa::draw_rect(canvas.Device(), bounds, UserNameCaption::kOutlineColour, palette::kOpaque);
        return;
    }
    plexa::draw_rect(canvas.Device(), Inset(bounds, kOutlineInset), UserNameCaption::kOutlineColour, palette::kOpaque);
    plexa::draw_text(canvas.Device(), text, Inset(bounds, kCaptionTextInset), kTextFormat);
}

UserNameCaption::UserNameCaption() : Widget(std::make_shared<LabelModel>(), plexa::flag_no_focus)
{
    plexa::window::set_z_order(Handle(), z_order::kPanel);
}

void UserNameCaption::OnEvent(plexa::event& e)
{
    if (!e.is<plexa::paint_event>()) return;
    // It sits inside the main menu's frame and stays within its opening.
    ClipToFrame();
    PaintUserNameCaption(e.get<plexa::paint_event>(), *GetWindow(), ModelAs<LabelModel>().Text());
}
