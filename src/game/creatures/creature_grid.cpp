// Registration of the living creatures under their cells.
#include "game/creatures/creature_grid.h"

#include <algorithm>

CreatureGrid::CreatureGrid(GameWorld& world, int rows, int columns)
    : m_world(world), m_rows(std::max(rows, 0)), m_columns(std::max(columns, 0))
{
    m_cells.resize(size_t(m_rows) * size_t(m_columns));
    for (GridCell& cell : m_cells) cell.mark = std::make_unique<CellMark>();
    ReserveCells(8);
}

void CreatureGrid::ReserveCells(size_t perCell)
{
    for (GridCell& cell : m_cells) cell.creatures.reserve(perCell);
    m_cellCapacity = perCell;
}

void CreatureGrid::Add(const CreaturePtr& creature, Cell cell)
{
    if (!Contains(cell)) return;
    GridCell& at = m_cells[Index(cell)];
    at.creatures.push_back(creature);
    m_all.push_back(creature);
    ++m_count;
    // No cell can hold more creatures than are alive, so every cell grows here, on a spawn, and a
    // creature walking into a crowded cell later never allocates.
    if (size_t(m_count) > m_cellCapacity) ReserveCells(size_t(m_count) + size_t(m_count) / 2 + 8);
    at.mark->OnEnter(m_world, *creature);
}

CreaturePtr CreatureGrid::Remove(const Creature& creature)
{
    CreaturePtr taken;
    if (Contains(creature.cell)) {
        auto& list = m_cells[Index(creature.cell)].creatures;
        auto it = std::find_if(list.begin(), list.end(), [&](const CreaturePtr& c) { return c.get() == &creature; });
        if (it != list.end()) {
            taken = std::move(*it);
            list.erase(it);
        }
    }
    auto it = std::find_if(m_all.begin(), m_all.end(), [&](const CreaturePtr& c) { return c.get() == &creature; });
    if (it != m_all.end()) {
        m_all.erase(it);
        --m_count;
    }
    return taken;
}

void CreatureGrid::Move(Creature& creature, Cell oldCell)
{
    if (!Contains(oldCell) || !Contains(creature.cell)) return;
    auto& from = m_cells[Index(oldCell)].creatures;
    auto it = std::find_if(from.begin(), from.end(), [&](const CreaturePtr& c) { return c.get() == &creature; });
    if (it == from.end()) return;
    m_cells[Index(creature.cell)].mark->OnEnter(m_world, creature);
    // The mark does not register or unregister creatures, so the position is still valid.
    CreaturePtr moved = std::move(*it);
    from.erase(it);
    m_cells[Index(creature.cell)].creatures.push_back(std::move(moved));
}

void CreatureGrid::StepAll()
{
    // A creature can only take itself off the list during its step (an escape).
    for (size_t i = 0; i < m_all.size();) {
        CreaturePtr creature = m_all[i];
        creature->Step(m_world, creature);
        if (i < m_all.size() && m_all[i] == creature) ++i;
    }
}

void CreatureGrid::Clear()
{
    for (GridCell& cell : m_cells) cell.creatures.clear();
    m_all.clear();
    m_count = 0;
}

void CreatureGrid::SetEntryMark(Cell cell, int routeIndex)
{
    if (Contains(cell)) m_cells[Index(cell)].mark = std::make_unique<EntryMark>(routeIndex);
}

void CreatureGrid::SetExitMark(Cell cell, int routeIndex)
{
    if (Contains(cell)) m_cells[Index(cell)].mark = std::make_unique<ExitMark>(routeIndex);
}

bool CreatureGrid::CellsEmpty(const CellList& cells) const
{
    for (const Cell& cell : cells)
        if (Contains(cell) && !m_cells[Index(cell)].creatures.empty()) return false;
    return true;
}

void CreatureGrid::CollectOnCells(const CellList& cells, std::vector<CreaturePtr>& list) const
{
    list.clear();
    for (const Cell& cell : cells) {
        if (!Contains(cell)) continue;
        const auto& at = m_cells[Index(cell)].creatures;
        list.insert(list.end(), at.begin(), at.end());
    }
}
