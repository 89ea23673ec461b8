// Shots, range spot, slowdown marker and explosion: what the rules set on them.
#include "game/sprites/effect_sprites.h"

#include "game/sprites/skin_metrics.h"

BoardSprite& RangeSpotSprite::Restart()
{
    m_fade = 60;
    m_spotHalfFrames = 0;
    return *this;
}

BoardSprite& SlowdownMarkerSprite::SetOffsetY(int offset)
{
    m_offsetY = offset;
    return *this;
}

BoardSprite& SlowdownMarkerSprite::SetOffsetX(int offset)
{
    m_offsetX = offset;
    return *this;
}

BoardSprite& ExplosionSprite::Restart()
{
    SetFrame(0);
    return *this;
}

bool ExplosionSprite::Advance()
{
    SetFrame(Frame() + 1);
    // A strip of fewer than two frames ends at once instead of never.
    if (Frame() + 1 >= CurrentSkinMetrics().explosionFrames) {
        SetFrame(0);
        return true;
    }
    return false;
}
