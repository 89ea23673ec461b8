// The built-in waves of the four game lists, wave 1 first.
#include "game/tables/wave_lists.h"

#include "game/tables/cell_scaled_table.h"

#include <array>
#include <span>

namespace {

// What a creature kind fixes: count, flags (visible aside) and the usual speed class.
struct KindTraits {
    // Traits that are fixed by creature kind, the same whichever list or wave the kind appears in.
    // speedClass is a column of the creature speed table (0 to 3).
    int count;
    bool paired;
    bool explodes;
    bool flying;
    bool cages;
    int speedClass;
};

// Indexed directly by the kind values in the list arrays, all of which lie between 0 and 7. Every
// kind sends 20 creatures except kind 7, which sends 2.
constexpr KindTraits kKindTraits[8] = {
    {20, true, false, false, false, 1},  // 0
    {20, false, false, false, false, 0}, // 1: class 1 on wave 2
    {20, false, true, false, false, 1},  // 2
    {20, false, false, false, false, 3}, // 3: class 2 on wave 4
    {20, false, false, false, false, 1}, // 4
    {20, false, false, true, false, 1},  // 5
    {20, false, false, false, true, 1},  // 6
    {2, false, false, false, false, 1},  // 7: the strong pair closing a decade
};

// Every list has kind 1 at wave 2 and kind 3 at wave 4. Those waves therefore run class 1 (instead
// of 0) and class 2 (instead of 3); every other wave uses its kind's class.
int SpeedClass(int kind, int waveNumber)
{
    if (kind == 1 && waveNumber == 2) return 1;
    if (kind == 3 && waveNumber == 4) return 2;
    return kKindTraits[kind].speedClass;
}

// Parallel arrays where entry i describes wave i + 1. AppendList walks kinds and indexes the other
// three arrays by the same i, so each must be at least as long as kinds. In every list here they
// are equal: 30, 20, 80 and 80.
struct ListData {
    std::span<const int> kinds;
    std::span<const int> delays;
    std::span<const int> hitPoints;
    std::span<const int> rewards;
    std::span<const int> hiddenWaves; // wave numbers, 1-based
};

constexpr int kMode0Kinds[30] = {4, 1, 2, 3, 1, 4, 0, 2, 3, 5, 4, 0, 2, 3, 1, 4, 2, 3, 5, 7,
                                 4, 0, 2, 3, 1, 4, 0, 2, 5, 7};
constexpr int kMode0Delays[30] = {16, 16, 16, 16, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25,
                                  25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25};
constexpr int kMode0HitPoints[30] = {5,   5,   9,   16,  50,  40,  45,  45,  30,  17,  70,  110, 100, 44,  150,
                                     100, 150, 80,  60,  700, 350, 450, 400, 250, 700, 300, 550, 600, 150, 3000};
constexpr int kMode0Rewards[30] = {2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4,
                                   4, 4, 4, 4, 100, 5, 5, 5, 5, 5, 5, 5, 5, 5, 100};
// Wave 26 of this list, kind 4, spawns with visible cleared.
constexpr int kMode0Hidden[] = {26};

// The tutorial's one wave of kind 6 is wave 17; the hidden wave is 16.
constexpr int kTutorialKinds[20] = {4, 1, 2, 3, 1, 4, 0, 4, 3, 5, 4, 0, 2, 3, 1, 4, 6, 2, 5, 7};
constexpr int kTutorialDelays[20] = {30, 30, 16, 16, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 35, 25, 25, 35, 25, 40};
constexpr int kTutorialHitPoints[20] = {5,  5,   9,   16, 50,  40,  45,  45, 30, 17,
                                        70, 110, 100, 44, 150, 100, 700, 80, 60, 700};
constexpr int kTutorialRewards[20] = {2, 30, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 10, 10, 3, 3, 100};
constexpr int kTutorialHidden[] = {16};

// From wave 20 on, every tenth wave is kind 7, the closing pair, and kLongRewards gives it 100, or
// 200 from wave 70.
constexpr int kLongKinds[80] = {
    4, 1, 2, 3, 1, 4, 0, 2, 3, 5, 4, 0, 2, 3, 1, 4, 2, 3, 5, 7, 4, 0, 2, 3, 1, 4, 0, 2, 5, 7,
    4, 0, 2, 3, 1, 4, 6, 2, 5, 7, 4, 0, 2, 3, 1, 4, 6, 2, 5, 7, 4, 0, 2, 3, 1, 4, 6, 2, 5, 7,
    4, 0, 2, 3, 1, 4, 6, 2, 5, 7, 4, 0, 2, 3, 1, 4, 6, 2, 5, 7};
constexpr int kLongRewards[80] = {
    1, 1, 1, 1, 1, 1,  1,  1, 1, 1,   1,  1,  1,  1,  2,  2,  2,  2,  2, 100, 2, 2, 2, 2, 2, 5, 2, 2, 2, 100,
    3, 3, 3, 3, 3, 10, 10, 3, 3, 100, 4,  4,  4,  4,  4,  15, 15, 4,  4, 100, 7, 7, 7, 7, 7, 20, 20, 8, 8, 100,
    8, 8, 8, 8, 10, 25, 25, 10, 10, 200, 15, 15, 15, 15, 15, 30, 30, 15, 15, 200};
// Waves 26, 36, 46, 56, 66 and 76 of the two long lists are hidden.
constexpr int kLongHidden[] = {26, 36, 46, 56, 66, 76};

// Modes 2 and 3 differ from mode 1 only in shorter delays over the first waves (8 instead of 12
// for wave 1) and in their hit points.
constexpr int kMode1Delays[80] = {
    12, 14, 16, 16, 25, 25, 25, 25, 18, 25, 20, 20, 25, 25, 30, 25, 35, 35, 25, 35,
    25, 25, 25, 25, 35, 25, 25, 35, 25, 35, 25, 25, 25, 25, 35, 25, 25, 35, 25, 40,
    25, 25, 25, 25, 35, 25, 25, 35, 25, 40, 25, 25, 25, 25, 35, 25, 25, 35, 25, 40,
    25, 25, 25, 25, 35, 25, 25, 35, 25, 40, 25, 25, 25, 25, 35, 25, 25, 35, 25, 0};
constexpr int kModes23Delays[80] = {
    8,  10, 12, 12, 25, 25, 25, 25, 16, 25, 20, 20, 25, 25, 30, 25, 35, 35, 25, 35,
    25, 25, 25, 25, 35, 25, 25, 35, 25, 35, 25, 25, 25, 25, 35, 25, 25, 35, 25, 40,
    25, 25, 25, 25, 35, 25, 25, 35, 25, 40, 25, 25, 25, 25, 35, 25, 25, 35, 25, 40,
    25, 25, 25, 25, 35, 25, 25, 35, 25, 40, 25, 25, 25, 25, 35, 25, 25, 35, 25, 0};
constexpr int kMode1HitPoints[80] = {
    5,    8,    8,    14,   40,    35,   35,   40,   30,   15,    60,   100,  90,   40,   140,  90,
    140,  80,   60,   700,  350,   450,  400,  250,  700,  300,   550,  600,  150,  2500, 550,  550,
    550,  420,  1200, 500,  600,   700,  220,  4000, 840,  900,   800,  700,  2400, 600,  700,  1000,
    400,  7000, 1500, 1700, 1500,  1500, 4000, 1800, 2000, 3000,  1000, 15000, 3500, 4500, 4000, 3000,
    7000, 4000, 4200, 5000, 3500,  28000, 7000, 7600, 6000, 7300, 11000, 8000, 8000, 11000, 6000, 60000};
constexpr int kModes23HitPoints[80] = {
    5,     9,     9,    16,    50,   40,    45,   45,   30,    17,    70,    110,   100,   44,   150,   100,
    150,   80,    60,   700,   350,  450,   400,  250,  700,   300,   550,   600,   150,   3000, 600,   600,
    600,   500,   1300, 600,   700,  800,   300,  5000, 1000,  1000,  900,   700,   2500,  700,  900,   1200,
    550,   8000,  2000, 2200,  2000, 2000,  4600, 2200, 2500,  4500,  2500,  20000, 4500,  5500, 5000,  4000,
    8000,  5000,  5200, 6000,  5000, 35000, 9000, 10000, 10000, 8000, 15000, 10000, 13000, 17000, 8000, 100000};

// The two long lists share kinds, rewards and hidden waves, and differ in delays and hit points.
constexpr ListData kMode0 = {kMode0Kinds, kMode0Delays, kMode0HitPoints, kMode0Rewards, kMode0Hidden};
constexpr ListData kTutorial = {kTutorialKinds, kTutorialDelays, kTutorialHitPoints, kTutorialRewards, kTutorialHidden};
constexpr ListData kMode1 = {kLongKinds, kMode1Delays, kMode1HitPoints, kLongRewards, kLongHidden};
constexpr ListData kModes23 = {kLongKinds, kModes23Delays, kModes23HitPoints, kLongRewards, kLongHidden};

// Appends one record per wave in wave order; the caller clears the list first.
void AppendList(WaveList& list, const ListData& data, CreatureSpeedTable& speeds, int gameCellSize)
{
    for (size_t i = 0; i < data.kinds.size(); ++i) {
        const int waveNumber = static_cast<int>(i) + 1;
        const int kind = data.kinds[i];
        const KindTraits& traits = kKindTraits[kind];
        WaveRecord w;
        w.delay = data.delays[i];
        w.count = traits.count;
        w.flying = traits.flying;
        w.cages = traits.cages;
        // A wave is visible unless its 1-based number appears in hiddenWaves. For example, mode 0
        // wave 26 ends with visible 0.
        w.visible = 1;
        for (int hidden : data.hiddenWaves) {
            if (hidden == waveNumber) w.visible = 0;
        }
        w.explodes = traits.explodes;
        w.paired = traits.paired;
        w.hitPoints = data.hitPoints[i];
        w.reward = data.rewards[i];
        w.kind = kind;
        // Looked up record by record, so each takes the speed of the cell size at this moment.
        w.speed = speeds.Lookup(gameCellSize, SpeedClass(kind, waveNumber));
        list.push_back(w);
    }
}

} // namespace

// The lists are cleared first, so calling this again rebuilds them instead of doubling them.
// Speeds depend on gameCellSize through CellScaledTable::RowForCellSize. For a cell size of 8, row
// 6 is used, and class 1 gives 128 * 17 / 14 = 155 board units per tick.
void BuildBuiltinWaveLists(WaveLists& lists, int gameCellSize)
{
    lists.mode0.clear();
    lists.tutorial.clear();
    lists.mode1.clear();
    lists.modes23.clear();
    // The first Lookup fills this process-wide table. The table never refills, so later calls only
    // pick a different row.
    CreatureSpeedTable& speeds = CreatureSpeeds();
    AppendList(lists.mode0, kMode0, speeds, gameCellSize);
    AppendList(lists.tutorial, kTutorial, speeds, gameCellSize);
    AppendList(lists.mode1, kMode1, speeds, gameCellSize);
    AppendList(lists.modes23, kModes23, speeds, gameCellSize);
}
