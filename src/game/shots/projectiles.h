// The objects that fly and linger on the board after a tower has fired: shots, rockets and
// missiles, range shells, ground waves and slowdown markers, with their per-tick updates.
#pragma once

#include "game/creatures/creature.h"
#include "game/geometry/board_types.h"
#include "game/sprites/board_sprite.h"

class GameWorld;
class Tower;

// Sniper and slowdown shots (the sprite class differs).
class Shot {
public:
    explicit Shot(SpriteHandle sprite) : sprite(std::move(sprite)) {}
    // Takes the sprite off the board.
    virtual ~Shot();
    Shot(const Shot&) = delete;
    Shot& operator=(const Shot&) = delete;

    // Stores the target (releasing an earlier one), speed and damage and puts the sprite on the board.
    void Init(CreaturePtr target, int speed, int damage);

    SpriteHandle sprite;
    CreaturePtr target;
    int speed = 0; // also the hit distance
    int damage = 0;
};

// Rockets and missiles: they start at rest and speed up to their top speed.
class AcceleratingShot : public Shot {
public:
    using Shot::Shot;
    void Init(CreaturePtr target, int speed, int damage);

    int currentSpeed = 0;
};

// Flies to where its target stood at launch and leaves a ground wave there.
class RangeShell : public Shot {
public:
    using Shot::Shot;
    void Init(CreaturePtr target, int speed, int damage);

    int targetX = 0;
    int targetY = 0;
    Cell targetCell;
};

class GroundWave {
public:
    explicit GroundWave(SpriteHandle sprite) : sprite(std::move(sprite)) {}
    ~GroundWave();
    GroundWave(const GroundWave&) = delete;
    GroundWave& operator=(const GroundWave&) = delete;

    void Start(Cell cell, int damage);

    SpriteHandle sprite;
    int countdown = 60;
    int damage = 0;
    Cell cell;
};

class SlowdownEffect {
public:
    explicit SlowdownEffect(SpriteHandle sprite) : sprite(std::move(sprite)) {}
    ~SlowdownEffect();
    SlowdownEffect(const SlowdownEffect&) = delete;
    SlowdownEffect& operator=(const SlowdownEffect&) = delete;

    void Attach(CreaturePtr creature);

    SpriteHandle sprite;
    CreaturePtr target;
};

// What a rotating tower hands to its fire operation.
struct ShotRequest {
    int speed = 0;
    int damage = 0;
    const Tower* tower = nullptr;
    CreaturePtr target;
    int shotCount = 0;
    int spareInt = 0;
    int spareByte = 0;
};

bool FireSniperShot(GameWorld& world, const ShotRequest& request);
bool FireSlowdownShot(GameWorld& world, const ShotRequest& request);
bool FireRocket(GameWorld& world, const ShotRequest& request);
bool FireRangeShell(GameWorld& world, const ShotRequest& request);

// Per-tick updates; true when the object has finished.
bool UpdateSniperShot(GameWorld& world, Shot& shot);
bool UpdateSlowShot(GameWorld& world, Shot& shot);
bool UpdateRocket(GameWorld& world, AcceleratingShot& rocket);
bool UpdateMissile(GameWorld& world, AcceleratingShot& missile);
bool UpdateRangeShell(GameWorld& world, RangeShell& shell);
bool UpdateGroundWave(GameWorld& world, GroundWave& wave);
bool UpdateSlowdownEffect(GameWorld& world, SlowdownEffect& effect);

void HitSingleTarget(GameWorld& world, Shot& shot);
void HitWithSlowdown(GameWorld& world, Shot& shot);
void HitArea(GameWorld& world, Shot& shot);
void SpawnRangeBlast(GameWorld& world, RangeShell& shell, Cell cell);

// One normalised step of the sprite toward (tx, ty).
void MoveToward(BoardSprite& sprite, int tx, int ty, int step);
// The strict arrival test every projectile uses.
bool HasArrived(const BoardSprite& sprite, int tx, int ty, int distance);
