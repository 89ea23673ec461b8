// The panel grid's arithmetic (integer division toward zero throughout).
#include "screens/game/panel_grid.h"

namespace {
// Columns of the row layout in cells from the first icon: icon, number, second icon, second number.
constexpr int kColumnCells[4] = {0, 1, 4, 5};
constexpr int kRowCount = 2;
constexpr int kSlotCount = 6;
constexpr int kDigitsAcross = 4;
} // namespace

PanelGrid::PanelGrid(const plexa::rect& panel, int cell, int digit)
    : m_panel(panel), m_cell(cell), m_digit(digit), m_rows(panel.y1 - panel.y0 < panel.x1 - panel.x0)
{
}

int PanelGrid::RowY(int row) const
{
    const int h = m_panel.y1 - m_panel.y0;
    const int gap = (h - kRowCount * m_cell) / (kRowCount + 1);
    return m_panel.y0 + 1 + gap + row * (m_cell + gap);
}

int PanelGrid::ColumnX(int column) const
{
    return m_panel.x0 + m_cell / 2 + kColumnCells[column] * m_cell;
}

int PanelGrid::SlotY(int slot) const
{
    const int h = m_panel.y1 - m_panel.y0;
    const int gap = (h - kSlotCount * m_cell) / (kSlotCount + 1);
    return m_panel.y0 + 2 + gap + slot * (m_cell + gap);
}

int PanelGrid::IconX() const
{
    return m_panel.x0 + (m_panel.x1 - m_panel.x0 - m_cell) / 2;
}

int PanelGrid::NumberRight() const
{
    return m_panel.x1 - (m_panel.x1 - m_panel.x0 - kDigitsAcross * m_digit) / 2;
}
