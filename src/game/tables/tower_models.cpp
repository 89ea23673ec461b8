// The built-in balance of the seven tower kinds, and the coverage masks their reach is built from.
#include "game/tables/tower_models.h"

#include "game/tables/cell_scaled_table.h"

#include <algorithm>
#include <stdexcept>

namespace {

// One level of one tower kind. projectileClass is a column of the shot speed table (0 to 7), and
// maskSize picks both the mask side and its corner steps.
struct TowerRow {
    int price;
    int refund;
    int damage;
    int buildTime;
    int reload;
    int projectileClass;
    int shotCount;
    int maskSize;
};

// kind-major, level-minor: the seven kinds' five levels.
constexpr TowerRow kTowerRows[kTowerKindCount][kTowerLevelCount] = {
    // sniper
    {{10, 8, 8, 10, 30, 3, 1, 6},
     {20, 24, 20, 20, 30, 3, 1, 8},
     {40, 48, 50, 40, 30, 3, 1, 10},
     {70, 96, 150, 80, 30, 3, 1, 12},
     {170, 240, 300, 160, 30, 4, 1, 16}},
    // rocket
    {{20, 14, 10, 10, 70, 6, 1, 10},
     {40, 50, 30, 20, 70, 6, 1, 12},
     {80, 100, 80, 40, 70, 6, 1, 14},
     {160, 220, 200, 80, 70, 6, 1, 16},
     {320, 400, 400, 160, 70, 6, 1, 18}},
    // range
    {{100, 80, 2, 10, 70, 5, 1, 8},
     {150, 150, 4, 20, 70, 5, 1, 8},
     {200, 300, 10, 40, 70, 5, 1, 8},
     {300, 400, 25, 80, 70, 5, 1, 8},
     {400, 600, 50, 160, 70, 7, 1, 10}},
    // slowdown
    {{50, 40, 5, 10, 60, 6, 1, 6},
     {100, 120, 10, 20, 50, 6, 1, 8},
     {150, 200, 20, 40, 40, 6, 1, 10},
     {150, 300, 40, 80, 30, 6, 1, 12},
     {150, 400, 80, 160, 10, 7, 1, 14}},
    // air
    {{50, 40, 20, 10, 20, 7, 5, 10},
     {100, 120, 60, 20, 20, 7, 7, 10},
     {150, 200, 180, 40, 20, 7, 10, 10},
     {200, 350, 360, 80, 20, 7, 12, 10},
     {400, 800, 700, 160, 20, 7, 15, 12}},
    // earthquake
    {{100, 80, 70, 10, 70, 1, 1, 6},
     {120, 100, 140, 20, 70, 2, 1, 6},
     {240, 300, 280, 40, 70, 2, 1, 6},
     {300, 500, 560, 80, 70, 3, 1, 6},
     {400, 500, 1120, 160, 70, 3, 1, 6}},
    // radar
    {{50, 40, 0, 10, 27, 0, 0, 6},
     {60, 80, 0, 20, 27, 0, 0, 8},
     {70, 160, 0, 40, 27, 0, 0, 10},
     {80, 260, 0, 80, 27, 0, 0, 12},
     {100, 260, 0, 160, 27, 0, 0, 14}},
};

// The staircase that cuts the mask's corners, by mask side N.
struct MaskSteps {
    int maskSize;
    int steps;
};
// These are the only mask sides accepted. Each row of kTowerRows uses one of them.
constexpr MaskSteps kMaskSteps[] = {{6, 1}, {8, 2}, {10, 2}, {12, 3}, {14, 4}, {16, 4}, {18, 4}};

// Any other side, for example 7, throws std::invalid_argument, which passes up through
// BuildCoverageMask and BuildBuiltinTowerModels.
int StepsForMaskSize(int maskSize)
{
    for (const MaskSteps& m : kMaskSteps) {
        if (m.maskSize == maskSize) return m.steps;
    }
    throw std::invalid_argument("coverage mask size");
}

} // namespace

// The mask is taken by const reference and copied into the member vector, so each level owns its
// own bits.
TowerLevel::TowerLevel(int32_t kind, int32_t price, int32_t refund, int32_t damage, int32_t buildTime, int32_t reload,
                       int32_t projectileSpeed, int32_t shotCount, int32_t spareInt, uint8_t spareByte,
                       const std::vector<bool>& mask, int32_t maskSize)
    : kind(kind), price(price), refund(refund), damage(damage), buildTime(buildTime), reload(reload),
      projectileSpeed(projectileSpeed), shotCount(shotCount), spareInt(spareInt), spareByte(spareByte), mask(mask),
      maskSize(maskSize)
{
}

// Example with N = 6 (1 step): rows 0 and 5 keep columns 1 to 4, and rows 1 to 4 are full, so only
// the four corner cells are off. With N = 8 (2 steps), row 0 keeps columns 2 to 5, row 1 keeps
// columns 1 to 6, and rows 2 to 5 are full.
std::vector<bool> BuildCoverageMask(int maskSize)
{
    const int steps = StepsForMaskSize(maskSize);
    std::vector<bool> mask(static_cast<size_t>(maskSize) * maskSize, false);
    for (int i = 0; i < maskSize; ++i) {
        // d is the row's distance from the nearer top or bottom edge. The cut shrinks by one cell
        // for each row inward and reaches 0 once d reaches the step count.
        const int d = std::min(i, maskSize - 1 - i);
        const int cut = std::max(steps - d, 0);
        for (int j = cut; j < maskSize - cut; ++j) mask[static_cast<size_t>(i) * maskSize + j] = true;
    }
    return mask;
}

// The table is appended to, not cleared, so calling this on a filled table adds a second set of
// seven kinds after the first.
void BuildBuiltinTowerModels(TowerModelTable& table, int gameCellSize)
{
    ShotSpeedTable& speeds = ShotSpeeds();
    TowerModel levels;
    for (int kind = 0; kind < kTowerKindCount; ++kind) {
        for (int level = 0; level < kTowerLevelCount; ++level) {
            const TowerRow& r = kTowerRows[kind][level];
            const std::vector<bool> mask = BuildCoverageMask(r.maskSize);
            // The first lookup fills the shot speed table. The radar's class 0 reads the zero base
            // column, so its speed is 0 at every cell size.
            const int speed = speeds.Lookup(gameCellSize, r.projectileClass);
            levels.emplace_back(kind, r.price, r.refund, r.damage, r.buildTime, r.reload, speed, r.shotCount, 0,
                                uint8_t{0}, mask, r.maskSize);
        }
        // push_back copies the five levels. The clear then reuses the same vector for the next
        // kind.
        table.push_back(levels);
        levels.clear();
    }
}
