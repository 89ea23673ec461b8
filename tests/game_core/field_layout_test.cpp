// Gates, the border band, spawn routes, exit lines and walls of the two field sizes the game uses most.
#include "game/field/field_layout.h"
#include "game/geometry/board_geometry.h"
#include "game/numbers/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

namespace {

// Collects the cells as (x, y) pairs so tests can count distinct cells and look cells up;
// duplicates collapse.
std::set<std::pair<int, int>> AsSet(const CellList& cells)
{
    std::set<std::pair<int, int>> s;
    for (const Cell& c : cells) s.insert({c.x, c.y});
    return s;
}

TEST(FieldLayout, GatesOfBothFieldSizes)
{
    // Each expected gate fits (side - 8) / 2 on its axis, for example (26 - 8) / 2 = 9 and (22 -
    // 8) / 2 = 7. Route 0's gate spans 9 cells along x, and route 1's spans 8 along y.
    const struct {
        int width, height, border, gateX, gateY;
    } cases[] = {
        {26, 22, 0, 9, 7},   // rows 9-17, columns 7-14
        {32, 28, 3, 12, 10}, // rows 12-20, columns 10-17
        {22, 26, 0, 7, 9},   // a landscape field
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        FieldLayout f(c.width, c.height, 2, c.border);
        EXPECT_EQ(f.GateX(), c.gateX);
        EXPECT_EQ(f.GateY(), c.gateY);

        // Pairs are the two end cells of each gate. Entry gates lie on column 0 for route 0 and on
        // row width - 1 for route 1. Exit gates lie on column height - 1 and on row 0. Each call
        // replaces the list, and with one route only route 0's pair comes back.
        CellList pairs;
        f.EntryGatePairs(pairs);
        EXPECT_EQ(pairs, (CellList{{c.gateX, 0}, {c.gateX + 8, 0}, {c.width - 1, c.gateY}, {c.width - 1, c.gateY + 7}}));
        f.ExitGatePairs(pairs);
        EXPECT_EQ(pairs, (CellList{{c.gateX, c.height - 1}, {c.gateX + 8, c.height - 1}, {0, c.gateY}, {0, c.gateY + 7}}));

        f.SetRouteCount(1);
        f.EntryGatePairs(pairs);
        EXPECT_EQ(pairs.size(), 2u);
        f.ExitGatePairs(pairs);
        EXPECT_EQ(pairs, (CellList{{c.gateX, c.height - 1}, {c.gateX + 8, c.height - 1}}));
    }
}

TEST(FieldLayout, GateCells)
{
    FieldLayout f(32, 28, 2, 3);
    // The stray cell shows that each call replaces the list. Route-0 entry cells are rows 12..20
    // on column b = 3. Route-1 entry cells are columns 10..17 on row 32 - 3 - 1 = 28.
    CellList cells = {{99, 99}};
    f.EntryGateCells(cells, 0);
    ASSERT_EQ(cells.size(), 9u);
    EXPECT_EQ(cells.front(), (Cell{12, 3}));
    EXPECT_EQ(cells.back(), (Cell{20, 3}));

    f.EntryGateCells(cells, 1);
    ASSERT_EQ(cells.size(), 8u);
    EXPECT_EQ(cells.front(), (Cell{28, 10}));
    EXPECT_EQ(cells.back(), (Cell{28, 17}));

    // Exit cells come as two lines per gate. Route 0 uses column 23, the last interior one, then
    // the outer column 27. Route 1 uses row 4, the first interior one, then the outer row 0.
    f.ExitGateCells(cells, 0);
    ASSERT_EQ(cells.size(), 18u);
    EXPECT_EQ(cells[0], (Cell{12, 23}));
    EXPECT_EQ(cells[8], (Cell{20, 23}));
    EXPECT_EQ(cells[9], (Cell{12, 27}));
    EXPECT_EQ(cells[17], (Cell{20, 27}));

    f.ExitGateCells(cells, 1);
    ASSERT_EQ(cells.size(), 16u);
    EXPECT_EQ(cells[0], (Cell{4, 10}));
    EXPECT_EQ(cells[8], (Cell{0, 10}));
    EXPECT_EQ(cells[15], (Cell{0, 17}));

    // A route number other than 0 or 1 yields an empty list rather than an error.
    f.EntryGateCells(cells, 2);
    EXPECT_TRUE(cells.empty());
    f.ExitGateCells(cells, -1);
    EXPECT_TRUE(cells.empty());

    // With border 0 the route-0 entry cells are the gate rows of column 0.
    FieldLayout small(26, 22, 1, 0);
    small.EntryGateCells(cells, 0);
    EXPECT_EQ(cells.front(), (Cell{9, 0}));
    EXPECT_EQ(cells.back(), (Cell{17, 0}));
}

TEST(FieldLayout, TouchesBorder)
{
    // A footprint is the 2x2 block whose lowest corner is (x, y). With b = 3 the band is rows 0..3
    // and 28..31 and columns 0..3 and 24..27. A list touches the border once any cell falls there
    // or off the grid.
    FieldLayout f(32, 28, 1, 3); // interior rows 4..27, columns 4..23
    auto footprint = [](int x, int y) { return CellList{{x, y}, {x + 1, y}, {x, y + 1}, {x + 1, y + 1}}; };
    const struct {
        const char* name;
        CellList cells;
        bool touches;
    } cases[] = {
        {"empty list", {}, false},
        {"touching column b", footprint(10, 3), true},
        {"touching column b + 1", footprint(10, 4), false},
        {"reaching row W - b - 2", footprint(26, 10), false},
        {"reaching row W - b - 1", footprint(27, 10), true},
        {"last interior column", footprint(10, 22), false},
        {"column H - b - 1", footprint(10, 23), true},
        {"row b", footprint(3, 10), true},
        {"beyond the grid", {{40, 10}}, true},
        {"negative", {{-1, 10}}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(f.TouchesBorder(c.cells), c.touches) << c.name;
}

class SpawnRouteTest : public ::testing::Test {
protected:
    // The expected start offsets are one 10-pixel cell, so every test gets these rectangles set up
    // first and reset afterwards.
    void SetUp() override
    {
        ResetBoardGeometry();
        SetupDisplayGeometry({0, 26, 240, 338});
        SetupGameGeometry({0, 26, 240, 338}); // cells of 10
    }
    void TearDown() override { ResetBoardGeometry(); }
};

TEST_F(SpawnRouteTest, GroundRouteZeroWithoutRandomDrawsOnce)
{
    FieldLayout f(26, 22, 1, 0);
    SeedRandom(0); // next numbers: 38, 7719, 21238
    int route = 1;  // lowered to the last route there is
    // With only one route, route 1 is out of range and comes back as 0. With randomness off, the
    // single draw picks the gate row, 9 + 38 % 9 = 11. The route is b + 1 = 1 cell long, and its
    // far cell is on the last column, 21.
    const SpawnRouteResult r = f.SpawnRoute(route, false, false);
    EXPECT_EQ(route, 0);
    const int row = 9 + 38 % 9;
    EXPECT_EQ(*r.route, (Route{{row, 0}}));
    EXPECT_EQ(r.farCell, (Cell{row, 21}));
    EXPECT_EQ(r.startOffsetX, -10);
    EXPECT_EQ(r.startOffsetY, 0);
    EXPECT_EQ(NextRandom(), 7719); // exactly one draw was taken
}

TEST_F(SpawnRouteTest, RandomRouteDrawsRouteSpacingAndGate)
{
    FieldLayout f(32, 28, 2, 3);
    SeedRandom(0); // 38, 7719, 21238, 2437
    int route = 0;
    // With the random flag, the draws come in this order. First the route: 38 % 2 = 0. Next a
    // spacing of 7719 % 150 = 69, which pushes the start to -10 - 69 = -79. Last the gate row: 12
    // + 21238 % 9 = 19. The route crosses the band in b + 1 = 4 cells, and the fourth number stays
    // undrawn.
    const SpawnRouteResult r = f.SpawnRoute(route, false, true);
    EXPECT_EQ(route, 38 % 2);
    const int row = 12 + 21238 % 9;
    EXPECT_EQ(r.startOffsetX, -10 - 7719 % 150);
    EXPECT_EQ(*r.route, (Route{{row, 0}, {row, 1}, {row, 2}, {row, 3}}));
    EXPECT_EQ(r.farCell, (Cell{row, 27}));
    EXPECT_EQ(NextRandom(), 2437);
}

TEST_F(SpawnRouteTest, RouteOneAndFlyers)
{
    FieldLayout f(32, 28, 2, 3);
    SeedRandom(0);
    int route = 1;
    SpawnRouteResult r = f.SpawnRoute(route, false, false);
    // Route 1 enters at row 31 and steps down through the band to row 28, in column 10 + 38 % 8 =
    // 16. Its start lies one cell beyond row 31, +10 pixels in y.
    const int column = 10 + 38 % 8;
    EXPECT_EQ(route, 1);
    EXPECT_EQ(*r.route, (Route{{31, column}, {30, column}, {29, column}, {28, column}}));
    EXPECT_EQ(r.farCell, (Cell{0, column}));
    EXPECT_EQ(r.startOffsetX, 0);
    EXPECT_EQ(r.startOffsetY, 10);

    // A flyer's route crosses the whole field.
    r = f.SpawnRoute(route, true, false);
    // Each call draws again: 7719 % 8 = 7 and 21238 % 9 = 7, which give column 17 and row 19. A
    // flyer keeps the given route number and runs the full 32 or 28 cells.
    ASSERT_EQ(r.route->size(), 32u);
    EXPECT_EQ(r.route->back(), (Cell{0, 10 + 7719 % 8}));
    route = 0;
    r = f.SpawnRoute(route, true, false);
    ASSERT_EQ(r.route->size(), 28u);
    EXPECT_EQ(r.route->back(), (Cell{12 + 21238 % 9, 27}));
}

TEST(FieldLayout, ExitLine)
{
    FieldLayout f(26, 22, 2, 0);
    Route route = {{1, 1}};
    // The line runs from the cell after the given one to the field's edge: along +y for route 0
    // and along -x for route 1. A cell already on the edge gives an empty route, and earlier
    // contents are dropped.
    f.ExitLine(route, {12, 18}, 0);
    EXPECT_EQ(route, (Route{{12, 19}, {12, 20}, {12, 21}}));
    f.ExitLine(route, {3, 9}, 1);
    EXPECT_EQ(route, (Route{{2, 9}, {1, 9}, {0, 9}}));
    f.ExitLine(route, {12, 21}, 0);
    EXPECT_TRUE(route.empty());
    f.ExitLine(route, {0, 9}, 1);
    EXPECT_TRUE(route.empty());
}

TEST(FieldLayout, WallCellCounts)
{
    // With border 0 the walls are the 92-cell outline of a 26x22 grid less the gate openings.
    // Removing 9 + 9 cells for route 0 gives 74, and removing 8 + 8 more for route 1 gives 58.
    const struct {
        int width, height, border, routes;
        size_t cells;
    } cases[] = {
        {26, 22, 0, 1, 74},
        {26, 22, 0, 2, 58},
        {32, 28, 3, 1, 86},
        {32, 28, 3, 2, 82},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " routes " << c.routes);
        FieldLayout f(c.width, c.height, c.routes, c.border);
        // Cells are appended after the stray {-5, -5}. The stray rectangle, by contrast, does not
        // survive at the front of its list.
        CellList cells = {{-5, -5}}; // appended to, not replaced
        PixelRectList rects = {{1, 2, 3, 4}};
        f.BuildWalls(cells, rects, 10);
        EXPECT_EQ(cells.size(), c.cells + 1);
        cells.erase(cells.begin());
        EXPECT_EQ(AsSet(cells).size(), c.cells) << "no cell twice";
        for (const Cell& cell : cells) {
            EXPECT_TRUE(cell.x >= 0 && cell.x < c.width && cell.y >= 0 && cell.y < c.height);
            EXPECT_TRUE(f.TouchesBorder({cell})) << "walls stay in the band";
        }
        EXPECT_NE(rects.front(), (PixelRect{1, 2, 3, 4}));
    }
}

TEST(FieldLayout, WallOrderAndShapeWithBorder)
{
    FieldLayout f(32, 28, 2, 3); // gx 12, gy 10
    CellList cells;
    PixelRectList rects;
    // The order is fixed. Route 0's corridor flanks its gate on rows 11 and 21, four cells per
    // step, 12 in all. Route 1's corridor on columns 9 and 18 fills the next 12. The ring on row
    // and column b = 3 starts at index 24.
    f.BuildWalls(cells, rects, 10);
    // Corridors of route 0, then route 1, then the ring.
    EXPECT_EQ(cells[0], (Cell{11, 0}));
    EXPECT_EQ(cells[1], (Cell{21, 0}));
    EXPECT_EQ(cells[2], (Cell{11, 27}));
    EXPECT_EQ(cells[3], (Cell{21, 27}));
    EXPECT_EQ(cells[12], (Cell{0, 9}));
    EXPECT_EQ(cells[13], (Cell{0, 18}));
    EXPECT_EQ(cells[24], (Cell{3, 3}));
    EXPECT_EQ(cells[25], (Cell{3, 24}));
    const auto set = AsSet(cells);
    EXPECT_FALSE(set.count({12, 3})) << "gate rows stay open";
    EXPECT_FALSE(set.count({3, 10})) << "route-1 gate columns stay open";

    // One-pixel lines along cell edges: 4 (b + 1) + 4 (b + 1) gate edges, the side walls, the bottom and top walls.
    const size_t sides = 2 * ((11 - 4 + 1) + (27 - 21 + 1));
    const size_t ends = 2 * ((8 - 3 + 1) + (23 - 18 + 1));
    EXPECT_EQ(rects.size(), 16u + 16u + sides + ends);
    // Each gate edge is the one-pixel line of the flanking wall row that faces the gate. That is
    // pixel 119, the last pixel of row 11, and pixel 210, the first of row 21. Each spans pixels
    // 1..9 of its column.
    EXPECT_EQ(rects[0], (PixelRect{1, 119, 9, 120}));
    EXPECT_EQ(rects[1], (PixelRect{1, 210, 9, 211}));
    EXPECT_EQ(rects[2], (PixelRect{271, 119, 279, 120}));
    EXPECT_EQ(rects[16], (PixelRect{99, 1, 100, 9}));
    EXPECT_EQ(rects[32], (PixelRect{39, 40, 40, 48}));   // left wall, first row above the band
    EXPECT_EQ(rects[33], (PixelRect{240, 40, 241, 48})); // right wall
    EXPECT_EQ(rects[32 + sides], (PixelRect{41, 39, 48, 40}));   // bottom wall, first segment
    EXPECT_EQ(rects[33 + sides], (PixelRect{41, 280, 48, 281})); // top wall
    EXPECT_EQ(rects.back(), (PixelRect{232, 280, 239, 281}));   // last segment is one pixel shorter
    for (const PixelRect& r : rects) {
        EXPECT_TRUE((r.x1 - r.x0 == 1) != (r.y1 - r.y0 == 1)) << "each segment is one pixel thick";
    }
}

TEST(FieldLayout, WallsWithBorderZeroLieOnTheEdges)
{
    FieldLayout f(26, 22, 1, 0);
    CellList cells;
    PixelRectList rects;
    f.BuildWalls(cells, rects, 10);
    EXPECT_EQ(cells.front(), (Cell{0, 0})) << "no corridor walls, the ring starts at once";
    for (const Cell& c : cells) EXPECT_TRUE(c.x == 0 || c.x == 25 || c.y == 0 || c.y == 21);
    // The count is 4 gate edges, 2 * (8 + 7) = 30 side segments and 2 * 21 = 42 end segments, 76
    // in all. The first edge is at pixel 89, the last pixel of row 8, just before gate row 9.
    ASSERT_EQ(rects.size(), 4u + 2 * (8 + 7) + 2 * 21);
    EXPECT_EQ(rects[0], (PixelRect{1, 89, 9, 90}));
    // One route: the first bottom segment starts a cell in, the rest are G - 2 long, the last G - 3.
    const size_t bottom = 4 + 2 * (8 + 7);
    EXPECT_EQ(rects[bottom], (PixelRect{11, 9, 18, 10}));
    EXPECT_EQ(rects[bottom + 2], (PixelRect{12, 9, 20, 10}));
    EXPECT_EQ(rects[rects.size() - 2], (PixelRect{202, 9, 209, 10}));
}

TEST(FieldLayout, BuildWallsDefaultsToTheDisplayCellSize)
{
    // BuildWalls without a cell size reads the display cell, so the display is reset on both sides
    // of this test to keep other state out.
    ResetBoardGeometry();
    SetupDisplayGeometry({0, 0, 320, 216}); // cells of 9
    FieldLayout f(26, 22, 1, 0);
    CellList cells;
    PixelRectList withDefault, withNine;
    f.BuildWalls(cells, withDefault);
    f.BuildWalls(cells, withNine, 9);
    EXPECT_EQ(withDefault, withNine);
    ResetBoardGeometry();
}

} // namespace
