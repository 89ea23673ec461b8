// Gates, border band, spawn routes, exit lines and walls of the field.
#include "game/field/field_layout.h"

#include "game/geometry/board_geometry.h"
#include "game/numbers/int_math.h"
#include "game/numbers/random.h"

// The gates are centred: with width 30, m_gateX = (30 - 8) / 2 = 11, and the gate spans columns
// 11..19, nine cells with both ends counted.
FieldLayout::FieldLayout(int width, int height, int routeCount, int border)
    : m_width(width), m_height(height), m_gateX((width - kGateSpanX) / 2), m_gateY((height - kGateSpanY) / 2),
      m_routeCount(routeCount), m_border(border)
{
}

void FieldLayout::EntryGatePairs(CellList& list) const
{
    // Both ends of each gate on the grid's outer edge, two entries per route: route 0 on y = 0,
    // route 1 on x = width - 1.
    list.clear();
    list.push_back({m_gateX, 0});
    list.push_back({m_gateX + m_gateSpanX, 0});
    if (m_routeCount == 2) {
        list.push_back({m_width - 1, m_gateY});
        list.push_back({m_width - 1, m_gateY + m_gateSpanY});
    }
}

void FieldLayout::ExitGatePairs(CellList& list) const
{
    // The exit ends lie on the opposite edges, y = height - 1 and x = 0, in pairs of the form
    // PathField::BuildExitMaps reads.
    list.clear();
    list.push_back({m_gateX, m_height - 1});
    list.push_back({m_gateX + m_gateSpanX, m_height - 1});
    if (m_routeCount == 2) {
        list.push_back({0, m_gateY});
        list.push_back({0, m_gateY + m_gateSpanY});
    }
}

void FieldLayout::EntryGateCells(CellList& list, int route) const
{
    // A route other than 0 or 1 leaves the list empty.
    list.clear();
    if (route == 0) {
        for (int k = 0; k <= m_gateSpanX; ++k) list.push_back({m_gateX + k, m_border});
    } else if (route == 1) {
        for (int k = 0; k <= m_gateSpanY; ++k) list.push_back({m_width - m_border - 1, m_gateY + k});
    }
}

void FieldLayout::ExitGateCells(CellList& list, int route) const
{
    list.clear();
    if (route == 0) {
        // For route 0 there are two rows: the last row inside the band (height - border - 2) and
        // the grid's last row.
        for (int k = 0; k <= m_gateSpanX; ++k) list.push_back({m_gateX + k, m_height - m_border - 2});
        for (int k = 0; k <= m_gateSpanX; ++k) list.push_back({m_gateX + k, m_height - 1});
    } else if (route == 1) {
        for (int k = 0; k <= m_gateSpanY; ++k) list.push_back({m_border + 1, m_gateY + k});
        for (int k = 0; k <= m_gateSpanY; ++k) list.push_back({0, m_gateY + k});
    }
}

bool FieldLayout::TouchesBorder(const CellList& cells) const
{
    const int b = m_border;
    for (const Cell& c : cells) {
        // With border 2 and height 20, a cell counts when y <= 2 or y >= 17, and likewise for x
        // against the width; a negative coordinate always counts.
        if (b >= c.y || b >= c.x || m_height - b - 2 < c.y || m_width - b - 2 < c.x) return true;
    }
    return false;
}

SpawnRouteResult FieldLayout::SpawnRoute(int& routeIndex, bool flying, bool random) const
{
    const int c = GameGeometry().cellSize;
    SpawnRouteResult result;
    result.route = std::make_shared<Route>();
    // A walker's route covers only the band cells 0..border; a flyer's crosses the whole grid.
    int n = m_border + 1;

    // Draw order (part of every replay): route, spacing, gate cell when random; the gate cell alone otherwise.
    if (random) {
        // A random spawn draws the route; otherwise the caller's index is capped at the last route
        // and written back.
        routeIndex = TruncMod(NextRandom(), m_routeCount);
    } else if (routeIndex >= m_routeCount) {
        routeIndex = m_routeCount - 1;
    }

    if (routeIndex == 0) {
        result.startOffsetX = -c;
        // The creature starts one cell beyond the gate, plus a drawn spacing modulo 15 cells when
        // random.
        if (random) result.startOffsetX -= TruncMod(NextRandom(), 15 * c);
        const int row = m_gateX + TruncMod(NextRandom(), m_gateSpanX + 1);
        if (flying) n = m_height;
        for (int i = 0; i < n; ++i) result.route->push_back({row, i});
        result.farCell = {row, m_height - 1};
    } else {
        result.startOffsetY = c;
        if (random) result.startOffsetY += TruncMod(NextRandom(), 15 * c);
        const int column = m_gateY + TruncMod(NextRandom(), m_gateSpanY + 1);
        if (flying) n = m_width;
        // Route 1 walks inward from the last column: with width 30 and border 2, its cells are x =
        // 29, 28, 27.
        for (int i = 1; i <= n; ++i) result.route->push_back({m_width - i, column});
        result.farCell = {0, column};
    }
    return result;
}

void FieldLayout::ExitLine(Route& route, Cell cell, int routeIndex) const
{
    route.clear();
    if (routeIndex == 0) {
        // The cell itself is excluded, so a cell already on the last row (or on x = 0 for the
        // other route) gives an empty line.
        for (int y = cell.y + 1; y <= m_height - 1; ++y) route.push_back({cell.x, y});
    } else {
        for (int x = cell.x - 1; x >= 0; --x) route.push_back({x, cell.y});
    }
}

void FieldLayout::BuildWalls(CellList& cells, PixelRectList& rectangles) const
{
    // This uses the display cell size, not the game cell size that SpawnRoute reads.
    BuildWalls(cells, rectangles, DisplayGeometry().cellSize);
}

void FieldLayout::BuildWalls(CellList& cells, PixelRectList& rectangles, int cellSize) const
{
    const int b = m_border;
    const int W = m_width;
    const int H = m_height;
    const int gx = m_gateX;
    const int gy = m_gateY;
    const int G = cellSize;
    const bool twoRoutes = m_routeCount == 2;

    // Only the rectangles are cleared; the cells are appended to the list.
    rectangles.clear();

    // Wall cells: the corridors through the band, then the ring on its innermost cells, open at the gates.
    for (int i = 0; i < b; ++i) {
        // Corridor walls sit one cell outside each end of the gate cells gx..gx+8, in every band
        // row at both ends of the grid.
        cells.push_back({gx - 1, i});
        cells.push_back({gx + 9, i});
        cells.push_back({gx - 1, H - 1 - i});
        cells.push_back({gx + 9, H - 1 - i});
    }
    if (twoRoutes) {
        // The second route's gate spans gy..gy+7, so its corridor walls are gy - 1 and gy + 8.
        for (int i = 0; i < b; ++i) {
            cells.push_back({i, gy - 1});
            cells.push_back({i, gy + 8});
            cells.push_back({W - 1 - i, gy - 1});
            cells.push_back({W - 1 - i, gy + 8});
        }
    }
    // The ring rows y = b and y = H - b - 1 take the corners, so the column loop below runs only b
    // + 1..H - b - 2 and adds none twice.
    for (int x = b; x <= W - b - 1; ++x) {
        if (x >= gx && x <= gx + 8) continue;
        cells.push_back({x, b});
        cells.push_back({x, H - b - 1});
    }
    for (int y = b + 1; y <= H - b - 2; ++y) {
        if (twoRoutes && y >= gy && y <= gy + 7) continue;
        cells.push_back({b, y});
        cells.push_back({W - b - 1, y});
    }

    // Wall rectangles: one-pixel lines along cell edges, with small gaps so they read as dashes.
    for (int o = 0; o <= b; ++o) {
        // The first and third values scale the band index, the second and fourth the gate column;
        // with G = 20, gx = 11 and o = 0 this gives {1, 219, 19, 220}, a pixel short at each end
        // of the cell.
        rectangles.push_back({o * G + 1, gx * G - 1, (o + 1) * G - 1, gx * G});
        rectangles.push_back({o * G + 1, (gx + 9) * G, (o + 1) * G - 1, (gx + 9) * G + 1});
        rectangles.push_back({(H - o - 1) * G + 1, gx * G - 1, (H - o) * G - 1, gx * G});
        rectangles.push_back({(H - o - 1) * G + 1, (gx + 9) * G, (H - o) * G - 1, (gx + 9) * G + 1});
    }
    if (twoRoutes) {
        for (int i = 0; i <= b; ++i) {
            rectangles.push_back({gy * G - 1, i * G + 1, gy * G, (i + 1) * G - 1});
            rectangles.push_back({(gy + 8) * G, i * G + 1, (gy + 8) * G + 1, (i + 1) * G - 1});
            rectangles.push_back({gy * G - 1, (W - i - 1) * G + 1, gy * G, (W - i) * G - 1});
            rectangles.push_back({(gy + 8) * G, (W - i - 1) * G + 1, (gy + 8) * G + 1, (W - i) * G - 1});
        }
    }
    // xl and xr straddle the pixel edges just inside ring rows b and H - b - 1. Segments before
    // the gate leave their two-pixel gap at the high end, and those after it leave it at the low
    // end.
    const int xl = (b + 1) * G - 1;
    const int xr = (H - b - 1) * G;
    for (int r = b + 1; r <= gx - 1; ++r) {
        rectangles.push_back({xl, r * G, xl + 1, (r + 1) * G - 2});
        rectangles.push_back({xr, r * G, xr + 1, (r + 1) * G - 2});
    }
    for (int r = gx + 9; r <= W - b - 2; ++r) {
        rectangles.push_back({xl, r * G + 2, xl + 1, (r + 1) * G});
        rectangles.push_back({xr, r * G + 2, xr + 1, (r + 1) * G});
    }
    const int yb = (b + 1) * G - 1;
    const int yt = (W - b - 1) * G;
    auto segment = [&](int s0, int s1) {
        rectangles.push_back({s0, yb, s1, yb + 1});
        rectangles.push_back({s0, yt, s1, yt + 1});
    };
    const int last = H - b - 2;
    if (!twoRoutes) {
        // There is one segment per cell: with G = 20 and b = 2, the first runs 61..78, a middle
        // one (m = 3) runs 62..80, and the last ends at s0 + 17.
        for (int m = b; m <= last; ++m) {
            int s0 = m * G + 2;
            int s1 = s0 + G - 2;
            if (m == b) {
                s0 = (b + 1) * G + 1;
                s1 = s0 + G - 3;
            } else if (m == last) {
                s1 = s0 + G - 3;
            }
            segment(s0, s1);
        }
    } else {
        // With two routes the segments stop at gy - 2 and resume at gy + 8, leaving the gate open.
        for (int m = b; m <= gy - 2; ++m) {
            const int s0 = (m + 1) * G + (m == b ? 1 : 0);
            segment(s0, (m + 2) * G - 2);
        }
        for (int m = gy + 8; m <= last; ++m) {
            const int s0 = m * G + 2;
            segment(s0, s0 + G - (m == last ? 3 : 2));
        }
    }
}
