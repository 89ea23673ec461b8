// Speed tables scaled by the board's cell size: creature speeds by speed class and projectile speeds by class.
#pragma once

#include <vector>

// Rows of ints filled on the first lookup.
class CellScaledTable {
public:
    // The value in the row the game cell size chooses; fills the table first when it is empty.
    // Throws std::out_of_range for a column outside the row.
    int Lookup(int gameCellSize, int column);

    int RowCount() const { return static_cast<int>(m_rows.size()); }
    const std::vector<std::vector<int>>& Rows() const { return m_rows; }

    // The row a cell size reads: row 6 for every cell over 6 pixels, else row 0 (kept for replays).
    static int RowForCellSize(int gameCellSize);

protected:
    CellScaledTable() = default;
    ~CellScaledTable() = default;

    virtual void Fill() = 0;
    void FillFromBase(const int* base, int columns);

    std::vector<std::vector<int>> m_rows;
};

class CreatureSpeedTable : public CellScaledTable {
public:
    static constexpr int kColumns = 4;

protected:
    void Fill() override;
};

class ShotSpeedTable : public CellScaledTable {
public:
    static constexpr int kColumns = 8;

protected:
    void Fill() override;
};

// The process-wide instances, filled by their first lookup and never again.
CreatureSpeedTable& CreatureSpeeds();
ShotSpeedTable& ShotSpeeds();
