// Range controls: geometry, parts, pen handling, value events and painting of both scroll bars.
#include "gui/scroll_bar.h"

#include "graphics/render_cache.h"
#include "gui/button_steps.h"
#include "gui/painters.h"
#include "gui/palette.h"

#include <algorithm>
#include <cstdint>

namespace {

// Half-open test: the right and bottom edges are outside, so {0,0,10,10} holds (9,9) but not
// (10,5) or (5,10).
bool RectContainsPoint(const plexa::rect& r, int x, int y)
{
    return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
}

int Height(const plexa::rect& r)
{
    return r.y1 - r.y0;
}

void FrameClipIf(bool clip)
{
    if (clip) ClipToFrame();
}

// Paints the control's own groove: optionally clips to the frame first, then draws the track over
// the whole paint rectangle.
void PaintGroove(const plexa::paint_event& paint, bool clipToFrame)
{
    FrameClipIf(clipToFrame);
    Canvas canvas(paint);
    PaintScrollTrack(canvas.Device(), paint.bounds);
}

// A part on a clip panel: the click first, then the press tracking.
template <class Part>
void PressOnPanel(Part& part, const plexa::pointer_event& p)
{
    // The click may reach an owner that releases the control and its parts.
    const std::shared_ptr<const bool> alive = part.AliveFlag();
    // The flag lives in shared storage, so reading it after the click stays valid even if the
    // click's handlers released the part.
    PanelPenClick(part, p);
    // Press tracking runs only while the part still exists; otherwise it would touch a released
    // widget.
    if (*alive) TrackPanelPress(part, p);
}

// Painters draw in the part's rectangle less one pixel on every side.
plexa::rect InsetByOne(const plexa::rect& r)
{
    // For example, {0,0,20,20} becomes {1,1,19,19}.
    return {r.x0 + 1, r.y0 + 1, r.x1 - 1, r.y1 - 1};
}

constexpr double kCornerRadius = 2.0;
constexpr double kOutlineWidth = 1.0;
constexpr double kGripWidth = 2.0;

// The rounded body of a thumb or an arrow, darker while pressed.
void FillBody(const plexa::device& d, const plexa::drect& r, bool pressed)
{
    // The pressed look takes the range palette's pressed fill; otherwise the list fill.
    const PaletteColour fill = pressed ? range_palette::kPressedFill : palette::kListFill;
    plexa::fill_round_rect(d, r, kCornerRadius, fill.colour, fill.alpha);
}

void Outline(const plexa::device& d, const plexa::drect& r)
{
    const PaletteColour line = range_palette::kOutline;
    plexa::stroke_round_rect(d, r, kCornerRadius, kOutlineWidth, line.colour, line.alpha);
}

// The thumb: a rounded body, darker while dragged, with a grip line across its middle.
class ScrollThumb : public Widget {
public:
    // Each thumb gets its own ButtonModel; clipToFrame decides whether painting clips to the frame
    // before drawing.
    ScrollThumb(std::shared_ptr<ClipPanel> panel, bool clipToFrame)
        : Widget(std::make_shared<ButtonModel>(), std::move(panel)), m_clipToFrame(clipToFrame)
    {
    }

protected:
    // Pointer events go through PressOnPanel and paint events are drawn; all other events are
    // ignored.
    void OnEvent(plexa::event& e) override
    {
        if (e.is<plexa::pointer_event>()) {
            PressOnPanel(*this, e.get<plexa::pointer_event>());
        } else if (e.is<plexa::paint_event>()) {
            Paint(e.get<plexa::paint_event>());
        }
    }

private:
    void Paint(const plexa::paint_event& paint) const
    {
        FrameClipIf(m_clipToFrame);
        Canvas canvas(paint);
        const plexa::device& d = canvas.Device();
        // The rectangle comes from the panel, so the thumb paints wherever the control last placed
        // it, including mid-drag.
        const plexa::rect ri = InsetByOne(Panel()->ClipRect());
        const plexa::drect r = ToDouble(ri);
        // Drawn darker while its panel holds pointer capture.
        FillBody(d, r, Panel()->HoldsCapture());
        // The grip covers the middle third of the inset width: for a width of 30, m is 10, and the
        // line runs from x0+10 to x1-10 at the vertical centre.
        const int m = (ri.x1 - ri.x0) / 3;
        const double yc = ri.y0 + (ri.y1 - ri.y0) / 2;
        const plexa::dpoint grip[] = {{double(ri.x0 + m), yc}, {double(ri.x1 - m), yc}};
        plexa::stroke_polyline(d, grip, kGripWidth, 2, palette::kTrack.colour, palette::kTrack.alpha);
        Outline(d, r);
    }

    bool m_clipToFrame;
};

enum class ArrowDirection { Up, Down };

// The arrow picture in its own coordinates, moved by the offset.
void DrawArrowPicture(const plexa::device& d, int w, int h, bool pressed, ArrowDirection direction,
                      plexa::point offset)
{
    const plexa::rect ri = InsetByOne({offset.x, offset.y, offset.x + w, offset.y + h});
    const plexa::drect r = ToDouble(ri);
    FillBody(d, r, pressed);
    // q is a quarter of the whole part height, not of the inset rectangle.
    const int q = h / 4;
    const int cx = ri.x0 + (ri.x1 - ri.x0) / 2;
    const int halfHeight = (ri.y1 - ri.y0) / 2;
    int baseY = 0;
    int tipY = 0;
    // Traced for h 16 at offset 0: ri is {1,1,15,15}, q is 4 and halfHeight is 7, so Down puts the
    // base at y 12 and the tip at y 5, while Up puts the base at y 4 and the tip at y 11.
    if (direction == ArrowDirection::Down) {
        baseY = ri.y1 + q - halfHeight;
        tipY = ri.y0 + q;
    } else {
        baseY = ri.y0 + halfHeight - q;
        tipY = ri.y1 - q;
    }
    // The base stops 2 pixels short of each side of the body.
    const plexa::dpoint triangle[] = {{double(ri.x0 + 2), double(baseY)},
                                      {double(ri.x1 - 2), double(baseY)},
                                      {double(cx), double(tipY)}};
    plexa::fill_polygon(d, triangle, 3, palette::kTrack.colour, palette::kTrack.alpha);
    Outline(d, r);
}

// An arrow part: acts on the control on pen-up inside it, once.
template <class Base>
class ArrowPart : public Base {
public:
    // The owner in the ArrowButtonModel stays unset until BuildParts fills it in, and clicks are
    // dropped until then.
    ArrowPart(std::shared_ptr<ClipPanel> panel, ArrowDirection direction, bool clipToFrame)
        : Base(std::make_shared<ArrowButtonModel>(), std::move(panel)), m_direction(direction),
          m_clipToFrame(clipToFrame)
    {
    }

protected:
    void OnEvent(plexa::event& e) override
    {
        auto& model = this->template ModelAs<ArrowButtonModel>();
        if (e.is<plexa::pointer_event>()) {
            PressOnPanel(*this, e.get<plexa::pointer_event>());
        } else if (e.is<plexa::paint_event>()) {
            Paint(e.get<plexa::paint_event>());
        } else if (e.is<plexa::click_event>() && model.owner) {
            // The Down arrow steps the value up; the Up arrow steps it down.
            if (m_direction == ArrowDirection::Down) {
                model.owner->OnIncrementClick(e.get<plexa::click_event>());
            } else {
                model.owner->OnDecrementClick(e.get<plexa::click_event>());
            }
        }
    }

private:
    void Paint(const plexa::paint_event& paint) const
    {
        FrameClipIf(m_clipToFrame);
        Canvas canvas(paint);
        const plexa::device& d = canvas.Device();
        const plexa::rect place = this->Panel()->ClipRect();
        const int w = place.x1 - place.x0;
        const int h = place.y1 - place.y0;
        const bool pressed = this->template ModelAs<ArrowButtonModel>().IsPressed();
        // The cache holds four pictures, one for each combination of direction and pressed state.
        const int id = m_direction == ArrowDirection::Down
                           ? (pressed ? arrow_picture::kDownPressed : arrow_picture::kDown)
                           : (pressed ? arrow_picture::kUpPressed : arrow_picture::kUp);
        const plexa::point at{place.x0, place.y0};
        // If a picture of this size is already cached, it is drawn and nothing else is needed.
        if (plexa::draw_cached(d, id, {w, h}, at)) return;
        if (!plexa::begin_cached_render(w, h)) {
            // Caching is off: straight onto the screen at the part's place.
            DrawArrowPicture(d, w, h, pressed, m_direction, at);
            return;
        }
        // The picture is drawn at the origin of the off-screen buffer, stored under id, and then
        // drawn from the cache at the part's place.
        DrawArrowPicture(d, w, h, pressed, m_direction, {0, 0});
        plexa::end_cached_render(id);
        plexa::draw_cached(d, id, {w, h}, at);
    }

    ArrowDirection m_direction;
    bool m_clipToFrame;
};

template <class Base>
std::shared_ptr<WidgetBase> MakeArrow(std::shared_ptr<ClipPanel> panel, ArrowDirection direction, bool clip)
{
    return std::make_shared<ArrowPart<Base>>(std::move(panel), direction, clip);
}

} // namespace

// The parts are released in a fixed order: thumb, then increment, then decrement.
RangeWidgetLinks::~RangeWidgetLinks()
{
    thumb.reset();
    increment.reset();
    decrement.reset();
}

plexa::rect RangeBehaviour::ThumbPanelRect() const
{
    // Returns an empty rectangle before the thumb exists, for example during BuildParts.
    return links.thumb ? links.thumb->Panel()->ClipRect() : plexa::rect{};
}

plexa::rect VerticalRangeBehaviour::IncrementButtonRect(const plexa::rect& c) const
{
    // A square as wide as the control at y 0: a width of 12 gives {0,0,12,12}.
    const int side = c.x1 - c.x0;
    return {0, 0, side, side};
}

plexa::rect VerticalRangeBehaviour::DecrementButtonRect(const plexa::rect& c) const
{
    // A square at the far end: a width of 12 and a height of 100 give {0,88,12,100}.
    const int side = c.x1 - c.x0;
    return {0, c.y1 - side, side, c.y1};
}

void VerticalRangeBehaviour::TrackRect(const plexa::rect& c)
{
    // The track is the space between the two buttons; for 12 by 100 it is {0,12,12,88}. A missing
    // button counts as 0.
    const int incrementTop = links.increment ? links.increment->Panel()->ClipRect().y1 : 0;
    const int decrementBottom = links.decrement ? links.decrement->Panel()->ClipRect().y0 : 0;
    links.track = {c.x0, incrementTop, c.x1, decrementBottom};
}

plexa::rect VerticalRangeBehaviour::ThumbRect(const Range& range) const
{
    const plexa::rect& t = links.track;
    // Wide, so that large ranges cannot overflow the products.
    const std::int64_t trackHeight = Height(t);
    const std::int64_t span = std::int64_t(range.max) - range.min;
    // When the page covers the whole span, or the span is empty, the thumb fills the track. This
    // also keeps span - page from being zero below.
    if (span == 0 || span <= range.page) return t;
    // The thumb length f is proportional to page/span, and its offset g from y1 is proportional to
    // the position. Track height 76, min 0, max 100, page 25, pos 30: f = 19, g = 57*30/75 = 22,
    // giving y from 47 to 66.
    const std::int64_t f = trackHeight * range.page / span;
    const std::int64_t g = (trackHeight - f) * (std::int64_t(range.pos) - range.min) / (span - range.page);
    return {t.x0, static_cast<int>(t.y1 - g - f), t.x1, static_cast<int>(t.y1 - g)};
}

int VerticalRangeBehaviour::PageStep(const Range& range, plexa::point p) const
{
    // The comparison is against the thumb's y0. With pos 30 and page 25, the candidate is 55 or 5,
    // then clamped between min and Upper().
    const int v = p.y < ThumbPanelRect().y0 ? range.pos + range.page : range.pos - range.page;
    return ClampToRange(range.min, range.Upper(), v);
}

void VerticalRangeBehaviour::BeginDrag(plexa::point p)
{
    // Keeps the pen's distance from the thumb edge, so the thumb does not jump under the pen when
    // the drag starts.
    links.grabOffset = p.y - ThumbPanelRect().y0;
}

plexa::point VerticalRangeBehaviour::DragThumb(plexa::point p) const
{
    const plexa::rect thumb = ThumbPanelRect();
    // Keeps the grab offset and clamps the thumb's y0 so the whole thumb stays inside the track.
    return {thumb.x0, ClampToRange(links.track.y0, links.track.y1 - Height(thumb), p.y - links.grabOffset)};
}

int VerticalRangeBehaviour::DragPosition(const Range& range, plexa::point p) const
{
    // travel is the distance the thumb can move; it is zero when the thumb fills the track, and
    // then v stays 0.
    const double travel = Height(links.track) - Height(ThumbPanelRect());
    double v = 0;
    if (travel != 0) {
        const double incrementHeight = links.track.y0;
        // Maps the thumb edge to a position: thumb y0 at track.y0 + travel gives 0, and at
        // track.y0 gives max - page - min. With travel 57, a range of 75 and an edge 23 above
        // track.y0: (57-23)*75/57 ≈ 44.7, truncated to 44.
        v = (travel - (p.y - incrementHeight - links.grabOffset)) * (double(range.max) - range.page - range.min) /
            travel;
    }
    // Far outside int's range only for absurd ranges; clamp before converting.
    v = std::clamp(v, double(range.min), double(range.Upper()));
    return ClampToRange(range.min, range.Upper(), static_cast<int>(v));
}

std::shared_ptr<WidgetBase> ScrollBarBehaviour::MakeDecrementPart(std::shared_ptr<ClipPanel> panel) const
{
    // Scroll bar parts are focus widgets that clip to the frame; the list variant below uses plain
    // widgets without frame clipping.
    return MakeArrow<FocusWidget>(std::move(panel), ArrowDirection::Up, true);
}

std::shared_ptr<WidgetBase> ScrollBarBehaviour::MakeIncrementPart(std::shared_ptr<ClipPanel> panel) const
{
    return MakeArrow<FocusWidget>(std::move(panel), ArrowDirection::Down, true);
}

std::shared_ptr<WidgetBase> ScrollBarBehaviour::MakeThumb(std::shared_ptr<ClipPanel> panel) const
{
    return std::make_shared<ScrollThumb>(std::move(panel), true);
}

std::shared_ptr<WidgetBase> ListScrollBarBehaviour::MakeDecrementPart(std::shared_ptr<ClipPanel> panel) const
{
    return MakeArrow<Widget>(std::move(panel), ArrowDirection::Up, false);
}

std::shared_ptr<WidgetBase> ListScrollBarBehaviour::MakeIncrementPart(std::shared_ptr<ClipPanel> panel) const
{
    return MakeArrow<Widget>(std::move(panel), ArrowDirection::Down, false);
}

std::shared_ptr<WidgetBase> ListScrollBarBehaviour::MakeThumb(std::shared_ptr<ClipPanel> panel) const
{
    return std::make_shared<ScrollThumb>(std::move(panel), false);
}

// The core keeps references only, so both the widget and the behaviour must outlive it.
RangeControlCore::RangeControlCore(WidgetBase& self, RangeBehaviour& behaviour) : m_self(self), m_behaviour(behaviour)
{
}

void RangeControlCore::Start()
{
    // Connected after the widget's own model slot, so listeners hear of the change first.
    m_self.Connections().push_back(GetRangeModel().Changes().Connect([this](const ModelChange&) { OnRangeChanged(); }));
    // State 0 is the state under which BuildParts creates the parts.
    BuildParts(0);
}

plexa::rect RangeControlCore::LocalRect() const
{
    const plexa::size s = plexa::window::size(m_self.Handle());
    return {0, 0, s.width, s.height};
}

void RangeControlCore::BuildParts(int state)
{
    // Only state 0 builds; any other state does nothing.
    if (state != 0) return;
    const plexa::rect local = LocalRect();
    RangeWidgetLinks& links = m_behaviour.links;
    // Each part gets its own ClipPanel on the control's window.
    auto makePanel = [&](const plexa::rect& r) { return std::make_shared<ClipPanel>(m_self.GetWindow(), r); };
    links.decrement = m_behaviour.MakeDecrementPart(makePanel(m_behaviour.DecrementButtonRect(local)));
    // Setting the owner routes the arrows' clicks to OnIncrementClick and OnDecrementClick.
    links.decrement->ModelAs<ArrowButtonModel>().owner = this;
    links.increment = m_behaviour.MakeIncrementPart(makePanel(m_behaviour.IncrementButtonRect(local)));
    links.increment->ModelAs<ArrowButtonModel>().owner = this;
    // The order matters: TrackRect reads both buttons' panels, and ThumbRect reads the track it
    // sets.
    m_behaviour.TrackRect(local);
    links.thumb = m_behaviour.MakeThumb(makePanel(m_behaviour.ThumbRect(GetRange())));
}

void RangeControlCore::OnSize()
{
    const plexa::rect local = LocalRect();
    RangeWidgetLinks& links = m_behaviour.links;
    // Needs the parts from BuildParts and keeps the same order: buttons, then track, then thumb.
    links.increment->Panel()->SetClipRect(m_behaviour.IncrementButtonRect(local));
    links.decrement->Panel()->SetClipRect(m_behaviour.DecrementButtonRect(local));
    m_behaviour.TrackRect(local);
    links.thumb->Panel()->SetClipRect(m_behaviour.ThumbRect(GetRange()));
}

void RangeControlCore::OnRangeChanged()
{
    const Range& range = GetRange();
    // The track is recomputed first, because ThumbRect reads it.
    m_behaviour.TrackRect(LocalRect());
    m_behaviour.links.thumb->Panel()->SetClipRect(m_behaviour.ThumbRect(range));
    const std::shared_ptr<const bool> alive = m_self.AliveFlag();
    // The range event carries the model's Extra value and the new position.
    m_self.SendOwnEvent(plexa::event(plexa::range_event{GetRangeModel().Extra(), range.pos}));
    // The owner may have released the control on hearing the value.
    if (!*alive) return;
    // A scroll bar whose content fits is not shown.
    if (std::int64_t(range.page) < std::int64_t(range.max) - range.min) {
        plexa::window::show(m_self.Handle());
    } else {
        plexa::window::hide(m_self.Handle());
    }
    m_self.Invalidate();
}

void RangeControlCore::OnPointer(plexa::pointer_event& p)
{
    Range& range = GetRange();
    ClipPanel& thumb = *m_behaviour.links.thumb->Panel();
    const plexa::point at{p.x, p.y};
    if (p.kind == plexa::pointer_press) {
        // A press on the thumb starts a drag; a press elsewhere in the track pages toward the
        // press point.
        if (IsInsidePanel(thumb, p)) {
            m_behaviour.BeginDrag(at);
        } else if (RectContainsPoint(m_behaviour.links.track, p.x, p.y)) {
            // Notifies only when the position actually changed.
            if (range.SetPosition(m_behaviour.PageStep(range, at))) {
                // The thumb may just have moved under the pen: no part reacts to this pen-down.
                p.x = kNoPoint;
                p.y = kNoPoint;
                NotifyRangeChanged();
            }
        }
    } else if (p.kind == plexa::pointer_move && thumb.HoldsCapture()) {
        const bool changed = range.SetPosition(m_behaviour.DragPosition(range, at));
        // Taken before notifying, because listeners may release the control.
        const std::shared_ptr<const bool> alive = m_self.AliveFlag();
        if (changed) NotifyRangeChanged();
        if (!*alive) return;
        // The thumb follows the pen pixel by pixel between positions.
        const plexa::point corner = m_behaviour.DragThumb(at);
        const plexa::rect r = thumb.ClipRect();
        thumb.SetClipRect({corner.x, corner.y, corner.x + r.x1 - r.x0, corner.y + r.y1 - r.y0});
        // When the position did not change, no notification ran, so the moved thumb is repainted
        // here.
        if (!changed) m_self.Invalidate();
    } else if (p.kind == plexa::pointer_release && thumb.HoldsCapture()) {
        // Snaps the thumb to the final position's place even when the position stayed.
        range.SetPosition(m_behaviour.DragPosition(range, at));
        NotifyRangeChanged();
    }
}

void RangeControlCore::StepBy(int delta)
{
    Range& range = GetRange();
    // ClampPosition keeps pos + delta in range, and listeners hear only of a real change.
    if (range.SetPosition(range.ClampPosition(range.pos + delta))) NotifyRangeChanged();
}

void RangeControlCore::OnIncrementClick(const GuiEvent& click)
{
    // Clicks that another handler already marked as handled do not step.
    if (click.handled == 0) StepBy(GetRange().step);
}

void RangeControlCore::OnDecrementClick(const GuiEvent& click)
{
    if (click.handled == 0) StepBy(-GetRange().step);
}

void RangeControlCore::HandleEvent(plexa::event& e)
{
    if (e.is<plexa::pointer_event>()) {
        OnPointer(e.get<plexa::pointer_event>());
    } else if (e.is<plexa::size_event>()) {
        OnSize();
    } else if (e.is<plexa::paint_event>()) {
        PaintGroove(e.get<plexa::paint_event>(), m_behaviour.ClipsToFrame());
    } else if (e.is<plexa::state_event>()) {
        // The state event's state decides whether the parts are built.
        BuildParts(e.get<plexa::state_event>().state);
    }
}
