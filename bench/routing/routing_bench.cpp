// Refilling both exit maps of the largest field with a maze of towers: what every placement and sale costs.
#include "game/field/field_layout.h"
#include "game/field/path_field.h"

#include <benchmark/benchmark.h>

namespace {

// 32 x 28 cells, size class 3, two routes: the field of a 480 x 640 board.
constexpr int kWidth = 32;
constexpr int kHeight = 28;
constexpr int kBorder = 3;

// Pairs of tower columns across the interior, each open at alternate ends, so both routes wind through them.
CellList MazeOfTowers()
{
    const int firstRow = kBorder + 1;          // 4
    const int lastRow = kWidth - kBorder - 2;  // 27
    CellList cells;
    int wall = 0;
    for (int y = kBorder + 2; y + 1 <= kHeight - kBorder - 3; y += 4, ++wall) {
        const bool gapAtTop = wall % 2 == 0;
        for (int x = firstRow; x + 1 <= lastRow; x += 2) {
            if (gapAtTop && x + 1 >= lastRow - 2) continue;
            if (!gapAtTop && x <= firstRow + 2) continue;
            for (int dx = 0; dx < 2; ++dx) {
                for (int dy = 0; dy < 2; ++dy) cells.push_back({x + dx, y + dy});
            }
        }
    }
    return cells;
}

void BM_RecomputeExitMaps(benchmark::State& state)
{
    FieldLayout layout(kWidth, kHeight, 2, kBorder);
    PathField field(kWidth, kHeight);
    CellList pairs;
    layout.ExitGatePairs(pairs);
    field.BuildExitMaps(pairs);
    CellList walls;
    PixelRectList rects;
    layout.BuildWalls(walls, rects, 17);
    field.SetWallCells(walls, rects);
    const CellList towers = MazeOfTowers();
    field.BlockCells(towers);
    field.RecomputeExitMaps();

    // Both entry gates must still reach their exits, or this would measure a cut-off field.
    CellList entries;
    layout.EntryGatePairs(entries);
    for (int route = 0; route < 2; ++route) {
        if (field.ExitMap(route).At(entries[static_cast<size_t>(route) * 2]) <= 0) {
            state.SkipWithError("maze closes a route");
            return;
        }
    }
    state.counters["towers"] = static_cast<double>(towers.size() / 4);
    state.counters["path_len_route0"] = field.ExitMap(0).At(entries[0]);

    for (auto _ : state) {
        field.RecomputeExitMaps();
        benchmark::DoNotOptimize(field.ExitMap(0).values.data());
        benchmark::DoNotOptimize(field.ExitMap(1).values.data());
    }
}
BENCHMARK(BM_RecomputeExitMaps)->Unit(benchmark::kMicrosecond);

} // namespace
