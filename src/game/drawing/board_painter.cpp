// Drawing each board sprite class from the game pictures.
#include "game/drawing/board_painter.h"

#include "game/drawing/sheet_frames.h"
#include "game/geometry/board_geometry.h"
#include "game/sprites/creature_sprites.h"
#include "game/sprites/effect_sprites.h"
#include "game/sprites/floating_text_sprite.h"
#include "game/sprites/tower_sprites.h"
#include "game/sprites/wall_layer.h"
#include "graphics/font.h"
#include "plexa/device.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

int CellSize() { return DisplayGeometry().cellSize; }

// Frames a sheet or strip holds: its grid's count, else its square frames along one row.
int AvailableFrames(const SpriteSheet& sheet)
{
    if (sheet.FrameCount() > 0) return sheet.FrameCount();
    const int side = SheetFrameSide(sheet);
    // A sheet without a frame side counts zero frames, so every frame index is treated as missing.
    // Example: width 96 with side 32 gives 3 frames.
    return side > 0 ? sheet.Width() / side : 0;
}

// Blends frame k with its corner at (x, y); a frame the sheet does not have is not drawn.
void BlendFrame(BaseRenderer& base, const SpriteSheet& sheet, int frame, int x, int y, int alpha)
{
    const int side = SheetFrameSide(sheet);
    // Negative frames and frames past the end are ignored, so callers can pass a sprite's frame
    // without checking it.
    if (side <= 0 || frame < 0 || frame >= AvailableFrames(sheet)) return;
    DrawSpriteBlend(base, sheet, SheetFrameRect(sheet, frame, side), x, y, alpha);
}

void BlendFrameCentred(BaseRenderer& base, const SpriteSheet& sheet, int frame, PixelPoint at, int alpha)
{
    const int side = SheetFrameSide(sheet);
    // The corner sits half a side up and left. Example: side 32 at (100, 80) draws from (84, 64).
    BlendFrame(base, sheet, frame, at.x - side / 2, at.y - side / 2, alpha);
}

void BlendWhole(BaseRenderer& base, const Image& image, int x, int y, int alpha)
{
    if (image.Width() <= 0 || image.Height() <= 0) return;
    // The far corner is width − 1, height − 1, so the rectangle covers the whole image; an image
    // with no width or height is skipped.
    DrawSpriteBlend(base, image, SpriteRect{0, 0, image.Width() - 1, image.Height() - 1}, x, y, alpha);
}

const SpriteSheet* At(const std::vector<SheetPtr>& sheets, int index)
{
    // An index outside the list gives null, which every caller treats as nothing to draw.
    return index >= 0 && index < int(sheets.size()) ? sheets[index].get() : nullptr;
}

// value x span / maximum without overflow; an unset maximum shows no value.
int BarLength(int value, int span, int maximum)
{
    if (maximum == 0) return 0;
    // The product is taken in 64 bits so that a large value times span cannot overflow. Example:
    // value 30, span 32, maximum 40 gives 24.
    const int64_t length = int64_t(value) * span / maximum;
    // Clamping to half the int range lets callers add the result to a coordinate without
    // overflowing.
    return int(std::clamp<int64_t>(length, INT_MIN / 2, INT_MAX / 2));
}

} // namespace

PixelPoint SpriteScreenPoint(const BoardSprite& sprite, int x, int y)
{
    switch (sprite.Variant()) {
    // Board positions are in 1/128 pixel, so shifting by 7 gives pixels.
    case DrawVariant::Plain: return {x >> 7, y >> 7};
    case DrawVariant::Scaled: return {ViewTransform::ToScreenX(x), ViewTransform::ToScreenY(y)};
    case DrawVariant::Rotated:
        // The rotated transforms take the pair swapped for y, mapping board x and y across the
        // quarter turn.
        return {ViewTransform::ToScreenXRotated(x, y), ViewTransform::ToScreenYRotated(y, x)};
    }
    // A variant value outside the listed cases falls back to the plain conversion.
    return {x >> 7, y >> 7};
}

BoardPainter::BoardPainter(const GameSprites& sprites) : m_sprites(sprites), m_field(sprites) {}

BoardPainter::~BoardPainter()
{
    // The destructor uninstalls only when installed, so a never-installed painter leaves the
    // global painter and observer alone.
    if (m_installed) Uninstall();
}

void BoardPainter::Install()
{
    SetSpritePainter(this);
    SetWallLayerObserver(&m_field);
    m_installed = true;
}

void BoardPainter::Uninstall()
{
    // Each global is cleared only while it still points here, so a painter installed later stays
    // in place.
    if (CurrentSpritePainter() == this) SetSpritePainter(nullptr);
    if (CurrentWallLayerObserver() == &m_field) SetWallLayerObserver(nullptr);
    m_installed = false;
}

BoardPainter::Target BoardPainter::CurrentTarget() const
{
    // A surface set through SetTarget takes priority over the screen.
    if (m_surface) return {&m_surface->Base(), &m_surface->Primitives()};
    std::shared_ptr<plexa::dib_surface> screen = plexa::screen_surface();
    // Without a screen surface or its pixels, the empty target makes Paint draw nothing.
    if (!screen || !screen->pixels()) return {};
    // The screen surface outlives the frame being painted.
    return {&screen->base(), &screen->primitives()};
}

void BoardPainter::Paint(BoardSprite& sprite)
{
    const Target t = CurrentTarget();
    if (!t.base) return;
    switch (sprite.Class()) {
    case SpriteClass::Creature: PaintCreature(sprite, t); break;
    case SpriteClass::HealthBar: PaintHealthBar(sprite, t); break;
    case SpriteClass::Turret:
    case SpriteClass::AirTower:
    case SpriteClass::EarthquakeTower:
    case SpriteClass::Radar: PaintTower(sprite, t); break;
    case SpriteClass::ProgressBar: PaintProgressBar(sprite, t); break;
    case SpriteClass::RangeDisplay: PaintRangeDisplay(sprite, t); break;
    case SpriteClass::PlacementCursor: PaintPlacementCursor(sprite, t); break;
    case SpriteClass::SniperShot:
    case SpriteClass::SlowdownShot:
    case SpriteClass::Rocket:
    case SpriteClass::Missile:
    case SpriteClass::RangeShell: PaintShot(sprite, t); break;
    case SpriteClass::RangeSpot: PaintRangeSpot(sprite, t); break;
    case SpriteClass::SlowdownMarker: PaintSlowdownMarker(sprite, t); break;
    case SpriteClass::Explosion: PaintExplosion(sprite, t); break;
    case SpriteClass::FloatingText: PaintFloatingText(sprite, t); break;
    case SpriteClass::WallLayer:
        // Wall layers go to the field painter; a sprite of this class that is not a WallLayer is
        // skipped.
        if (auto* layer = dynamic_cast<WallLayer*>(&sprite)) m_field.Draw(*layer, *t.base);
        break;
    }
}

void BoardPainter::PaintCreature(BoardSprite& sprite, const Target& t)
{
    auto* creature = dynamic_cast<CreatureSprite*>(&sprite);
    // Each painter skips a sprite whose object is not the matching type instead of failing.
    if (!creature) return;
    const SpriteSheet* sheet =
        creature->Visible() ? At(m_sprites.creatures, creature->Kind()) : m_sprites.hiddenCreature.get();
    if (!sheet) return;
    const PixelPoint p = SpriteScreenPoint(sprite, sprite.X(), sprite.Y());
    const int half = SheetFrameSide(*sheet) / 2;
    BlendFrame(*t.base, *sheet, sprite.Frame(), p.x - creature->RawOffsetX() - half, p.y - creature->RawOffsetY() - half,
               255);
}

void BoardPainter::PaintHealthBar(BoardSprite& sprite, const Target& t)
{
    auto* bar = dynamic_cast<HealthBar*>(&sprite);
    if (!bar) return;
    const int c = CellSize();
    // Unlike c, which is in display pixels, lift is in board units: 128 × the game cell size is
    // one game cell.
    const int lift = 128 * GameGeometry().cellSize;
    // One game cell above the creature, which after the quarter turn is toward smaller board x.
    const PixelPoint a = sprite.Variant() == DrawVariant::Rotated ? SpriteScreenPoint(sprite, sprite.X() - lift, sprite.Y())
                                                                  : SpriteScreenPoint(sprite, sprite.X(), sprite.Y() + lift);
    // The bar spans one display cell, centred on the lifted point less the bar's offsets.
    const int left = a.x - bar->BarOffsetX() - c / 2;
    const int bottom = a.y - bar->BarOffsetY() + 5;
    const bool alternate = bar->AlternateColours();
    t.base->blend_bar(left, bottom, a.x - bar->BarOffsetX() + c / 2, bottom + 1,
                      alternate ? BoardColours::kHealthBackAlternate : BoardColours::kHealthBack, agg::cover_full);
    // The value part is drawn over the background, scaled to the cell width. Example: value 30 of
    // 60 with c = 32 fills 16 pixels; a maximum of 0 draws none.
    t.base->blend_bar(left, bottom, left + BarLength(bar->Value(), c, bar->Maximum()), bottom + 1,
                      alternate ? BoardColours::kHealthValueAlternate : BoardColours::kHealthValue, agg::cover_full);
}

void BoardPainter::PaintTower(BoardSprite& sprite, const Target& t)
{
    auto* tower = dynamic_cast<TowerSprite*>(&sprite);
    if (!tower) return;
    const int c = CellSize();
    const PixelPoint p = SpriteScreenPoint(sprite, sprite.X(), sprite.Y());
    switch (sprite.Class()) {
    case SpriteClass::Turret:
        if (const SpriteSheet* sheet = At(m_sprites.rotatingTowers, tower->Sheet())) {
            // The turret's frame is recomputed from its angle on every draw, overwriting any frame
            // set elsewhere.
            sprite.SetFrame(DirectionFrame(sprite.Angle(), 72, sprite.Variant() == DrawVariant::Rotated));
            BlendFrame(*t.base, *sheet, sprite.Frame(), p.x - c, p.y - c, 255);
        }
        break;
    case SpriteClass::AirTower:
        if (m_sprites.airTower) BlendFrameCentred(*t.base, *m_sprites.airTower, sprite.Frame(), p, 255);
        break;
    case SpriteClass::Radar:
        PaintRadarRings(sprite, t, p.x, p.y);
        if (m_sprites.radar) BlendFrameCentred(*t.base, *m_sprites.radar, sprite.Frame(), p, 255);
        break;
    case SpriteClass::EarthquakeTower: {
        const int count = int(m_sprites.staticTowers.size());
        // A caged earthquake tower shows the last static image. With no static images the index is
        // −1 and At returns null, so nothing is drawn.
        const int index = tower->Caged() ? count - 1 : sprite.Frame();
        if (const SpriteSheet* image = At(m_sprites.staticTowers, index)) {
            const int w = image->Width();
            BlendWhole(*t.base, *image, p.x - w / 2, p.y - w / 2, 255);
        }
        break;
    }
    default: break;
    }
    // The cage is drawn over any tower class once its own image is down.
    if (tower->Caged() && m_sprites.cage) BlendWhole(*t.base, *m_sprites.cage, p.x - c, p.y - c, 255);
    // One pip per level, 2 pixels square and 4 pixels apart, from the top-left corner. Example:
    // level 3 puts pips at x offsets −c+2, −c+6 and −c+10.
    for (int i = 0; i < tower->Level(); ++i) {
        t.base->blend_bar(p.x + 4 * i - c + 2, p.y - c, p.x + 4 * i - c + 4, p.y - c + 2, BoardColours::kLevelPip,
                          agg::cover_full);
    }
}

void BoardPainter::PaintRadarRings(BoardSprite& sprite, const Target& t, int x, int y)
{
    // A static cast is enough here because PaintTower calls this only after its dynamic cast
    // succeeded.
    auto* tower = static_cast<TowerSprite*>(&sprite);
    const int frame = sprite.Frame();
    const int count = tower->FrameCount();
    // Fewer than three frames leave no step between rings.
    if (frame + 1 == count || tower->Caged() || count < 3) return;
    const int c = CellSize();
    // Ring count − 2 then reaches Reach × c. Example: Reach 4, c = 32 and 10 frames give a step of
    // 96 / 8 = 12.
    const int step = ((tower->Reach() - 1) * c) / (count - 2);
    for (int i = 0; i <= 2 * frame - 1; ++i) {
        // Only every fourth index is drawn, within a window that slides out as the frame grows.
        // Example: 10 frames at frame 3 draw rings 0 and 4.
        if (i % 4 != 0 || i >= count || i <= 2 * frame - count) continue;
        // A ring fades by 12 per frame, and inner rings are fainter. Example: at frame 3, ring 0
        // gets 144 and ring 4 gets 168.
        const int alpha = std::max(0, 6 * i - 12 * frame + 180);
        const agg::rgba8 colour = alpha == 0 ? agg::rgba8(0, 0, 0, 0)
                                             : agg::rgba8(alpha * 153 / 256, alpha * 204 / 256, 0, std::min(alpha, 255));
        t.primitives->line_color(colour);
        const int radius = c + i * step;
        t.primitives->ellipse(x, y, radius, radius);
    }
}

void BoardPainter::PaintProgressBar(BoardSprite& sprite, const Target& t)
{
    auto* bar = dynamic_cast<ProgressBar*>(&sprite);
    if (!bar) return;
    const int c = CellSize();
    const PixelPoint p = SpriteScreenPoint(sprite, sprite.X(), sprite.Y());
    // A shaded square of two cells sits behind a red track 3 pixels tall. The green part is scaled
    // to 2c: progress 25 of 100 with c = 32 fills 16 pixels.
    t.base->blend_bar(p.x - c, p.y - c, p.x + c, p.y + c, BoardColours::kProgressShade, agg::cover_full);
    t.base->blend_bar(p.x - c, p.y - 5, p.x + c, p.y - 2, BoardColours::kProgressRed, agg::cover_full);
    t.base->blend_bar(p.x - c, p.y - 5, p.x - c + BarLength(bar->Progress(), 2 * c, bar->ProgressMaximum()), p.y - 2,
                      BoardColours::kProgressGreen, agg::cover_full);
}

void BoardPainter::PaintRangeDisplay(BoardSprite& sprite, const Target& t)
{
    auto* display = dynamic_cast<RangeDisplay*>(&sprite);
    if (!display) return;
    // With the same geometry, the position is used in pixels and the radius as it stands.
    int x = sprite.X() / 128;
    int y = sprite.Y() / 128;
    int radius = display->Radius();
    if (!IsSameGeometry()) {
        // Its tower is drawn through the view transform; so is its reach, in display cells.
        const PixelPoint p = IsRotatedGeometry()
                                 ? PixelPoint{ViewTransform::ToScreenXRotated(sprite.X(), sprite.Y()),
                                              ViewTransform::ToScreenYRotated(sprite.Y(), sprite.X())}
                                 : PixelPoint{ViewTransform::ToScreenX(sprite.X()), ViewTransform::ToScreenY(sprite.Y())};
        x = p.x;
        y = p.y;
        // Half the mask size in whole cells times the cell size gives the radius. Example: mask 7
        // with c = 32 gives 96. Without a mask, the radius is scaled by the geometry.
        radius = display->MaskSize() > 0 ? (display->MaskSize() / 2) * CellSize()
                                         : int(display->Radius() * GeometryScale());
    }
    t.primitives->fill_color(BoardColours::kRangeDisplay);
    t.primitives->solid_ellipse(x, y, radius, radius);
}

void BoardPainter::PaintPlacementCursor(BoardSprite& sprite, const Target& t)
{
    auto* cursor = dynamic_cast<PlacementCursor*>(&sprite);
    if (!cursor) return;
    const int c = CellSize();
    const int x = sprite.X();
    const int y = sprite.Y();
    // Kept off the board as a large negative position while unused.
    if (x < -60000 || y < -60000) return;
    t.primitives->fill_color(BoardColours::kCursorReach);
    // Unlike the other sprites, the cursor's position is used as it stands, with no variant
    // conversion.
    t.primitives->solid_ellipse(x, y, cursor->Radius(), cursor->Radius());
    t.base->blend_bar(x - c, y - c, x + c, y + c,
                      cursor->Placeable() ? BoardColours::kCursorPlaceable : BoardColours::kCursorBlocked,
                      agg::cover_full);
}

void BoardPainter::PaintShot(BoardSprite& sprite, const Target& t)
{
    const PixelPoint p = SpriteScreenPoint(sprite, sprite.X(), sprite.Y());
    const bool rotated = sprite.Variant() == DrawVariant::Rotated;
    const SpriteSheet* sheet = nullptr;
    switch (sprite.Class()) {
    case SpriteClass::SniperShot: {
        // A sniper shot is a solid disc a quarter cell in radius, drawn without a sheet.
        const int r = CellSize() / 4;
        t.primitives->fill_color(BoardColours::kSniperShot);
        t.primitives->solid_ellipse(p.x, p.y, r, r);
        return;
    }
    case SpriteClass::SlowdownShot:
        sheet = At(m_sprites.bullets, 3);
        if (!sheet) return;
        // It spins one frame per draw.
        if (const int count = AvailableFrames(*sheet); count > 0) sprite.SetFrame((sprite.Frame() + 1) % count);
        break;
    case SpriteClass::Rocket: sheet = At(m_sprites.bullets, 0); break;
    case SpriteClass::RangeShell: sheet = At(m_sprites.bullets, 1); break;
    case SpriteClass::Missile: sheet = At(m_sprites.bullets, 2); break;
    default: return;
    }
    if (!sheet) return;
    // Rockets, shells and missiles take their frame from the angle on every draw; only the
    // slowdown shot keeps its spin frame.
    if (sprite.Class() != SpriteClass::SlowdownShot) sprite.SetFrame(DirectionFrame(sprite.Angle(), 36, rotated));
    BlendFrameCentred(*t.base, *sheet, sprite.Frame(), p, 255);
}

void BoardPainter::PaintRangeSpot(BoardSprite& sprite, const Target& t)
{
    auto* spot = dynamic_cast<RangeSpotSprite*>(&sprite);
    if (!spot || !m_sprites.rangeSpot) return;
    const int count = AvailableFrames(*m_sprites.rangeSpot);
    int half = spot->SpotHalfFrames();
    int fade = spot->FadeCountdown();
    const PixelPoint p = SpriteScreenPoint(sprite, sprite.X(), sprite.Y());
    // Drawn more often than its owner counts down, it stays invisible instead of wrapping.
    BlendFrameCentred(*t.base, *m_sprites.rangeSpot, std::min(half / 2, std::max(count - 1, 0)), p,
                      std::clamp(2 * fade, 0, 255));
    // Example: with 4 frames, half stops at 6, so frames 0 to 3 each show for two draws before the
    // last one holds.
    if (half / 2 < count - 1) ++half; // a frame shows for two draws
    spot->SetDrawState(std::max(fade - 1, 0), half);
}

void BoardPainter::PaintSlowdownMarker(BoardSprite& sprite, const Target& t)
{
    if (!m_sprites.slowdown) return;
    const int count = AvailableFrames(*m_sprites.slowdown);
    if (count <= 0) return;
    // The marker advances one frame per draw and wraps after the last.
    sprite.SetFrame((sprite.Frame() + 1) % count);
    const PixelPoint p = SpriteScreenPoint(sprite, sprite.X(), sprite.Y());
    const int side = SheetFrameSide(*m_sprites.slowdown);
    BlendFrame(*t.base, *m_sprites.slowdown, sprite.Frame(), p.x - side / 2 - sprite.OffsetX(),
               p.y - side / 2 - sprite.OffsetY(), 255);
}

void BoardPainter::PaintExplosion(BoardSprite& sprite, const Target& t)
{
    if (!m_sprites.explosion) return;
    // Explosions always blend at 200; their frame comes from the sprite and is not advanced here.
    BlendFrameCentred(*t.base, *m_sprites.explosion, sprite.Frame(), SpriteScreenPoint(sprite, sprite.X(), sprite.Y()),
                      200);
}

void BoardPainter::PaintFloatingText(BoardSprite& sprite, const Target& t)
{
    auto* text = dynamic_cast<FloatingText*>(&sprite);
    if (!text) return;
    const int c = CellSize();
    PixelPoint p = SpriteScreenPoint(sprite, sprite.X(), sprite.Y());
    p.x -= c / 2;
    p.y -= c / 2;
    // Positive numbers are drawn as outlined text with the low byte of the alpha. Zero and below
    // are drawn as the magnitude in the escape digits, so an escape's −1 shows 1.
    if (text->Number() > 0) {
        Font* font = m_numberFont ? m_numberFont : FontSet::Instance().Slot(3);
        if (font) font->DrawOutlinedString(text->Text(), *t.base, p.x, p.y, text->Alpha() & 0xFF);
    } else if (const DigitFont* digits = m_sprites.Digits(DigitColour::Escape)) {
        // −INT_MIN does not fit in an int, so the largest int is drawn instead.
        const int magnitude = text->Number() == INT_MIN ? INT_MAX : -text->Number();
        digits->DrawPadded(*t.base, p.x, p.y, magnitude, 0);
    }
    // Held at 0 so that a number drawn more often than it ages stays faded instead of wrapping.
    text->SetAlpha(std::max(text->Alpha() - 8, 0));
}
