// The towers on the field: which tower stands on each cell, and all of them in the order placed.
#pragma once

#include "game/towers/tower.h"

#include <vector>

struct TowerRecord {
    int cellX = 0;
    int cellY = 0;
    int kind = 0;
    int level = 0;

    bool operator==(const TowerRecord&) const = default;
};

class TowerGrid {
public:
    TowerGrid(int rows, int columns);

    void Place(const TowerPtr& tower);
    // The tower on the first listed cell that holds one; cells outside the grid are skipped.
    TowerPtr Find(const CellList& cells) const;
    void Remove(const Tower& tower);
    void UpdateAll(GameWorld& world);
    void Clear();
    // Empties the list, then appends the neighbours of the cell inside the grid.
    void NeighbourCells(Cell cell, CellList& list) const;
    void AddCageMarks(const CellList& cells);
    void RemoveCageMarks(const CellList& cells);
    void CollectTowerRecords(std::vector<TowerRecord>& records) const;

    bool Contains(Cell cell) const { return cell.x >= 0 && cell.x < m_rows && cell.y >= 0 && cell.y < m_columns; }
    const TowerPtr& At(Cell cell) const { return m_cells[Index(cell)]; }
    const std::vector<TowerPtr>& Towers() const { return m_towers; }
    int Rows() const { return m_rows; }
    int Columns() const { return m_columns; }

private:
    size_t Index(Cell cell) const { return size_t(cell.x) * size_t(m_columns) + size_t(cell.y); }

    std::vector<TowerPtr> m_cells;
    std::vector<TowerPtr> m_towers;
    int m_rows;
    int m_columns;
};
