// The data of the board background sprite that carries the field's walls, and the adapter through
// which the walk grid tells it about wall changes.
#pragma once

#include "game/field/wall_listener.h"
#include "game/sprites/board_sprite.h"

class WallLayer;

// Told at once when a wall layer paints its background or its walls, so that a drawing library
// can paint in the same order the rules ask (a background repaint covers the walls before it).
class WallLayerObserver {
public:
    virtual ~WallLayerObserver() = default;
    virtual void OnBackground(WallLayer& layer) = 0;
    virtual void OnWalls(WallLayer& layer) = 0;
    virtual void OnDestroyed(WallLayer& layer) = 0;
};

// The observer every wall layer tells (not owned); null tells nobody.
void SetWallLayerObserver(WallLayerObserver* observer);
WallLayerObserver* CurrentWallLayerObserver();

class WallLayer : public BoardSprite {
public:
    WallLayer(int layer, const PixelRectList* walls);
    ~WallLayer() override;

    BoardSprite& SetWalls(const PixelRectList* walls) override;
    BoardSprite& RepaintBackground() override;

    // The latest wall rectangles (not owned), and how often the background and the walls were
    // asked to be painted again; the painter repaints its image when a count changes.
    const PixelRectList* Walls() const { return m_walls; }
    int BackgroundVersion() const { return m_backgroundVersion; }
    int WallsVersion() const { return m_wallsVersion; }

private:
    const PixelRectList* m_walls;
    int m_backgroundVersion = 0;
    int m_wallsVersion = 0;
};

// The walk grid's listener over the world's wall layer sprite.
class WallLayerListener : public WallListener {
public:
    explicit WallLayerListener(SpriteHandle layer) : m_layer(std::move(layer)) {}

    void AddToScene() override;
    void RemoveFromScene() override;
    void RepaintBackground() override;
    void SetWalls(const PixelRectList& rectangles) override;

    const SpriteHandle& Layer() const { return m_layer; }

private:
    SpriteHandle m_layer;
};
