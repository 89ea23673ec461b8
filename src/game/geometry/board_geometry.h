// Board geometry: how a board rectangle becomes a grid, and conversions between cells, board units and screen pixels.
#pragma once

#include "base/errors.h"
#include "game/geometry/affine.h"
#include "game/geometry/board_types.h"

// One grid laid over a board rectangle. Two live process-wide: the game geometry and the display geometry.
struct BoardGeometry {
    int cellSize = 12;
    int cellsDown = -1;
    int cellsAcross = -1;
    int originX = 0;
    int originY = 0;
    int sizeClass = 0;

    friend bool operator==(const BoardGeometry&, const BoardGeometry&) = default;
};

// A board rectangle the simulation cannot use: cells under 2 pixels, or positions beyond 32-bit board units.
class BoardRectError : public TextException {
public:
    using TextException::TextException;
};

// The grid of a rectangle (cell counts, cell size, origin, size class); throws BoardRectError for an unusable one.
BoardGeometry ComputeBoardGeometry(const PixelRect& rect);

// True when ComputeBoardGeometry would accept the rectangle.
bool IsUsableBoardRect(const PixelRect& rect);

// Sets the display geometry and the digit size; leaves the flags, scale and transform alone.
// Throws BoardRectError and changes nothing for an unusable rectangle.
void SetupDisplayGeometry(const PixelRect& rect);

// Sets the game geometry, then the same-geometry and rotated flags, the scale and the quarter-turn transform.
// Throws BoardRectError and changes nothing for an unusable rectangle.
void SetupGameGeometry(const PixelRect& rect);

const BoardGeometry& GameGeometry();
const BoardGeometry& DisplayGeometry();
double GeometryScale();             // c_d / c_g
bool IsSameGeometry();              // sprites drawn plain
bool IsRotatedGeometry();           // sprites drawn turned a quarter
const Affine& QuarterTurnTransform();
int DigitSize();                    // 2 c_d / 3

// Puts every process-wide board value back to its start-up state (tests).
void ResetBoardGeometry();

// Lower-left corner of a cell in board units, game geometry.
BoardPoint CellToBoard(Cell cell);

// Lower-left corner of a cell in screen pixels, display geometry.
PixelPoint CellToPixel(Cell cell);

// The display cell under a screen pixel; no range test, truncating toward zero.
Cell PixelToCell(int pixelX, int pixelY);

// Board units to display pixels, for drawing only.
namespace ViewTransform {
int ToScreenX(int bx);
int ToScreenY(int by);
int ToScreenXRotated(int bx, int by);
int ToScreenYRotated(int by, int bx); // y first, as its callers pass it
} // namespace ViewTransform
