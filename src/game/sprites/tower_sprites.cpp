// Tower pictures, progress bar, range display and placement cursor: what the rules set on them.
#include "game/sprites/tower_sprites.h"

#include "game/sprites/skin_metrics.h"

// Reads the installed skin record once and keeps the count in m_frameCount, so a record installed
// after this sprite exists does not change its frame count.
TowerSprite::TowerSprite(SpriteClass spriteClass, DrawVariant variant, int layer, int sheet)
    : BoardSprite(spriteClass, variant, layer), m_sheet(sheet)
{
    const SkinMetrics& skin = CurrentSkinMetrics();
    switch (spriteClass) {
    case SpriteClass::AirTower: m_frameCount = skin.airTowerFrames; break;
    case SpriteClass::EarthquakeTower: m_frameCount = skin.earthquakeImages; break;
    case SpriteClass::Radar: m_frameCount = skin.radarFrames; break;
    // Every class other than the air, earthquake and radar towers takes the rotating tower count;
    // for those, m_sheet picks which rotating sheet is drawn.
    default: m_frameCount = skin.rotatingTowerFrames; break;
    }
}

// Each setter returns the sprite so that calls can be chained on one object.
BoardSprite& TowerSprite::SetCaged(bool caged)
{
    m_caged = caged;
    return *this;
}

BoardSprite& TowerSprite::SetReach(int reach)
{
    m_reach = reach;
    return *this;
}

BoardSprite& TowerSprite::SetLevel(int level)
{
    m_level = level;
    return *this;
}

BoardSprite& ProgressBar::SetProgressMaximum(int maximum)
{
    m_maximum = maximum;
    return *this;
}

BoardSprite& ProgressBar::SetProgress(int value)
{
    m_value = value;
    return *this;
}

BoardSprite& RangeDisplay::SetRadius(int radius)
{
    m_radius = radius;
    return *this;
}

// Not part of the BoardSprite interface, so callers reach it only through a RangeDisplay, as
// RangeRegion::Build does with a dynamic_cast.
void RangeDisplay::SetCoverage(int maskSize, int cellSize)
{
    m_maskSize = maskSize;
    m_cellSize = cellSize;
}

BoardSprite& PlacementCursor::SetRadius(int radius)
{
    m_radius = radius;
    return *this;
}

BoardSprite& PlacementCursor::SetPlaceable(bool placeable)
{
    m_placeable = placeable;
    return *this;
}

BoardSprite& PlacementCursor::SetTouchHeld(bool held)
{
    m_touchHeld = held;
    return *this;
}
