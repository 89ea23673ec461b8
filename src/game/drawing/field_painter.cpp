// Painting the field background and walls into the wall layer's image.
#include "game/drawing/field_painter.h"

#include "game/geometry/board_geometry.h"

#include <agg_conv_stroke.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_rounded_rect.h>
#include <agg_scanline_u.h>

// premultiply scales the colour channels by the alpha once, so the tint is already in
// premultiplied form when blend_bar uses it.
agg::rgba8 FieldBackdrop::DefaultTint()
{
    agg::rgba8 tint(226, 213, 182, 229);
    tint.premultiply();
    return tint;
}

// x1 and y1 lie one pixel past the cells. For example, origin (10, 20), cell 24 and 15 by 10 cells
// give {10, 20, 371, 261}.
PixelRect FieldPictureRect()
{
    const BoardGeometry& d = DisplayGeometry();
    return {d.originX, d.originY, d.originX + d.cellSize * d.cellsAcross + 1, d.originY + d.cellSize * d.cellsDown + 1};
}

// Paints onto a surface whose (0, 0) is the board origin. The board rectangle is copied from the
// back buffer (its working surface if it has one, else its source), or the plain colour is used
// when there is no back buffer. The tint, status icons and centre cross follow, in that order.
void FieldPainter::PaintBackground(Surface& surface) const
{
    const BoardGeometry& d = DisplayGeometry();
    const int c = d.cellSize;
    const int w = c * d.cellsAcross;
    const int h = c * d.cellsDown;
    BaseRenderer& base = surface.Base();
    // Clipping is widened to the whole surface first, so the clear, copy and blends reach every
    // pixel.
    base.reset_clipping(true);

    const Image* back = m_backdrop.backBuffer.get();
    const Surface* backSurface = back ? (back->Working() ? back->Working().get() : back->Source().get()) : nullptr;
    if (backSurface) {
        surface.Clear(kTransparent);
        agg::rect_i from(d.originX, d.originY, d.originX + w, d.originY + h);
        base.copy_from(backSurface->Buffer(), &from, -d.originX, -d.originY);
    } else {
        surface.Clear(m_backdrop.plainColour);
    }
    base.blend_bar(0, 0, w, h, m_backdrop.tint, agg::cover_full);

    // The icons sit one cell left of their layout items.
    const GameIcon order[4] = {GameIcon::Money, GameIcon::Score, GameIcon::Time, GameIcon::Life};
    // Each icon is placed at its layout item's screen corner, shifted into surface coordinates by
    // the origin and one cell to the left. The icon is skipped when the icon, the item or the
    // icon's source picture is missing.
    for (int i = 0; i < 4; ++i) {
        const SpriteSheet* icon = m_sprites.Icon(order[i]);
        if (!icon || !m_backdrop.statusItems[i] || !icon->Source()) continue;
        const PixelRect& item = *m_backdrop.statusItems[i];
        base.blend_from(icon->Source()->Format(), nullptr, item.x0 - d.originX - c, item.y0 - d.originY, 255);
    }

    const agg::rgba8 cross = FieldColours::kCross;
    // A centre cross one pixel thick, reaching two cells each way. For example, with c 24 and h
    // 240 the vertical bar runs from y 72 to y 168 at x w/2.
    base.blend_bar(w / 2, h / 2 - 2 * c, w / 2, h / 2 + 2 * c, cross, agg::cover_full);
    base.blend_bar(w / 2 - 2 * c, h / 2, w / 2 + 2 * c, h / 2, cross, agg::cover_full);
}

void FieldPainter::PaintWalls(Surface& surface, const PixelRectList& walls)
{
    // An empty list draws nothing, and the thickness is judged from the first rectangle alone.
    if (walls.empty()) return;
    surface.ResetClip();
    const PixelRect& first = walls.front();
    const int thickness = std::min(first.x1 - first.x0, first.y1 - first.y0);
    // Walls under 3 pixels thick get one-pixel outlines in the thin-wall colour. Thicker walls are
    // stroked as rounded rectangles 3 pixels wide, all added to one rasterizer and filled in a
    // single pass.
    if (thickness < 3) {
        PrimitivesRenderer& lines = surface.Primitives();
        lines.line_color(FieldColours::kThinWall);
        for (const PixelRect& r : walls) lines.rectangle(r.x0, r.y0, r.x1, r.y1);
        return;
    }
    agg::rasterizer_scanline_aa<> rasterizer;
    agg::scanline_u8 scanline;
    for (const PixelRect& r : walls) {
        agg::rounded_rect shape(r.x0, r.y0, r.x1, r.y1, 1.0);
        shape.normalize_radius();
        agg::conv_stroke<agg::rounded_rect> outline(shape);
        outline.width(3.0);
        rasterizer.add_path(outline);
    }
    agg::render_scanlines_aa_solid(rasterizer, scanline, surface.Base(), FieldColours::kWall);
}

// Keeps one image per layer, keyed by the layer's address. The image is replaced with a blank one
// when it is missing or its size no longer matches the field picture, for example after the
// display cell size changed. created tells the caller the image is blank.
Image& FieldPainter::Entry(WallLayer& layer, bool& created)
{
    const PixelRect picture = FieldPictureRect();
    const int w = picture.x1 - picture.x0;
    const int h = picture.y1 - picture.y0;
    std::unique_ptr<Image>& image = m_images[&layer];
    created = !image || image->Width() != w || image->Height() != h;
    if (created) image = std::make_unique<Image>(w, h);
    return *image;
}

void FieldPainter::OnBackground(WallLayer& layer)
{
    bool created = false;
    Image& image = Entry(layer, created);
    // Only the source surface is repainted here; Restore is not called.
    PaintBackground(*image.Source());
}

void FieldPainter::OnWalls(WallLayer& layer)
{
    bool created = false;
    Image& image = Entry(layer, created);
    // A freshly made image gets the background first, so the walls are painted over it; Restore
    // then brings the working surface up to date.
    if (created) PaintBackground(*image.Source());
    if (layer.Walls()) PaintWalls(*image.Source(), *layer.Walls());
    image.Restore();
}

// Dropping the entry keeps a later layer that reuses the same address from finding the old image.
void FieldPainter::OnDestroyed(WallLayer& layer) { m_images.erase(&layer); }

const Image& FieldPainter::ImageOf(WallLayer& layer)
{
    bool created = false;
    Image& image = Entry(layer, created);
    // A layer this painter had not seen gets its background at once. It gets its walls and a
    // Restore only if its walls version shows it has had walls.
    if (created) {
        PaintBackground(*image.Source());
        // The working surface stays empty until the layer has had walls.
        if (layer.WallsVersion() > 0) {
            if (layer.Walls()) PaintWalls(*image.Source(), *layer.Walls());
            image.Restore();
        }
    }
    return image;
}

// The whole image, given as an inclusive frame rectangle, is drawn at the display's board origin,
// matching FieldPictureRect.
void FieldPainter::Draw(WallLayer& layer, BaseRenderer& target)
{
    const Image& image = ImageOf(layer);
    const BoardGeometry& d = DisplayGeometry();
    DrawSprite(target, image, SpriteRect{0, 0, image.Width() - 1, image.Height() - 1}, d.originX, d.originY);
}
