// The towers on the field and their cells.
#include "game/towers/tower_grid.h"

#include <algorithm>

// Keeps which tower stands on each cell and all towers in the order placed. Cells are a
// rows-by-columns array indexed x * columns + y, with negative sizes clamped to zero. Both the
// cells and the list hold shared owners, so a tower lives while either holds it. UpdateAll walks
// the list each tick, and cage marks reach towers through their cells.
TowerGrid::TowerGrid(int rows, int columns) : m_rows(std::max(rows, 0)), m_columns(std::max(columns, 0))
{
    m_cells.resize(size_t(m_rows) * size_t(m_columns));
}

void TowerGrid::Place(const TowerPtr& tower)
{
    // Footprint cells outside the grid are skipped.
    for (const Cell& cell : tower->footprint)
        if (Contains(cell)) m_cells[Index(cell)] = tower;
    m_towers.push_back(tower);
}

TowerPtr TowerGrid::Find(const CellList& cells) const
{
    for (const Cell& cell : cells)
        if (Contains(cell) && m_cells[Index(cell)]) return m_cells[Index(cell)];
    return nullptr;
}

void TowerGrid::Remove(const Tower& tower)
{
    for (const Cell& cell : tower.footprint)
        if (Contains(cell)) m_cells[Index(cell)].reset();
    // Matched by address, so only this exact tower leaves the list.
    auto it = std::find_if(m_towers.begin(), m_towers.end(), [&](const TowerPtr& t) { return t.get() == &tower; });
    if (it != m_towers.end()) m_towers.erase(it);
}

void TowerGrid::UpdateAll(GameWorld& world)
{
    // Only a tower whose sale finishes takes itself off the list during its own step.
    for (size_t i = 0; i < m_towers.size();) {
        TowerPtr tower = m_towers[i];
        tower->UpdateState(world);
        // When a finished sale removed the tower, the next tower has moved into slot i, so i stays
        // put.
        if (i < m_towers.size() && m_towers[i] == tower) ++i;
    }
}

void TowerGrid::Clear()
{
    std::vector<TowerPtr> towers;
    // The list is emptied first, so it is already empty when towers are destroyed by the clear
    // below.
    towers.swap(m_towers);
    for (TowerPtr& cell : m_cells) cell.reset();
    towers.clear();
}

void TowerGrid::NeighbourCells(Cell cell, CellList& list) const
{
    list.clear();
    // Orthogonal neighbours come before diagonal ones.
    static constexpr int kSteps[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (const auto& step : kSteps) {
        const Cell next{cell.x + step[0], cell.y + step[1]};
        if (Contains(next)) list.push_back(next);
    }
}

void TowerGrid::AddCageMarks(const CellList& cells)
{
    for (const Cell& cell : cells)
        if (Contains(cell) && m_cells[Index(cell)]) m_cells[Index(cell)]->AddCageMark();
}

void TowerGrid::RemoveCageMarks(const CellList& cells)
{
    for (const Cell& cell : cells)
        if (Contains(cell) && m_cells[Index(cell)]) m_cells[Index(cell)]->RemoveCageMark();
}

void TowerGrid::CollectTowerRecords(std::vector<TowerRecord>& records) const
{
    for (const TowerPtr& tower : m_towers) records.push_back({tower->cell.x, tower->cell.y, tower->Kind(), tower->level});
}
