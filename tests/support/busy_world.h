// A heavy game for the benchmarks: 60 towers of every kind and about 100 creatures of every sort
// with their shots and blasts, on a board rectangle of the caller's.
#pragma once

#include "game/towers/tower_placement.h"
#include "game/world/game_world.h"
#include "game/world/simulation_reset.h"

#include <utility>

namespace test_support {

inline constexpr int kBusyTowers = 60;
inline constexpr int kBusyCreatures = 100;

// Creatures that never die and lives that never run out keep the board full.
inline GameWorld& BuildBusyWorld(const PixelRect& board, GameServices services = {}, int seed = 4242)
{
    GameWorld& world = ResetSimulation({board, services, {}, seed});
    world.SetGameMode(3);
    world.SetPlayback(true);
    world.SetPaused(false);
    world.SetMoney(1000000);
    int kind = 0;
    int placed = 0;
    for (int x = 2; x <= 29 && placed < kBusyTowers; x += 3) {
        for (int y = 1; y <= 26 && placed < kBusyTowers; y += 2) {
            if (PlaceTower(world, {x, y, kind})) {
                ++placed;
                kind = (kind + 1) % kTowerKindCount;
            }
        }
    }
    WaveList waves;
    for (int i = 0; i < 1000; ++i) {
        WaveRecord w;
        w.delay = 1000;
        w.count = 20;
        w.hitPoints = 1000000000;
        w.reward = 1;
        w.speed = 100 + (i % 4) * 50;
        w.kind = i % 8;
        w.flying = (i % 5 == 3);
        w.visible = (i % 5 != 2);
        w.explodes = (i % 5 == 1);
        waves.push_back(w);
    }
    world.UseCustomWaveList(std::move(waves));
    for (int i = 0; i < 3000; ++i) {
        if (world.Creatures().Count() < kBusyCreatures) world.LaunchNextWave();
        world.SetLives(1000);
        world.Tick();
    }
    return world;
}

} // namespace test_support
