// Board rectangles into grids, refused rectangles, the two geometries' flags and the coordinate conversions.
#include "game/geometry/board_geometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

// Every test starts and ends with ResetBoardGeometry, so the game and display geometry set by one
// test does not carry into the next. ValuesBeforeSetUp depends on this to see the values that
// exist before any set-up.
class BoardGeometryTest : public ::testing::Test {
protected:
    void SetUp() override { ResetBoardGeometry(); }
    void TearDown() override { ResetBoardGeometry(); }
};

// One expected grid per rectangle. down and across are the cell counts, cell is the square cell
// side in pixels, and sizeClass is how many times the grid was enlarged, as the case names put it.
struct GridCase {
    const char* name;
    PixelRect rect;
    int down, across, cell, sizeClass;
};

TEST_F(BoardGeometryTest, RectanglesBecomeGrids)
{
    // The expected cell is the smaller of height / down and width / across. For example, 312 / 26
    // = 12 and 240 / 22 = 10 give 10. For the cell-16 case the size class 1 grid of 28x24 applies,
    // and 416 / 28 and 352 / 24 both truncate to 14.
    const GridCase cases[] = {
        {"portrait 240x312", {0, 26, 240, 338}, 26, 22, 10, 0},
        {"landscape 320x216", {0, 0, 320, 216}, 22, 26, 9, 0},
        {"480x640 enlarged three times", {0, 0, 480, 640}, 32, 28, 17, 3},
        {"640x432 ends at 15", {0, 0, 640, 432}, 28, 32, 15, 3},
        {"1000x1000 keeps a large cell", {0, 0, 1000, 1000}, 32, 28, 31, 3},
        {"a square is portrait", {10, 20, 310, 320}, 26, 22, 11, 0},
        {"cell exactly 15 stays", {0, 0, 22 * 15, 26 * 15}, 26, 22, 15, 0},
        {"cell 16 is enlarged", {0, 0, 22 * 16, 26 * 16}, 28, 24, 14, 1},
        {"smallest usable cell", {0, 0, 44, 52}, 26, 22, 2, 0},
        {"negative origin", {-100, -50, 140, 262}, 26, 22, 10, 0},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.name);
        const BoardGeometry g = ComputeBoardGeometry(c.rect);
        EXPECT_EQ(g.cellsDown, c.down);
        EXPECT_EQ(g.cellsAcross, c.across);
        EXPECT_EQ(g.cellSize, c.cell);
        EXPECT_EQ(g.sizeClass, c.sizeClass);
        // The origin is the rectangle's first corner exactly as given, including negative values.
        EXPECT_EQ(g.originX, c.rect.x0);
        EXPECT_EQ(g.originY, c.rect.y0);
    }
}

TEST_F(BoardGeometryTest, UnusableRectanglesAreRefused)
{
    // Each refused rectangle must make ComputeBoardGeometry throw and IsUsableBoardRect return
    // false. This keeps the two checks in step. The refusals include cells under 2 pixels, as with
    // 43x51, empty or inverted extents, and extents beyond the board-unit range.
    const struct {
        const char* name;
        PixelRect rect;
    } cases[] = {
        {"cells of 1 pixel", {0, 0, 43, 51}},
        {"empty", {5, 5, 5, 5}},
        {"inverted", {300, 400, 0, 0}},
        {"full int range", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}},
        {"beyond board units", {0, 0, 20000000, 20000000}},
        {"far out", {INT_MAX - 1000, 0, INT_MAX, 1200}},
        {"far below", {0, INT_MIN, 300, INT_MIN + 400}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(ComputeBoardGeometry(c.rect), BoardRectError);
        EXPECT_FALSE(IsUsableBoardRect(c.rect));
    }
    // A large but reasonable board is fine.
    EXPECT_TRUE(IsUsableBoardRect({0, 0, 4000, 4000}));
}

TEST_F(BoardGeometryTest, RefusedRectangleChangesNothing)
{
    SetupDisplayGeometry({0, 26, 240, 338});
    SetupGameGeometry({0, 26, 240, 338});
    const BoardGeometry game = GameGeometry();
    const BoardGeometry display = DisplayGeometry();
    const int digits = DigitSize();

    // A 30x30 rectangle gives cells of 1 pixel, so both set-ups throw. The checks that follow show
    // that a refused set-up leaves both geometries, the digit size, the flags and the scale
    // unchanged.
    EXPECT_THROW(SetupGameGeometry({0, 0, 30, 30}), BoardRectError);
    EXPECT_THROW(SetupDisplayGeometry({0, 0, 30, 30}), BoardRectError);
    EXPECT_EQ(GameGeometry(), game);
    EXPECT_EQ(DisplayGeometry(), display);
    EXPECT_EQ(DigitSize(), digits);
    EXPECT_TRUE(IsSameGeometry());
    EXPECT_DOUBLE_EQ(GeometryScale(), 1.0);
}

TEST_F(BoardGeometryTest, ValuesBeforeSetUp)
{
    // Before any set-up the cell reads 12, the grid counts read -1, the scale is 1 and the quarter
    // turn has unit scale with no shear or shift.
    EXPECT_EQ(GameGeometry().cellSize, 12);
    EXPECT_EQ(GameGeometry().cellsDown, -1);
    EXPECT_EQ(DisplayGeometry().cellsAcross, -1);
    EXPECT_DOUBLE_EQ(GeometryScale(), 1.0);
    const Affine& t = QuarterTurnTransform();
    EXPECT_EQ(t.sx, 1.0);
    EXPECT_EQ(t.sy, 1.0);
    EXPECT_EQ(t.shx, 0.0);
    EXPECT_EQ(t.tx, 0.0);
}

TEST_F(BoardGeometryTest, FlagsScaleAndDigitSize)
{
    SetupDisplayGeometry({0, 0, 480, 640});
    // For the 480x640 display the digit size is 2 * 17 / 3 = 11, two thirds of the display cell,
    // truncated.
    EXPECT_EQ(DigitSize(), 2 * 17 / 3);
    EXPECT_FALSE(IsSameGeometry()); // display set-up alone touches no flag

    // The game set-up compares the game grid with the display grid and sets the flags. Identical
    // rectangles give the same geometry and a scale of 1.
    SetupGameGeometry({0, 0, 480, 640});
    EXPECT_TRUE(IsSameGeometry());
    EXPECT_FALSE(IsRotatedGeometry());
    EXPECT_DOUBLE_EQ(GeometryScale(), 1.0);

    // Another rectangle with the same grid and origin is the same geometry.
    SetupGameGeometry({0, 0, 480, 620});
    // Here 620 / 32 = 19 and 480 / 28 = 17, so the cell stays 17 and the grid stays 32x28. Only
    // the grid and origin decide sameness, not the exact rectangle.
    EXPECT_EQ(GameGeometry().cellSize, 17);
    EXPECT_EQ(GameGeometry().cellsAcross, 28);
    EXPECT_TRUE(IsSameGeometry());

    SetupGameGeometry({0, 26, 240, 338});
    EXPECT_FALSE(IsSameGeometry());
    EXPECT_FALSE(IsRotatedGeometry());
    // The scale is the display cell over the game cell: 17 / 10 = 1.7 here. The landscape game
    // board that follows gives 17 / 9 and sets the rotated flag.
    EXPECT_DOUBLE_EQ(GeometryScale(), 1.7);

    SetupGameGeometry({0, 0, 320, 216});
    EXPECT_TRUE(IsRotatedGeometry());
    EXPECT_DOUBLE_EQ(GeometryScale(), 17.0 / 9.0);
}

TEST_F(BoardGeometryTest, QuarterTurnSwapsAndReflectsAxes)
{
    // A sideways display: 22 down, 26 across, cells of 9, origin (3, 5).
    SetupDisplayGeometry({3, 5, 323, 221});
    SetupGameGeometry({0, 26, 240, 338});
    // With these numbers, x maps to 3 + 5 + 2 * (9 * 26 / 2) - y = 242 - y, and y maps to 8 + 198
    // - x = 206 - x. The turn therefore swaps the axes and mirrors each one.
    const int ox = 3, oy = 5, c = 9, down = 22, across = 26;
    const Affine& t = QuarterTurnTransform();
    for (const auto& p : {std::pair{0.0, 0.0}, {100.0, 40.0}, {-7.0, 250.0}, {3.0, 5.0}}) {
        double x = p.first, y = p.second;
        t.Transform(x, y);
        EXPECT_NEAR(x, ox + oy + 2 * (c * across / 2) - p.second, 1e-9);
        EXPECT_NEAR(y, ox + oy + 2 * (c * down / 2) - p.first, 1e-9);
    }
}

TEST_F(BoardGeometryTest, CellAndPixelConversions)
{
    SetupDisplayGeometry({4, 26, 244, 338});
    SetupGameGeometry({0, 30, 320, 246});
    // Game: landscape, cells of 9 from (0, 30); display: cells of 10 from (4, 26).
    EXPECT_EQ(CellToBoard({0, 0}), (BoardPoint{0, 30 * 128}));
    // There are 128 board units per game pixel. Cell (2, 5) gives x = 5 * 9 = 45 and y = 30 + 2 *
    // 9 = 48, so the cell's second coordinate runs along pixel x. CellToPixel uses the display
    // grid: 4 + 5 * 10 = 54 and 26 + 2 * 10 = 46.
    EXPECT_EQ(CellToBoard({2, 5}), (BoardPoint{45 * 128, 48 * 128}));
    EXPECT_EQ(CellToPixel({2, 5}), (PixelPoint{54, 46}));

    // Taps use the display grid and truncate toward zero. (243, 337) gives (337 - 26) / 10 = 31
    // and (243 - 4) / 10 = 23. A tap 10 pixels left of the origin gives -10 / 10 = -1.
    const struct {
        int px, py;
        Cell cell;
    } taps[] = {
        {4, 26, {0, 0}},
        {13, 35, {0, 0}},
        {14, 36, {1, 1}},
        {-1, 26, {0, 0}},   // 5 pixels left of the origin still gives column 0
        {4 - 10, 26, {0, -1}},
        {243, 337, {31, 23}},
    };
    for (const auto& t : taps) {
        EXPECT_EQ(PixelToCell(t.px, t.py), t.cell) << t.px << "," << t.py;
    }
}

TEST_F(BoardGeometryTest, ScaledViewMatchesBorderBands)
{
    SetupDisplayGeometry({0, 0, 420, 480}); // c 15, size class 3: a band of 45 pixels
    SetupGameGeometry({0, 26, 240, 338});   // c 10, size class 0, origin y 26: scale 1.5
    // Each case converts the same unit value on both axes. 50 * 128 units are 50 game pixels, so x
    // = 50 * 1.5 + 45 = 120 and y = (50 - 26) * 1.5 + 45 = 81. The band is added before
    // truncation, so -21 * 128 gives -31.5 + 45 = 13.5 on x, which becomes 13.
    const struct {
        int units;
        int x, y;
    } cases[] = {
        {50 * 128, 120, 81},
        {26 * 128, 84, 45},
        {26 * 128 + 127, 84, 45}, // whole game pixels only
        {51 * 128, 121, 82},      // 121.5 and 82.5 truncate
        {-129, 42, 3},            // arithmetic shift: -2 game pixels
        {-21 * 128, 13, -25},     // -25.5 truncates toward zero
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ViewTransform::ToScreenX(c.units), c.x) << c.units;
        EXPECT_EQ(ViewTransform::ToScreenY(c.units), c.y) << c.units;
    }
}

TEST_F(BoardGeometryTest, RotatedViewGoesThroughTheQuarterTurn)
{
    SetupDisplayGeometry({0, 0, 320, 216});  // sideways: 22 down, 26 across, c 9
    SetupGameGeometry({0, 26, 240, 338});    // upright game board
    ASSERT_TRUE(IsRotatedGeometry());
    // For each sampled cell, the expected value is computed by hand: first the upright screen
    // point, then the sideways display's quarter turn about origin 0, which gives 234 - Y and 198
    // - X.
    for (int cx = 0; cx < 26; cx += 5) {
        for (int cy = 0; cy < 22; cy += 3) {
            const BoardPoint p = CellToBoard({cx, cy});
            const int X = ViewTransform::ToScreenX(p.bx);
            const int Y = ViewTransform::ToScreenY(p.by);
            const int netX = 2 * (9 * 26 / 2) - Y;
            const int netY = 2 * (9 * 22 / 2) - X;
            // ToScreenYRotated takes its board coordinates in the reverse order from
            // ToScreenXRotated, so p.by is passed first.
            const int rx = ViewTransform::ToScreenXRotated(p.bx, p.by);
            const int ry = ViewTransform::ToScreenYRotated(p.by, p.bx);
            // The matrix product may land a hair below the exact integer and truncate one lower.
            EXPECT_TRUE(rx == netX || rx == netX - 1) << rx << " vs " << netX;
            EXPECT_TRUE(ry == netY || ry == netY - 1) << ry << " vs " << netY;
        }
    }
}

TEST_F(BoardGeometryTest, ViewOfExtremeUnitsIsClamped)
{
    // A 5,000,000-pixel display over a 44x52 game board gives a scale large enough that extreme
    // unit values exceed int. The conversions then clamp to INT_MAX or INT_MIN. The mirrored
    // rotated conversion turns INT_MIN input into INT_MAX.
    SetupDisplayGeometry({0, 0, 5000000, 5000000});
    SetupGameGeometry({0, 0, 44, 52});
    EXPECT_EQ(ViewTransform::ToScreenX(INT_MAX), INT_MAX);
    EXPECT_EQ(ViewTransform::ToScreenY(INT_MIN), INT_MIN);
    EXPECT_EQ(ViewTransform::ToScreenYRotated(0, INT_MIN), INT_MAX);
}

} // namespace
