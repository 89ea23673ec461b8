// Small value types shared by the board, the field and the routing: cells, cell lists, routes, points and rectangles.
#pragma once

#include <deque>
#include <memory>
#include <vector>

// A grid cell: x is the row (counted upward), y the column (counted rightward).
struct Cell {
    int x = 0;
    int y = 0;

    friend bool operator==(const Cell&, const Cell&) = default;
};

using CellList = std::vector<Cell>;

// The cells a creature still has to walk, front first; creatures share and replace whole routes.
using Route = std::deque<Cell>;
using RoutePtr = std::shared_ptr<Route>;

// A position in board units: game pixels times 128, bx along the screen's horizontal axis, by upward.
struct BoardPoint {
    int bx = 0;
    int by = 0;

    friend bool operator==(const BoardPoint&, const BoardPoint&) = default;
};

// A screen pixel, y growing upward.
struct PixelPoint {
    int x = 0;
    int y = 0;

    friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

// (x0, y0, x1, y1) in pixels, x1 and y1 exclusive: board rectangles and wall segments.
struct PixelRect {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;

    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

using PixelRectList = std::vector<PixelRect>;
