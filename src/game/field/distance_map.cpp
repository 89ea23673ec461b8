// Grid operations on a distance map; cells outside the grid are never written.
#include "game/field/distance_map.h"

// A non-positive side leaves the vector empty, so Contains rejects every cell and nothing is
// indexed; otherwise every cell starts free at 0.
DistanceMap::DistanceMap(int width, int height)
    : height(height), width(width), values(width > 0 && height > 0 ? static_cast<size_t>(width) * static_cast<size_t>(height) : 0, 0)
{
}

bool DistanceMap::CellsFree(const CellList& cells) const
{
    for (const Cell& c : cells) {
        // At is read only after Contains, so cells outside the grid count as blocked.
        if (!Contains(c) || At(c) < 0) return false;
    }
    return true;
}

void DistanceMap::BlockCells(const CellList& cells)
{
    for (const Cell& c : cells) {
        if (Contains(c)) At(c) = -1;
    }
}

void DistanceMap::FreeCells(const CellList& cells)
{
    for (const Cell& c : cells) {
        if (Contains(c)) At(c) = 0;
    }
}
