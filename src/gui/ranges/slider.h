// The options screen's volume slider, a horizontal range control on a focusable window whose Left
// and Right keys step it, and the caption panel above it.
#pragma once

#include "gui/ranges/scroll_bar.h"

// Render-cache ids of the slider's arrow pictures. The cache keys a picture by its size and id only,
// so these differ from the scroll bars' (arrow_picture): parts of equal size would otherwise show
// each other's arrows.
namespace slider_picture {
inline constexpr int kDecrement = 23;
inline constexpr int kDecrementPressed = 24;
inline constexpr int kIncrement = 25;
inline constexpr int kIncrementPressed = 26;
} // namespace slider_picture

// Horizontal geometry: square arrows as high as the control at the left (decrement) and right
// (increment) ends, the track between them; position 0 puts the thumb at the left.
class SliderBehaviour : public RangeBehaviour {
public:
    plexa::rect ThumbRect(const Range& range) const override;
    int PageStep(const Range& range, plexa::point p) const override;
    int DragPosition(const Range& range, plexa::point p) const override;
    plexa::point DragThumb(plexa::point p) const override;
    void BeginDrag(plexa::point p) override;
    void TrackRect(const plexa::rect& control) override;
    plexa::rect IncrementButtonRect(const plexa::rect& control) const override;
    plexa::rect DecrementButtonRect(const plexa::rect& control) const override;

    std::shared_ptr<WidgetBase> MakeDecrementPart(std::shared_ptr<ClipPanel> panel) const override;
    std::shared_ptr<WidgetBase> MakeIncrementPart(std::shared_ptr<ClipPanel> panel) const override;
    std::shared_ptr<WidgetBase> MakeThumb(std::shared_ptr<ClipPanel> panel) const override;
    // The options screen is framed: the slider paints inside the frame's opening.
    bool ClipsToFrame() const override { return true; }
};

class SliderWidget : public RangeControlKind<SliderBehaviour> {
public:
    // The int goes to the window and is not used.
    explicit SliderWidget(int unused = 0);

protected:
    void OnEvent(plexa::event& e) override;

private:
    // On key down: Left and Right step the position, Up and Down move the focus to the other groups.
    void OnKey(const plexa::key_event& k);
    // The groove; the parts paint over it.
    void Paint(const plexa::paint_event& paint) const;
};

// The slider's caption: a rounded panel with the item's caption in the small font. Takes no focus and
// makes no events of its own.
class SliderCaption : public Widget {
public:
    SliderCaption();

protected:
    void OnEvent(plexa::event& e) override;
};
