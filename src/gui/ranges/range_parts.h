// The part widgets that the range controls build on clip panels of their window: the arrows, which
// step the control on pen-up, and what arrows and thumbs share in their painting.
#pragma once

#include "gui/buttons/button_steps.h"
#include "gui/look/painters.h"
#include "gui/ranges/scroll_bar.h"

#include <array>
#include <memory>

// Painters draw in the part's rectangle less one pixel on every side.
plexa::rect InsetByOne(const plexa::rect& r);
// The rounded body of a part (corner radius 2) in the fill.
void FillPartBody(const plexa::device& d, const plexa::drect& r, PaletteColour fill);
// The part's rounded outline (corner radius 2) at the line width.
void OutlinePart(const plexa::device& d, const plexa::drect& r, double width);

// An arrow's triangle for the picture's inset rectangle r and the picture's size.
using ArrowTriangle = std::array<plexa::dpoint, 3> (*)(const plexa::rect& r, plexa::size size);

// How a kind's arrow looks: its render-cache ids (at rest, pressed) and its triangle. The cache
// keys a picture by size and id, so kinds whose arrows differ need ids of their own.
struct ArrowLook {
    int id;
    int pressedId;
    ArrowTriangle triangle;
};

// The arrow picture with its lower-left corner at the origin: the body (darker while pressed), the
// triangle, the outline.
void DrawArrowPicture(const plexa::device& d, plexa::size size, bool pressed, ArrowTriangle triangle,
                      plexa::point origin);

// A thumb part: the pen press-tracked on its panel, and the kind's painter.
class ThumbPart : public Widget {
protected:
    explicit ThumbPart(std::shared_ptr<ClipPanel> panel) : Widget(std::make_shared<ButtonModel>(), std::move(panel)) {}

    void OnEvent(plexa::event& e) override
    {
        if (e.is<plexa::pointer_event>()) {
            PressPanelPart(*this, e.get<plexa::pointer_event>());
        } else if (e.is<plexa::paint_event>()) {
            Paint(e.get<plexa::paint_event>());
        }
    }
    virtual void Paint(const plexa::paint_event& paint) const = 0;
};

enum class ArrowStep { Decrement, Increment };

// An arrow part: acts on the owning control on pen-up inside it, once; painted through the cache.
template <class Base>
class ArrowPart : public Base {
public:
    ArrowPart(std::shared_ptr<ClipPanel> panel, ArrowStep step, const ArrowLook& look, bool clipToFrame)
        : Base(std::make_shared<ArrowButtonModel>(), std::move(panel)), m_step(step), m_look(look),
          m_clipToFrame(clipToFrame)
    {
    }

protected:
    void OnEvent(plexa::event& e) override
    {
        auto& model = this->template ModelAs<ArrowButtonModel>();
        if (e.is<plexa::pointer_event>()) {
            PressPanelPart(*this, e.get<plexa::pointer_event>());
        } else if (e.is<plexa::paint_event>()) {
            Paint(e.get<plexa::paint_event>());
        } else if (e.is<plexa::click_event>() && model.owner) {
            if (m_step == ArrowStep::Increment) {
                model.owner->OnIncrementClick(e.get<plexa::click_event>());
            } else {
                model.owner->OnDecrementClick(e.get<plexa::click_event>());
            }
        }
    }

private:
    void Paint(const plexa::paint_event& paint) const
    {
        if (m_clipToFrame) ClipToFrame();
        Canvas canvas(paint);
        const plexa::device& d = canvas.Device();
        const plexa::rect place = this->Panel()->ClipRect();
        const plexa::size size{place.x1 - place.x0, place.y1 - place.y0};
        const bool pressed = this->template ModelAs<ArrowButtonModel>().IsPressed();
        const ArrowTriangle triangle = m_look.triangle;
        DrawThroughCache(d, pressed ? m_look.pressedId : m_look.id, size, {place.x0, place.y0},
                         [&](plexa::point origin) { DrawArrowPicture(d, size, pressed, triangle, origin); });
    }

    ArrowStep m_step;
    ArrowLook m_look;
    bool m_clipToFrame;
};

template <class Base>
std::shared_ptr<WidgetBase> MakeArrowPart(std::shared_ptr<ClipPanel> panel, ArrowStep step, const ArrowLook& look,
                                          bool clipToFrame)
{
    return std::make_shared<ArrowPart<Base>>(std::move(panel), step, look, clipToFrame);
}
