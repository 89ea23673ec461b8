// The slider's horizontal geometry, its parts, keys and painting, and its caption.
#include "gui/ranges/slider.h"

#include "graphics/font.h"
#include "gui/core/key_codes.h"
#include "gui/look/palette.h"
#include "gui/ranges/range_parts.h"


namespace {

// Inset handed to PaintGroove together with the window's paint bounds.
constexpr int kGrooveInset = 8;
constexpr double kThumbOutlineWidth = 4.0;
constexpr double kCaptionRadius = 4.0;
constexpr int kCaptionTextInset = 3;

// The right edge is exclusive, so {24, 0, 176, 24} gives 152.
int Width(const plexa::rect& r)
{
    return r.x1 - r.x0;
}

// The thumb: a rounded body, darker while held, with a wide outline.
class SliderThumb : public ThumbPart {
public:
    explicit SliderThumb(std::shared_ptr<ClipPanel> panel) : ThumbPart(std::move(panel)) {}

private:
    void Paint(const plexa::paint_event& paint) const override
    {
        // Clipping comes first, so the thumb paints only inside the frame's opening, like the rest
        // of the slider.
        ClipToFrame();
        Canvas canvas(paint);
        const plexa::device& d = canvas.Device();
        // The body is drawn one pixel inside the panel's clip rectangle.
        const plexa::drect r = ToDouble(InsetByOne(Panel()->ClipRect()));
        const bool pressed = ModelAs<ButtonModel>().IsPressed();
        FillPartBody(d, r, pressed ? range_palette::kThumbPressedFill : palette::kListFill);
        OutlinePart(d, r, kThumbOutlineWidth);
    }
};

// The horizontal arrows: with q = W / 4 and cx the inset rectangle's middle, the left arrow's tip
// lies q in from the left and its base q right of the middle, the tip half-way up.
std::array<plexa::dpoint, 3> LeftTriangle(const plexa::rect& r, plexa::size size)
{
    // Example: r = {0, 0, 20, 20} and width 20 give q = 5, cx = 10 and midY = 10. The tip is at
    // (5, 10) and the base runs from (15, 2) to (15, 18).
    const int q = size.width / 4;
    const int cx = r.x0 + (r.x1 - r.x0) / 2;
    const double midY = r.y1 - (r.y1 - r.y0) / 2;
    return {{{double(r.x0 + q), midY}, {double(cx + q), double(r.y0 + 2)}, {double(cx + q), double(r.y1 - 2)}}};
}

// The left arrow's mirror image, so that both ends look alike.
std::array<plexa::dpoint, 3> RightTriangle(const plexa::rect& r, plexa::size size)
{
    std::array<plexa::dpoint, 3> points = LeftTriangle(r, size);
    // Reflects each x about the middle: x' = x0 + x1 - x. With r = {0, 0, 20, 20} the tip moves
    // from 5 to 15 and the base from 15 to 5.
    for (plexa::dpoint& p : points) p.x = r.x0 + r.x1 - p.x;
    return points;
}

constexpr ArrowLook kDecrementArrow{slider_picture::kDecrement, slider_picture::kDecrementPressed, &LeftTriangle};
constexpr ArrowLook kIncrementArrow{slider_picture::kIncrement, slider_picture::kIncrementPressed, &RightTriangle};

} // namespace

// A square as high as the control, always at the window's origin: c = {0, 0, 200, 24} gives {0, 0,
// 24, 24}.
plexa::rect SliderBehaviour::DecrementButtonRect(const plexa::rect& c) const
{
    const int side = c.y1 - c.y0;
    return {0, 0, side, side};
}

// With c = {0, 0, 200, 24} this gives {176, 0, 200, 24}.
plexa::rect SliderBehaviour::IncrementButtonRect(const plexa::rect& c) const
{
    const int side = c.y1 - c.y0;
    return {c.x1 - side, 0, c.x1, side};
}

// Reads the arrow parts' panels, so it has to run after they are placed. A missing part counts as
// edge 0.
void SliderBehaviour::TrackRect(const plexa::rect& c)
{
    const int decrementRight = links.decrement ? links.decrement->Panel()->ClipRect().x1 : 0;
    const int incrementLeft = links.increment ? links.increment->Panel()->ClipRect().x0 : 0;
    links.track = {decrementRight, c.y0, incrementLeft, c.y1};
}

plexa::rect SliderBehaviour::ThumbRect(const Range& range) const
{
    const plexa::rect& t = links.track;
    const std::optional<ThumbSpan> thumb = ThumbAlongTrack(Width(t), range);
    // No span means the thumb fills the whole track.
    if (!thumb) return t;
    // Position 0 at the left.
    return {t.x0 + thumb->offset, t.y0, t.x0 + thumb->offset + thumb->length, t.y1};
}

int SliderBehaviour::PageStep(const Range& range, plexa::point p) const
{
    const long long page = range.page;
    // A tap left of the thumb's left edge moves back a page. Any other tap moves forward a page.
    return range.MovedBy(p.x < ThumbPanelRect().x0 ? -page : page);
}

void SliderBehaviour::BeginDrag(plexa::point p)
{
    // Keeps the pen's distance from the thumb's left edge, so the drag moves the thumb without
    // snapping its edge to the pen.
    links.grabOffset = p.x - ThumbPanelRect().x0;
}

plexa::point SliderBehaviour::DragThumb(plexa::point p) const
{
    const plexa::rect thumb = ThumbPanelRect();
    // Keeps the whole thumb on the track. Track {24, 0, 176, 24} with a 30-wide thumb allows x
    // from 24 to 146. Pen 100 with grabOffset 10 gives 90.
    return {ClampToRange(links.track.x0, links.track.x1 - Width(thumb), p.x - links.grabOffset), thumb.y0};
}

int SliderBehaviour::DragPosition(const Range& range, plexa::point p) const
{
    // Example: 152 - 30 = 122 pixels of travel. Pen 100 with grabOffset 10 gives a distance of 100
    // - 24 - 10 = 66.
    const double travel = Width(links.track) - Width(ThumbPanelRect());
    // The decrement button's width is the track's left edge.
    const double decrementWidth = links.track.x0;
    return PositionAlongTravel(p.x - decrementWidth - links.grabOffset, travel, range);
}

std::shared_ptr<WidgetBase> SliderBehaviour::MakeDecrementPart(std::shared_ptr<ClipPanel> panel) const
{
    return MakeArrowPart<FocusWidget>(std::move(panel), ArrowStep::Decrement, kDecrementArrow, ClipsToFrame());
}

std::shared_ptr<WidgetBase> SliderBehaviour::MakeIncrementPart(std::shared_ptr<ClipPanel> panel) const
{
    return MakeArrowPart<FocusWidget>(std::move(panel), ArrowStep::Increment, kIncrementArrow, ClipsToFrame());
}

std::shared_ptr<WidgetBase> SliderBehaviour::MakeThumb(std::shared_ptr<ClipPanel> panel) const
{
    return std::make_shared<SliderThumb>(std::move(panel));
}

// Flags 0, unlike the scroll bars' flag_no_focus, so the slider can take the focus and receive
// keys.
SliderWidget::SliderWidget(int unused) : RangeControlKind(unused, 0u) {}

void SliderWidget::OnEvent(plexa::event& e)
{
    // Keys and paint are handled here and never reach the shared handlers. Every other event goes
    // on to HandleEvent.
    if (e.is<plexa::key_event>()) {
        OnKey(e.get<plexa::key_event>());
    } else if (e.is<plexa::paint_event>()) {
        Paint(e.get<plexa::paint_event>());
    } else {
        HandleEvent(e);
    }
}

void SliderWidget::OnKey(const plexa::key_event& k)
{
    // Key-up events are ignored. StepBy keeps the position within the range and notifies only when
    // it changes.
    if (!k.down) return;
    switch (k.code) {
    case key_codes::kLeft: StepBy(-GetRange().step); break;
    case key_codes::kRight: StepBy(GetRange().step); break;
    case key_codes::kUp: plexa::window::focus_prev_group(Handle()); break;
    case key_codes::kDown: plexa::window::focus_next_group(Handle()); break;
    default: break;
    }
}

void SliderWidget::Paint(const plexa::paint_event& paint) const
{
    ClipToFrame();
    Canvas canvas(paint);
    PaintGroove(canvas.Device(), paint.bounds, kGrooveInset);
}

SliderCaption::SliderCaption() : Widget(std::make_shared<ButtonModel>(), plexa::flag_no_focus) {}

void SliderCaption::OnEvent(plexa::event& e)
{
    // Events other than paint are dropped, so the caption never reacts to the pen.
    if (!e.is<plexa::paint_event>()) return;
    const plexa::paint_event& paint = e.get<plexa::paint_event>();
    ClipToFrame();
    {
        // The canvas lives only for the fill. The text is drawn after it is gone, in screen
        // coordinates.
        Canvas canvas(paint);
        plexa::fill_round_rect(canvas.Device(), ToDouble(paint.bounds), kCaptionRadius, palette::kListFill.colour,
                               palette::kListFill.alpha);
    }
    // Example: screen {100, 50, 300, 70} gives the text box {103, 53, 297, 67}.
    const plexa::rect screen = GetWindow()->Rect();
    DrawScreenText(FontSet::Instance().SmallFont(), ModelAs<ButtonModel>().Text(),
                   {screen.x0 + kCaptionTextInset, screen.y0 + kCaptionTextInset, screen.x1 - kCaptionTextInset,
                    screen.y1 - kCaptionTextInset},
                   text_align::kLeft);
}
