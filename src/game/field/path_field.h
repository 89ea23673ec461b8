// The world's walk grid, its exit maps (one per route) and the wall cells blocked in it.
#pragma once

#include "game/field/distance_map.h"
#include "game/field/wall_listener.h"
#include "game/geometry/board_types.h"

#include <memory>
#include <vector>

class PathField {
public:
    PathField(int width, int height);
    ~PathField();

    PathField(const PathField&) = delete;
    PathField& operator=(const PathField&) = delete;

    // Releases the previous listener, keeps this one and adds it to the scene.
    void SetListener(std::shared_ptr<WallListener> listener);
    const std::shared_ptr<WallListener>& Listener() const { return m_listener; }

    void Reset();
    void BuildExitMaps(const CellList& exitGatePairs);
    void RecomputeExitMaps();
    void SetWallCells(const CellList& cells, const PixelRectList& rectangles);

    // Throws std::out_of_range for a route without a map.
    const DistanceMap& ExitMap(int index) const;
    int ExitMapCount() const { return static_cast<int>(m_exitMaps.size()); }

    const DistanceMap& WalkGrid() const { return m_walkGrid; }
    const CellList& WallCells() const { return m_wallCells; }
    int Width() const { return m_walkGrid.width; }
    int Height() const { return m_walkGrid.height; }

    bool CellsFree(const CellList& cells) const { return m_walkGrid.CellsFree(cells); }
    void BlockCells(const CellList& cells) { m_walkGrid.BlockCells(cells); }
    void FreeCells(const CellList& cells) { m_walkGrid.FreeCells(cells); }

    // Appends the cell and then its orthogonal neighbours inside the grid.
    void AddCellAndNeighbours(Cell cell, CellList& list) const;

private:
    std::shared_ptr<WallListener> m_listener;
    DistanceMap m_walkGrid;
    std::vector<DistanceMap> m_exitMaps;
    CellList m_wallCells;
};
