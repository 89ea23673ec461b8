// The time, speed and id orders of the creatures a tower reaches, and the choices built on them.
#include "game/towers/target_selection.h"

#include "game/numbers/int_math.h"

#include <algorithm>

// Compares remaining cells over speed without dividing, by cross-multiplying with WrapMul.
// Example: a has 10 cells at speed 2 and b has 12 at speed 3; left is 30 and right is 24, so b
// comes first. Equal products fall back to the lower id.
bool TimeOrderBefore(const Creature& a, const Creature& b)
{
    const int left = WrapMul(a.RemainingCells(), b.EffectiveSpeed());
    const int right = WrapMul(b.RemainingCells(), a.EffectiveSpeed());
    if (left != right) return left < right;
    return a.id < b.id;
}

bool SpeedOrderBefore(const Creature& a, const Creature& b)
{
    const int sa = a.EffectiveSpeed();
    const int sb = b.EffectiveSpeed();
    // The faster creature comes first; equal speeds go to the lower id.
    if (sa != sb) return sa > sb;
    return a.id < b.id;
}

bool IdOrderBefore(const Creature& a, const Creature& b) { return a.id < b.id; }

// Sorts by time order but, unlike CollectCreaturesOnCells, removes no repeated entries.
void CollectTimeOrdered(const CreatureGrid& grid, const CellList& cells, std::vector<CreaturePtr>& set)
{
    grid.CollectOnCells(cells, set);
    std::sort(set.begin(), set.end(), [](const CreaturePtr& a, const CreaturePtr& b) { return TimeOrderBefore(*a, *b); });
}

void CollectCreaturesOnCells(const CreatureGrid& grid, const CellList& cells, std::vector<CreaturePtr>& set)
{
    grid.CollectOnCells(cells, set);
    // Sorting by id first is needed because std::unique drops only adjacent equal entries.
    // Afterwards, each id appears once.
    std::sort(set.begin(), set.end(), [](const CreaturePtr& a, const CreaturePtr& b) { return a->id < b->id; });
    set.erase(std::unique(set.begin(), set.end(), [](const CreaturePtr& a, const CreaturePtr& b) { return a->id == b->id; }),
              set.end());
}

namespace {

// The first creature in the order that passes the filter: the least of those that pass.
template <class Before, class Filter>
CreaturePtr FindFirst(const CreatureGrid& grid, const CellList& cells, Before before, Filter filter)
{
    // Holds a pointer into the grid's per-cell list, valid only while the grid is not changed
    // during the scan. The handle is copied out at the end.
    const CreaturePtr* best = nullptr;
    for (const Cell& cell : cells) {
        if (!grid.Contains(cell)) continue;
        for (const CreaturePtr& creature : grid.CreaturesAt(cell)) {
            if (!filter(*creature)) continue;
            // A strict comparison keeps the first of two equal entries. Both orders break ties on
            // id, so entries only tie when they are the same creature.
            if (!best || before(*creature, **best)) best = &creature;
        }
    }
    return best ? *best : nullptr;
}

} // namespace

// Skips flying creatures as well as those that are not targetable.
CreaturePtr FindFirstGroundByTime(const CreatureGrid& grid, const CellList& cells)
{
    return FindFirst(grid, cells, TimeOrderBefore, [](const Creature& c) { return c.Targetable() && !c.flying; });
}

CreaturePtr FindFirstByTime(const CreatureGrid& grid, const CellList& cells)
{
    return FindFirst(grid, cells, TimeOrderBefore, [](const Creature& c) { return c.Targetable(); });
}

CreaturePtr FindFastest(const CreatureGrid& grid, const CellList& cells)
{
    return FindFirst(grid, cells, SpeedOrderBefore, [](const Creature& c) { return c.Targetable(); });
}
