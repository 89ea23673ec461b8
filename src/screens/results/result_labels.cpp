// The captions draw through the framework's system font; the total and the notice in the game's font.
// Like the screen's title and buttons, all of them keep inside the frame's opening, so that nothing
// shows before the frame has opened behind it.
#include "screens/results/result_labels.h"

#include "graphics/font.h"
#include "gui/look/painters.h"

namespace {
// DT_VCENTER; the framework adds DT_SINGLELINE.
constexpr unsigned kCaptionFormat = 4;
} // namespace

void PaintResultCaption(const plexa::paint_event& paint, const Window&, const std::u16string& text)
{
    ClipToFrame();
    Canvas canvas(paint);
    plexa::draw_text(canvas.Device(), text, paint.bounds, kCaptionFormat);
}

void PaintResultTotal(const plexa::paint_event&, const Window& window, const std::u16string& text)
{
    ClipToFrame();
    DrawScreenText(FontSet::Instance().UiFont(), text, window.Rect(), text_align::kRight);
}

void PaintResultNotice(const plexa::paint_event&, const Window& window, const std::u16string& text)
{
    ClipToFrame();
    DrawScreenText(FontSet::Instance().UiFont(), text, window.Rect(), text_align::kCentre);
}
