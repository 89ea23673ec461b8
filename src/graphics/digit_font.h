// Numbers drawn from eleven SVG glyphs (minus, 0..9) rendered once into a strip of square-ish cells.
#pragma once

#include "graphics/surface.h"

#include <string>

class DigitFont {
public:
    // Renders every child of the root of the resource "digits.dat" in the colour (any colour the SVG
    // reader accepts) into its cell. A missing file throws as OpenResource does; a file that is not
    // XML throws std::runtime_error.
    DigitFont(int cellWidth, int cellHeight, const std::string& colour);

    // The last digit's cell ends at x; a minus goes immediately left of the first digit.
    void DrawRight(BaseRenderer& target, int x, int y, int value) const;
    // From x rightward: a minus when negative, `zeros` zero glyphs, then the digits.
    void DrawPadded(BaseRenderer& target, int x, int y, int value, int zeros) const;
    // The same on the screen surface.
    void DrawRight(int x, int y, int value) const;
    void DrawPadded(int x, int y, int value, int zeros) const;

    int CellWidth() const { return m_cellWidth; }
    int CellHeight() const { return m_cellHeight; }
    const Surface& Strip() const { return m_strip; }

    static constexpr int kMinusCell = 0;
    static constexpr int kCellCount = 11;

private:
    void DrawCell(BaseRenderer& target, int cell, int x, int y) const;

    int m_cellWidth;
    int m_cellHeight;
    // Drawn from, never into, once built; mutable because AGG's pixel formats take no const buffer.
    mutable Surface m_strip;
};
