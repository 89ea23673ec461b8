// The field's background and walls as painted into each wall layer's own image: the screen's
// back-buffer picture under the board, the tint, the status icons, the centre cross and the walls.
#pragma once

#include "game/drawing/game_sprites.h"
#include "game/sprites/wall_layer.h"

#include <array>
#include <map>
#include <memory>
#include <optional>

// Values the application supplies (its back buffer, layout items and tint).
struct FieldBackdrop {
    // Copied under the board from the board's rectangle; without one the plain colour fills it.
    std::shared_ptr<const Image> backBuffer;
    agg::rgba8 plainColour{96, 112, 80, 255};
    // Blended over the whole board; premultiplied by its alpha.
    agg::rgba8 tint = DefaultTint();
    // Screen rectangles of the game screen's layout items 11 to 14 (money, score, time, life); an
    // item the layout lacks draws no icon.
    std::array<std::optional<PixelRect>, 4> statusItems;

    // (226, 213, 182) at alpha 229, premultiplied once.
    static agg::rgba8 DefaultTint();
};

// The field picture on the screen: the display's cells from the board's origin, and one pixel more on
// the right and top, where the walls' outer edge lies.
PixelRect FieldPictureRect();

// The field colours, in one place.
namespace FieldColours {
inline const agg::rgba8 kCross{111, 95, 60, 160};
inline const agg::rgba8 kThinWall{161, 152, 126, 255};
inline const agg::rgba8 kWall{111, 95, 60, 255};
} // namespace FieldColours

class FieldPainter : public WallLayerObserver {
public:
    explicit FieldPainter(const GameSprites& sprites = GameSprites::Instance()) : m_sprites(sprites) {}

    void SetBackdrop(FieldBackdrop backdrop) { m_backdrop = std::move(backdrop); }
    const FieldBackdrop& Backdrop() const { return m_backdrop; }

    void OnBackground(WallLayer& layer) override;
    void OnWalls(WallLayer& layer) override;
    void OnDestroyed(WallLayer& layer) override;

    // The layer's image; a layer made before this painter was told about it is painted now from
    // what it holds.
    const Image& ImageOf(WallLayer& layer);
    // Copies the layer's image to the display's board origin.
    void Draw(WallLayer& layer, BaseRenderer& target);

    // Paint steps on a surface whose (0, 0) is the display's board origin (also used by tests).
    void PaintBackground(Surface& surface) const;
    static void PaintWalls(Surface& surface, const PixelRectList& walls);

private:
    Image& Entry(WallLayer& layer, bool& created);

    const GameSprites& m_sprites;
    FieldBackdrop m_backdrop;
    std::map<const WallLayer*, std::unique_ptr<Image>> m_images;
};
