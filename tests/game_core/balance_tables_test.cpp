// Speed tables and their row rule, every tower row with its coverage mask, and the four wave lists.
#include "game/tables/cell_scaled_table.h"
#include "game/tables/tower_models.h"
#include "game/tables/wave_lists.h"

#include "balance_tables_data.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

TEST(SpeedTables, FirstLookupFillsEveryRow)
{
    // The table is empty until the first lookup fills all seven rows; a second lookup reuses them.
    CreatureSpeedTable creatures;
    EXPECT_EQ(creatures.RowCount(), 0);
    // Cell 12 reads row 6, whose column 1 is 155.
    EXPECT_EQ(creatures.Lookup(12, 1), 155);
    EXPECT_EQ(creatures.RowCount(), 7);
    EXPECT_EQ(creatures.Lookup(12, 1), 155);
    EXPECT_EQ(creatures.Rows(), (std::vector<std::vector<int>>{
                                    {69, 100, 160, 201},
                                    {76, 109, 174, 219},
                                    {82, 118, 189, 237},
                                    {89, 128, 204, 256},
                                    {95, 137, 218, 274},
                                    {101, 146, 233, 292},
                                    {108, 155, 247, 310},
                                }));

    ShotSpeedTable shots;
    // Cell 5 reads row 0, whose column 3 is 603.
    EXPECT_EQ(shots.Lookup(5, 3), 603);
    ASSERT_EQ(shots.RowCount(), 7);
    // Shot rows hold eight columns where creature rows hold four, and column 0 of each shot row
    // checked here is 0.
    EXPECT_EQ(shots.Rows()[0], (std::vector<int>{0, 100, 301, 603, 704, 804, 1005, 1206}));
    EXPECT_EQ(shots.Rows()[3], (std::vector<int>{0, 128, 384, 768, 896, 1024, 1280, 1536}));
    EXPECT_EQ(shots.Rows()[4], (std::vector<int>{0, 137, 411, 822, 960, 1097, 1371, 1645}));
    EXPECT_EQ(shots.Rows()[6], (std::vector<int>{0, 155, 466, 932, 1088, 1243, 1554, 1865}));
}

TEST(SpeedTables, RowRule)
{
    // Cells over 6 px read the last row whatever their size; smaller ones row 0. Recorded games depend on it.
    const struct {
        // Each case gives a cell size, the row it must select, and the creature class 1 and shot
        // class 3 values of that row.
        int cell, row, creatureClass1, shotClass3;
    } cases[] = {
        {2, 0, 100, 603}, {6, 0, 100, 603}, {7, 6, 155, 932}, {11, 6, 155, 932}, {12, 6, 155, 932}, {31, 6, 155, 932},
    };
    // Cells 2 and 6 give row 0 (100, 603), while 7 through 31 all give row 6 (155, 932), so cells
    // 7 and 31 move at the same pace.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        EXPECT_EQ(CellScaledTable::RowForCellSize(c.cell), c.row);
        // CreatureSpeeds() and ShotSpeeds() are reused across the cases, so these lookups read
        // rows that were filled for an earlier cell size.
        EXPECT_EQ(CreatureSpeeds().Lookup(c.cell, 1), c.creatureClass1);
        EXPECT_EQ(ShotSpeeds().Lookup(c.cell, 3), c.shotClass3);
    }
    // Filled once: a later cell size picks another row of the same rows.
    EXPECT_EQ(CreatureSpeeds().RowCount(), 7);
}

TEST(SpeedTables, ColumnOutsideTheRowIsRefused)
{
    // Column 4 is one past the four creature columns, 8 is one past the eight shot columns, and -1
    // is below both; each of them throws out_of_range.
    EXPECT_THROW(CreatureSpeeds().Lookup(12, 4), std::out_of_range);
    EXPECT_THROW(ShotSpeeds().Lookup(12, 8), std::out_of_range);
    EXPECT_THROW(ShotSpeeds().Lookup(12, -1), std::out_of_range);
}

TEST(TowerModels, EveryRow)
{
    TowerModelTable large, small;
    // The tables are built at cells 12 and 5, and the small one is compared only on projectile
    // speed.
    BuildBuiltinTowerModels(large, 12);
    BuildBuiltinTowerModels(small, 5);
    ASSERT_EQ(large.size(), 7u);
    ASSERT_EQ(small.size(), 7u);
    // Each of the seven kinds has five levels, and every field is matched against its transcribed
    // row.
    for (int kind = 0; kind < 7; ++kind) {
        ASSERT_EQ(large[kind].size(), 5u);
        for (int level = 0; level < 5; ++level) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " level " << level);
            const balance_data::TowerRow& e = balance_data::kTowerRows[kind][level];
            const TowerLevel& r = large[kind][level];
            EXPECT_EQ(r.kind, kind);
            EXPECT_EQ(r.price, e.price);
            EXPECT_EQ(r.refund, e.refund);
            EXPECT_EQ(r.damage, e.damage);
            // Build time doubles with each level: 10, 20, 40, 80, 160.
            EXPECT_EQ(r.buildTime, 10 << level);
            EXPECT_EQ(r.reload, e.reload);
            EXPECT_EQ(r.projectileSpeed, e.speed);
            EXPECT_EQ(small[kind][level].projectileSpeed, e.smallSpeed);
            EXPECT_EQ(r.shotCount, e.shots);
            EXPECT_EQ(r.spareInt, 0);
            EXPECT_EQ(r.spareByte, 0);
            EXPECT_EQ(r.maskSize, e.maskSize);
            // The stored mask equals a fresh mask of the row's size.
            EXPECT_EQ(r.mask, BuildCoverageMask(e.maskSize));
        }
    }
}

TEST(TowerModels, AppendsToTheTable)
{
    TowerModelTable table;
    BuildBuiltinTowerModels(table, 12);
    BuildBuiltinTowerModels(table, 12);
    // Unlike the wave lists, a second build appends, so two builds give 14 kinds rather than 7.
    EXPECT_EQ(table.size(), 14u);
}

// This renders an n by n row-major mask as n lines of '1' and '0' so the comparisons stay
// readable.
std::string MaskRows(const std::vector<bool>& mask, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) s += mask[static_cast<size_t>(i * n + j)] ? '1' : '0';
        s += '\n';
    }
    return s;
}

TEST(TowerModels, CoverageMasks)
{
    // Size 6 clears one cell at each corner and size 10 clears three.
    EXPECT_EQ(MaskRows(BuildCoverageMask(6), 6), "011110\n111111\n111111\n111111\n111111\n011110\n");
    EXPECT_EQ(MaskRows(BuildCoverageMask(10), 10),
              "0011111100\n0111111110\n1111111111\n1111111111\n1111111111\n"
              "1111111111\n1111111111\n1111111111\n0111111110\n0011111100\n");

    const struct {
        int n, steps;
    } cases[] = {{6, 1}, {8, 2}, {10, 2}, {12, 3}, {14, 4}, {16, 4}, {18, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        const std::vector<bool> mask = BuildCoverageMask(c.n);
        ASSERT_EQ(mask.size(), static_cast<size_t>(c.n * c.n));
        size_t cleared = 0;
        for (int i = 0; i < c.n; ++i) {
            for (int j = 0; j < c.n; ++j) {
                const bool bit = mask[static_cast<size_t>(i * c.n + j)];
                cleared += !bit;
                // The mask must equal itself reflected across the diagonal, mirrored top to bottom
                // and mirrored left to right.
                EXPECT_EQ(bit, mask[static_cast<size_t>(j * c.n + i)]);
                EXPECT_EQ(bit, mask[static_cast<size_t>((c.n - 1 - i) * c.n + j)]);
                EXPECT_EQ(bit, mask[static_cast<size_t>(i * c.n + c.n - 1 - j)]);
            }
        }
        // Each corner loses steps + (steps - 1) + ... + 1 cells.
        EXPECT_EQ(cleared, static_cast<size_t>(4 * c.steps * (c.steps + 1) / 2));
    }
    // Odd sizes are refused.
    EXPECT_THROW(BuildCoverageMask(7), std::invalid_argument);
}

TEST(WaveLists, SizesAndRebuild)
{
    WaveLists lists;
    BuildBuiltinWaveLists(lists, 12);
    BuildBuiltinWaveLists(lists, 12); // cleared first, not doubled
    EXPECT_EQ(lists.mode0.size(), 30u);
    EXPECT_EQ(lists.tutorial.size(), 20u);
    EXPECT_EQ(lists.mode1.size(), 80u);
    EXPECT_EQ(lists.modes23.size(), 80u);
}

// The numbers of one transcribed field, bars between decades skipped.
std::vector<int> Numbers(std::string_view text)
{
    std::vector<int> numbers;
    std::istringstream in{std::string(text)};
    std::string token;
    // Tokens are split on whitespace, and a "|" is skipped. Every other token must parse as an
    // int, or stoi throws and the test fails.
    while (in >> token) {
        if (token == "|") continue;
        numbers.push_back(std::stoi(token));
    }
    return numbers;
}

TEST(WaveLists, EveryRecord)
{
    const struct {
        int cell;
        const int* speeds;
    } cellSizes[] = {{12, balance_data::kCreatureSpeeds}, {6, balance_data::kSmallCellCreatureSpeeds}};
    for (const auto& size : cellSizes) {
        WaveLists lists;
        BuildBuiltinWaveLists(lists, size.cell);
        const struct {
            const char* name;
            const WaveList& built;
            const balance_data::WaveListValues& expected;
        } cases[] = {
            {"mode 0", lists.mode0, balance_data::kMode0Waves},
            {"tutorial", lists.tutorial, balance_data::kTutorialWaves},
            {"mode 1", lists.mode1, balance_data::kMode1Waves},
            {"modes 2 and 3", lists.modes23, balance_data::kModes23Waves},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", cell " << size.cell);
            const std::vector<int> kinds = Numbers(c.expected.kinds);
            const std::vector<int> delays = Numbers(c.expected.delays);
            const std::vector<int> hitPoints = Numbers(c.expected.hitPoints);
            const std::vector<int> rewards = Numbers(c.expected.rewards);
            // All four fields must hold one number per built wave before the loop below indexes
            // them.
            ASSERT_EQ(c.built.size(), kinds.size());
            ASSERT_EQ(delays.size(), kinds.size());
            ASSERT_EQ(hitPoints.size(), kinds.size());
            ASSERT_EQ(rewards.size(), kinds.size());
            for (size_t i = 0; i < kinds.size(); ++i) {
                // Waves are numbered from 1, which is the numbering hiddenWaves and the speed
                // overrides use.
                const int number = static_cast<int>(i) + 1;
                SCOPED_TRACE(testing::Message() << "wave " << number);
                const WaveRecord& w = c.built[i];
                const balance_data::CreatureKind& kind = balance_data::kCreatureKinds[kinds[i]];
                int speedClass = kind.speedClass;
                // Waves 2 and 4 take speed classes 1 and 2 whatever their kind's class; every
                // other wave uses its kind's class.
                if (number == 2) speedClass = 1;
                if (number == 4) speedClass = 2;
                EXPECT_EQ(w.kind, kinds[i]);
                EXPECT_EQ(w.delay, delays[i]);
                EXPECT_EQ(w.hitPoints, hitPoints[i]);
                EXPECT_EQ(w.reward, rewards[i]);
                EXPECT_EQ(w.count, kind.count);
                EXPECT_EQ(w.paired, kind.paired);
                EXPECT_EQ(w.explodes, kind.explodes);
                EXPECT_EQ(w.flying, kind.flying);
                EXPECT_EQ(w.cages, kind.cages);
                // A wave listed in hiddenWaves is built with visible 0, and any other wave with 1.
                EXPECT_EQ(w.visible, c.expected.hiddenWaves.count(number) ? 0 : 1);
                // The speed is the class's entry in the table for this cell size.
                EXPECT_EQ(w.speed, size.speeds[speedClass]);
            }
        }
    }
}

} // namespace
