// The player's placement and selection state on the board: the 2 x 2 spot where the next tower
// would go, the kind chosen for placing, the selected tower, the inspected creature, and the
// conversion of stylus points (with a two-point drag) into the cursor cell.
#pragma once

#include "game/commands/command.h"
#include "game/creatures/creature.h"
#include "game/geometry/board_types.h"
#include "game/sprites/board_sprite.h"
#include "game/towers/tower.h"

#include <optional>
#include <vector>

class GameWorld;

class SelectionCursor {
public:
    // The cells the cursor stands on, as the cursor keys keep it: rows 1 .. rows - 1 and columns
    // 1 .. columns - 1 of the world's walk grid.
    struct Range {
        static constexpr int kFirst = 1;
        int lastRow = 0;
        int lastColumn = 0;
    };

    // Over a walk grid of the given rows and columns.
    SelectionCursor(SpriteHandle cursorSprite, int rows, int columns);
    ~SelectionCursor();
    SelectionCursor(const SelectionCursor&) = delete;
    SelectionCursor& operator=(const SelectionCursor&) = delete;

    void Enable() { m_enabled = true; }
    void Disable() { m_enabled = false; }
    bool Enabled() const { return m_enabled; }

    void SetCell(Cell cell);
    Cell GetCell() const { return m_cell; }
    PixelRect GetRect() const;
    // The sprite's placeable flag: the spot is free, the kind affordable, and the pen lies on nothing
    // beside the spot that its release would select instead of building.
    void UpdatePreview(GameWorld& world);

    void SetSelected(const TowerPtr& tower);
    void ClearSelected();
    void SetHovered(const CreaturePtr& creature) { m_inspected = creature; }
    void ClearHovered() { m_inspected.reset(); }
    void SetPlacing(bool on);
    // Nothing chosen: no selected tower, no inspected creature, not placing.
    void ClearChoice();

    // Stylus points relative to the board's origin. The cell stays in the range whatever the points:
    // a touch at the board's edge or past it shows the nearest spot, which the pen's release taps and
    // the keys go on from.
    void MoveToTouch(const std::vector<PixelPoint>& points);
    void PickDragEnd(const std::vector<PixelPoint>& points, PixelPoint point);
    // The pen has left the screen: it lies on no cell until the next touch.
    void EndTouch() { m_penCell.reset(); }

    TowerPtr SelectedTower() const { return m_selected; }
    const CreaturePtr& Inspected() const { return m_inspected; }
    bool Placing() const { return m_placing; }
    int KindToPlace() const { return m_kind; }
    int Price() const { return m_price; }
    int Damage() const { return m_damage; }
    void SetKind(int kind, int price, int damage)
    {
        m_kind = kind;
        m_price = price;
        m_damage = damage;
    }
    const SpriteHandle& Sprite() const { return m_sprite; }
    const Range& KeyRange() const { return m_range; }
    // The board tap of the pen's release: the spot the cursor shows and the cell under the pen. A
    // touch on the board's first row or column, or off the board, shows the nearest spot, beside the
    // pen's cell: that cell is tapped only when it holds what a tap selects, since a tapped cell on
    // the border would otherwise keep the spot shown from being built.
    BoardTapCommand ReleaseTap(const GameWorld& world) const;
    PixelPoint Position() const { return {m_positionX, m_positionY}; }
    PixelPoint DragOffset() const { return {m_dragOffsetX, m_dragOffsetY}; }
    bool SecondPointNearer() const { return m_secondNearer; }

private:
    void MoveSpriteToCell();
    // The pen lies on a cell beside the spot that holds a tower or a creature.
    bool PenPicksBesideSpot(const GameWorld& world) const;

    Range m_range;
    bool m_enabled = false;
    SpriteHandle m_sprite;
    Cell m_cell;
    // The cell under the pen while a touch lasts; keys and the touch's end clear it.
    std::optional<Cell> m_penCell;
    TowerPtr m_selected;
    CreaturePtr m_inspected;
    bool m_placing = false;
    int m_kind = 0;
    int m_price = 1000000;
    int m_damage = 0;
    int m_dragOffsetX = 0;
    int m_dragOffsetY = 0;
    int m_drag1X = 0;
    int m_drag1Y = 0;
    int m_drag2X = 0;
    int m_drag2Y = 0;
    int m_positionX = 0;
    int m_positionY = 0;
    bool m_secondNearer = false;
};
