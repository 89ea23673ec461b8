// The placement and selection state and the stylus-to-cell conversion with the two-point drag.
#include "game/world/selection_cursor.h"

#include "game/geometry/board_geometry.h"
#include "game/numbers/int_math.h"
#include "game/sprites/scene_list.h"
#include "game/towers/tower_placement.h"
#include "game/world/game_world.h"

#include <algorithm>

namespace {

// The cell is one of the four the spot at the corner covers.
bool InSpot(Cell corner, Cell cell)
{
    // A spot with corner (3, 4) covers x 3 to 4 and y 4 to 5.
    return cell.x >= corner.x && cell.x <= corner.x + 1 && cell.y >= corner.y && cell.y <= corner.y + 1;
}

} // namespace

// A walk grid of 12 rows gives key rows 1 to 11.
SelectionCursor::SelectionCursor(SpriteHandle cursorSprite, int rows, int columns)
    : m_range{rows - 1, columns - 1}, m_sprite(std::move(cursorSprite))
{
    // The sprite is parked far off the board until placing starts.
    m_sprite->SetPosition(-65000, -65000);
}

SelectionCursor::~SelectionCursor()
{
    RemoveFromScene(m_sprite);
    m_inspected.reset();
    m_selected.reset();
}

void SelectionCursor::MoveSpriteToCell()
{
    // The sprite stands at the spot's far cell (x + 1, y + 1), whereas GetRect starts at the
    // corner cell.
    const PixelPoint corner = CellToPixel({m_cell.x + 1, m_cell.y + 1});
    m_sprite->SetPosition(corner.x, corner.y);
}

void SelectionCursor::SetCell(Cell cell)
{
    m_cell = cell;
    // A key move drops the pen cell, so neither PenPicksBesideSpot nor ReleaseTap sees an earlier
    // touch.
    m_penCell.reset();
    MoveSpriteToCell();
}

PixelRect SelectionCursor::GetRect() const
{
    const PixelPoint corner = CellToPixel(m_cell);
    const int c = DisplayGeometry().cellSize;
    return {corner.x, corner.y, corner.x + 2 * c, corner.y + 2 * c};
}

void SelectionCursor::UpdatePreview(GameWorld& world)
{
    // The money must be at least the price. The default price of 1000000 keeps the preview
    // unplaceable until SetKind is called.
    m_sprite->SetPlaceable(CanPlaceTower(world, m_cell) && WrapSub(world.Money(), m_price) >= 0 &&
                           !PenPicksBesideSpot(world));
}

void SelectionCursor::SetSelected(const TowerPtr& tower)
{
    // Selecting the same tower again would otherwise add its range display to the scene a second
    // time.
    if (tower == m_selected) return;
    m_selected = tower;
    if (m_selected) AddToScene(m_selected->range.display);
}

void SelectionCursor::ClearSelected()
{
    if (m_selected) RemoveFromScene(m_selected->range.display);
    m_selected.reset();
}

void SelectionCursor::SetPlacing(bool on)
{
    // The sprite is removed first and re-added only when placing, so it is never on the scene
    // twice. Placing also drops the selection and the inspected creature.
    RemoveFromScene(m_sprite);
    m_placing = on;
    if (on) {
        AddToScene(m_sprite);
        ClearSelected();
        ClearHovered();
    }
    MoveSpriteToCell();
}

void SelectionCursor::ClearChoice()
{
    ClearSelected();
    ClearHovered();
    SetPlacing(false);
}

void SelectionCursor::MoveToTouch(const std::vector<PixelPoint>& points)
{
    if (points.empty()) return;
    const BoardGeometry& display = DisplayGeometry();
    int a = WrapAdd(points[0].x, display.originX);
    int b = WrapAdd(points[0].y, display.originY);
    // With two points, the drag offset is half the vector from the first point to the second.
    // Points (100, 50) and (140, 70) give the offset (20, 10) and the position (120, 60). Later
    // one-point moves add the offset when the second point was nearer and subtract it otherwise.
    if (points.size() >= 2) {
        m_secondNearer = true;
        m_drag1X = a;
        m_drag1Y = b;
        m_drag2X = WrapAdd(points[1].x, display.originX);
        m_drag2Y = WrapAdd(points[1].y, display.originY);
        m_dragOffsetX = TruncDiv(WrapSub(m_drag2X, m_drag1X), 2);
        m_dragOffsetY = TruncDiv(WrapSub(m_drag2Y, m_drag1Y), 2);
    }
    if (m_secondNearer) {
        a = WrapAdd(a, m_dragOffsetX);
        b = WrapAdd(b, m_dragOffsetY);
    } else {
        a = WrapSub(a, m_dragOffsetX);
        b = WrapSub(b, m_dragOffsetY);
    }
    m_positionX = a;
    m_positionY = b;
    // A quarter of the rows, in pixels: the finger hides the spot it touches.
    const int q = display.cellsDown / 4;
    const Cell touched = PixelToCell(WrapSub(a, q), WrapSub(b, q));
    // The max keeps the upper bound at 1 or more, since std::clamp needs its low bound not above
    // its high one.
    m_cell = {std::clamp(touched.x, Range::kFirst, std::max(Range::kFirst, m_range.lastRow)),
              std::clamp(touched.y, Range::kFirst, std::max(Range::kFirst, m_range.lastColumn))};
    // The pen cell is neither shifted nor clamped, so it may lie outside the spot or off the grid.
    m_penCell = PixelToCell(a, b);
    if (m_placing) MoveSpriteToCell();
}

bool SelectionCursor::PenPicksBesideSpot(const GameWorld& world) const
{
    if (!m_penCell || InSpot(m_cell, *m_penCell)) return false;
    // A tap reads a tapped cell only inside the walk grid.
    if (!world.Field().WalkGrid().Contains(*m_penCell)) return false;
    const CellList pen{*m_penCell};
    // The pen cell is tested as a one-cell list against the towers and creatures.
    return world.Towers().Find(pen) || !world.Creatures().CellsEmpty(pen);
}

BoardTapCommand SelectionCursor::ReleaseTap(const GameWorld& world) const
{
    // Otherwise the tap carries -1, -1 in place of a pen cell.
    if (m_penCell && (InSpot(m_cell, *m_penCell) || PenPicksBesideSpot(world)))
        return {m_cell.x, m_cell.y, m_penCell->x, m_penCell->y};
    return {m_cell.x, m_cell.y, -1, -1};
}

void SelectionCursor::PickDragEnd(const std::vector<PixelPoint>& points, PixelPoint point)
{
    // When one point remains, the drag end nearer to it is chosen, and a tie counts as the first
    // point. The squared distances are taken in 64 bits so that they cannot overflow. When all
    // points are lifted, the offset is cleared so that the next touch starts unshifted.
    if (points.size() == 1) {
        const BoardGeometry& display = DisplayGeometry();
        const int64_t px = int64_t(point.x) + display.originX;
        const int64_t py = int64_t(point.y) + display.originY;
        const int64_t d2 = (px - m_drag2X) * (px - m_drag2X) + (py - m_drag2Y) * (py - m_drag2Y);
        const int64_t d1 = (px - m_drag1X) * (px - m_drag1X) + (py - m_drag1Y) * (py - m_drag1Y);
        m_secondNearer = d2 < d1;
    } else if (points.empty()) {
        m_dragOffsetX = 0;
        m_dragOffsetY = 0;
    }
}
