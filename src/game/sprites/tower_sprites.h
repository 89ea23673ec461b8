// The data of a tower's sprites: its turret (or static tower picture), the progress bar shown
// during an upgrade or sale, and the range display of the selected tower.
#pragma once

#include "game/sprites/board_sprite.h"

// One class for the four tower pictures; the sprite class tells the painter which.
class TowerSprite : public BoardSprite {
public:
    // sheet: the index of the rotating tower sheet (kinds 0-3); the others have one picture set.
    TowerSprite(SpriteClass spriteClass, DrawVariant variant, int layer, int sheet);

    BoardSprite& SetCaged(bool caged) override;
    BoardSprite& SetReach(int reach) override;
    BoardSprite& SetLevel(int level) override;

    int Sheet() const { return m_sheet; }
    int FrameCount() const { return m_frameCount; }
    bool Caged() const { return m_caged; }
    int Reach() const { return m_reach; }
    int Level() const { return m_level; }

private:
    int m_frameCount;
    int m_sheet;
    bool m_caged = false;
    int m_reach = 1;
    int m_level = 0;
};

class ProgressBar : public BoardSprite {
public:
    explicit ProgressBar(DrawVariant variant) : BoardSprite(SpriteClass::ProgressBar, variant, 9) {}

    int ProgressMaximum() const override { return m_maximum; }
    BoardSprite& SetProgressMaximum(int maximum) override;
    BoardSprite& SetProgress(int value) override;
    int Progress() const { return m_value; }

private:
    int m_maximum = 1;
    int m_value = 1;
};

class RangeDisplay : public BoardSprite {
public:
    RangeDisplay() : BoardSprite(SpriteClass::RangeDisplay, DrawVariant::Plain, 1) {}

    int Radius() const override { return m_radius; }
    BoardSprite& SetRadius(int radius) override;
    // The mask side and game cell size the radius came from, for drawing outside the plain view.
    void SetCoverage(int maskSize, int cellSize);
    int MaskSize() const { return m_maskSize; }
    int CellSize() const { return m_cellSize; }

private:
    int m_radius = 30;
    int m_maskSize = 0;
    int m_cellSize = 0;
};

class PlacementCursor : public BoardSprite {
public:
    PlacementCursor() : BoardSprite(SpriteClass::PlacementCursor, DrawVariant::Plain, 1) {}

    int Radius() const override { return m_radius; }
    BoardSprite& SetRadius(int radius) override;
    BoardSprite& SetPlaceable(bool placeable) override;
    BoardSprite& SetTouchHeld(bool held) override;
    bool Placeable() const { return m_placeable; }
    bool TouchHeld() const { return m_touchHeld; }

private:
    int m_radius = 30;
    bool m_touchHeld = true;
    bool m_placeable = false;
};
