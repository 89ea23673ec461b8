// Every living creature, registered under the cell it is walking to, and the list of all of them
// in spawn order.
#pragma once

#include "game/creatures/cell_mark.h"
#include "game/creatures/creature.h"
#include "game/geometry/board_types.h"

#include <memory>
#include <vector>

class GameWorld;

class CreatureGrid {
public:
    CreatureGrid(GameWorld& world, int rows, int columns);

    // Registers the creature on the cell, then calls the cell's mark.
    void Add(const CreaturePtr& creature, Cell cell);
    // Unregisters the creature; returns the pointer its cell held (empty when not found there).
    CreaturePtr Remove(const Creature& creature);
    // Calls the mark of the creature's new cell, then moves it there from the old cell.
    void Move(Creature& creature, Cell oldCell);
    void StepAll();
    void Clear();

    void SetEntryMark(Cell cell, int routeIndex);
    void SetExitMark(Cell cell, int routeIndex);

    bool CellsEmpty(const CellList& cells) const;
    // Empties the list, then appends the creatures of each cell in list order.
    void CollectOnCells(const CellList& cells, std::vector<CreaturePtr>& list) const;

    bool Contains(Cell cell) const { return cell.x >= 0 && cell.x < m_rows && cell.y >= 0 && cell.y < m_columns; }
    const std::vector<CreaturePtr>& CreaturesAt(Cell cell) const { return m_cells[Index(cell)].creatures; }
    const CellMark& MarkAt(Cell cell) const { return *m_cells[Index(cell)].mark; }
    const std::vector<CreaturePtr>& All() const { return m_all; }
    int Count() const { return m_count; }
    int Rows() const { return m_rows; }
    int Columns() const { return m_columns; }

private:
    struct GridCell {
        std::vector<CreaturePtr> creatures;
        std::unique_ptr<CellMark> mark;
    };

    void ReserveCells(size_t perCell);
    size_t Index(Cell cell) const { return size_t(cell.x) * size_t(m_columns) + size_t(cell.y); }

    GameWorld& m_world;
    std::vector<GridCell> m_cells;
    std::vector<CreaturePtr> m_all;
    int m_rows;
    int m_columns;
    int m_count = 0;
    size_t m_cellCapacity = 0;
};
