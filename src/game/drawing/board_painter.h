// The painters of every board sprite: each sprite class drawn from the game pictures in its
// drawing variant onto the screen surface (or a surface of the caller's).
#pragma once

#include "game/drawing/field_painter.h"
#include "game/drawing/game_sprites.h"
#include "game/sprites/board_sprite.h"

class Font;

// The colours of the board's solid shapes, in one place.
namespace BoardColours {
inline const agg::rgba8 kHealthBack{230, 0, 160, 255};
inline const agg::rgba8 kHealthBackAlternate{255, 0, 0, 255};
inline const agg::rgba8 kHealthValue{0, 255, 0, 255};
inline const agg::rgba8 kHealthValueAlternate{0, 230, 160, 255};
inline const agg::rgba8 kProgressShade{11, 11, 11, 70};
inline const agg::rgba8 kProgressRed{255, 0, 0, 255};
inline const agg::rgba8 kProgressGreen{0, 255, 0, 255};
inline const agg::rgba8 kLevelPip{0, 0, 0, 255};
inline const agg::rgba8 kRangeDisplay{40, 50, 30, 65};
inline const agg::rgba8 kCursorReach{40, 40, 30, 65};
inline const agg::rgba8 kCursorPlaceable{128, 128, 30, 128};
inline const agg::rgba8 kCursorBlocked{128, 30, 128, 128};
inline const agg::rgba8 kSniperShot{0, 0, 0, 128};
} // namespace BoardColours

class BoardPainter : public SpritePainter {
public:
    explicit BoardPainter(const GameSprites& sprites = GameSprites::Instance());
    // Uninstalls itself when installed.
    ~BoardPainter() override;
    BoardPainter(const BoardPainter&) = delete;
    BoardPainter& operator=(const BoardPainter&) = delete;

    // Becomes the sprites' painter and the wall layers' observer.
    void Install();
    void Uninstall();

    // Draws onto this surface from now on; null returns to the screen surface.
    void SetTarget(Surface* surface) { m_surface = surface; }
    // The font of the kill rewards; null uses slot 3 of the font set.
    void SetNumberFont(Font* font) { m_numberFont = font; }

    FieldPainter& Field() { return m_field; }

    void Paint(BoardSprite& sprite) override;

private:
    struct Target {
        BaseRenderer* base = nullptr;
        PrimitivesRenderer* primitives = nullptr;
    };
    Target CurrentTarget() const;

    void PaintCreature(BoardSprite& sprite, const Target& t);
    void PaintHealthBar(BoardSprite& sprite, const Target& t);
    void PaintTower(BoardSprite& sprite, const Target& t);
    void PaintRadarRings(BoardSprite& sprite, const Target& t, int x, int y);
    void PaintProgressBar(BoardSprite& sprite, const Target& t);
    void PaintRangeDisplay(BoardSprite& sprite, const Target& t);
    void PaintPlacementCursor(BoardSprite& sprite, const Target& t);
    void PaintShot(BoardSprite& sprite, const Target& t);
    void PaintRangeSpot(BoardSprite& sprite, const Target& t);
    void PaintSlowdownMarker(BoardSprite& sprite, const Target& t);
    void PaintExplosion(BoardSprite& sprite, const Target& t);
    void PaintFloatingText(BoardSprite& sprite, const Target& t);

    const GameSprites& m_sprites;
    FieldPainter m_field;
    Surface* m_surface = nullptr;
    Font* m_numberFont = nullptr;
    bool m_installed = false;
};

// The screen point of a board position in the sprite's drawing variant.
PixelPoint SpriteScreenPoint(const BoardSprite& sprite, int x, int y);
