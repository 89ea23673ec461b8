// Shots, rockets, missiles, range shells, ground waves and slowdown markers: launch, flight and hits.
#include "game/shots/projectiles.h"

#include "game/creatures/creature_rules.h"
#include "game/geometry/board_geometry.h"
#include "game/numbers/int_math.h"
#include "game/sprites/scene_list.h"
#include "game/towers/target_selection.h"
#include "game/towers/tower.h"
#include "game/world/game_world.h"
#include "game/world/sound_effects.h"

#include <array>

Shot::~Shot() { RemoveFromScene(sprite); }

void Shot::Init(CreaturePtr newTarget, int newSpeed, int newDamage)
{
    // Callers set the sprite's position after Init, as Launch and FireRangeShell do.
    target = std::move(newTarget);
    speed = newSpeed;
    damage = newDamage;
    AddToScene(sprite);
}

void AcceleratingShot::Init(CreaturePtr newTarget, int newSpeed, int newDamage)
{
    Shot::Init(std::move(newTarget), newSpeed, newDamage);
    // Reset so a pooled shot starts from rest and accelerates again.
    currentSpeed = 0;
}

void RangeShell::Init(CreaturePtr newTarget, int newSpeed, int newDamage)
{
    Shot::Init(std::move(newTarget), newSpeed, newDamage);
    // The target's position and cell are fixed now; the shell flies to that point however the
    // target moves later.
    if (target) {
        targetX = target->sprite->X();
        targetY = target->sprite->Y();
        targetCell = target->cell;
    }
}

GroundWave::~GroundWave() { RemoveFromScene(sprite); }

void GroundWave::Start(Cell newCell, int newDamage)
{
    // UpdateGroundWave damages before counting down and ends below zero, so a wave strikes 61
    // times, at countdown 60 down to 0.
    countdown = 60;
    damage = newDamage;
    cell = newCell;
    const BoardPoint corner = CellToBoard(cell);
    // The half cell is rounded in pixels before scaling: a 17-pixel cell puts the centre 8 * 128 =
    // 1024 units in.
    const int half = (GameGeometry().cellSize / 2) * 128;
    sprite->SetPosition(WrapAdd(corner.bx, half), WrapAdd(corner.by, half));
    AddToScene(sprite);
    sprite->Restart();
}

SlowdownEffect::~SlowdownEffect() { RemoveFromScene(sprite); }

void SlowdownEffect::Attach(CreaturePtr creature)
{
    target = std::move(creature);
    // Only the first position is set here; UpdateSlowdownEffect keeps it on the target each tick,
    // and the offsets copy the target's jitter.
    sprite->SetPosition(target->sprite->X(), target->sprite->Y());
    AddToScene(sprite);
    sprite->SetOffsetX(target->jitterX);
    sprite->SetOffsetY(target->jitterY);
}

void MoveToward(BoardSprite& sprite, int tx, int ty, int step)
{
    const int dx = WrapSub(tx, sprite.X());
    const int dy = WrapSub(ty, sprite.Y());
    // The sum is taken as unsigned, as the rules always did.
    const uint32_t sum = uint32_t(dx) * uint32_t(dx) + uint32_t(dy) * uint32_t(dy);
    // The squared length wraps in uint32 and its rounded root scales the step: dx 300, dy 400 and
    // step 50 give length 500 and a move of (30, 40).
    const int length = int(IntSqrt(sum));
    if (length != 0) {
        sprite.SetPosition(WrapAdd(sprite.X(), TruncDiv(WrapMul(step, dx), length)),
                           WrapAdd(sprite.Y(), TruncDiv(WrapMul(step, dy), length)));
    } else {
        // A zero length moves the sprite step units along both axes.
        sprite.SetPosition(WrapAdd(sprite.X(), step), WrapAdd(sprite.Y(), step));
    }
}

bool HasArrived(const BoardSprite& sprite, int tx, int ty, int distance)
{
    // 64-bit differences cannot overflow; the test is a square box, not a circle: with distance
    // 100, offsets of 99 on both axes arrive and 100 on either does not.
    const int64_t ex = int64_t(sprite.X()) - tx;
    const int64_t ey = int64_t(sprite.Y()) - ty;
    return (ey < 0 ? -ey : ey) < distance && (ex < 0 ? -ex : ex) < distance;
}

namespace {

template <class T>
void Launch(std::shared_ptr<T> shot, const ShotRequest& request, std::vector<std::shared_ptr<T>>& list)
{
    // Init first, then the position: every launched shot starts at the firing tower's turret.
    shot->Init(request.target, request.speed, request.damage);
    shot->sprite->SetPosition(request.tower->turret->X(), request.tower->turret->Y());
    list.push_back(std::move(shot));
}

// The cell and its in-grid orthogonal neighbours, as the walk grid lists them.
void AreaAround(const GameWorld& world, Cell cell, CellList& cells)
{
    cells.clear();
    world.Field().AddCellAndNeighbours(cell, cells);
}

void DamageGroundInArea(GameWorld& world, Cell cell, int damage)
{
    // Creatures on the cell and its neighbours are gathered into a leased set first and damaged
    // afterwards; flying ones are passed over.
    CreatureSetStack::Lease set = world.CreatureSets().Take();
    {
        CellList& cells = world.AreaCells();
        AreaAround(world, cell, cells);
        CollectCreaturesOnCells(world.Creatures(), cells, *set);
    }
    for (const CreaturePtr& creature : *set)
        if (!creature->flying) DamageCreature(world, creature, damage);
}

} // namespace

bool FireSniperShot(GameWorld& world, const ShotRequest& request)
{
    Launch(world.Pools().MakeShot(3), request, world.Shots());
    PlaySoundEffect(kSoundSniperFire);
    return true;
}

bool FireSlowdownShot(GameWorld& world, const ShotRequest& request)
{
    Launch(world.Pools().MakeSlowShot(3), request, world.SlowShots());
    PlaySoundEffect(kSoundSlowdownFire);
    return true;
}

bool FireRocket(GameWorld& world, const ShotRequest& request)
{
    Launch(world.Pools().MakeRocket(3), request, world.Rockets());
    PlaySoundEffect(kSoundRocketFire);
    return true;
}

bool FireRangeShell(GameWorld& world, const ShotRequest& request)
{
    std::shared_ptr<RangeShell> shell = world.Pools().MakeRangeShell(3);
    shell->Init(request.target, request.speed, request.damage);
    BoardSprite& sprite = *shell->sprite;
    sprite.SetPosition(request.tower->turret->X(), request.tower->turret->Y());
    // The angle is set once, toward where the target stands at launch; UpdateRangeShell never
    // turns it.
    if (request.target)
        sprite.SetAngle(DirectionAngle(request.target->sprite->X(), request.target->sprite->Y(), sprite.X(), sprite.Y()));
    world.RangeShells().push_back(std::move(shell));
    PlaySoundEffect(kSoundRangeFire);
    return true;
}

namespace {

// A shot whose target is gone (never the case in play) lands where it is.
void AimPoint(const Shot& shot, int& tx, int& ty)
{
    if (shot.target) {
        tx = shot.target->sprite->X();
        ty = shot.target->sprite->Y();
    } else {
        tx = shot.sprite->X();
        ty = shot.sprite->Y();
    }
}

} // namespace

bool UpdateSniperShot(GameWorld& world, Shot& shot)
{
    int tx, ty;
    AimPoint(shot, tx, ty);
    // The speed doubles as the arrival distance, so a shot stops within one step of its target;
    // resetting the target gives up the shot's reference to the creature.
    if (HasArrived(*shot.sprite, tx, ty, shot.speed)) {
        HitSingleTarget(world, shot);
        shot.target.reset();
        return true;
    }
    // Aimed at the target's current position each tick, so the shot follows a moving target.
    MoveToward(*shot.sprite, tx, ty, shot.speed);
    return false;
}

bool UpdateSlowShot(GameWorld& world, Shot& shot)
{
    int tx, ty;
    AimPoint(shot, tx, ty);
    if (HasArrived(*shot.sprite, tx, ty, shot.speed)) {
        HitWithSlowdown(world, shot);
        shot.target.reset();
        return true;
    }
    MoveToward(*shot.sprite, tx, ty, shot.speed);
    return false;
}

namespace {

bool UpdateAccelerating(GameWorld& world, AcceleratingShot& shot, int acceleration, bool area)
{
    int tx, ty;
    AimPoint(shot, tx, ty);
    // Arrival uses the full speed, not the current one, as its distance.
    if (HasArrived(*shot.sprite, tx, ty, shot.speed)) {
        if (area)
            HitArea(world, shot);
        else
            HitSingleTarget(world, shot);
        shot.target.reset();
        return true;
    }
    // The current speed rises until it reaches speed and may pass it by less than one
    // acceleration: speed 100 with acceleration 42 goes 42, 84, 126 and stays at 126.
    if (shot.currentSpeed < shot.speed) shot.currentSpeed = WrapAdd(shot.currentSpeed, acceleration);
    MoveToward(*shot.sprite, tx, ty, shot.currentSpeed);
    // The angle is taken after the move, from the new position to the aim point.
    shot.sprite->SetAngle(DirectionAngle(tx, ty, shot.sprite->X(), shot.sprite->Y()));
    return false;
}

} // namespace

// Rockets gain 42 a tick and hit an area; missiles gain 32 and hit one target.
bool UpdateRocket(GameWorld& world, AcceleratingShot& rocket) { return UpdateAccelerating(world, rocket, 42, true); }

bool UpdateMissile(GameWorld& world, AcceleratingShot& missile) { return UpdateAccelerating(world, missile, 32, false); }

bool UpdateRangeShell(GameWorld& world, RangeShell& shell)
{
    // Arrival and the blast use the point and cell recorded at launch, not the target's.
    if (HasArrived(*shell.sprite, shell.targetX, shell.targetY, shell.speed)) {
        SpawnRangeBlast(world, shell, shell.targetCell);
        shell.target.reset();
        return true;
    }
    MoveToward(*shell.sprite, shell.targetX, shell.targetY, shell.speed);
    return false;
}

bool UpdateGroundWave(GameWorld& world, GroundWave& wave)
{
    // Damage lands on every tick the wave lives, not once.
    DamageGroundInArea(world, wave.cell, wave.damage);
    --wave.countdown;
    return wave.countdown < 0;
}

bool UpdateSlowdownEffect(GameWorld&, SlowdownEffect& effect)
{
    // The marker ends with its target gone, below zero hit points, or its slow run out.
    if (!effect.target) return true;
    effect.sprite->SetPosition(effect.target->sprite->X(), effect.target->sprite->Y());
    return effect.target->hitPoints < 0 || effect.target->slowCountdown <= 0;
}

void HitSingleTarget(GameWorld& world, Shot& shot) { DamageCreature(world, shot.target, shot.damage); }

void HitWithSlowdown(GameWorld& world, Shot& shot)
{
    if (!shot.target) return;
    Creature& target = *shot.target;
    // A new marker is made only under the same test that ends a marker; every hit then renews the
    // slow to 500.
    if (target.hitPoints < 0 || target.slowCountdown <= 0) {
        std::shared_ptr<SlowdownEffect> marker = world.Pools().MakeSlowdownEffect(5);
        marker->Attach(shot.target);
        world.SlowdownEffects().push_back(std::move(marker));
    }
    target.slowCountdown = 500;
    DamageCreature(world, shot.target, shot.damage);
}

void HitArea(GameWorld& world, Shot& shot)
{
    if (!shot.target) return;
    // A target whose cell lies outside the walk grid takes no area damage, nor does anything near
    // it.
    if (!world.Field().WalkGrid().Contains(shot.target->cell)) return;
    DamageGroundInArea(world, shot.target->cell, shot.damage);
}

void SpawnRangeBlast(GameWorld& world, RangeShell& shell, Cell cell)
{
    // The blast takes the shell's damage and lands on the cell passed in.
    std::shared_ptr<GroundWave> wave = world.Pools().MakeGroundWave(10);
    wave->Start(cell, shell.damage);
    world.GroundWaves().push_back(std::move(wave));
}
