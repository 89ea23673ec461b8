// The painter hook of the board sprites.
#include "game/sprites/board_sprite.h"

namespace {

SpritePainter*& Painter()
{
    static SpritePainter* painter = nullptr;
    return painter;
}

} // namespace

void BoardSprite::Draw()
{
    if (SpritePainter* painter = Painter()) painter->Paint(*this);
}

void SetSpritePainter(SpritePainter* painter) { Painter() = painter; }

SpritePainter* CurrentSpritePainter() { return Painter(); }
