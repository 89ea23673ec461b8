// A creature: the enemy that walks from its entry gate to its exit gate and dies under fire or
// escapes. A plain record of its walking state plus its per-tick movement.
#pragma once

#include "game/geometry/board_types.h"
#include "game/sprites/board_sprite.h"

#include <memory>

class CreatureSpawn;
class GameWorld;

enum CreatureState { kCreatureEntering = 0, kCreatureOnField = 1, kCreatureLeaving = 2 };

class Creature {
public:
    Creature(SpriteHandle sprite, SpriteHandle healthBar);
    // Takes both sprites off the board.
    ~Creature();
    Creature(const Creature&) = delete;
    Creature& operator=(const Creature&) = delete;

    // The field set-up of a spawned creature; draws two random numbers (the jitters).
    void Init(Cell firstCell, const CreatureSpawn& spawn);
    // One tick of walking; self is this creature's shared pointer (an escape returns it to the pool).
    void Step(GameWorld& world, const std::shared_ptr<Creature>& self);
    // One move toward the centre of the cell; true when it arrived.
    bool StepTowardCell();
    void LoseHitPoints(int n);
    void HideSprites();

    // Cells still to walk plus 1000 while entering: the time order's numerator.
    int RemainingCells() const;
    // The slowed speed while slowed, else the speed.
    int EffectiveSpeed() const { return slowCountdown > 0 ? slowedSpeed : speed; }
    // Visible, or revealed by a radar, and alive.
    bool Targetable() const { return (visible || revealCountdown > 0) && hitPoints >= 0; }

    bool flying = false;
    bool cagesTowers = false;
    bool explodes = false;
    RoutePtr route;
    SpriteHandle sprite;
    SpriteHandle healthBar;
    Cell cell;
    Cell farCell;
    int routeIndex = 0;
    int killReward = 0;
    int hitPoints = 0;
    int state = kCreatureEntering;
    int revealCountdown = -1;
    bool visible = true;
    int speed = 0;
    int slowedSpeed = 0;
    int slowCountdown = 0;
    bool sliding = false;
    int jitterX = 0;
    int jitterY = 0;
    int id = 0;
};

using CreaturePtr = std::shared_ptr<Creature>;
