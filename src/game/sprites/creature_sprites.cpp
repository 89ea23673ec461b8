// Creature sprite and health bar: what the rules set on them.
#include "game/sprites/creature_sprites.h"

#include "game/geometry/board_geometry.h"
#include "game/numbers/int_math.h"
#include "game/sprites/skin_metrics.h"

// Frame 0 and visibility are restored for a reused creature, and the sheet size is read again
// because both kind and visibility choose it.
BoardSprite& CreatureSprite::Setup(int layer, int kind, int offsetX, int offsetY)
{
    SetLayer(layer);
    SetFrame(0);
    m_kind = kind;
    m_visible = true;
    m_offsetX = offsetX;
    m_offsetY = offsetY;
    TakeSheetSize();
    return *this;
}

BoardSprite& CreatureSprite::SetVisible(bool visible)
{
    m_visible = visible;
    TakeSheetSize();
    return *this;
}

// The frame size falls back to the display cell when the skin gives none; the halves use integer
// division, so a 33-pixel frame gives 16.
void CreatureSprite::TakeSheetSize()
{
    const SkinMetrics& skin = CurrentSkinMetrics();
    m_frameSize = skin.CreatureFrameSize(m_kind, m_visible, DisplayGeometry().cellSize);
    m_frameCount = skin.creatureFrames;
    m_halfFrameX = m_halfFrameY = m_frameSize / 2;
}

BoardSprite& CreatureSprite::TurnToward(int x0, int x1, int y0, int y1)
{
    int frame = Frame();
    if (Variant() != DrawVariant::Rotated) {
        StepTowardOctant(x0, x1, y0, y1, frame);
    } else {
        // The facing follows the movement as seen on the turned screen.
        double ax = x0, ay = y0, bx = x1, by = y1;
        const Affine& turn = QuarterTurnTransform();
        turn.Transform(ax, ay);
        turn.Transform(bx, by);
        // A board move with no y change gets no screen x change, and one with no x change gets no
        // screen y change, so rounding in the transform cannot add a stray sign to sx or sy.
        if (y1 == y0) ax = bx;
        if (x1 == x0) ay = by;
        const int sx = bx > ax ? 1 : (bx < ax ? -1 : 0);
        const int sy = by > ay ? 1 : (by < ay ? -1 : 0);
        StepTowardOctant(0, sx, 0, sy, frame);
    }
    SetFrame(frame);
    return *this;
}

BoardSprite& HealthBar::SetMaximum(int maximum)
{
    m_maximum = maximum;
    return *this;
}

BoardSprite& HealthBar::SetValue(int value)
{
    m_value = value;
    return *this;
}

BoardSprite& HealthBar::SetOffsetY(int offset)
{
    m_offsetY = offset;
    return *this;
}

BoardSprite& HealthBar::SetOffsetX(int offset)
{
    m_offsetX = offset;
    return *this;
}

BoardSprite& HealthBar::SetAlternateColours(int alternate)
{
    // Any nonzero value counts as on.
    m_alternate = alternate != 0;
    return *this;
}
