// The data of a creature's two sprites: the creature itself (facing frame, kind, offsets) and its
// health bar.
#pragma once

#include "game/sprites/board_sprite.h"

class CreatureSprite : public BoardSprite {
public:
    // Made at layer 0; the real layer and kind come from Setup.
    explicit CreatureSprite(DrawVariant variant) : BoardSprite(SpriteClass::Creature, variant, 0) {}

    BoardSprite& Setup(int layer, int kind, int offsetX, int offsetY) override;
    BoardSprite& SetVisible(bool visible) override;
    // Only the y offset includes half the frame: offset 5 with a 32-pixel frame gives 21, while
    // RawOffsetY still gives 5.
    int OffsetY() const override { return m_offsetY + m_halfFrameY; }
    int OffsetX() const override { return m_offsetX; }
    int Kind() const override { return m_kind; }
    BoardSprite& TurnToward(int x0, int x1, int y0, int y1) override;

    bool Visible() const { return m_visible; }
    int FrameCount() const { return m_frameCount; }
    int FrameSize() const { return m_frameSize; }
    int RawOffsetX() const { return m_offsetX; }
    int RawOffsetY() const { return m_offsetY; }

private:
    void TakeSheetSize();

    // These derived values are refreshed only by Setup and SetVisible, so a skin change shows up
    // on a creature once one of them runs.
    int m_frameCount = 0;
    int m_kind = 0;
    bool m_visible = true;
    int m_frameSize = 0;
    int m_halfFrameX = 0;
    int m_halfFrameY = 0;
    int m_offsetX = 0;
    int m_offsetY = 0;
};

class HealthBar : public BoardSprite {
public:
    // Built at layer 4 with no Setup override, so it keeps that layer unless SetLayer is called.
    explicit HealthBar(DrawVariant variant) : BoardSprite(SpriteClass::HealthBar, variant, 4) {}

    int Maximum() const override { return m_maximum; }
    BoardSprite& SetMaximum(int maximum) override;
    BoardSprite& SetValue(int value) override;
    BoardSprite& SetOffsetY(int offset) override;
    BoardSprite& SetOffsetX(int offset) override;
    BoardSprite& SetAlternateColours(int alternate) override;

    int Value() const { return m_value; }
    int BarOffsetX() const { return m_offsetX; }
    int BarOffsetY() const { return m_offsetY; }
    bool AlternateColours() const { return m_alternate; }

private:
    // The value is stored as given, without clamping to the maximum.
    int m_maximum = 0;
    int m_value = 0;
    int m_offsetY = 0;
    int m_offsetX = 0;
    bool m_alternate = false;
};
