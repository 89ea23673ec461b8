// A grid of path values: -1 blocked, 0 free and unreached, n >= 1 reached n - 1 steps from the start cell.
#pragma once

#include "game/geometry/board_types.h"

#include <cstddef>
#include <vector>

struct DistanceMap {
    Cell stop;          // unused by the game's fills
    Cell start;         // where a fill starts (value 1)
    int height = 0;     // columns (y values)
    int width = 0;      // rows (x values)
    std::vector<int> values; // cell (x, y) at x * height + y
    bool diagonal = true;

    DistanceMap() = default;
    DistanceMap(int width, int height); // all free, diagonal set

    bool Contains(Cell c) const { return c.x >= 0 && c.x < width && c.y >= 0 && c.y < height; }
    int& At(Cell c) { return values[static_cast<size_t>(c.x) * height + c.y]; }
    int At(Cell c) const { return values[static_cast<size_t>(c.x) * height + c.y]; }

    // True when no cell of the list is blocked (cells outside the grid count as blocked).
    bool CellsFree(const CellList& cells) const;
    // Cells outside the grid are skipped.
    void BlockCells(const CellList& cells);
    void FreeCells(const CellList& cells);
};
