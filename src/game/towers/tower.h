// Towers: the seven kinds, their per-tick update (turning, reloading, firing) and the cage marks
// that caging creatures put on them.
#pragma once

#include "game/creatures/creature.h"
#include "game/geometry/board_types.h"
#include "game/sprites/board_sprite.h"
#include "game/tables/tower_models.h"
#include "game/towers/range_region.h"

#include <memory>

class GameWorld;
struct ShotRequest;

enum TowerState { kTowerNormal = 0, kTowerUpgrading = 1, kTowerSelling = 2 };

class Tower {
public:
    Tower(Cell cell, int boundX, int boundY, const TowerModel* levels);
    // Takes the turret and the progress bar off the board.
    virtual ~Tower();
    Tower(const Tower&) = delete;
    Tower& operator=(const Tower&) = delete;

    virtual int Kind() const = 0;
    // The kind's behaviour in the normal state.
    virtual void Update(GameWorld& world) = 0;
    virtual bool Fire(GameWorld& world) = 0;

    // Attaches the three sprites and places them; draws one random number (the turret's angle).
    void Setup(SpriteHandle turretSprite, SpriteHandle progressSprite, SpriteHandle rangeDisplay);
    void UpdateState(GameWorld& world);
    // Turns the turret toward the target; true when it points at it.
    bool TurnToward(const Creature& target, int rate);
    void AddCageMark();
    void RemoveCageMark();
    bool StartUpgrade(int forcedTimer);
    void StartSelling(int forcedTimer, int& saleCounter);
    // The next level's price, damage and coverage size N; 0 at the last level.
    int NextLevelPrice() const;
    int NextLevelDamage() const;
    int NextLevelCoverage() const;

    const TowerLevel& Row() const { return (*levels)[size_t(level)]; }
    int LevelCount() const { return int(levels->size()); }
    // The row after the current level; null at the last level.
    const TowerLevel* NextRow() const;

    RangeRegion range;
    int reloadCounter = 60000;
    int level = 0;
    const TowerModel* levels;
    SpriteHandle turret;
    Cell cell;
    CellList footprint;
    SpriteHandle progressBar;
    int state = kTowerNormal;
    int timer = 0;
    int cageMarks = 0;
};

using TowerPtr = std::shared_ptr<Tower>;

// Kinds 0-3: a turret that turns toward its target and fires a shot.
class RotatingTower : public Tower {
public:
    using Tower::Tower;
    ~RotatingTower() override;

    void Update(GameWorld& world) override;
    bool Fire(GameWorld& world) override;
    // Chooses the target among the creatures on the covered cells; true when one was found.
    virtual bool ChooseTarget(GameWorld& world);

    CreaturePtr target;

protected:
    virtual bool FireShot(GameWorld& world, const ShotRequest& request) = 0;
};

class SniperTower : public RotatingTower {
public:
    using RotatingTower::RotatingTower;
    int Kind() const override { return kTowerSniper; }

protected:
    bool FireShot(GameWorld& world, const ShotRequest& request) override;
};

class RocketTower : public RotatingTower {
public:
    using RotatingTower::RotatingTower;
    int Kind() const override { return kTowerRocket; }

protected:
    bool FireShot(GameWorld& world, const ShotRequest& request) override;
};

class RangeTower : public RotatingTower {
public:
    using RotatingTower::RotatingTower;
    int Kind() const override { return kTowerRange; }

protected:
    bool FireShot(GameWorld& world, const ShotRequest& request) override;
};

class SlowdownTower : public RotatingTower {
public:
    using RotatingTower::RotatingTower;
    int Kind() const override { return kTowerSlowdown; }
    void Update(GameWorld& world) override;
    bool ChooseTarget(GameWorld& world) override;

protected:
    bool FireShot(GameWorld& world, const ShotRequest& request) override;
};

// Kinds 4-6: they act in place and step their picture's animation.
class StaticTower : public Tower {
public:
    using Tower::Tower;
    void Update(GameWorld& world) override;

    int animationFrame = 0;
};

class AirTower : public StaticTower {
public:
    using StaticTower::StaticTower;
    int Kind() const override { return kTowerAir; }
    bool Fire(GameWorld& world) override;
};

class EarthquakeTower : public StaticTower {
public:
    using StaticTower::StaticTower;
    int Kind() const override { return kTowerEarthquake; }
    bool Fire(GameWorld& world) override;
};

class RadarTower : public StaticTower {
public:
    using StaticTower::StaticTower;
    int Kind() const override { return kTowerRadar; }
    bool Fire(GameWorld& world) override;
};

// The tower factory; the kind must be a kind of the world's model table.
TowerPtr CreateTower(GameWorld& world, int kind, Cell cell);

// The four cells of a tower standing on the cell, appended in footprint order.
void FootprintCells(Cell cell, CellList& list);
