// Range controls: a range shown as a track with a thumb and two arrow parts, changed with the pen,
// and every new position told to the owner as a value event through the control's own window.
#pragma once

#include "gui/core/widget.h"
#include "gui/look/palette.h"

#include <memory>
#include <optional>

class RangeControlCore;

// An arrow part's model: the click reaches the owning control through it.
class ArrowButtonModel : public ButtonModel {
public:
    RangeControlCore* owner = nullptr;
};

// The part widgets of a range control and what it remembers between events. Parts are released
// thumb first, then the increment and the decrement arrow.
struct RangeWidgetLinks {
    RangeWidgetLinks() = default;
    RangeWidgetLinks(const RangeWidgetLinks&) = delete;
    RangeWidgetLinks& operator=(const RangeWidgetLinks&) = delete;
    ~RangeWidgetLinks();

    std::shared_ptr<WidgetBase> decrement;
    std::shared_ptr<WidgetBase> increment;
    std::shared_ptr<WidgetBase> thumb;
    // In the control window's coordinates.
    plexa::rect track;
    // The pen's height above the thumb's bottom edge when the drag began.
    int grabOffset = 0;
};

// What a kind of range control decides: its geometry, its parts and whether it paints inside the frame.
class RangeBehaviour {
public:
    virtual ~RangeBehaviour() = default;

    virtual plexa::rect ThumbRect(const Range& range) const = 0;
    // The position after a tap on the track at the point.
    virtual int PageStep(const Range& range, plexa::point p) const = 0;
    // The position for the thumb held at the point.
    virtual int DragPosition(const Range& range, plexa::point p) const = 0;
    // The thumb's lower-left corner while it is dragged.
    virtual plexa::point DragThumb(plexa::point p) const = 0;
    virtual void BeginDrag(plexa::point p) = 0;
    // Stores the track rectangle for the control rectangle.
    virtual void TrackRect(const plexa::rect& control) = 0;
    virtual plexa::rect IncrementButtonRect(const plexa::rect& control) const = 0;
    virtual plexa::rect DecrementButtonRect(const plexa::rect& control) const = 0;

    virtual std::shared_ptr<WidgetBase> MakeDecrementPart(std::shared_ptr<ClipPanel> panel) const = 0;
    virtual std::shared_ptr<WidgetBase> MakeIncrementPart(std::shared_ptr<ClipPanel> panel) const = 0;
    virtual std::shared_ptr<WidgetBase> MakeThumb(std::shared_ptr<ClipPanel> panel) const = 0;
    // Framed screens open their frame gradually: their controls paint inside its opening only.
    virtual bool ClipsToFrame() const = 0;

    RangeWidgetLinks links;

protected:
    // The thumb's panel rectangle (empty before the parts are built).
    plexa::rect ThumbPanelRect() const;

    // Along a track of the length: the thumb's length and its distance from the position-0 end.
    struct ThumbSpan {
        int length;
        int offset;
    };
    // Null when the thumb covers the whole track (no span, or the page holds it all).
    static std::optional<ThumbSpan> ThumbAlongTrack(int trackLength, const Range& range);
    // The position for the thumb's distance from the position-0 end, over the thumb's travel, within
    // the range's bounds.
    static int PositionAlongTravel(double distance, double travel, const Range& range);
};

// The vertical geometry of both scroll bars: square arrows as wide as the control at the bottom
// (increment) and the top (decrement), the track between them; position 0 puts the thumb at the top.
class VerticalRangeBehaviour : public RangeBehaviour {
public:
    plexa::rect ThumbRect(const Range& range) const override;
    int PageStep(const Range& range, plexa::point p) const override;
    int DragPosition(const Range& range, plexa::point p) const override;
    plexa::point DragThumb(plexa::point p) const override;
    void BeginDrag(plexa::point p) override;
    void TrackRect(const plexa::rect& control) override;
    plexa::rect IncrementButtonRect(const plexa::rect& control) const override;
    plexa::rect DecrementButtonRect(const plexa::rect& control) const override;
};

// The scroll bar of text boxes, list boxes and the rich-text box: focus-widget arrows, painted
// inside the frame's opening.
class ScrollBarBehaviour : public VerticalRangeBehaviour {
public:
    std::shared_ptr<WidgetBase> MakeDecrementPart(std::shared_ptr<ClipPanel> panel) const override;
    std::shared_ptr<WidgetBase> MakeIncrementPart(std::shared_ptr<ClipPanel> panel) const override;
    std::shared_ptr<WidgetBase> MakeThumb(std::shared_ptr<ClipPanel> panel) const override;
    bool ClipsToFrame() const override { return true; }
};

// The scroll bar of the combo box's drop-down list: plain-widget arrows, no frame clip.
class ListScrollBarBehaviour : public VerticalRangeBehaviour {
public:
    std::shared_ptr<WidgetBase> MakeDecrementPart(std::shared_ptr<ClipPanel> panel) const override;
    std::shared_ptr<WidgetBase> MakeIncrementPart(std::shared_ptr<ClipPanel> panel) const override;
    std::shared_ptr<WidgetBase> MakeThumb(std::shared_ptr<ClipPanel> panel) const override;
    bool ClipsToFrame() const override { return false; }
};

// The operations every range control shares, whatever its behaviour.
class RangeControlCore {
public:
    // Where a track tap that moved the range puts the pen, so that no part reacts to it.
    static constexpr int kNoPoint = -3333;

    RangeControlCore(const RangeControlCore&) = delete;
    RangeControlCore& operator=(const RangeControlCore&) = delete;

    RangeModel& GetRangeModel() const { return m_self.ModelAs<RangeModel>(); }
    Range& GetRange() const { return GetRangeModel().GetRange(); }
    RangeBehaviour& Behaviour() const { return m_behaviour; }
    // The only way the control learns of a change: owners call it after changing the range.
    void NotifyRangeChanged() const { GetRangeModel().Notify(); }

    // State code 0 (re)builds the arrows, the track and the thumb; other codes do nothing.
    void BuildParts(int state);
    // Places the parts for the window's size; they are not rebuilt.
    void OnSize();
    // Runs before the parts see the same pointer event.
    void OnPointer(plexa::pointer_event& p);
    // Puts the thumb in place, sends the value event, shows the control only when the content
    // does not fit, repaints.
    void OnRangeChanged();
    void OnIncrementClick(const GuiEvent& click);
    void OnDecrementClick(const GuiEvent& click);

protected:
    RangeControlCore(WidgetBase& self, RangeBehaviour& behaviour);
    // Binds the range and builds the parts; the kind calls it once it is whole.
    void Start();
    // The control's own handlers, after its listeners have seen the event.
    void HandleEvent(plexa::event& e);
    // Moves the position by delta, kept within the range; notifies only a change.
    void StepBy(int delta);

private:
    plexa::rect LocalRect() const;

    WidgetBase& m_self;
    RangeBehaviour& m_behaviour;
};

// One range control kind per behaviour.
template <class KindBehaviour>
class RangeControlKind : public RangeControl<KindBehaviour>, public RangeControlCore {
public:
    // The int goes to the window and is not used.
    RangeControlKind(int unused, unsigned windowFlags)
        : RangeControl<KindBehaviour>(std::make_shared<RangeModel>(), windowFlags),
          RangeControlCore(*this, this->GetState())
    {
        static_cast<void>(unused);
        Start();
    }

protected:
    void OnEvent(plexa::event& e) override { HandleEvent(e); }
};

class ScrollBar : public RangeControlKind<ScrollBarBehaviour> {
public:
    explicit ScrollBar(int unused = 0) : RangeControlKind(unused, plexa::flag_no_focus) {}
};

class ListScrollBar : public RangeControlKind<ListScrollBarBehaviour> {
public:
    explicit ListScrollBar(int unused = 0) : RangeControlKind(unused, plexa::flag_no_focus) {}
};

// Render-cache ids of the arrow pictures, shared by both scroll-bar kinds (the slider's have their own).
namespace arrow_picture {
inline constexpr int kDown = 13;
inline constexpr int kDownPressed = 14;
inline constexpr int kUp = 15;
inline constexpr int kUpPressed = 16;
} // namespace arrow_picture
