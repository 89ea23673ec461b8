// A creature's set-up and its walk toward the centre of its cell.
#include "game/creatures/creature.h"

#include "game/creatures/creature_rules.h"
#include "game/creatures/creature_spawn.h"
#include "game/geometry/board_geometry.h"
#include "game/numbers/int_math.h"
#include "game/numbers/random.h"
#include "game/sprites/scene_list.h"

#include <cstdlib>

Creature::Creature(SpriteHandle sprite, SpriteHandle healthBar)
    : sprite(std::move(sprite)), healthBar(std::move(healthBar))
{
}

Creature::~Creature()
{
    RemoveFromScene(sprite);
    RemoveFromScene(healthBar);
}

// Every walking field is reset, so a creature handed back to the pool starts its next spawn with
// no left-over route, slow or reveal. The slowed speed is half the spawn speed, truncated.
void Creature::Init(Cell firstCell, const CreatureSpawn& spawn)
{
    route.reset();
    sliding = false;
    slowCountdown = 0;
    slowedSpeed = spawn.speed / 2;
    speed = spawn.speed;
    cell = firstCell;
    farCell = spawn.farCell;
    state = kCreatureEntering;
    revealCountdown = -1;
    routeIndex = spawn.routeIndex;
    killReward = spawn.killReward;
    hitPoints = spawn.hitPoints;
    flying = spawn.flying;
    cagesTowers = spawn.cagesTowers;
    visible = spawn.visible;
    explodes = spawn.explodes;

    const int c = GameGeometry().cellSize;
    // Each jitter is a draw modulo half a cell, shifted down by a quarter cell. With c = 32 and a
    // non-negative draw, TruncMod gives 0..15 and the jitter is -8..7.
    jitterX = TruncMod(NextRandom(), c / 2) - c / 4;
    jitterY = TruncMod(NextRandom(), c / 2) - c / 4;

    sprite->Setup(flying ? 6 : 7, spawn.creatureKind, jitterX, jitterY);
    sprite->SetFrame(0);
    sprite->SetAngle(0);
    sprite->SetVisible(visible);
    AddToScene(sprite);
    const BoardPoint corner = CellToBoard(firstCell);
    // Positions use 128 units per unit of cell size, and the spawn's start offsets are scaled the
    // same way. With c = 32 the centre is the cell corner plus 2048.
    const int half = (c / 2) * 128;
    sprite->SetPosition(WrapAdd(WrapAdd(corner.bx, half), WrapMul(spawn.startOffsetX, 128)),
                        WrapAdd(WrapAdd(corner.by, half), WrapMul(spawn.startOffsetY, 128)));

    AddToScene(healthBar);
    healthBar->SetPosition(sprite->X(), WrapAdd(sprite->Y(), c * 128));
    healthBar->SetMaximum(hitPoints);
    healthBar->SetValue(hitPoints);
    healthBar->SetOffsetY(sprite->OffsetY());
    healthBar->SetOffsetX(jitterX);
    healthBar->SetAlternateColours(routeIndex);
}

void Creature::Step(GameWorld& world, const std::shared_ptr<Creature>& self)
{
    if (revealCountdown >= 0) {
        --revealCountdown;
        // A reveal counts down each tick; on reaching -1 the sprite is hidden again. A value of -1
        // means no reveal is running.
        if (revealCountdown == -1) sprite->SetVisible(false);
    }
    // On arrival the route's next cell goes to OnCreatureCellChanged. With no route left, a flying
    // or leaving creature escapes and the step returns at once, leaving the health bar unmoved.
    if (StepTowardCell()) {
        if (route && !route->empty()) {
            OnCreatureCellChanged(world, *this, route->front());
        } else if (flying || state == kCreatureLeaving) {
            OnCreatureEscaped(world, self);
            return;
        }
    }
    healthBar->SetPosition(sprite->X(), sprite->Y());
}

bool Creature::StepTowardCell()
{
    const int c = GameGeometry().cellSize;
    const BoardPoint corner = CellToBoard(cell);
    const int half = (c / 2) * 128;
    const int targetX = WrapAdd(corner.bx, half);
    const int targetY = WrapAdd(corner.by, half);
    const int x = sprite->X();
    const int y = sprite->Y();
    const int dx = WrapSub(targetX, x);
    const int dy = WrapSub(targetY, y);
    const int ax = dx < 0 ? WrapNeg(dx) : dx;
    const int ay = dy < 0 ? WrapNeg(dy) : dy;

    int s = speed;
    // Each call uses up one tick of a slow, whether or not the creature moves far.
    if (slowCountdown > 0) {
        s = slowedSpeed;
        --slowCountdown;
    }

    int moveX;
    int moveY;
    // Sliding heads straight for the centre. Each axis moves by dx/length times (s plus a third of
    // that axis's distance). Example: dx = 300, dy = 400, s = 60 gives length 500, moveX = 96 and
    // moveY = 154.
    if (sliding) {
        const uint32_t sum = uint32_t(ay) * uint32_t(ay) + uint32_t(ax) * uint32_t(ax);
        const int length = int(IntSqrt(sum));
        if (length == 0) {
            sliding = false;
            moveX = dx;
            moveY = dy;
        } else {
            moveX = TruncDiv(WrapMul(dx, WrapAdd(s, ax / 3)), length);
            moveY = TruncDiv(WrapMul(dy, WrapAdd(s, ay / 3)), length);
        }
        if (moveX == 0 && moveY == 0) sliding = false;
    } else {
        // Otherwise each axis moves by the full speed toward the target, with diagonal moves
        // covering both axes at once.
        moveX = dx > 0 ? s : (dx < 0 ? WrapNeg(s) : 0);
        moveY = dy > 0 ? s : (dy < 0 ? WrapNeg(s) : 0);
    }

    int newX = WrapAdd(x, moveX);
    int newY = WrapAdd(y, moveY);
    // An axis within one step snaps to the centre, and arrival needs both axes within s. Example:
    // s = 60, ax = 40, ay = 200 puts x on target and moves y by 60.
    if (ax <= s) {
        newX = targetX;
        if (ay <= s) {
            sprite->SetPosition(newX, targetY);
            sliding = false;
            return true;
        }
    } else if (ay < s) {
        newY = targetY;
    }
    sprite->SetPosition(newX, newY);
    sprite->TurnToward(x, targetX, y, targetY);
    return false;
}

void Creature::LoseHitPoints(int n)
{
    // Hit points may fall below zero; the bar then shows 0. Targetable still treats exactly 0 as
    // alive.
    hitPoints = WrapSub(hitPoints, n);
    healthBar->SetValue(hitPoints > 0 ? hitPoints : 0);
}

void Creature::HideSprites()
{
    RemoveFromScene(sprite);
    RemoveFromScene(healthBar);
}

int Creature::RemainingCells() const
{
    const int cells = route ? int(route->size()) : 0;
    // While entering, 1000 is added. Example: an entering creature with 3 cells gives 1003, which
    // is more than an on-field creature with 12 cells.
    return state == kCreatureEntering ? cells + 1000 : cells;
}
