// The balloon's widgets, its inner layout and the arrow's shapes.
#include "gui/display/hint_balloon.h"

#include "gui/core/z_order.h"
#include "gui/layout/item_layout.h"
#include "gui/look/painters.h"
#include "gui/text/text_box.h"
#include "plexa/runtime.h"

#include <array>

namespace {

constexpr int kArrowColour = 0xE7F3DF;
constexpr int kArrowAlpha = 255;
// Behind the panel and in front of the screen below.
constexpr int kArrowZOrder = 25;

bool StayPut(const plexa::window&)
{
    return false;
}
// HintButton gets these four moves, and each returns false for any window.
const ArrowMoves kNoArrowMoves{StayPut, StayPut, StayPut, StayPut};

struct DirectionWord {
    std::u16string_view word;
    int direction;
};
// Compared in this order; the first equal word decides.
constexpr std::array<DirectionWord, 4> kDirectionWords{{
    {u"UP", kArrowUp},
    {u"DOWN", kArrowDown},
    {u"LEFT", kArrowLeft},
    {u"RIGHT", kArrowRight},
}};

plexa::dpoint At(int x, int y)
{
    return {double(x), double(y)};
}

} // namespace

// The match is exact and case-sensitive. For example, "Up" or " UP" gives kArrowNone.
int ArrowDirectionOf(std::u16string_view word)
{
    for (const DirectionWord& d : kDirectionWords) {
        if (word == d.word) return d.direction;
    }
    return kArrowNone;
}

// Take r (0,0,30,90) pointing up. w is 30, the shaft is the middle third (10,0,20,60), and the
// head runs from (0,60) through the tip (15,90) to (30,60). Left and right do the same with the
// height.
std::optional<ArrowShape> ArrowShapeIn(const plexa::rect& r, int direction)
{
    const int w = r.x1 - r.x0;
    const int h = r.y1 - r.y0;
    switch (direction) {
    case kArrowUp:
        return ArrowShape{{r.x0 + w / 3, r.y0, r.x1 - w / 3, r.y1 - w},
                          {At(r.x0, r.y1 - w), At(r.x0 + w / 2, r.y1), At(r.x1, r.y1 - w)}};
    case kArrowDown:
        return ArrowShape{{r.x0 + w / 3, r.y0 + w, r.x1 - w / 3, r.y1},
                          {At(r.x0, r.y0 + w), At(r.x0 + w / 2, r.y0), At(r.x1, r.y0 + w)}};
    case kArrowLeft:
        return ArrowShape{{r.x0 + h, r.y0 + h / 3, r.x1, r.y1 - h / 3},
                          {At(r.x0 + h, r.y0), At(r.x0, r.y0 + h / 2), At(r.x0 + h, r.y1)}};
    case kArrowRight:
        return ArrowShape{{r.x0, r.y0 + h / 3, r.x1 - h, r.y1 - h / 3},
                          {At(r.x1 - h, r.y0), At(r.x1, r.y0 + h / 2), At(r.x1 - h, r.y1)}};
    // Any other direction, kArrowNone included, gives no shape, and HintArrow then paints nothing.
    default: return std::nullopt;
    }
}

HintArrow::HintArrow() : Widget(std::make_shared<HintArrowModel>(), plexa::flag_no_focus)
{
    plexa::window::set_z_order(Handle(), z_order::kPanel);
}

void HintArrow::OnEvent(plexa::event& e)
{
    if (!e.is<plexa::paint_event>()) return;
    const plexa::paint_event& paint = e.get<plexa::paint_event>();
    const std::optional<ArrowShape> shape = ArrowShapeIn(paint.bounds, ArrowModel().Direction());
    if (!shape) return;
    Canvas canvas(paint);
    plexa::fill_rect(canvas.Device(), shape->shaft, kArrowColour, kArrowAlpha);
    // The head is a triangle, hence three points.
    plexa::fill_polygon(canvas.Device(), shape->head, 3, kArrowColour, kArrowAlpha);
}

// The button has the no-op moves and is unclipped.
HintButton::HintButton() : FocusButton(kNoArrowMoves, false) {}

void HintButton::OnEvent(plexa::event& e)
{
    if (e.is<plexa::click_event>()) {
        // A click with handled still 0, as widgets always send it, ends the program. A click event
        // never reaches FocusButton's handler.
        if (!e.get<plexa::click_event>().handled) plexa::quit();
        return;
    }
    FocusButton::OnEvent(e);
}

HintTextFrame::HintTextFrame() : PopupFrame(std::make_shared<TextListModel>(), plexa::flag_no_focus)
{
    // Connected after the model's forwarding slot, so the listeners hear of a change first.
    m_rewrap = GetModel().Changes().Connect([this](const ModelChange&) { Rewrap(); });
}

HintTextFrame::~HintTextFrame()
{
    // The slot captures this, so it is cut before the base destructor releases the model.
    m_rewrap.disconnect();
}

void HintTextFrame::SetText(std::u16string text)
{
    TextModel().SetText(std::move(text));
    // Setting the text does not rewrap. The notify makes the listeners, then Rewrap, run.
    NotifyModelChanged();
}

void HintTextFrame::Rewrap()
{
    // A screen device lets the text be measured outside a paint. It is released as soon as the
    // wrap is done.
    plexa::device d = plexa::create_screen_device();
    // The lines are wrapped to the window's local right edge.
    WrapForWidth(TextModel().List(), GetWindow()->LocalRect().x1, d);
    plexa::handle_release(d);
    Invalidate();
}

void HintTextFrame::OnEvent(plexa::event& e)
{
    if (!e.is<plexa::paint_event>()) return;
    ClipToFrame();
    PaintTextList(e.get<plexa::paint_event>(), TextModel());
}

HintBalloon::HintBalloon(const std::shared_ptr<Window>&)
{
    // The panel and the button take their layout items from the balloon group.
    ApplyItemConfig(m_panel, kHintBalloonGroup, kHintPanelItem);
    ApplyItemConfigToButton(m_button, kHintBalloonGroup, kHintButtonItem);
    const ItemConfig& text = LookupItemConfig(kHintBalloonGroup, kHintTextItem);
    PlaceWindow(m_textFrame.Handle(), text);
    // Setting the text notifies the model, so the frame wraps it at its new placement.
    m_textFrame.SetText(text.text);
    plexa::window::set_focus(m_button.Handle());
    // The arrow's 25 is larger than kPanel's 5, which puts it behind the panel, since a smaller
    // value lies in front.
    plexa::window::set_z_order(m_arrow.Handle(), kArrowZOrder);
}

void HintBalloon::PlaceOn(const plexa::rect& r)
{
    // All three rectangles are read before the panel moves, since the frame and button offsets are
    // measured from its old place.
    const plexa::rect p = m_panel.GetWindow()->Rect();
    const plexa::rect f = m_textFrame.GetWindow()->Rect();
    const plexa::rect b = m_button.GetWindow()->Rect();
    const int width = r.x1 - r.x0;
    const int height = r.y1 - r.y0;
    plexa::window::move_to(m_panel.Handle(), {r.x0, r.y0});
    plexa::window::resize(m_panel.Handle(), {width, height}, true);
    // The frame grows by the panel's change. Take a 200x100 panel at (0,0) with a 180x60 frame at
    // (10,10), placed on r (50,40,350,190). The panel becomes 300x150 at (50,40) and the frame
    // 280x110 at (60,50).
    plexa::window::resize(m_textFrame.Handle(),
                          {(f.x1 - f.x0) + width - (p.x1 - p.x0), (f.y1 - f.y0) + height - (p.y1 - p.y0)}, true);
    plexa::window::move_to(m_textFrame.Handle(), {f.x0 + r.x0 - p.x0, f.y0 + r.y0 - p.y0});
    // The button is centred across r and keeps its height offset from the panel's top.
    plexa::window::move_to(m_button.Handle(), {r.x0 + (width - (b.x1 - b.x0)) / 2, b.y0 + r.y0 - p.y0});
}

void HintBalloon::PointArrow(int direction, const plexa::rect& r)
{
    // The arrow's window then covers r exactly, and ArrowShapeIn splits r into shaft and head.
    m_arrow.ArrowModel().SetDirection(direction);
    plexa::window::move_to(m_arrow.Handle(), {r.x0, r.y0});
    plexa::window::resize(m_arrow.Handle(), {r.x1 - r.x0, r.y1 - r.y0}, true);
}

void HintBalloon::SetTitle(std::u16string title)
{
    m_panel.ModelAs<LabelModel>().SetText(std::move(title));
    // Unlike HintTextFrame::SetText, no Notify follows here. The panel is only marked dirty.
    m_panel.Invalidate();
}
