// The reach of a tower: the cells its level's coverage mask covers around its footprint.
#pragma once

#include "game/geometry/board_types.h"
#include "game/sprites/board_sprite.h"

#include <vector>

class RangeRegion {
public:
    RangeRegion(Cell centre, int boundX, int boundY) : m_centre(centre), m_boundX(boundX), m_boundY(boundY) {}

    // Stores the mask (not owned) and lists the covered cells inside the bounds; sizes the display.
    void Build(const std::vector<bool>* mask, int maskSize);
    bool Contains(Cell cell) const;

    SpriteHandle display;
    const CellList& Cells() const { return m_cells; }
    Cell Centre() const { return m_centre; }
    int MaskSize() const { return m_maskSize; }

private:
    bool Bit(int i, int j) const { return (*m_mask)[size_t(i) * size_t(m_maskSize) + size_t(j)]; }

    CellList m_cells;
    Cell m_centre;
    int m_boundX;
    int m_boundY;
    const std::vector<bool>* m_mask = nullptr;
    int m_maskSize = 0;
};
