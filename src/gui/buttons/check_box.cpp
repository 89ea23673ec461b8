// The check box's pen, keys, toggle and painting.
#include "gui/buttons/check_box.h"

#include "graphics/font.h"
#include "gui/buttons/button_steps.h"
#include "gui/core/key_codes.h"
#include "gui/look/painters.h"
#include "gui/look/palette.h"

namespace {

// The background is inset 4 pixels on every side of the paint bounds.
constexpr int kBackgroundInset = 4;
constexpr double kBackgroundRadius = 4.0;
// The box: a square inset 2 pixels at the left end, as high as the widget less 4.
constexpr int kBoxInset = 2;
constexpr double kBoxRadius = 2.0;
constexpr double kBoxOutlineWidth = 3.0;
// The mark stays inside the box's outline: arms reaching past it were cut off by the picture's edge.
constexpr int kMarkInset = 3;
// How far the mark's inner corner stands above its bottom tip: the arms' weight.
constexpr int kMarkWeight = 7;
constexpr int kMarkTipShift = 2;

void DrawBox(const plexa::device& d, int height, bool checked, plexa::point origin)
{
    // The box is a square of side height - 4, whatever the widget's width. For height 24 at origin
    // (0,0): box (2,2)-(22,22), cx = cy = 12, and the mark points are (5,13), (10,5), (19,19),
    // (10,12).
    const plexa::rect box{origin.x + kBoxInset, origin.y + kBoxInset, origin.x + height - kBoxInset,
                          origin.y + height - kBoxInset};
    const plexa::drect r = ToDouble(box);
    plexa::fill_round_rect(d, r, kBoxRadius, palette::kListFill.colour, palette::kListFill.alpha);
    plexa::stroke_round_rect(d, r, kBoxRadius, kBoxOutlineWidth, range_palette::kOutline.colour,
                             range_palette::kOutline.alpha);
    // An unchecked box is just the filled, outlined square.
    if (!checked) return;
    const int cx = box.x0 + (box.x1 - box.x0) / 2;
    const int cy = box.y0 + (box.y1 - box.y0) / 2;
    const plexa::dpoint mark[] = {{double(box.x0 + kMarkInset), double(cy + 1)},
                                  {double(cx - kMarkTipShift), double(box.y0 + kMarkInset)},
                                  {double(box.x1 - kMarkInset), double(box.y1 - kMarkInset)},
                                  {double(cx - kMarkTipShift), double(box.y0 + kMarkInset + kMarkWeight)}};
    plexa::fill_polygon(d, mark, 4, palette::kTrack.colour, palette::kTrack.alpha);
}

} // namespace

CheckBox::CheckBox() : FocusWidget(std::make_shared<CheckBoxModel>(), 0u) {}

void CheckBox::OnEvent(plexa::event& e)
{
    if (e.is<plexa::pointer_event>()) {
        OnPointer(e.get<plexa::pointer_event>());
    } else if (e.is<plexa::key_event>()) {
        OnKey(e.get<plexa::key_event>());
    } else if (e.is<plexa::paint_event>()) {
        Paint(e.get<plexa::paint_event>());
    } else if (e.is<plexa::click_event>()) {
        Toggle(e.get<plexa::click_event>());
    }
}

void CheckBox::OnPointer(const plexa::pointer_event& p)
{
    // The plain PenClick with no TrackPress: the check box shows no pressed look while the pen is
    // down.
    PenClick(*this, GetState().pointerArmed, GetCheckBoxModel().Id(), p);
}

void CheckBox::OnKey(const plexa::key_event& k)
{
    // Unlike KeyActivation, the click comes on key down and takes no capture, so holding the key
    // does nothing further.
    if (!k.down) return;
    if (key_codes::IsActivationKey(k.code)) {
        SendClick(GetCheckBoxModel().Id());
        return;
    }
    MoveFocusByArrow(kRowArrows, Handle(), k);
}

void CheckBox::Toggle(const GuiEvent& click)
{
    // A listener that marks the click handled vetoes the toggle; otherwise the model flips and
    // Invalidate repaints.
    if (click.handled) return;
    CheckBoxModel& model = GetCheckBoxModel();
    model.SetChecked(!model.IsChecked());
    Invalidate();
}

void CheckBox::Paint(const plexa::paint_event& paint) const
{
    ClipToFrame();
    Canvas canvas(paint);
    const plexa::device& d = canvas.Device();
    const plexa::rect& b = paint.bounds;
    const int height = b.y1 - b.y0;
    const plexa::drect background = ToDouble({b.x0 + kBackgroundInset, b.y0 + kBackgroundInset,
                                              b.x1 - kBackgroundInset, b.y1 - kBackgroundInset});
    plexa::fill_round_rect(d, background, kBackgroundRadius, palette::kListFill.colour, palette::kListFill.alpha);

    const CheckBoxModel& model = GetCheckBoxModel();
    const bool checked = model.IsChecked();
    // The picture id follows the checked state. The lambda draws at whatever origin
    // DrawThroughCache passes, using the height captured from the paint bounds.
    const int id = checked ? check_box_picture::kChecked : check_box_picture::kUnchecked;
    DrawThroughCache(d, id, {b.x1 - b.x0, height}, {b.x0, b.y0},
                     [&](plexa::point origin) { DrawBox(d, height, checked, origin); });

    const plexa::rect screen = GetWindow()->Rect();
    // The caption starts at height + 1 from the window's left edge, just past the box square: 25
    // pixels for a height of 24.
    DrawScreenText(FontSet::Instance().SmallFont(), model.Text(), {screen.x0 + height + 1, screen.y0, screen.x1, screen.y1},
                   text_align::kLeft);
}
