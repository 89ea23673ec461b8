// The game and display geometries and the conversions between cells, board units and screen pixels.
#include "game/geometry/board_geometry.h"

#include "game/numbers/int_math.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>

namespace {

// At size class 0 a board is 26 cells along its longer side and 22 along its shorter; each class
// adds 2 to both.
constexpr int kBaseCellsLong = 26;
constexpr int kBaseCellsShort = 22;
constexpr int kMaxSizeClass = 3;
constexpr int kSmallestCellSize = 2;
// Creatures queue up to 16 cells beyond the gates; positions that far outside must still fit board units.
constexpr int64_t kUnitMarginCells = 32;

struct BoardState {
    BoardGeometry game;
    BoardGeometry display;
    double scale = 1.0;
    bool same = false;
    bool rotated = false;
    Affine quarterTurn;
    int digitSize = 2 * 12 / 3;
};

BoardState& State()
{
    static BoardState state;
    return state;
}

// Edges widened by 32 cells must stay in int32 after multiplying by 128: with 10-pixel cells the
// high edge may reach 16776895, as (16776895 + 320) * 128 = 2147483520.
bool FitsBoardUnits(int64_t low, int64_t high, int64_t cellSize)
{
    const int64_t margin = kUnitMarginCells * cellSize;
    return (low - margin) * 128 >= std::numeric_limits<int32_t>::min() &&
           (high + margin) * 128 <= std::numeric_limits<int32_t>::max();
}

// NaN gives 0 and values beyond the int range clamp to its ends; the rest truncate toward zero.
int TruncToInt(double v)
{
    if (std::isnan(v)) return 0;
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

// Scaled view along one axis: the border bands are matched rather than the outer corners.
double ScaledAxis(int units, int displayOrigin, int gameOrigin)
{
    // units >> 7 gives game pixels, rounding down; with game origin 0, cell 10, class 1 and
    // display origin 100, cell 20, class 1, the scale is 2 and game pixel 10 maps to 20 + 20 + 100
    // - 20 = 120.
    const BoardState& s = State();
    const int64_t displayBand = static_cast<int64_t>(s.display.cellSize) * s.display.sizeClass;
    const int64_t gameBandEdge = static_cast<int64_t>(gameOrigin) + static_cast<int64_t>(s.game.cellSize) * s.game.sizeClass;
    return static_cast<double>(units >> 7) * s.scale + static_cast<double>(displayBand) + static_cast<double>(displayOrigin) -
           static_cast<double>(gameBandEdge) * s.scale;
}

} // namespace

BoardGeometry ComputeBoardGeometry(const PixelRect& rect)
{
    // Taken in 64 bits so x1 - x0 cannot overflow; a zero or negative side yields a cell under 2
    // and is rejected.
    const int64_t w = static_cast<int64_t>(rect.x1) - rect.x0;
    const int64_t h = static_cast<int64_t>(rect.y1) - rect.y0;

    int64_t baseDown = kBaseCellsLong;
    int64_t baseAcross = kBaseCellsShort;
    if (h < w) std::swap(baseDown, baseAcross); // a square board is upright

    int64_t down = baseDown;
    int64_t across = baseAcross;
    // Example: 640 by 480 lies wide, so 26 across and 22 down; the cell goes 21, 20, 18, 17 as the
    // class rises to 3, where the loop stops.
    int64_t cell = std::min(w / across, h / down);
    int sizeClass = 0;
    // Three enlargements at most: a cell may stay above 15 pixels after the last.
    while (cell > 15 && sizeClass < kMaxSizeClass) {
        ++sizeClass;
        down = baseDown + 2 * sizeClass;
        across = baseAcross + 2 * sizeClass;
        cell = std::min(w / across, h / down);
    }

    if (cell < kSmallestCellSize) {
        throw BoardRectError("Board rectangle " + std::to_string(w) + "x" + std::to_string(h) +
                             " is too small: its cells would be under 2 pixels.");
    }
    if (!FitsBoardUnits(rect.x0, rect.x1, cell) || !FitsBoardUnits(rect.y0, rect.y1, cell)) {
        throw BoardRectError("Board rectangle is too large or too far out: its positions do not fit 32-bit board units.");
    }

    BoardGeometry g;
    g.cellSize = static_cast<int>(cell);
    g.cellsDown = static_cast<int>(down);
    g.cellsAcross = static_cast<int>(across);
    g.originX = rect.x0;
    g.originY = rect.y0;
    g.sizeClass = sizeClass;
    return g;
}

bool IsUsableBoardRect(const PixelRect& rect)
{
    try {
        ComputeBoardGeometry(rect);
        return true;
    } catch (const BoardRectError&) {
        return false;
    }
}

void SetupDisplayGeometry(const PixelRect& rect)
{
    // Computed before any state is written, so a throw changes nothing; 17-pixel cells give a
    // digit size of 11.
    const BoardGeometry g = ComputeBoardGeometry(rect);
    BoardState& s = State();
    s.display = g;
    s.digitSize = 2 * g.cellSize / 3;
}

void SetupGameGeometry(const PixelRect& rect)
{
    const BoardGeometry g = ComputeBoardGeometry(rect);
    BoardState& s = State();
    s.game = g;
    // The flags, scale and transform below use the display geometry stored now; a later
    // SetupDisplayGeometry does not redo them.
    const BoardGeometry& d = s.display;

    s.same = g.cellSize == d.cellSize && g.cellsAcross == d.cellsAcross && g.originX == d.originX &&
             g.originY == d.originY;

    // Built from the display alone, step by step, so that it rounds as a product of four matrices does.
    const double ox = d.originX;
    const double oy = d.originY;
    // Halved in integers first, so an odd product drops its half: 17 * 15 = 255 gives 127.
    const double halfDown = static_cast<double>(static_cast<int64_t>(d.cellSize) * d.cellsDown / 2);
    const double halfAcross = static_cast<double>(static_cast<int64_t>(d.cellSize) * d.cellsAcross / 2);
    Affine t;
    // Relative to the display's centre the four steps send (x, y) to (-y, -x), up to the rounding
    // of cos(pi / 2); the point (ox + halfDown, oy + halfAcross) lands on (ox + halfAcross, oy +
    // halfDown).
    t.Multiply(Affine::Translation(-(ox + halfDown), -(oy + halfAcross)));
    t.Multiply(Affine::Scaling(-1.0, 1.0));
    t.Multiply(Affine::Rotation(std::numbers::pi / 2.0));
    t.Multiply(Affine::Translation(ox + halfAcross, oy + halfDown));
    s.quarterTurn = t;

    // True only when one geometry has more cells down than across and the other more across than
    // down.
    s.rotated = (d.cellsDown < d.cellsAcross && g.cellsAcross < g.cellsDown) ||
                (d.cellsAcross < d.cellsDown && g.cellsDown < g.cellsAcross);
    s.scale = static_cast<double>(d.cellSize) / static_cast<double>(g.cellSize);
}

const BoardGeometry& GameGeometry() { return State().game; }
const BoardGeometry& DisplayGeometry() { return State().display; }
double GeometryScale() { return State().scale; }
bool IsSameGeometry() { return State().same; }
bool IsRotatedGeometry() { return State().rotated; }
const Affine& QuarterTurnTransform() { return State().quarterTurn; }
int DigitSize() { return State().digitSize; }

void ResetBoardGeometry()
{
    // Both geometries return to their defaults, with -1 cell counts, and the digit size to 8.
    State() = BoardState{};
}

BoardPoint CellToBoard(Cell cell)
{
    const BoardGeometry& g = State().game;
    // Columns (cell.y) run along bx and rows (cell.x) along by: origin (0, 0), 10-pixel cells and
    // cell {2, 3} give (3840, 2560).
    return {WrapMul(WrapAdd(g.originX, WrapMul(cell.y, g.cellSize)), 128),
            WrapMul(WrapAdd(g.originY, WrapMul(cell.x, g.cellSize)), 128)};
}

PixelPoint CellToPixel(Cell cell)
{
    const BoardGeometry& d = State().display;
    return {WrapAdd(d.originX, WrapMul(cell.y, d.cellSize)), WrapAdd(d.originY, WrapMul(cell.x, d.cellSize))};
}

Cell PixelToCell(int pixelX, int pixelY)
{
    const BoardGeometry& d = State().display;
    // Truncation toward zero puts the pixel just left of or below the origin in cell 0 too: -1 /
    // 20 is 0.
    return {TruncDiv(WrapSub(pixelY, d.originY), d.cellSize), TruncDiv(WrapSub(pixelX, d.originX), d.cellSize)};
}

namespace ViewTransform {

int ToScreenX(int bx)
{
    const BoardState& s = State();
    return TruncToInt(ScaledAxis(bx, s.display.originX, s.game.originX));
}

int ToScreenY(int by)
{
    const BoardState& s = State();
    return TruncToInt(ScaledAxis(by, s.display.originY, s.game.originY));
}

int ToScreenXRotated(int bx, int by)
{
    // Each axis is scaled and truncated first, then turned and truncated again.
    double x = ToScreenX(bx);
    double y = ToScreenY(by);
    State().quarterTurn.Transform(x, y);
    return TruncToInt(x);
}

int ToScreenYRotated(int by, int bx)
{
    double x = ToScreenX(bx);
    double y = ToScreenY(by);
    State().quarterTurn.Transform(x, y);
    return TruncToInt(y);
}

} // namespace ViewTransform
