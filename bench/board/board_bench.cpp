// The board's drawing costs: loading the skin cold (every sheet rendered) and warm (sheets from
// their caches) for the 480 x 640 board, and one full board frame of a busy game.
#include "base/files.h"
#include "game/drawing/board_painter.h"
#include "game/drawing/game_skin.h"
#include "game/drawing/skin_loader.h"
#include "game/geometry/board_geometry.h"
#include "game/shots/board_effects.h"
#include "game/sprites/scene_list.h"
#include "game/towers/tower_placement.h"
#include "game/world/game_world.h"
#include "game/world/simulation_reset.h"
#include "support/busy_world.h"
#include "support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

// The one 480 by 640 rectangle given to both geometry setups and to the busy world, so the cell
// size and the painted board agree.
const PixelRect kBoard{0, 0, 480, 640};

// A private application folder with the runtime resources, so that the caches can be cleared.
class BenchFolder : public test_support::TempFolder {
public:
    explicit BenchFolder(const std::filesystem::path& resources = ResourcePath(u"")) { CopyResources(resources); }
};

// Sets both geometries from kBoard and returns the display cell size, which each skin load below
// then passes as both values of SkinParams; it must run before any load.
int BoardCell()
{
    SetupDisplayGeometry(kBoard);
    SetupGameGeometry(kBoard);
    return DisplayGeometry().cellSize;
}

void BM_SkinLoadCold(benchmark::State& state)
{
    BenchFolder folder;
    const int c = BoardCell();
    for (auto _ : state) {
        // Clearing the settings folder outside the timed part removes every cached sheet, so each
        // timed load renders all of them again.
        state.PauseTiming();
        folder.ClearSettings();
        state.ResumeTiming();
        GameSprites sprites;
        GameSkin::Load(sprites, SkinParams{c, c});
        benchmark::DoNotOptimize(sprites.creatures.size());
    }
    state.counters["cell"] = c;
}
// Five iterations only, since each cold load renders every sheet.
BENCHMARK(BM_SkinLoadCold)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SkinLoadWarm(benchmark::State& state)
{
    BenchFolder folder;
    const int c = BoardCell();
    {
        // This first load, in its own scope so its sprites are freed, writes the caches that every
        // timed load then reads.
        GameSprites first;
        GameSkin::Load(first, SkinParams{c, c});
    }
    for (auto _ : state) {
        GameSprites sprites;
        GameSkin::Load(sprites, SkinParams{c, c});
        benchmark::DoNotOptimize(sprites.creatures.size());
    }
}
BENCHMARK(BM_SkinLoadWarm)->Unit(benchmark::kMillisecond);

void BM_BoardFrame(benchmark::State& state)
{
    BenchFolder folder;
    GameWorld& world = test_support::BuildBusyWorld(kBoard);
    // The skin and the digit fonts are loaded before the painter is installed, at the cell size
    // the busy world set up.
    LoadSkinBlocking(SkinParams{DisplayGeometry().cellSize, DisplayGeometry().cellSize});
    BoardDigitFonts().MakeDigitFonts(DigitSize());
    Surface screen(480, 640);
    BoardPainter painter;
    painter.SetTarget(&screen);
    painter.Install();
    // The wall layer was made before the painter listened: its first draw paints its image.
    SceneList::Current()->DrawAll();
    // Ten floating numbers are spread along one row, x stepping by 30 times 128; for i = 3 that is
    // (100 + 90) * 128 with value 15, and the first shows -1.
    for (int i = 0; i < 10; ++i) ShowFloatingNumber(world, (100 + 30 * i) * 128, 300 * 128, i == 0 ? -1 : 5 * i);
    for (auto _ : state) {
        SceneList::Current()->DrawAll();
        // Forces the drawn pixels to count as used, so the draw walk is not dropped.
        benchmark::ClobberMemory();
    }
    // The counters are read after the loop, so they describe the world as the last frame drew it.
    state.counters["sprites"] = SceneList::Current()->Size();
    state.counters["towers"] = double(world.Towers().Towers().size());
    state.counters["creatures"] = world.Creatures().Count();
    state.counters["shots"] = double(world.Shots().size() + world.SlowShots().size() + world.Rockets().size() +
                                     world.Missiles().size() + world.RangeShells().size());
    state.counters["effects"] = double(world.Explosions().size() + world.GroundWaves().size() +
                                       world.SlowdownEffects().size() + world.FloatingTexts().size());
    // The painter is uninstalled before the world is destroyed, and the sprites are freed last.
    painter.Uninstall();
    GameWorld::Destroy();
    GameSprites::Instance().FreeAll();
}
BENCHMARK(BM_BoardFrame)->Unit(benchmark::kMicrosecond);

} // namespace
