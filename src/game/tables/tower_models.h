// The seven tower kinds' five levels each: prices, damage, timings, projectile speed, shots and coverage mask.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Tower kinds, in model-table order.
enum TowerKind : int {
    kTowerSniper = 0,
    kTowerRocket = 1,
    kTowerRange = 2,
    kTowerSlowdown = 3,
    kTowerAir = 4,
    kTowerEarthquake = 5,
    kTowerRadar = 6,
    kTowerKindCount = 7,
};

constexpr int kTowerLevelCount = 5;

struct TowerLevel {
    int32_t kind = 0;
    int32_t price = 0;           // purchase at level 0, upgrade to this level otherwise
    int32_t refund = 0;          // sale once a wave has been launched
    int32_t damage = 0;
    int32_t buildTime = 0;       // ticks
    int32_t reload = 0;          // ticks between shots
    int32_t projectileSpeed = 0; // board units per tick
    int32_t shotCount = 0;       // missiles per air volley
    int32_t spareInt = 0;
    uint8_t spareByte = 0;
    std::vector<bool> mask;      // bit i * maskSize + j: cell (i, j) of the square centred on the footprint
    int32_t maskSize = 0;        // N, even, 6..18

    TowerLevel() = default;
    TowerLevel(int32_t kind, int32_t price, int32_t refund, int32_t damage, int32_t buildTime, int32_t reload,
               int32_t projectileSpeed, int32_t shotCount, int32_t spareInt, uint8_t spareByte,
               const std::vector<bool>& mask, int32_t maskSize);

    bool MaskBit(int i, int j) const { return mask[static_cast<size_t>(i) * maskSize + j]; }
};

using TowerModel = std::vector<TowerLevel>;      // five levels, level 0 first
using TowerModelTable = std::vector<TowerModel>; // seven kinds, kind 0 first

// The N x N square with its corners cut by a staircase whose step count depends on N.
std::vector<bool> BuildCoverageMask(int maskSize);

// Appends the seven built-in models; speeds come from the shot speed table for this game cell size.
void BuildBuiltinTowerModels(TowerModelTable& table, int gameCellSize);
