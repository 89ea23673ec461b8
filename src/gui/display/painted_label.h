// The shape of the plain label kinds: a LabelModel on a window that takes no focus, among the panels,
// whose paint event goes (after the listeners) to one painter with the model's text.
#pragma once

#include "gui/core/widget.h"
#include "gui/core/z_order.h"

#include <string>

// The paint event, the label's framework window object (for its screen rectangle) and its text.
using LabelPainter = void (*)(const plexa::paint_event& paint, const Window& window, const std::u16string& text);

template <LabelPainter Paint>
class PaintedLabel : public Widget {
public:
    PaintedLabel() : Widget(std::make_shared<LabelModel>(), plexa::flag_no_focus)
    {
        plexa::window::set_z_order(Handle(), z_order::kPanel);
    }

protected:
    void OnEvent(plexa::event& e) override
    {
        if (e.is<plexa::paint_event>()) Paint(e.get<plexa::paint_event>(), *GetWindow(), ModelAs<LabelModel>().Text());
    }
};
