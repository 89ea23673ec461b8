// The wall layer's data and its walk-grid adapter.
#include "game/wall_layer.h"

#include "game/scene_list.h"

// Holds the wall rectangles and two version counters that rise when walls or background change;
// WallLayerListener forwards scene and repaint calls to the layer it wraps.
WallLayer::WallLayer(int layer, const PixelRectList* walls)
    : BoardSprite(SpriteClass::WallLayer, DrawVariant::Plain, layer), m_walls(walls)
{
    RepaintBackground();
}

BoardSprite& WallLayer::SetWalls(const PixelRectList* walls)
{
    m_walls = walls;
    ++m_wallsVersion;
    return *this;
}

BoardSprite& WallLayer::RepaintBackground()
{
    ++m_backgroundVersion;
    return *this;
}

void WallLayerListener::AddToScene() { ::AddToScene(m_layer); }

void WallLayerListener::RemoveFromScene() { ::RemoveFromScene(m_layer); }

void WallLayerListener::RepaintBackground() { m_layer->RepaintBackground(); }

// Stores the caller's list by address, so that list must outlive its use by the layer.
void WallLayerListener::SetWalls(const PixelRectList& rectangles) { m_layer->SetWalls(&rectangles); }
