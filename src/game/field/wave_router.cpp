// Breadth-first fill of distance maps and the downhill walk that turns a map into a route.
#include "game/field/wave_router.h"

#include <vector>

namespace {

// The frontier, reused by every fill: fills run one at a time on the interface thread and never nest.
struct Frontier {
    std::vector<Cell> expanding;
    std::vector<Cell> found;
};

Frontier& SharedFrontier()
{
    static Frontier frontier;
    return frontier;
}

bool MapIsWellFormed(const DistanceMap& map)
{
    return map.width > 0 && map.height > 0 &&
           map.values.size() == static_cast<size_t>(map.width) * static_cast<size_t>(map.height);
}

// maxWaves < 0: until a wave adds no cell.
void Fill(DistanceMap& map, bool diagonals, bool cornerRule, int maxWaves)
{
    if (!MapIsWellFormed(map) || !map.Contains(map.start)) return;

    const int w = map.width;
    const int h = map.height;
    int* const v = map.values.data();
    auto at = [v, h](int x, int y) -> int& { return v[x * h + y]; };

    Frontier& f = SharedFrontier();
    f.expanding.clear();
    f.found.clear();

    at(map.start.x, map.start.y) = 1;
    f.found.push_back(map.start);
    int wave = 1;

    for (int waves = 0; !f.found.empty() && (maxWaves < 0 || waves < maxWaves); ++waves) {
        f.expanding.swap(f.found);
        f.found.clear();
        const int next = wave + 1;
        auto visit = [&](int x, int y) {
            int& cell = at(x, y);
            if (cell != 0) return;
            cell = next;
            f.found.push_back({x, y});
        };
        while (!f.expanding.empty()) {
            const Cell p = f.expanding.back();
            const int x = p.x;
            const int y = p.y;
            const bool hasLeft = x - 1 >= 0;
            const bool hasRight = x + 1 < w;
            const bool hasDown = y - 1 >= 0;
            const bool hasUp = y + 1 < h;
            if (hasLeft) visit(x - 1, y);
            if (hasRight) visit(x + 1, y);
            if (hasDown) visit(x, y - 1);
            if (hasUp) visit(x, y + 1);
            if (diagonals) {
                // With the corner rule a diagonal step needs both cells it passes between to be open.
                auto open = [&](int ax, int ay, int bx, int by) {
                    return !cornerRule || (at(ax, ay) > 0 && at(bx, by) > 0);
                };
                if (hasLeft && hasDown && open(x - 1, y, x, y - 1)) visit(x - 1, y - 1);
                if (hasLeft && hasUp && open(x - 1, y, x, y + 1)) visit(x - 1, y + 1);
                if (hasRight && hasUp && open(x + 1, y, x, y + 1)) visit(x + 1, y + 1);
                if (hasRight && hasDown && open(x + 1, y, x, y - 1)) visit(x + 1, y - 1);
            }
            f.expanding.pop_back();
        }
        wave = next;
    }
    f.found.clear();
}

} // namespace

namespace WaveRouter {

void RunFull(DistanceMap& map, bool diagonals, bool cornerRule)
{
    Fill(map, diagonals, cornerRule, -1);
}

void RunWaves(DistanceMap& map, bool diagonals, bool cornerRule, int n)
{
    Fill(map, diagonals, cornerRule, n > 0 ? n : 0);
}

void ExtractPath(const DistanceMap& map, Route& route, Cell from)
{
    route.clear();
    route.push_back(from);
    if (!MapIsWellFormed(map) || !map.Contains(from)) return;

    int v = map.At(from);
    Cell current = from;
    // Each step goes to a strictly lower value, so the walk ends within the grid's cell count.
    while (v > 0) {
        const int want = v - 1;
        const int x = current.x;
        const int y = current.y;
        // Orthogonal first; the diagonal order differs from the fill's and decides ties in recorded games.
        const Cell orthogonal[4] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        const Cell diagonal[4] = {{x - 1, y - 1}, {x + 1, y - 1}, {x - 1, y + 1}, {x + 1, y + 1}};
        bool stepped = false;
        for (const Cell& c : orthogonal) {
            if (map.Contains(c) && map.At(c) == want) {
                current = c;
                stepped = true;
                break;
            }
        }
        if (!stepped && map.diagonal) {
            for (const Cell& c : diagonal) {
                if (map.Contains(c) && map.At(c) == want) {
                    current = c;
                    stepped = true;
                    break;
                }
            }
        }
        if (!stepped) break;
        route.push_back(current);
        v = want;
    }
}

} // namespace WaveRouter
