// Creature and projectile speeds, one row per cell-size class, filled on the first lookup.
#include "game/tables/cell_scaled_table.h"

#include <stdexcept>

namespace {

constexpr int kRowCount = 7;
constexpr int kLastRow = kRowCount - 1;

// Row 3 of each table; row r is base * (11 + r) / 14.
constexpr int kCreatureBase[CreatureSpeedTable::kColumns] = {89, 128, 204, 256};
constexpr int kShotBase[ShotSpeedTable::kColumns] = {0, 128, 384, 768, 896, 1024, 1280, 1536};

} // namespace

int CellScaledTable::RowForCellSize(int gameCellSize)
{
    // Every board with cells over 6 px reads the last row; smaller ones row 0. Recorded games depend on it.
    if (gameCellSize > 6) return kLastRow;
    const int row = gameCellSize - 11;
    return row > 0 ? row : 0;
}

int CellScaledTable::Lookup(int gameCellSize, int column)
{
    if (m_rows.empty()) Fill();
    const int row = RowForCellSize(gameCellSize);
    if (row < 0 || row >= static_cast<int>(m_rows.size())) throw std::out_of_range("speed table row");
    const std::vector<int>& values = m_rows[static_cast<size_t>(row)];
    if (column < 0 || column >= static_cast<int>(values.size())) throw std::out_of_range("speed table column");
    return values[static_cast<size_t>(column)];
}

void CellScaledTable::FillFromBase(const int* base, int columns)
{
    for (int r = 0; r < kRowCount; ++r) {
        std::vector<int> row;
        row.reserve(static_cast<size_t>(columns));
        for (int k = 0; k < columns; ++k) row.push_back(base[k] * (11 + r) / 14);
        m_rows.push_back(std::move(row));
    }
}

void CreatureSpeedTable::Fill()
{
    FillFromBase(kCreatureBase, kColumns);
}

void ShotSpeedTable::Fill()
{
    FillFromBase(kShotBase, kColumns);
}

CreatureSpeedTable& CreatureSpeeds()
{
    static CreatureSpeedTable table;
    return table;
}

ShotSpeedTable& ShotSpeeds()
{
    static ShotSpeedTable table;
    return table;
}
