// The button painter: a rounded body by state, rendered once per (state, size) into the render
// cache and blended from it, and the caption centred over it in the label font.
#pragma once

#include "gui/core/widget.h"

struct ButtonShape {
    double radius;
    double border;
};
// By the window's height: 12 or less 4 / 1, 13 to 26 7 / 2, 27 or more 10 / 4.
ButtonShape ButtonShapeForHeight(int height);
// The width inside a w x h button's body and its border, where the caption must fit to be read.
int ButtonCaptionRoom(int width, int height);

// The body's state; the value is its render-cache id.
enum class ButtonLook { Pressed = 3, Normal = 4, Disabled = 5 };
ButtonLook LookOf(const WidgetBase& button);

// The body in the paint's window rectangle, from the cache when it can.
void PaintButtonBody(const plexa::device& d, const plexa::rect& bounds, ButtonLook look);
// Body and caption of a button with a ButtonModel on a window of its own.
void PaintButton(const plexa::paint_event& paint, const WidgetBase& button);
