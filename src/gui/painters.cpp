// The shared painters and the frame's clip.
#include "gui/painters.h"

#include "graphics/font.h"
#include "gui/palette.h"

namespace {

// Pixels the scroll track keeps clear of each edge of its bar.
constexpr int kTrackInset = 6;

// All zero until SetFrameClipRect; ClipToFrame applies whatever was last stored.
plexa::rect g_frameClip{};

} // namespace

const plexa::rect& FrameClipRect()
{
    return g_frameClip;
}

void SetFrameClipRect(const plexa::rect& r)
{
    g_frameClip = r;
}

void ClipToFrame()
{
    plexa::set_clip_rect(g_frameClip);
}

void PaintListFrame(const plexa::device& d, const plexa::rect& bounds)
{
    // The fill goes first, so the outline is drawn over its edge.
    plexa::fill_rect(d, bounds, palette::kListFill.colour, palette::kListFill.alpha);
    plexa::draw_rect(d, bounds, palette::kListOutline.colour, palette::kListOutline.alpha);
}

void PaintScrollTrack(const plexa::device& d, const plexa::rect& bounds)
{
    // For example, a bar of {0, 0, 20, 10} gives {6, 6, 14, 4}, so nothing is painted.
    const plexa::rect track{bounds.x0 + kTrackInset, bounds.y0 + kTrackInset, bounds.x1 - kTrackInset,
                            bounds.y1 - kTrackInset};
    // A bar too small for the inset has no track (an inverted rectangle would fill between its edges).
    if (track.x1 < track.x0 || track.y1 < track.y0) return;
    plexa::fill_rect(d, track, palette::kTrack.colour, palette::kTrack.alpha);
}

void DrawScreenText(Font* font, std::u16string_view text, const plexa::rect& box, int flags)
{
    constexpr int kTextAlpha = 255;
    std::shared_ptr<plexa::dib_surface> screen = plexa::screen_surface();
    // With no font, no screen surface or no pixel buffer, nothing is drawn and no error is raised.
    if (!font || !screen || !screen->pixels()) return;
    // Always drawn fully opaque; flags pass straight to the font's alignment.
    font->DrawTextAligned(text, screen->base(), box.x0, box.y0, box.x1, box.y1, kTextAlpha, flags);
}
