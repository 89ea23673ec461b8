// The sprite blits and digit drawing that always target the framework's screen surface, whatever
// surface is current for the framework's own drawing.
#include "graphics/digit_font.h"
#include "graphics/svg/svg_image.h"
#include "plexa/device.h"

namespace {

// The screen's renderer, or null before the first size change gives it pixels.
BaseRenderer* ScreenRenderer()
{
    std::shared_ptr<plexa::dib_surface> screen = plexa::screen_surface();
    if (!screen || !screen->pixels()) return nullptr;
    return &screen->base();
}

} // namespace

void DrawSprite(const Image& image, SpriteRect r, double x, double y)
{
    if (BaseRenderer* screen = ScreenRenderer()) DrawSprite(*screen, image, r, x, y);
}

void DrawSpriteBlend(const Image& image, SpriteRect r, double x, double y, int alpha)
{
    if (BaseRenderer* screen = ScreenRenderer()) DrawSpriteBlend(*screen, image, r, x, y, alpha);
}

void DigitFont::DrawRight(int x, int y, int value) const
{
    if (BaseRenderer* screen = ScreenRenderer()) DrawRight(*screen, x, y, value);
}

void DigitFont::DrawPadded(int x, int y, int value, int zeros) const
{
    if (BaseRenderer* screen = ScreenRenderer()) DrawPadded(*screen, x, y, value, zeros);
}
