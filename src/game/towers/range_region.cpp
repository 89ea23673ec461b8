// Coverage of a tower's mask around its footprint.
#include "game/towers/range_region.h"

#include "game/geometry/board_geometry.h"
#include "game/sprites/tower_sprites.h"

void RangeRegion::Build(const std::vector<bool>* mask, int maskSize)
{
    m_mask = mask;
    m_maskSize = maskSize;
    const int c = GameGeometry().cellSize;
    if (display) {
        // The radius is half the mask side in game cells, times the cell size. For example, a mask
        // of 10 with 8-pixel cells gives 40. The display is sized even when the mask below is
        // rejected.
        display->SetRadius((maskSize / 2) * c);
        if (auto* range = dynamic_cast<RangeDisplay*>(display.Get())) range->SetCoverage(maskSize, c);
    }
    m_cells.clear();
    // A null, empty or too short mask leaves Cells() empty, and all later Contains calls on it
    // answer false for a null mask.
    if (!mask || maskSize <= 0 || mask->size() < size_t(maskSize) * size_t(maskSize)) return;
    // For an even side such as 6, h is 2, so the square spans from centre - 2 to centre + 3 and
    // reaches one cell further right and down.
    const int h = (maskSize - 1) / 2;
    for (int i = 0; i < maskSize; ++i) {
        for (int j = 0; j < maskSize; ++j) {
            if (!Bit(i, j)) continue;
            const Cell cell{m_centre.x - h + i, m_centre.y - h + j};
            if (cell.x >= 0 && cell.x < m_boundX && cell.y >= 0 && cell.y < m_boundY) m_cells.push_back(cell);
        }
    }
}

bool RangeRegion::Contains(Cell cell) const
{
    if (!m_mask || m_maskSize <= 0) return false;
    const int b = m_maskSize - 1;
    // Uses the same offset (b / 2 equals h) as Build, inverted. Unlike Cells(), it does not clip
    // to the board bounds.
    const int i = cell.x + b / 2 - m_centre.x;
    if (i < 0 || i > b) return false;
    const int j = cell.y + b / 2 - m_centre.y;
    return j >= 0 && j <= b && Bit(i, j);
}
