// The field of a geometry: gates, the border band, spawn routes, exit lines and the walls.
#pragma once

#include "game/geometry/board_types.h"

// What FieldLayout::SpawnRoute gives a new creature.
struct SpawnRouteResult {
    RoutePtr route;
    Cell farCell;
    int startOffsetX = 0; // pixels beyond the gate, from the centre of the route's first cell
    int startOffsetY = 0;
};

class FieldLayout {
public:
    static constexpr int kGateSpanX = 8;
    static constexpr int kGateSpanY = 7;

    FieldLayout(int width, int height, int routeCount, int border);

    int Width() const { return m_width; }   // rows (x values)
    int Height() const { return m_height; } // columns (y values)
    int GateX() const { return m_gateX; }
    int GateY() const { return m_gateY; }
    int GateSpanX() const { return m_gateSpanX; }
    int GateSpanY() const { return m_gateSpanY; }
    int RouteCount() const { return m_routeCount; }
    int Border() const { return m_border; }

    void SetRouteCount(int n) { m_routeCount = n; }

    void EntryGatePairs(CellList& list) const;
    void ExitGatePairs(CellList& list) const;
    void EntryGateCells(CellList& list, int route) const;
    void ExitGateCells(CellList& list, int route) const;

    // True when a cell lies in the border band or beyond the grid; false for an empty list.
    bool TouchesBorder(const CellList& cells) const;

    // Draws from the game's random generator (see the .cpp for the order); reads the game cell size.
    SpawnRouteResult SpawnRoute(int& routeIndex, bool flying, bool random) const;

    void ExitLine(Route& route, Cell cell, int routeIndex) const;

    // Appends the wall cells; replaces the rectangles, in pixels of the display cell size from the board's corner.
    void BuildWalls(CellList& cells, PixelRectList& rectangles) const;
    // The same with an explicit cell size for the rectangles.
    void BuildWalls(CellList& cells, PixelRectList& rectangles, int cellSize) const;

private:
    int m_width;
    int m_height;
    int m_gateX;
    int m_gateY;
    int m_gateSpanX = kGateSpanX;
    int m_gateSpanY = kGateSpanY;
    int m_routeCount;
    int m_border;
};
