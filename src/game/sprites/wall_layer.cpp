// The wall layer's data and its walk-grid adapter.
#include "game/sprites/wall_layer.h"

#include "game/sprites/scene_list.h"

namespace {

// A function-local static gives one observer slot for every wall layer. It starts null, so nothing
// is told until SetWallLayerObserver installs one.
WallLayerObserver*& Observer()
{
    static WallLayerObserver* observer = nullptr;
    return observer;
}

} // namespace

void SetWallLayerObserver(WallLayerObserver* observer) { Observer() = observer; }

WallLayerObserver* CurrentWallLayerObserver() { return Observer(); }

WallLayer::WallLayer(int layer, const PixelRectList* walls)
    : BoardSprite(SpriteClass::WallLayer, DrawVariant::Plain, layer), m_walls(walls)
{
    // Calling this from the constructor starts the background count at 1 and lets an installed
    // observer paint the new layer's background at once.
    RepaintBackground();
}

WallLayer::~WallLayer()
{
    if (WallLayerObserver* observer = Observer()) observer->OnDestroyed(*this);
}

BoardSprite& WallLayer::SetWalls(const PixelRectList* walls)
{
    m_walls = walls;
    // The count is raised before the observer is told, so OnWalls already sees the new count.
    ++m_wallsVersion;
    if (WallLayerObserver* observer = Observer()) observer->OnWalls(*this);
    return *this;
}

BoardSprite& WallLayer::RepaintBackground()
{
    ++m_backgroundVersion;
    if (WallLayerObserver* observer = Observer()) observer->OnBackground(*this);
    return *this;
}

void WallLayerListener::AddToScene() { ::AddToScene(m_layer); }

void WallLayerListener::RemoveFromScene() { ::RemoveFromScene(m_layer); }

void WallLayerListener::RepaintBackground() { m_layer->RepaintBackground(); }

// Only the address of the caller's list is passed on, not a copy, so that list must stay alive
// while the layer reads Walls().
void WallLayerListener::SetWalls(const PixelRectList& rectangles) { m_layer->SetWalls(&rectangles); }
