// All buttons of one size and state share one cached body; only the caption is drawn every time.
#include "gui/look/button_painter.h"

#include "graphics/font.h"
#include "graphics/render_cache.h"
#include "gui/look/painters.h"
#include "gui/look/palette.h"

namespace {

// The body is inset 3 px at the left and bottom, 2 px at the right and top.
constexpr int kInsetLow = 3;
constexpr int kInsetHigh = 2;

struct LookColours {
    PaletteColour fill;
    PaletteColour border;
};

LookColours ColoursOf(ButtonLook look)
{
    switch (look) {
    case ButtonLook::Pressed: return {palette::kButtonPressedFill, palette::kButtonBorder};
    case ButtonLook::Disabled: return {palette::kButtonDisabledFill, palette::kButtonDisabledBorder};
    case ButtonLook::Normal: break;
    }
    return {palette::kButtonFill, palette::kButtonBorder};
}

// The body of a w x h button with its lower-left corner at (x, y).
void DrawBody(const plexa::device& d, int x, int y, int w, int h, ButtonLook look)
{
    const ButtonShape shape = ButtonShapeForHeight(h);
    const LookColours colours = ColoursOf(look);
    const plexa::drect r = ToDouble({x + kInsetLow, y + kInsetLow, x + w - kInsetHigh, y + h - kInsetHigh});
    plexa::fill_round_rect(d, r, shape.radius, colours.fill.colour, colours.fill.alpha);
    plexa::stroke_round_rect(d, r, shape.radius, shape.border, colours.border.colour, colours.border.alpha);
}

} // namespace

ButtonShape ButtonShapeForHeight(int height)
{
    constexpr int kSmallHeight = 12;
    constexpr int kMiddleHeight = 26;
    if (height <= kSmallHeight) return {4.0, 1.0};
    if (height <= kMiddleHeight) return {7.0, 2.0};
    return {10.0, 4.0};
}

int ButtonCaptionRoom(int width, int height)
{
    return width - kInsetLow - kInsetHigh - 2 * static_cast<int>(ButtonShapeForHeight(height).border);
}

ButtonLook LookOf(const WidgetBase& button)
{
    if (!plexa::window::is_enabled(button.Handle())) return ButtonLook::Disabled;
    return button.ModelAs<ButtonModel>().IsPressed() ? ButtonLook::Pressed : ButtonLook::Normal;
}

void PaintButtonBody(const plexa::device& d, const plexa::rect& bounds, ButtonLook look)
{
    const int id = static_cast<int>(look);
    const plexa::size size{bounds.x1 - bounds.x0, bounds.y1 - bounds.y0};
    const plexa::point at{bounds.x0, bounds.y0};
    if (plexa::draw_cached(d, id, size, at)) return;
    if (!plexa::begin_cached_render(size.width, size.height)) {
        // Caching is off: straight to the screen.
        DrawBody(d, bounds.x0, bounds.y0, size.width, size.height, look);
        return;
    }
    DrawBody(d, 0, 0, size.width, size.height, look);
    plexa::end_cached_render(id);
    plexa::draw_cached(d, id, size, at);
}

void PaintButton(const plexa::paint_event& paint, const WidgetBase& button)
{
    {
        Canvas canvas(paint);
        PaintButtonBody(canvas.Device(), paint.bounds, LookOf(button));
    }
    DrawScreenText(FontSet::Instance().UiFont(), button.ModelAs<ButtonModel>().Text(), button.GetWindow()->Rect(),
                   text_align::kCentre);
}
