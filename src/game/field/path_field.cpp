// The walk grid with its walls and tower footprints, and the exit maps refilled after every change of the field.
#include "game/field/path_field.h"

#include "game/field/wave_router.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

PathField::PathField(int width, int height) : m_walkGrid(width, height) {}

PathField::~PathField()
{
    // Takes the held listener out of the scene that SetListener added it to.
    if (m_listener) m_listener->RemoveFromScene();
}

void PathField::SetListener(std::shared_ptr<WallListener> listener)
{
    m_listener = std::move(listener);
    if (m_listener) m_listener->AddToScene();
}

void PathField::Reset()
{
    // A fresh grid of the same size frees every wall and footprint, and the exit maps are dropped,
    // so BuildExitMaps must run again before ExitMap succeeds.
    m_walkGrid = DistanceMap(m_walkGrid.width, m_walkGrid.height);
    m_exitMaps.clear();
    m_wallCells.clear();
    if (m_listener) m_listener->RepaintBackground();
}

void PathField::BuildExitMaps(const CellList& exitGatePairs)
{
    m_exitMaps.clear();
    // The pairs are read two at a time, and an odd last entry is ignored. Each map starts at the
    // gate's midpoint, rounded down: ends (11, 29) and (19, 29) give (15, 29).
    for (size_t i = 0; i + 1 < exitGatePairs.size(); i += 2) {
        const Cell a = exitGatePairs[i];
        const Cell b = exitGatePairs[i + 1];
        DistanceMap map(m_walkGrid.width, m_walkGrid.height);
        const int minX = std::min(a.x, b.x);
        const int minY = std::min(a.y, b.y);
        map.start = {minX + (std::max(a.x, b.x) - minX) / 2, minY + (std::max(a.y, b.y) - minY) / 2};
        m_exitMaps.push_back(std::move(map));
    }
}

void PathField::RecomputeExitMaps()
{
    for (DistanceMap& map : m_exitMaps) {
        // Each refill copies the walk grid, so cells blocked there are -1 in every map; the start
        // set by BuildExitMaps is kept.
        map.values = m_walkGrid.values;
        WaveRouter::RunFull(map, true, true);
    }
}

void PathField::SetWallCells(const CellList& cells, const PixelRectList& rectangles)
{
    // The earlier walls are freed before the new ones are blocked, so a replaced wall leaves no
    // blocked cell behind.
    m_walkGrid.FreeCells(m_wallCells);
    m_wallCells = cells;
    m_walkGrid.BlockCells(m_wallCells);
    if (m_listener) m_listener->SetWalls(rectangles);
}

const DistanceMap& PathField::ExitMap(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_exitMaps.size()) {
        throw std::out_of_range("exit map index");
    }
    return m_exitMaps[static_cast<size_t>(index)];
}

void PathField::AddCellAndNeighbours(Cell cell, CellList& list) const
{
    // The cell itself is appended without a bounds check; the neighbours follow in the order y +
    // 1, y - 1, x + 1, x - 1.
    list.push_back(cell);
    if (cell.y + 1 < m_walkGrid.height) list.push_back({cell.x, cell.y + 1});
    if (cell.y - 1 >= 0) list.push_back({cell.x, cell.y - 1});
    if (cell.x + 1 < m_walkGrid.width) list.push_back({cell.x + 1, cell.y});
    if (cell.x - 1 >= 0) list.push_back({cell.x - 1, cell.y});
}
