// A mid-game world stepping through its passes: about forty towers of every kind and a hundred
// live creatures. Reports ticks per second and heap allocations per tick, overall and in ticks
// without spawns or kills.
#include "game/towers/tower_placement.h"
#include "game/world/game_world.h"
#include "game/world/simulation_reset.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long long> g_allocations{0};
}

// Counts every allocation of the program; the benchmark reads the count around each tick.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

GameWorld& BuildMidGame()
{
    GameWorld& world = ResetSimulation({PixelRect{0, 0, 480, 640}, {}, {}, 4242});
    world.SetGameMode(3);
    world.SetPlayback(true); // the benchmark launches the waves itself
    world.SetPaused(false);
    world.SetMoney(1000000);

    // Towers in rows across the field, every kind in turn, leaving lanes between the rows.
    int kind = 0;
    int placed = 0;
    for (int x = 5; x <= 26 && placed < 42; x += 3) {
        for (int y = 4; y <= 22 && placed < 42; y += 3) {
            if (PlaceTower(world, {x, y, kind})) {
                ++placed;
                kind = (kind + 1) % kTowerKindCount;
            }
        }
    }
    // Waves that never die: ground, flying, hidden, caging and exploding creatures.
    WaveList waves;
    for (int i = 0; i < 100000; ++i) {
        WaveRecord w;
        w.delay = 1000;
        w.count = 20;
        w.hitPoints = 1000000000;
        w.reward = 1;
        w.speed = 100 + (i % 4) * 50;
        w.kind = i % 7;
        w.flying = (i % 5 == 3);
        w.visible = (i % 5 != 2);
        w.cages = (i % 5 == 4);
        w.paired = (i % 5 == 1);
        waves.push_back(w);
    }
    world.UseCustomWaveList(std::move(waves));
    return world;
}

void BM_WorldTick(benchmark::State& state)
{
    GameWorld& world = BuildMidGame();
    // Warm up: fill the field, the pools and the grid cells' lists.
    for (int i = 0; i < 20000; ++i) {
        if (world.Creatures().Count() < 100) world.LaunchNextWave();
        world.SetLives(1000);
        world.Tick();
    }
    long long quietTicks = 0;
    long long quietAllocations = 0;
    long long ticks = 0;
    long long allocations = 0;
    for (auto _ : state) {
        bool spawned = false;
        if (world.Creatures().Count() < 100) spawned = world.LaunchNextWave();
        world.SetLives(1000);
        const int money = world.Money();
        const int lives = world.Lives();
        const int nextId = world.NextCreatureId();
        const long long before = g_allocations.load(std::memory_order_relaxed);
        world.Tick();
        const long long used = g_allocations.load(std::memory_order_relaxed) - before;
        ++ticks;
        allocations += used;
        // Quiet: no creature spawned, killed or escaped during the tick.
        if (!spawned && world.Money() == money && world.Lives() == lives && world.NextCreatureId() == nextId) {
            ++quietTicks;
            quietAllocations += used;
        }
    }
    state.counters["creatures"] = world.Creatures().Count();
    state.counters["towers"] = double(world.Towers().Towers().size());
    state.counters["allocs_per_tick"] = ticks ? double(allocations) / double(ticks) : 0.0;
    state.counters["quiet_allocs_per_tick"] = quietTicks ? double(quietAllocations) / double(quietTicks) : 0.0;
    state.counters["quiet_ticks"] = double(quietTicks);
    state.SetItemsProcessed(state.iterations());
    GameWorld::Destroy();
}

BENCHMARK(BM_WorldTick)->Unit(benchmark::kMicrosecond);

} // namespace
