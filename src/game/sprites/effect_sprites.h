// The data of the short-lived board sprites: the five shots, the range spot, the slowdown marker
// and the explosion.
#pragma once

#include "game/sprites/board_sprite.h"

// Sniper shot, slowdown shot, rocket, missile and range shell: position and heading only.
class ShotSprite : public BoardSprite {
public:
    ShotSprite(SpriteClass spriteClass, DrawVariant variant, int layer) : BoardSprite(spriteClass, variant, layer) {}
};

class RangeSpotSprite : public BoardSprite {
public:
    RangeSpotSprite(DrawVariant variant, int layer) : BoardSprite(SpriteClass::RangeSpot, variant, layer) {}

    BoardSprite& Restart() override;

    // Drawing state, stepped by the painter on every draw: the frame in half steps and the fade.
    int FadeCountdown() const { return m_fade; }
    int SpotHalfFrames() const { return m_spotHalfFrames; }
    void SetDrawState(int fade, int spotHalfFrames)
    {
        m_fade = fade;
        m_spotHalfFrames = spotHalfFrames;
    }

private:
    int m_fade = 60;
    int m_spotHalfFrames = 0;
};

class SlowdownMarkerSprite : public BoardSprite {
public:
    SlowdownMarkerSprite(DrawVariant variant, int layer) : BoardSprite(SpriteClass::SlowdownMarker, variant, layer) {}

    BoardSprite& SetOffsetY(int offset) override;
    BoardSprite& SetOffsetX(int offset) override;
    int OffsetY() const override { return m_offsetY; }
    int OffsetX() const override { return m_offsetX; }

private:
    int m_offsetX = 0;
    int m_offsetY = 0;
};

class ExplosionSprite : public BoardSprite {
public:
    ExplosionSprite(DrawVariant variant, int layer) : BoardSprite(SpriteClass::Explosion, variant, layer) {}

    BoardSprite& Restart() override;
    // One frame on; true when the strip has played (its last frame is never shown).
    bool Advance() override;
};
