// Where the game screen's information panels put their icons and numbers: two rows across a wide
// panel, six slots down a tall one.
#pragma once

#include "plexa/device.h"

#include <array>

// One icon or number of a panel, listed in the tall panel's slot order (slot 0 lowest).
struct PanelEntry {
    enum class Kind { Empty, Icon, Number };
    Kind kind = Kind::Empty;
    int icon = 0;   // GameIcon for an icon
    int value = 0;  // the number
    int colour = 0; // DigitColour for a number
};
using PanelEntries = std::array<PanelEntry, 6>;

// How a wide panel spreads the six entries over its two rows: the row (0 or 1) and the column
// (0 icon, 1 number, 2 second icon or next-level number, 3 second number) of each entry.
struct PanelCell {
    int row;
    int column;
};
using RowPlacement = std::array<PanelCell, 6>;
// Icon, number, icon, number on row 0; icon, number on row 1.
inline constexpr RowPlacement kPairsPlacement{{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}}};
// Icon, number, next-level number on each row.
inline constexpr RowPlacement kWithNextPlacement{{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}};

class PanelGrid {
public:
    // The panel's window rectangle (screen pixels), the display cell size c and the digit glyph size g.
    PanelGrid(const plexa::rect& panel, int cell, int digit);

    // Rows when the panel is wider than tall.
    bool IsRowLayout() const { return m_rows; }

    // Row layout: the bottom of row k and the left edge of column i.
    int RowY(int row) const;
    int ColumnX(int column) const;
    // Column layout: the bottom of slot k, the icons' left edge and the numbers' right edge.
    int SlotY(int slot) const;
    int IconX() const;
    int NumberRight() const;

private:
    plexa::rect m_panel;
    int m_cell;
    int m_digit;
    bool m_rows;
};
