// The game screen's painters.
#include "screens/game/game_painters.h"

void PaintScreenRoot(const plexa::rect&) {}

AfterPaint PaintBackdrop(const plexa::rect&, int&)
{
    return AfterPaint::Nothing;
}

AfterPaint PaintBoard(MusicFade&, const GameWorld&, const HudLayout&)
{
    return AfterPaint::Invalidate;
}

void PaintTowerBar(const plexa::rect&) {}

void PaintTowerPanel(const plexa::rect&, const GameWorld&) {}

AfterPaint PaintCreaturePanel(const plexa::rect&, const GameWorld&)
{
    return AfterPaint::Nothing;
}

void PaintModePanel(const plexa::rect&, std::u16string_view) {}

void PaintKindCaption(const plexa::rect&, int, std::u16string_view) {}

void PaintUpgradeButton(const plexa::rect&, bool, const GameWorld&) {}

void PaintSellButton(const plexa::rect&, bool, const GameWorld&) {}

void PaintKindButton(const plexa::rect&, bool, int, int) {}

void PaintMenuButton(const plexa::rect&, bool, int, int) {}

AfterPaint PaintWaveBadge(const plexa::rect&, const GameWorld&)
{
    return AfterPaint::Nothing;
}

AfterPaint PaintBanner(const plexa::rect&, int, std::u16string_view, int&)
{
    return AfterPaint::Hide;
}
