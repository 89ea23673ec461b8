// Speed tables and their row rule, every tower row with its coverage mask, and the four wave lists.
#include "game/tables/cell_scaled_table.h"
#include "game/tables/tower_models.h"
#include "game/tables/wave_lists.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(SpeedTables, FirstLookupFillsEveryRow)
{
    CreatureSpeedTable creatures;
    EXPECT_EQ(creatures.RowCount(), 0);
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
    EXPECT_EQ(shots.Lookup(5, 3), 603);
    ASSERT_EQ(shots.RowCount(), 7);
    EXPECT_EQ(shots.Rows()[0], (std::vector<int>{0, 100, 301, 603, 704, 804, 1005, 1206}));
    EXPECT_EQ(shots.Rows()[3], (std::vector<int>{0, 128, 384, 768, 896, 1024, 1280, 1536}));
    EXPECT_EQ(shots.Rows()[4], (std::vector<int>{0, 137, 411, 822, 960, 1097, 1371, 1645}));
    EXPECT_EQ(shots.Rows()[6], (std::vector<int>{0, 155, 466, 932, 1088, 1243, 1554, 1865}));
}

TEST(SpeedTables, RowRule)
{
    // Cells over 6 px read the last row whatever their size; smaller ones row 0. Recorded games depend on it.
    const struct {
        int cell, row, creatureClass1, shotClass3;
    } cases[] = {
        {2, 0, 100, 603}, {6, 0, 100, 603}, {7, 6, 155, 932}, {11, 6, 155, 932}, {12, 6, 155, 932}, {31, 6, 155, 932},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        EXPECT_EQ(CellScaledTable::RowForCellSize(c.cell), c.row);
        EXPECT_EQ(CreatureSpeeds().Lookup(c.cell, 1), c.creatureClass1);
        EXPECT_EQ(ShotSpeeds().Lookup(c.cell, 3), c.shotClass3);
    }
    // Filled once: a later cell size picks another row of the same rows.
    EXPECT_EQ(CreatureSpeeds().RowCount(), 7);
}

TEST(SpeedTables, ColumnOutsideTheRowIsRefused)
{
    EXPECT_THROW(CreatureSpeeds().Lookup(12, 4), std::out_of_range);
    EXPECT_THROW(ShotSpeeds().Lookup(12, 8), std::out_of_range);
    EXPECT_THROW(ShotSpeeds().Lookup(12, -1), std::out_of_range);
}

struct ExpectedTowerRow {
    int price, refund, damage, reload, speed, smallSpeed, shots, maskSize;
};

// The balance as the game ships it: speed on cells over 6 px, then on smaller cells.
constexpr ExpectedTowerRow kExpectedRows[7][5] = {
    {{10, 8, 8, 30, 932, 603, 1, 6}, {20, 24, 20, 30, 932, 603, 1, 8}, {40, 48, 50, 30, 932, 603, 1, 10},
     {70, 96, 150, 30, 932, 603, 1, 12}, {170, 240, 300, 30, 1088, 704, 1, 16}},
    {{20, 14, 10, 70, 1554, 1005, 1, 10}, {40, 50, 30, 70, 1554, 1005, 1, 12}, {80, 100, 80, 70, 1554, 1005, 1, 14},
     {160, 220, 200, 70, 1554, 1005, 1, 16}, {320, 400, 400, 70, 1554, 1005, 1, 18}},
    {{100, 80, 2, 70, 1243, 804, 1, 8}, {150, 150, 4, 70, 1243, 804, 1, 8}, {200, 300, 10, 70, 1243, 804, 1, 8},
     {300, 400, 25, 70, 1243, 804, 1, 8}, {400, 600, 50, 70, 1865, 1206, 1, 10}},
    {{50, 40, 5, 60, 1554, 1005, 1, 6}, {100, 120, 10, 50, 1554, 1005, 1, 8}, {150, 200, 20, 40, 1554, 1005, 1, 10},
     {150, 300, 40, 30, 1554, 1005, 1, 12}, {150, 400, 80, 10, 1865, 1206, 1, 14}},
    {{50, 40, 20, 20, 1865, 1206, 5, 10}, {100, 120, 60, 20, 1865, 1206, 7, 10}, {150, 200, 180, 20, 1865, 1206, 10, 10},
     {200, 350, 360, 20, 1865, 1206, 12, 10}, {400, 800, 700, 20, 1865, 1206, 15, 12}},
    {{100, 80, 70, 70, 155, 100, 1, 6}, {120, 100, 140, 70, 466, 301, 1, 6}, {240, 300, 280, 70, 466, 301, 1, 6},
     {300, 500, 560, 70, 932, 603, 1, 6}, {400, 500, 1120, 70, 932, 603, 1, 6}},
    {{50, 40, 0, 27, 0, 0, 0, 6}, {60, 80, 0, 27, 0, 0, 0, 8}, {70, 160, 0, 27, 0, 0, 0, 10},
     {80, 260, 0, 27, 0, 0, 0, 12}, {100, 260, 0, 27, 0, 0, 0, 14}},
};

TEST(TowerModels, EveryRow)
{
    TowerModelTable large, small;
    BuildBuiltinTowerModels(large, 12);
    BuildBuiltinTowerModels(small, 5);
    ASSERT_EQ(large.size(), 7u);
    ASSERT_EQ(small.size(), 7u);
    for (int kind = 0; kind < 7; ++kind) {
        ASSERT_EQ(large[kind].size(), 5u);
        for (int level = 0; level < 5; ++level) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " level " << level);
            const ExpectedTowerRow& e = kExpectedRows[kind][level];
            const TowerLevel& r = large[kind][level];
            EXPECT_EQ(r.kind, kind);
            EXPECT_EQ(r.price, e.price);
            EXPECT_EQ(r.refund, e.refund);
            EXPECT_EQ(r.damage, e.damage);
            EXPECT_EQ(r.buildTime, 10 << level);
            EXPECT_EQ(r.reload, e.reload);
            EXPECT_EQ(r.projectileSpeed, e.speed);
            EXPECT_EQ(small[kind][level].projectileSpeed, e.smallSpeed);
            EXPECT_EQ(r.shotCount, e.shots);
            EXPECT_EQ(r.spareInt, 0);
            EXPECT_EQ(r.spareByte, 0);
            EXPECT_EQ(r.maskSize, e.maskSize);
            EXPECT_EQ(r.mask, BuildCoverageMask(e.maskSize));
        }
    }
}

TEST(TowerModels, AppendsToTheTable)
{
    TowerModelTable table;
    BuildBuiltinTowerModels(table, 12);
    BuildBuiltinTowerModels(table, 12);
    EXPECT_EQ(table.size(), 14u);
}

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
                EXPECT_EQ(bit, mask[static_cast<size_t>(j * c.n + i)]);
                EXPECT_EQ(bit, mask[static_cast<size_t>((c.n - 1 - i) * c.n + j)]);
                EXPECT_EQ(bit, mask[static_cast<size_t>(i * c.n + c.n - 1 - j)]);
            }
        }
        // Each corner loses steps + (steps - 1) + ... + 1 cells.
        EXPECT_EQ(cleared, static_cast<size_t>(4 * c.steps * (c.steps + 1) / 2));
    }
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

TEST(WaveLists, SpeedsFollowTheCellSize)
{
    const struct {
        int cell, wave2, wave4, wave5, wave1;
    } cases[] = {{12, 155, 247, 108, 155}, {6, 100, 160, 69, 100}};
    for (const auto& c : cases) {
        WaveLists lists;
        BuildBuiltinWaveLists(lists, c.cell);
        for (const WaveList* list : {&lists.mode0, &lists.tutorial, &lists.mode1, &lists.modes23}) {
            EXPECT_EQ((*list)[1].speed, c.wave2) << c.cell;  // kind 1, class 1
            EXPECT_EQ((*list)[3].speed, c.wave4) << c.cell;  // kind 3, class 2
            EXPECT_EQ((*list)[4].speed, c.wave5) << c.cell;  // kind 1, class 0
            EXPECT_EQ((*list)[0].speed, c.wave1) << c.cell;  // kind 4, class 1
        }
        EXPECT_EQ(lists.mode0[8].speed, c.cell > 6 ? 310 : 201) << "kind 3 elsewhere: class 3";
    }
}

void ExpectWave(const WaveRecord& w, int kind, int count, int delay, int hitPoints, int reward)
{
    EXPECT_EQ(w.kind, kind);
    EXPECT_EQ(w.count, count);
    EXPECT_EQ(w.delay, delay);
    EXPECT_EQ(w.hitPoints, hitPoints);
    EXPECT_EQ(w.reward, reward);
}

TEST(WaveLists, SampleRecords)
{
    WaveLists lists;
    BuildBuiltinWaveLists(lists, 12);
    {
        SCOPED_TRACE("mode-1 wave 20");
        ExpectWave(lists.mode1[19], 7, 2, 35, 700, 100);
    }
    {
        SCOPED_TRACE("modes-2-and-3 wave 80");
        ExpectWave(lists.modes23[79], 7, 2, 0, 100000, 200);
    }
    {
        SCOPED_TRACE("mode-1 wave 80");
        ExpectWave(lists.mode1[79], 7, 2, 0, 60000, 200);
    }
    {
        SCOPED_TRACE("mode-0 wave 1 and 30");
        ExpectWave(lists.mode0[0], 4, 20, 16, 5, 2);
        ExpectWave(lists.mode0[29], 7, 2, 25, 3000, 100);
    }
    {
        SCOPED_TRACE("tutorial");
        ExpectWave(lists.tutorial[1], 1, 20, 30, 5, 30);
        ExpectWave(lists.tutorial[15], 4, 20, 25, 100, 10);
        EXPECT_EQ(lists.tutorial[15].visible, 0);
        ExpectWave(lists.tutorial[16], 6, 20, 25, 700, 10);
        EXPECT_EQ(lists.tutorial[16].cages, 1);
    }
    ExpectWave(lists.modes23[0], 4, 20, 8, 5, 1);
    ExpectWave(lists.mode1[49], 7, 2, 40, 7000, 100);
    ExpectWave(lists.modes23[64], 1, 20, 35, 8000, 10);
}

TEST(WaveLists, FlagsFollowTheKind)
{
    WaveLists lists;
    BuildBuiltinWaveLists(lists, 12);
    const struct {
        const char* name;
        const WaveList& list;
        std::set<int> hidden; // wave numbers
    } cases[] = {
        {"mode 0", lists.mode0, {26}},
        {"tutorial", lists.tutorial, {16}},
        {"mode 1", lists.mode1, {26, 36, 46, 56, 66, 76}},
        {"modes 2 and 3", lists.modes23, {26, 36, 46, 56, 66, 76}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t i = 0; i < c.list.size(); ++i) {
            const WaveRecord& w = c.list[i];
            const int number = static_cast<int>(i) + 1;
            EXPECT_EQ(w.paired, w.kind == 0) << number;
            EXPECT_EQ(w.explodes, w.kind == 2) << number;
            EXPECT_EQ(w.flying, w.kind == 5) << number;
            EXPECT_EQ(w.cages, w.kind == 6) << number;
            EXPECT_EQ(w.count, w.kind == 7 ? 2 : 20) << number;
            EXPECT_EQ(w.visible, c.hidden.count(number) ? 0 : 1) << number;
            if (!w.visible) {
                EXPECT_EQ(w.kind, 4) << number;
            }
            if (number >= 20 && number % 10 == 0) {
                EXPECT_EQ(w.kind, 7) << number;
                EXPECT_EQ(w.reward, c.list.size() == 80 && number >= 70 ? 200 : 100) << number;
            }
        }
    }
    // The first 30 kinds are shared; from wave 31 on every decade repeats.
    for (size_t i = 0; i < 30; ++i) {
        EXPECT_EQ(lists.mode0[i].kind, lists.mode1[i].kind);
        EXPECT_EQ(lists.mode0[i].kind, lists.modes23[i].kind);
    }
    const int decade[10] = {4, 0, 2, 3, 1, 4, 6, 2, 5, 7};
    for (size_t i = 30; i < 80; ++i) EXPECT_EQ(lists.mode1[i].kind, decade[i % 10]) << i + 1;
}

} // namespace
