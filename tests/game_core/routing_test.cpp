// The walk grid, the breadth-first fill with its corner rule, the downhill path walk and the exit maps.
#include "game/field/field_layout.h"
#include "game/field/path_field.h"
#include "game/field/wave_router.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// rows[x][y]: the map's rows as the grid counts them (x upward, y rightward).
DistanceMap MapOf(const std::vector<std::vector<int>>& rows)
{
    // The outer vector must not be empty, and its rows must share one length. width is the count
    // of rows and height is each row's length.
    DistanceMap map(static_cast<int>(rows.size()), static_cast<int>(rows[0].size()));
    for (int x = 0; x < map.width; ++x) {
        for (int y = 0; y < map.height; ++y) map.At({x, y}) = rows[static_cast<size_t>(x)][static_cast<size_t>(y)];
    }
    return map;
}

// The inverse of MapOf, so a filled map can be compared against a literal.
std::vector<std::vector<int>> RowsOf(const DistanceMap& map)
{
    std::vector<std::vector<int>> rows(static_cast<size_t>(map.width));
    for (int x = 0; x < map.width; ++x) {
        for (int y = 0; y < map.height; ++y) rows[static_cast<size_t>(x)].push_back(map.At({x, y}));
    }
    return rows;
}

// The number of king moves between two cells. An unblocked fill with diagonals gives 1 + this
// value, for example 1 + max(3, 4) = 5 for (4, 0) from start (1, 4).
int KingDistance(Cell a, Cell b)
{
    return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
}

TEST(WaveRouter, FillCountsKingMovesFromTheStart)
{
    DistanceMap map(5, 7);
    map.start = {1, 4};
    WaveRouter::RunFull(map, true, true);
    for (int x = 0; x < 5; ++x) {
        for (int y = 0; y < 7; ++y) EXPECT_EQ(map.At({x, y}), 1 + KingDistance({x, y}, map.start)) << x << "," << y;
    }
}

TEST(WaveRouter, FillCases)
{
    const struct {
        const char* name;
        std::vector<std::vector<int>> before;
        Cell start;
        bool diagonals, cornerRule;
        int waves; // < 0: full
        // The start gets 1, each step adds 1, -1 cells stay blocked and unreached cells keep 0.
        // waves caps the number of steps. In the corner-rule case, (1, 1) stays 0 because both
        // cells it shares with (0, 0) are -1. Without the rule, (1, 1) gets 2.
        std::vector<std::vector<int>> after;
    } cases[] = {
        {"orthogonal steps only", {{0, 0, 0}, {0, 0, 0}}, {0, 0}, false, false, -1, {{1, 2, 3}, {2, 3, 4}}},
        {"corner rule keeps diagonals off blocked corners",
         {{0, -1, 0}, {-1, 0, 0}, {0, 0, 0}}, {0, 0}, true, true, -1, {{1, -1, 0}, {-1, 0, 0}, {0, 0, 0}}},
        {"without the corner rule only the bounds count",
         {{0, -1, 0}, {-1, 0, 0}, {0, 0, 0}}, {0, 0}, true, false, -1, {{1, -1, 3}, {-1, 2, 3}, {3, 3, 3}}},
        {"one blocked corner is enough to refuse the diagonal",
         {{0, 0, 0}, {-1, 0, 0}}, {0, 0}, true, true, -1, {{1, 2, 3}, {-1, 3, 3}}},
        {"way round a wall", {{0, -1, 0}, {0, -1, 0}, {0, 0, 0}}, {0, 0}, true, true, -1,
         {{1, -1, 7}, {2, -1, 6}, {3, 4, 5}}},
        {"start cell takes 1 even when blocked", {{-1, 0}, {0, 0}}, {0, 0}, true, true, -1, {{1, 2}, {2, 2}}},
        {"unreachable free cells keep 0", {{0, -1, 0}, {-1, -1, 0}}, {0, 0}, true, true, -1, {{1, -1, 0}, {-1, -1, 0}}},
        {"six waves leave the seventh step at 0", {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}, {0, 0}, true, true, 6,
         {{1, 2, 3, 4, 5, 6, 7, 0, 0, 0}}},
        {"zero waves only mark the start", {{0, 0}}, {0, 1}, true, true, 0, {{0, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DistanceMap map = MapOf(c.before);
        map.start = c.start;
        if (c.waves < 0) {
            WaveRouter::RunFull(map, c.diagonals, c.cornerRule);
        } else {
            WaveRouter::RunWaves(map, c.diagonals, c.cornerRule, c.waves);
        }
        EXPECT_EQ(RowsOf(map), c.after);
    }
}

TEST(WaveRouter, FillIgnoresStartOutsideTheGrid)
{
    DistanceMap map(3, 3);
    // A start off the grid writes nothing, not even the 1.
    map.start = {5, 0};
    WaveRouter::RunFull(map, true, true);
    EXPECT_EQ(map.values, std::vector<int>(9, 0));
}

TEST(WaveRouter, PathWalkCases)
{
    const struct {
        const char* name;
        std::vector<std::vector<int>> map;
        bool diagonal;
        Cell from;
        Route route;
    } cases[] = {
        {"orthogonal order: x - 1 first", {{-1, 1, -1}, {1, 2, 1}, {-1, 1, -1}}, true, {1, 1}, {{1, 1}, {0, 1}}},
        {"x + 1 before y + 1", {{9, 9, 9}, {9, 2, 1}, {9, 1, 9}}, true, {1, 1}, {{1, 1}, {2, 1}}},
        {"y - 1 before y + 1", {{9, 9, 9}, {1, 2, 1}, {9, 9, 9}}, true, {1, 1}, {{1, 1}, {1, 0}}},
        {"diagonal only when no orthogonal qualifies", {{1, 9, 9}, {9, 2, 9}, {9, 9, 1}}, true, {1, 1}, {{1, 1}, {0, 0}}},
        {"diagonal order: (x + 1, y - 1) before (x - 1, y + 1)", {{9, 9, 1}, {9, 2, 9}, {1, 9, 9}}, true, {1, 1},
         {{1, 1}, {2, 0}}},
        {"diagonal steps past blocked corners", {{1, -1}, {-1, 2}}, true, {1, 1}, {{1, 1}, {0, 0}}},
        {"no diagonal without the flag", {{1, -1}, {-1, 2}}, false, {1, 1}, {{1, 1}}},
        {"walks down to the start", {{1, 2, 3, 4}}, true, {0, 3}, {{0, 3}, {0, 2}, {0, 1}, {0, 0}}},
        {"the start may be followed by an unreached neighbour", {{0, 1, 2}}, true, {0, 2}, {{0, 2}, {0, 1}, {0, 0}}},
        {"from a blocked cell", {{1, -1}}, true, {0, 1}, {{0, 1}}},
        {"from an unreached cell", {{1, 0}}, true, {0, 1}, {{0, 1}}},
        {"from outside the grid", {{1, 2}}, true, {3, 3}, {{3, 3}}},
        {"stops where the values break off", {{5, 9, 3}}, true, {0, 2}, {{0, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DistanceMap map = MapOf(c.map);
        map.diagonal = c.diagonal;
        Route route = {{7, 7}, {8, 8}};
        WaveRouter::ExtractPath(map, route, c.from);
        EXPECT_EQ(route, c.route);
    }
}

TEST(DistanceMap, CellOperations)
{
    // An empty list counts as free. BlockCells and FreeCells skip cells off the grid, such as (9,
    // 9) and (-1, 0). Freeing writes 0, so (3, 2) is the one -1 left.
    DistanceMap map(4, 3);
    EXPECT_TRUE(map.CellsFree({}));
    map.BlockCells({{0, 0}, {3, 2}, {9, 9}});
    EXPECT_EQ(map.At({0, 0}), -1);
    EXPECT_EQ(map.At({3, 2}), -1);
    EXPECT_FALSE(map.CellsFree({{1, 1}, {0, 0}}));
    EXPECT_TRUE(map.CellsFree({{1, 1}, {2, 2}}));
    EXPECT_FALSE(map.CellsFree({{4, 0}})) << "outside the grid is never free";
    map.FreeCells({{0, 0}, {-1, 0}});
    EXPECT_EQ(map.At({0, 0}), 0);
    EXPECT_EQ(std::count(map.values.begin(), map.values.end(), -1), 1);
}

// Appends one token per scene event to a string held by reference, so the string must outlive the
// listener.
class RecordingListener : public WallListener {
public:
    explicit RecordingListener(std::string& log) : m_log(log) {}
    void AddToScene() override { m_log += "add;"; }
    void RemoveFromScene() override { m_log += "remove;"; }
    void RepaintBackground() override { m_log += "repaint;"; }
    void SetWalls(const PixelRectList& r) override { m_log += "walls " + std::to_string(r.size()) + ";"; }

private:
    std::string& m_log;
};

TEST(PathField, ListenerHearsOfWallChanges)
{
    // The field lives inside its own block so that its end, and with it "remove", happens before
    // the check. By the time SetWallCells reports its two rectangles, add and repaint are already
    // logged.
    std::string log;
    {
        PathField field(26, 22);
        field.SetListener(std::make_shared<RecordingListener>(log));
        field.Reset();
        field.SetWallCells({{0, 0}}, {{0, 0, 1, 1}, {2, 2, 3, 3}});
    }
    EXPECT_EQ(log, "add;repaint;walls 2;remove;");
}

TEST(PathField, ExitMapsStartAtTheGateMiddles)
{
    // Each exit map starts at the middle of its gate pair: (12 + 20) / 2 = 16 on column 27, and
    // (10 + 17) / 2 = 13 on row 0. Maps allow diagonals and hold zeros until RecomputeExitMaps
    // runs. Indices outside the map count throw std::out_of_range.
    PathField field(32, 28);
    FieldLayout layout(32, 28, 2, 3);
    CellList pairs;
    layout.ExitGatePairs(pairs);
    field.BuildExitMaps(pairs);
    ASSERT_EQ(field.ExitMapCount(), 2);
    EXPECT_EQ(field.ExitMap(0).start, (Cell{12 + 4, 27}));
    EXPECT_EQ(field.ExitMap(1).start, (Cell{0, 10 + 3}));
    EXPECT_TRUE(field.ExitMap(0).diagonal);
    EXPECT_EQ(field.ExitMap(0).values, std::vector<int>(32 * 28, 0)) << "zeros until recomputed";
    EXPECT_THROW(field.ExitMap(2), std::out_of_range);
    EXPECT_THROW(field.ExitMap(-1), std::out_of_range);
}

class FieldRouting : public ::testing::Test {
protected:
    // Builds a 26x22 one-route field with border 0: one exit map from the route-0 exit pair, plus
    // wall cells and rectangles at cell size 10. Each test decides whether SetWallCells or
    // RecomputeExitMaps comes first.
    FieldRouting() : m_layout(26, 22, 1, 0), m_field(26, 22)
    {
        CellList pairs;
        m_layout.ExitGatePairs(pairs);
        m_field.BuildExitMaps(pairs);
        m_layout.BuildWalls(m_walls, m_rects, 10);
    }

    FieldLayout m_layout;
    PathField m_field;
    CellList m_walls;
    PixelRectList m_rects;
};

TEST_F(FieldRouting, MapsFilledBeforeTheWallsIgnoreThem)
{
    // A new game fills its maps before the walls are set; recorded games depend on that order.
    m_field.RecomputeExitMaps();
    m_field.SetWallCells(m_walls, m_rects);
    // The exit gate middle is ((9 + 17) / 2, 21) = (13, 21).
    const Cell exit = {13, 21};
    // Because the maps were filled first, the wall cells hold plain king distances. Only the walk
    // grid marks them -1.
    for (const Cell& w : m_walls) EXPECT_EQ(m_field.ExitMap(0).At(w), 1 + KingDistance(w, exit));
    EXPECT_EQ(m_field.WalkGrid().At(m_walls.front()), -1);
}

TEST_F(FieldRouting, InteriorIsKingDistanceAndWallsBlocked)
{
    m_field.SetWallCells(m_walls, m_rects);
    m_field.RecomputeExitMaps();
    const DistanceMap& map = m_field.ExitMap(0);
    const Cell exit = {13, 21};
    // Rows 1..24 and columns 1..20 lie inside the wall ring with nothing in the way, so each holds
    // 1 + king distance. Since the exit cell holds 1 and each step lowers the value by 1, a path's
    // length equals its starting value.
    for (int x = 1; x <= 24; ++x) {
        for (int y = 1; y <= 20; ++y) EXPECT_EQ(map.At({x, y}), 1 + KingDistance({x, y}, exit)) << x << "," << y;
    }
    for (const Cell& w : m_walls) EXPECT_EQ(map.At(w), -1);
    // A path from the entry gate leads to the exit gate's middle.
    Route route;
    WaveRouter::ExtractPath(map, route, {9, 0});
    EXPECT_EQ(route.back(), exit);
    EXPECT_EQ(route.size(), static_cast<size_t>(map.At({9, 0})));
}

TEST_F(FieldRouting, TowersBendThePathAndSaleRestoresIt)
{
    m_field.SetWallCells(m_walls, m_rects);
    m_field.RecomputeExitMaps();
    const int before = m_field.ExitMap(0).At({13, 0});

    // A wall of towers across the field with one gap at the top.
    CellList towers;
    // Rows 1..22 of columns 10 and 11 are blocked. Rows 23 and 24 stay open, and row 25 is the
    // wall ring.
    for (int x = 1; x <= 22; ++x) towers.push_back({x, 10});
    for (int x = 1; x <= 22; ++x) towers.push_back({x, 11});
    m_field.BlockCells(towers);
    EXPECT_FALSE(m_field.CellsFree({{5, 10}}));
    m_field.RecomputeExitMaps();
    const int blocked = m_field.ExitMap(0).At({13, 0});
    EXPECT_GT(blocked, before);
    Route route;
    WaveRouter::ExtractPath(m_field.ExitMap(0), route, {13, 0});
    EXPECT_TRUE(std::any_of(route.begin(), route.end(), [](Cell c) { return c.x >= 23 && (c.y == 10 || c.y == 11); }))
        << "the path goes through the gap";

    m_field.FreeCells(towers);
    m_field.RecomputeExitMaps();
    // Freeing the towers and filling again restores the exact value from before.
    EXPECT_EQ(m_field.ExitMap(0).At({13, 0}), before);
}

TEST_F(FieldRouting, NewWallsReplaceTheOldOnes)
{
    m_field.SetWallCells(m_walls, m_rects);
    // The two-route layout has 58 wall cells. SetWallCells replaces the old walls instead of
    // adding to them, so (0, 7), a wall in the one-route layout, reads 0 again.
    FieldLayout two(26, 22, 2, 0);
    CellList walls2;
    PixelRectList rects2;
    two.BuildWalls(walls2, rects2, 10);
    m_field.SetWallCells(walls2, rects2);
    EXPECT_EQ(m_field.WallCells(), walls2);
    EXPECT_EQ(std::count(m_field.WalkGrid().values.begin(), m_field.WalkGrid().values.end(), -1), 58);
    EXPECT_EQ(m_field.WalkGrid().At({0, 7}), 0) << "the route-1 gate in the bottom wall is open again";

    // Reset drops the exit maps and the wall list and clears the walk grid to zeros.
    m_field.Reset();
    EXPECT_EQ(m_field.ExitMapCount(), 0);
    EXPECT_TRUE(m_field.WallCells().empty());
    EXPECT_EQ(m_field.WalkGrid().values, std::vector<int>(26 * 22, 0));
}

TEST(PathField, AddCellAndNeighbours)
{
    // The cell comes first, then y + 1, y - 1, x + 1 and x - 1, each skipped when off the 26x22
    // grid. Everything is appended after the list's existing entries.
    PathField field(26, 22);
    CellList list = {{-9, -9}};
    field.AddCellAndNeighbours({5, 5}, list);
    EXPECT_EQ(list, (CellList{{-9, -9}, {5, 5}, {5, 6}, {5, 4}, {6, 5}, {4, 5}}));
    list.clear();
    field.AddCellAndNeighbours({0, 21}, list);
    EXPECT_EQ(list, (CellList{{0, 21}, {0, 20}, {1, 21}}));
    list.clear();
    field.AddCellAndNeighbours({25, 0}, list);
    EXPECT_EQ(list, (CellList{{25, 0}, {25, 1}, {24, 0}}));
}

} // namespace
