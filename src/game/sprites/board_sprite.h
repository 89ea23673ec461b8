// The data half of every board sprite: position, heading, layer and frame plus the operations the
// rules call. Drawing is done by a painter installed from outside (the board's drawing library).
#pragma once

#include "base/shared_handle.h"
#include "game/geometry/board_types.h"

#include <vector>

// How a board position becomes a screen position; fixed when the sprite is made.
enum class DrawVariant { Plain, Rotated, Scaled };

enum class SpriteClass {
    Creature,
    HealthBar,
    Turret,
    AirTower,
    EarthquakeTower,
    Radar,
    ProgressBar,
    RangeDisplay,
    PlacementCursor,
    SniperShot,
    SlowdownShot,
    Rocket,
    Missile,
    RangeShell,
    RangeSpot,
    SlowdownMarker,
    Explosion,
    FloatingText,
    WallLayer
};

class BoardSprite {
public:
    BoardSprite(SpriteClass spriteClass, DrawVariant variant, int layer)
        : m_layer(layer), m_class(spriteClass), m_variant(variant)
    {
    }
    BoardSprite(const BoardSprite&) = delete;
    BoardSprite& operator=(const BoardSprite&) = delete;
    virtual ~BoardSprite() = default;

    // Hands the sprite to the installed painter; headless, nothing is drawn.
    virtual void Draw();
    virtual int Maximum() const { return 1; }
    virtual BoardSprite& SetMaximum(int) { return *this; }
    virtual BoardSprite& SetValue(int) { return *this; }
    virtual BoardSprite& SetOffsetY(int) { return *this; }
    virtual BoardSprite& SetOffsetX(int) { return *this; }
    virtual BoardSprite& SetAlternateColours(int) { return *this; }
    virtual int OffsetY() const { return 0; }
    virtual int OffsetX() const { return 0; }
    virtual BoardSprite& SetVisible(bool) { return *this; }
    virtual BoardSprite& SetWalls(const PixelRectList*) { return *this; }
    virtual BoardSprite& Restart() { return *this; }
    virtual BoardSprite& Setup(int /*layer*/, int /*kind*/, int /*offsetX*/, int /*offsetY*/) { return *this; }
    virtual BoardSprite& SetNumber(int) { return *this; }
    virtual bool Advance() { return false; }
    virtual int Kind() const { return 0; }
    virtual int ProgressMaximum() const { return 0; }
    virtual BoardSprite& SetProgressMaximum(int) { return *this; }
    virtual BoardSprite& SetProgress(int) { return *this; }
    virtual BoardSprite& SetCaged(bool) { return *this; }
    virtual BoardSprite& SetReach(int) { return *this; }
    virtual BoardSprite& SetLevel(int) { return *this; }
    virtual BoardSprite& RepaintBackground() { return *this; }
    virtual int Radius() const { return 0; }
    virtual BoardSprite& SetRadius(int) { return *this; }
    virtual BoardSprite& SetPlaceable(bool) { return *this; }
    virtual BoardSprite& SetTouchHeld(bool) { return *this; }
    virtual BoardSprite& TurnToward(int /*x0*/, int /*x1*/, int /*y0*/, int /*y1*/) { return *this; }

    int X() const { return m_x; }
    int Y() const { return m_y; }
    void SetPosition(int x, int y)
    {
        m_x = x;
        m_y = y;
    }
    int Angle() const { return m_angle; }
    void SetAngle(int angle) { m_angle = angle; }
    int Layer() const { return m_layer; }
    void SetLayer(int layer) { m_layer = layer; }
    int Frame() const { return m_frame; }
    void SetFrame(int frame) { m_frame = frame; }

    SpriteClass Class() const { return m_class; }
    DrawVariant Variant() const { return m_variant; }

private:
    int m_x = 0;
    int m_y = 0;
    int m_angle = 0;
    int m_layer = 0;
    int m_frame = 0;
    SpriteClass m_class;
    DrawVariant m_variant;
};

using SpriteHandle = SharedHandle<BoardSprite>;

// Draws board sprites; installed by the board's drawing library.
class SpritePainter {
public:
    virtual ~SpritePainter() = default;
    virtual void Paint(BoardSprite& sprite) = 0;
};

// The painter every sprite's Draw uses (not owned); null draws nothing.
void SetSpritePainter(SpritePainter* painter);
SpritePainter* CurrentSpritePainter();
