// Range controls: geometry, parts, pen handling, value events and painting of both scroll bars.
#include "gui/ranges/scroll_bar.h"

#include "gui/look/palette.h"
#include "gui/ranges/range_parts.h"

#include <algorithm>
#include <cstdint>

namespace {

bool RectContainsPoint(const plexa::rect& r, int x, int y)
{
    // Half-open: for {0, 0, 10, 10}, (9, 9) is inside but (10, 0) is not.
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

void PaintScrollGroove(const plexa::paint_event& paint, bool clipToFrame)
{
    // The clip is set before the canvas is made, so the canvas paints within the frame.
    FrameClipIf(clipToFrame);
    Canvas canvas(paint);
    // The track is inset from the paint bounds, so a bar narrower than twice the inset paints no
    // groove.
    PaintScrollTrack(canvas.Device(), paint.bounds);
}

constexpr double kOutlineWidth = 1.0;
constexpr double kGripWidth = 2.0;

// The thumb: a rounded body, darker while dragged, with a grip line across its middle.
class ScrollThumb : public ThumbPart {
public:
    ScrollThumb(std::shared_ptr<ClipPanel> panel, bool clipToFrame) : ThumbPart(std::move(panel)), m_clipToFrame(clipToFrame)
    {
    }

private:
    // The body darkens while the thumb's panel holds the pen capture, that is, during a drag.
    void Paint(const plexa::paint_event& paint) const override
    {
        FrameClipIf(m_clipToFrame);
        Canvas canvas(paint);
        const plexa::device& d = canvas.Device();
        const plexa::rect ri = InsetByOne(Panel()->ClipRect());
        const plexa::drect r = ToDouble(ri);
        FillPartBody(d, r, Panel()->HoldsCapture() ? range_palette::kPressedFill : palette::kListFill);
        // The grip covers the middle third: an inset width of 12 gives m = 4, so the line runs
        // from x0 + 4 to x1 - 4.
        const int m = (ri.x1 - ri.x0) / 3;
        // The half-height uses integer division, so the grip always sits on a whole row.
        const double yc = ri.y0 + (ri.y1 - ri.y0) / 2;
        const plexa::dpoint grip[] = {{double(ri.x0 + m), yc}, {double(ri.x1 - m), yc}};
        plexa::stroke_polyline(d, grip, kGripWidth, 2, palette::kTrack.colour, palette::kTrack.alpha);
        OutlinePart(d, r, kOutlineWidth);
    }

    bool m_clipToFrame;
};

// The vertical arrows: q = H / 4 and cx the inset rectangle's middle.
std::array<plexa::dpoint, 3> DownTriangle(const plexa::rect& r, plexa::size size)
{
    // With size 16x16 at origin 0, r is {1, 1, 15, 15}, q = 4 and cx = 8. The base then lies at y
    // = 15 + 4 - 7 = 12 and the apex at (8, 5).
    const int q = size.height / 4;
    const int cx = r.x0 + (r.x1 - r.x0) / 2;
    const double baseY = r.y1 + q - (r.y1 - r.y0) / 2;
    return {{{double(r.x0 + 2), baseY}, {double(r.x1 - 2), baseY}, {double(cx), double(r.y0 + q)}}};
}

std::array<plexa::dpoint, 3> UpTriangle(const plexa::rect& r, plexa::size size)
{
    // For the same 16x16 case the base lies at y = 1 + 7 - 4 = 4 and the apex at (8, 11). This
    // mirrors DownTriangle across the middle.
    const int q = size.height / 4;
    const int cx = r.x0 + (r.x1 - r.x0) / 2;
    const double baseY = r.y0 + (r.y1 - r.y0) / 2 - q;
    return {{{double(r.x0 + 2), baseY}, {double(r.x1 - 2), baseY}, {double(cx), double(r.y1 - q)}}};
}

// Each look has separate cache ids for the pressed and resting pictures, because the body colour
// differs between them.
constexpr ArrowLook kDownArrow{arrow_picture::kDown, arrow_picture::kDownPressed, &DownTriangle};
constexpr ArrowLook kUpArrow{arrow_picture::kUp, arrow_picture::kUpPressed, &UpTriangle};

} // namespace

RangeWidgetLinks::~RangeWidgetLinks()
{
    // The parts are released in a fixed order: thumb, then increment, then decrement.
    thumb.reset();
    increment.reset();
    decrement.reset();
}

plexa::rect RangeBehaviour::ThumbPanelRect() const
{
    // Returns an empty rectangle until BuildParts has made the thumb.
    return links.thumb ? links.thumb->Panel()->ClipRect() : plexa::rect{};
}

plexa::rect VerticalRangeBehaviour::IncrementButtonRect(const plexa::rect& c) const
{
    // A square as wide as the control, at the top. For c = {0, 0, 16, 100} this gives {0, 0, 16,
    // 16}.
    const int side = c.x1 - c.x0;
    return {0, 0, side, side};
}

plexa::rect VerticalRangeBehaviour::DecrementButtonRect(const plexa::rect& c) const
{
    // The same square at the bottom: {0, 84, 16, 100} for the example above.
    const int side = c.x1 - c.x0;
    return {0, c.y1 - side, side, c.y1};
}

void VerticalRangeBehaviour::TrackRect(const plexa::rect& c)
{
    // Reads the arrow panels, so it must run after they are placed. A missing arrow counts as edge
    // 0.
    const int incrementTop = links.increment ? links.increment->Panel()->ClipRect().y1 : 0;
    const int decrementBottom = links.decrement ? links.decrement->Panel()->ClipRect().y0 : 0;
    // Between the two arrows. In the example the track is {0, 16, 16, 84}, a height of 68.
    links.track = {c.x0, incrementTop, c.x1, decrementBottom};
}

std::optional<RangeBehaviour::ThumbSpan> RangeBehaviour::ThumbAlongTrack(int trackLength, const Range& range)
{
    // Wide, so that large ranges cannot overflow the products.
    const std::int64_t length = trackLength;
    const std::int64_t span = std::int64_t(range.max) - range.min;
    // When there is no span, or the page covers it, there is no thumb; ThumbRect then fills the
    // whole track.
    if (span == 0 || span <= range.page) return std::nullopt;
    // For track 68, range 0..100, page 25 and pos 50: thumb = 68 * 25 / 100 = 17, and offset = (68
    // - 17) * 50 / 75 = 34.
    const std::int64_t thumb = length * range.page / span;
    const std::int64_t offset = (length - thumb) * (std::int64_t(range.pos) - range.min) / (span - range.page);
    return ThumbSpan{static_cast<int>(thumb), static_cast<int>(offset)};
}

int RangeBehaviour::PositionAlongTravel(double distance, double travel, const Range& range)
{
    // Scales a distance along the travel to a position; zero travel gives 0, which is then clamped
    // to min. For example, 34 of 51 over 0..100 with page 25 gives 34 * 75 / 51 = 50.
    const double v = travel != 0 ? distance * (double(range.max) - range.page - range.min) / travel : 0;
    // Far outside int's range only for absurd ranges; clamp before converting.
    const double inRange = std::clamp(v, double(range.min), double(range.Upper()));
    // Clamped as a double first, so the cast to int cannot go out of range.
    return ClampToRange(range.min, range.Upper(), static_cast<int>(inRange));
}

plexa::rect VerticalRangeBehaviour::ThumbRect(const Range& range) const
{
    const plexa::rect& t = links.track;
    const std::optional<ThumbSpan> thumb = ThumbAlongTrack(Height(t), range);
    if (!thumb) return t;
    // Position 0 at the top.
    return {t.x0, t.y1 - thumb->offset - thumb->length, t.x1, t.y1 - thumb->offset};
}

int VerticalRangeBehaviour::PageStep(const Range& range, plexa::point p) const
{
    // Widened so that negating the page cannot overflow. A press below the thumb's y0 moves up by
    // one page, otherwise down by one, and MovedBy keeps the result in range.
    const long long page = range.page;
    return range.MovedBy(p.y < ThumbPanelRect().y0 ? page : -page);
}

void VerticalRangeBehaviour::BeginDrag(plexa::point p)
{
    // Remembers where on the thumb the pen landed, so that dragging does not make the thumb jump
    // to put its edge under the pen.
    links.grabOffset = p.y - ThumbPanelRect().y0;
}

plexa::point VerticalRangeBehaviour::DragThumb(plexa::point p) const
{
    const plexa::rect thumb = ThumbPanelRect();
    // Keeps the thumb inside the track. If the thumb is taller than the track, ClampToRange
    // throws.
    return {thumb.x0, ClampToRange(links.track.y0, links.track.y1 - Height(thumb), p.y - links.grabOffset)};
}

int VerticalRangeBehaviour::DragPosition(const Range& range, plexa::point p) const
{
    // The distance the thumb's edge can travel: 68 - 17 = 51 in the example.
    const double travel = Height(links.track) - Height(ThumbPanelRect());
    // The increment button's height is the track's bottom edge.
    const double incrementHeight = links.track.y0;
    // The example's pen at y = 35 with grab offset 2 gives 35 - 16 - 2 = 17, so the distance is 51
    // - 17 = 34 and the position is 50, matching ThumbRect.
    return PositionAlongTravel(travel - (p.y - incrementHeight - links.grabOffset), travel, range);
}

std::shared_ptr<WidgetBase> ScrollBarBehaviour::MakeDecrementPart(std::shared_ptr<ClipPanel> panel) const
{
    // The scroll bar's parts are FocusWidgets clipped to the frame. Decrement wears the up look
    // and increment the down look.
    return MakeArrowPart<FocusWidget>(std::move(panel), ArrowStep::Decrement, kUpArrow, true);
}

std::shared_ptr<WidgetBase> ScrollBarBehaviour::MakeIncrementPart(std::shared_ptr<ClipPanel> panel) const
{
    return MakeArrowPart<FocusWidget>(std::move(panel), ArrowStep::Increment, kDownArrow, true);
}

std::shared_ptr<WidgetBase> ScrollBarBehaviour::MakeThumb(std::shared_ptr<ClipPanel> panel) const
{
    return std::make_shared<ScrollThumb>(std::move(panel), true);
}

std::shared_ptr<WidgetBase> ListScrollBarBehaviour::MakeDecrementPart(std::shared_ptr<ClipPanel> panel) const
{
    // The list's scroll bar uses plain Widgets without the frame clip, but the same looks and
    // steps.
    return MakeArrowPart<Widget>(std::move(panel), ArrowStep::Decrement, kUpArrow, false);
}

std::shared_ptr<WidgetBase> ListScrollBarBehaviour::MakeIncrementPart(std::shared_ptr<ClipPanel> panel) const
{
    return MakeArrowPart<Widget>(std::move(panel), ArrowStep::Increment, kDownArrow, false);
}

std::shared_ptr<WidgetBase> ListScrollBarBehaviour::MakeThumb(std::shared_ptr<ClipPanel> panel) const
{
    return std::make_shared<ScrollThumb>(std::move(panel), false);
}

// Keeps references only, so both the widget and the behaviour must outlive the core.
RangeControlCore::RangeControlCore(WidgetBase& self, RangeBehaviour& behaviour) : m_self(self), m_behaviour(behaviour)
{
}

void RangeControlCore::Start()
{
    // Connected after the widget's own model slot, so listeners hear of the change first.
    m_self.Connections().push_back(GetRangeModel().Changes().Connect([this](const ModelChange&) { OnRangeChanged(); }));
    BuildParts(0);
}

plexa::rect RangeControlCore::LocalRect() const
{
    // The window's size with origin 0; every part rectangle is relative to it.
    const plexa::size s = plexa::window::size(m_self.Handle());
    return {0, 0, s.width, s.height};
}

void RangeControlCore::BuildParts(int state)
{
    // Only state 0 builds the parts. HandleEvent forwards every state event here, so a later state
    // 0 replaces the parts.
    if (state != 0) return;
    const plexa::rect local = LocalRect();
    RangeWidgetLinks& links = m_behaviour.links;
    auto makePanel = [&](const plexa::rect& r) { return std::make_shared<ClipPanel>(m_self.GetWindow(), r); };
    links.decrement = m_behaviour.MakeDecrementPart(makePanel(m_behaviour.DecrementButtonRect(local)));
    // Setting the owner is what routes the arrows' clicks to OnIncrementClick and
    // OnDecrementClick.
    links.decrement->ModelAs<ArrowButtonModel>().owner = this;
    links.increment = m_behaviour.MakeIncrementPart(makePanel(m_behaviour.IncrementButtonRect(local)));
    links.increment->ModelAs<ArrowButtonModel>().owner = this;
    // The order matters: the track reads the arrow panels placed just above, and ThumbRect reads
    // the track.
    m_behaviour.TrackRect(local);
    links.thumb = m_behaviour.MakeThumb(makePanel(m_behaviour.ThumbRect(GetRange())));
}

void RangeControlCore::OnSize()
{
    const plexa::rect local = LocalRect();
    RangeWidgetLinks& links = m_behaviour.links;
    // Repositions the existing panels in the same order as BuildParts, so the parts must already
    // exist.
    links.increment->Panel()->SetClipRect(m_behaviour.IncrementButtonRect(local));
    links.decrement->Panel()->SetClipRect(m_behaviour.DecrementButtonRect(local));
    m_behaviour.TrackRect(local);
    links.thumb->Panel()->SetClipRect(m_behaviour.ThumbRect(GetRange()));
}

void RangeControlCore::OnRangeChanged()
{
    const Range& range = GetRange();
    m_behaviour.TrackRect(LocalRect());
    // Snaps the thumb to the new position, which undoes any pixel-by-pixel drag placement.
    m_behaviour.links.thumb->Panel()->SetClipRect(m_behaviour.ThumbRect(range));
    const std::shared_ptr<const bool> alive = m_self.AliveFlag();
    // The extra word goes first and the position second.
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
        if (IsInsidePanel(thumb, p)) {
            m_behaviour.BeginDrag(at);
        } else if (RectContainsPoint(m_behaviour.links.track, p.x, p.y)) {
            // SetPosition cannot throw here, because PageStep has already clamped the value with
            // MovedBy.
            if (range.SetPosition(m_behaviour.PageStep(range, at))) {
                // The thumb may just have moved under the pen: no part reacts to this pen-down.
                p.x = kNoPoint;
                p.y = kNoPoint;
                NotifyRangeChanged();
            }
        }
    } else if (p.kind == plexa::pointer_move && thumb.HoldsCapture()) {
        // Read before notifying, because listeners may release the widget, which the alive flag
        // then reports.
        const bool changed = range.SetPosition(m_behaviour.DragPosition(range, at));
        const std::shared_ptr<const bool> alive = m_self.AliveFlag();
        if (changed) NotifyRangeChanged();
        if (!*alive) return;
        // The thumb follows the pen pixel by pixel between positions.
        const plexa::point corner = m_behaviour.DragThumb(at);
        const plexa::rect r = thumb.ClipRect();
        thumb.SetClipRect({corner.x, corner.y, corner.x + r.x1 - r.x0, corner.y + r.y1 - r.y0});
        // Repaints here only when no change was notified.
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
    // Moving past either end clamps, so at the limit a step changes nothing and nothing is
    // notified.
    if (range.SetPosition(range.MovedBy(delta))) NotifyRangeChanged();
}

void RangeControlCore::OnIncrementClick(const GuiEvent& click)
{
    // Ignored once another handler has marked the click. The step is 1 after any Range::Set.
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
        // Only the groove is painted here; the arrows and the thumb paint on their own panels.
        PaintScrollGroove(e.get<plexa::paint_event>(), m_behaviour.ClipsToFrame());
    } else if (e.is<plexa::state_event>()) {
        BuildParts(e.get<plexa::state_event>().state);
    }
}
