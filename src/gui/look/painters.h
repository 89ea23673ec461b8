// Drawing shared by the widget kinds: the frame's clip that framed contents keep to, the list frame
// and scroll track bodies, and text in the game's fonts on the screen surface.
#pragma once

#include "plexa/device.h"

#include <functional>
#include <string_view>

class Font;

// Written by the FramePanel painter on every paint (screen pixels), all 0 at start and never reset:
// the last painted frame wins.
const plexa::rect& FrameClipRect();
void SetFrameClipRect(const plexa::rect& r);
// Narrows the current drawing clip to FrameClipRect, so framed contents stay inside the frame's
// visible opening while it opens.
void ClipToFrame();

// The body of the combo box list and of list boxes: filled, then outlined, in the window rectangle.
void PaintListFrame(const plexa::device& d, const plexa::rect& bounds);
// A scroll bar's track: the window rectangle inset by 6 px, filled.
void PaintScrollTrack(const plexa::device& d, const plexa::rect& bounds);
// A range control's groove: the rectangle inset by the given pixels on every side, filled in the
// track's colour; nothing when the inset leaves no room.
void PaintGroove(const plexa::device& d, const plexa::rect& bounds, int inset);

// Draws a picture at (x, y) of the device: the one cached under (id, size), drawn first through
// draw (with the origin to draw at) into a new cache picture when there is none; straight through
// draw at the place while caching is off.
void DrawThroughCache(const plexa::device& d, int id, plexa::size size, plexa::point at,
                      const std::function<void(plexa::point origin)>& draw);

inline plexa::drect ToDouble(const plexa::rect& r)
{
    return {double(r.x0), double(r.y0), double(r.x1), double(r.y1)};
}

// Font::DrawTextAligned flags.
namespace text_align {
inline constexpr int kCentre = 1;
inline constexpr int kRight = 2;
inline constexpr int kLeft = 4;
} // namespace text_align

// The text in the font at alpha 255, aligned in the box (screen pixels); nothing without a font or a screen.
void DrawScreenText(Font* font, std::u16string_view text, const plexa::rect& box, int flags);
