// The shared painters and the frame's clip.
#include "gui/look/painters.h"

#include "graphics/font.h"
#include "graphics/render_cache.h"
#include "gui/look/palette.h"

namespace {

constexpr int kTrackInset = 6;

// One rectangle shared by every framed painter. It starts all zero.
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
    // It sets the current clip; painters call it before drawing framed contents.
    plexa::set_clip_rect(g_frameClip);
}

void PaintListFrame(const plexa::device& d, const plexa::rect& bounds)
{
    plexa::fill_rect(d, bounds, palette::kListFill.colour, palette::kListFill.alpha);
    plexa::draw_rect(d, bounds, palette::kListOutline.colour, palette::kListOutline.alpha);
}

void PaintScrollTrack(const plexa::device& d, const plexa::rect& bounds)
{
    PaintGroove(d, bounds, kTrackInset);
}

void PaintGroove(const plexa::device& d, const plexa::rect& bounds, int inset)
{
    // Example: a bar 16 wide with inset 6 keeps a track 4 wide; one 10 wide gives x0 6 and x1 4,
    // so nothing is drawn.
    const plexa::rect track{bounds.x0 + inset, bounds.y0 + inset, bounds.x1 - inset, bounds.y1 - inset};
    // A bar too small for the inset has no track (an inverted rectangle would fill between its edges).
    if (track.x1 < track.x0 || track.y1 < track.y0) return;
    plexa::fill_rect(d, track, palette::kTrack.colour, palette::kTrack.alpha);
}

void DrawThroughCache(const plexa::device& d, int id, plexa::size size, plexa::point at,
                      const std::function<void(plexa::point origin)>& draw)
{
    // A picture already cached under (id, size) is simply blitted.
    if (plexa::draw_cached(d, id, size, at)) return;
    if (!plexa::begin_cached_render(size.width, size.height)) {
        draw(at);
        return;
    }
    // The picture is drawn at the origin of the cache surface, then stored under id and blitted at
    // the place.
    draw({0, 0});
    plexa::end_cached_render(id);
    plexa::draw_cached(d, id, size, at);
}

void DrawScreenText(Font* font, std::u16string_view text, const plexa::rect& box, int flags)
{
    constexpr int kTextAlpha = 255;
    std::shared_ptr<plexa::dib_surface> screen = plexa::screen_surface();
    // Without a font, a screen surface or its pixels, the text is skipped.
    if (!font || !screen || !screen->pixels()) return;
    font->DrawTextAligned(text, screen->base(), box.x0, box.y0, box.x1, box.y1, kTextAlpha, flags);
}
