// Spawning, damage, death, escape and knock-back of creatures.
#include "game/creatures/creature_rules.h"

#include "game/creatures/creature_spawn.h"
#include "game/field/wave_router.h"
#include "game/numbers/int_math.h"
#include "game/numbers/random.h"
#include "game/towers/target_selection.h"
#include "game/world/game_world.h"
#include "game/world/sound_effects.h"

bool SpawnCreature(GameWorld& world, const CreatureSpawn& spawn)
{
    // A spawn with no route, or an empty one, creates no creature yet still reports true, as the
    // header promises.
    if (!spawn.route || spawn.route->empty()) return true;
    CreaturePtr creature = world.Pools().AcquireCreature();
    creature->id = world.TakeCreatureId();
    // The route's first cell is the start cell handed to Init, so a creature starts where its
    // route begins.
    creature->Init(spawn.route->front(), spawn);
    creature->route = spawn.route;
    world.Creatures().Add(creature, creature->cell);
    // The creature now stands on the route's first cell, so dropping it leaves the route's front
    // as the next cell to walk to; OnCreatureCellChanged keeps that rule by popping each cell it
    // enters.
    if (!creature->route->empty()) creature->route->pop_front();
    return true;
}

void RemoveCageMarksAround(GameWorld& world, Cell cell)
{
    // The world's cage-cell list is shared scratch space: each call overwrites it through
    // NeighbourCells before the marks change.
    CellList& around = world.CageCells();
    world.Towers().NeighbourCells(cell, around);
    world.Towers().RemoveCageMarks(around);
}

void AddCageMarksAround(GameWorld& world, Cell cell)
{
    CellList& around = world.CageCells();
    world.Towers().NeighbourCells(cell, around);
    world.Towers().AddCageMarks(around);
}

bool OnCreatureCellChanged(GameWorld& world, Creature& creature, Cell newCell)
{
    // This runs while creature.cell still holds the old cell, so the marks come off the old
    // neighbourhood and go onto the new one.
    if (creature.cagesTowers) {
        RemoveCageMarksAround(world, creature.cell);
        AddCageMarksAround(world, newCell);
    }
    // The old cell is kept because Move reads the new cell from the creature and needs the old one
    // to unregister it there.
    const Cell oldCell = creature.cell;
    creature.cell = newCell;
    if (creature.route && !creature.route->empty()) creature.route->pop_front();
    world.Creatures().Move(creature, oldCell);
    return true;
}

bool DamageCreature(GameWorld& world, const CreaturePtr& creature, int amount)
{
    // Only a negative count means dead, so a creature left at exactly 0 hit points still lives and
    // can be damaged again.
    if (!creature || creature->hitPoints < 0) return false;
    creature->LoseHitPoints(amount);
    if (creature->hitPoints < 0) {
        // Keep the creature alive through its own removal from the grid.
        CreaturePtr dying = creature;
        if (dying->cagesTowers) RemoveCageMarksAround(world, dying->cell);
        ShowFloatingNumber(world, dying->sprite->X(), dying->sprite->Y(), dying->killReward);
        world.AddMoney(dying->killReward);
        // The creature leaves the grid before ExplodeAt gathers creatures, so the blast never
        // collects the dying creature itself.
        world.Creatures().Remove(*dying);
        if (dying->explodes) {
            ExplodeAt(world, dying->cell);
            std::shared_ptr<Explosion> explosion = world.Pools().MakeExplosion(9);
            world.Explosions().push_back(explosion);
            explosion->Start(dying->sprite->X(), dying->sprite->Y());
            PlaySoundEffect(kSoundExplosion);
        } else {
            PlaySoundEffect(kSoundCreatureDie);
        }
        dying->HideSprites();
        // Sprites are hidden first, and the last local reference is handed back to the pool.
        world.Pools().ReleaseCreature(std::move(dying));
    }
    return true;
}

bool OnCreatureEscaped(GameWorld& world, const CreaturePtr& creature)
{
    CreaturePtr escaping = creature;
    ShowFloatingNumber(world, escaping->sprite->X(), escaping->sprite->Y(), -1);
    if (escaping->cagesTowers) RemoveCageMarksAround(world, escaping->cell);
    world.Creatures().Remove(*escaping);
    // Taking one more than the remaining hit points uses the same below-zero test that
    // DamageCreature treats as dead.
    escaping->LoseHitPoints(WrapAdd(escaping->hitPoints, 1));
    escaping->HideSprites();
    world.Pools().ReleaseCreature(std::move(escaping));
    PlaySoundEffect(kSoundCreatureEscaped);
    // Each escape costs exactly one life.
    world.SetLives(WrapSub(world.Lives(), 1));
    return true;
}

bool ExplodeAt(GameWorld& world, Cell cell)
{
    // The blast area is the reach mask of the first sniper level, centred on the exploding cell.
    const TowerLevel& row = world.Models().at(kTowerSniper).at(0);
    RangeRegion area(cell, world.Field().Width(), world.Field().Height());
    area.Build(&row.mask, row.maskSize);

    CreatureSetStack::Lease set = world.CreatureSets().Take();
    CollectCreaturesOnCells(world.Creatures(), area.Cells(), *set);
    // With no creatures in the area, no wave is run; the lease returns its buffer on every return
    // path.
    if (set->empty()) return true;

    // The waves run on the local map, spreading from the blast cell, so each cell's value grows
    // with its distance from the explosion.
    DistanceMap waves = world.Field().WalkGrid();
    if (!waves.Contains(cell)) return true;
    waves.start = cell;
    WaveRouter::RunWaves(waves, true, false, 6);

    for (const CreaturePtr& creature : *set) {
        if (creature->flying) continue;
        const Cell to = KnockBackCell(waves, creature->cell);
        // Only a creature with a valid exit map and a route gets a new path from its knock-back
        // cell. Every ground creature in the area is marked as sliding, moved or not.
        if (creature->routeIndex < world.Field().ExitMapCount() && creature->route) {
            WaveRouter::ExtractPath(world.Field().ExitMap(creature->routeIndex), *creature->route, to);
            // The new cell is the head of the extracted path; OnCreatureCellChanged pops it, so
            // the route then starts at the next cell.
            OnCreatureCellChanged(world, *creature, creature->route->front());
        }
        creature->sliding = true;
    }
    return true;
}

Cell KnockBackCell(const DistanceMap& map, Cell from)
{
    // One random draw gives 1 to 3 outward steps.
    int n = NextRandom() % 3 + 1;
    // Each step looks for a neighbour one wave further out. A from cell off the map starts the
    // search at 0.
    int i = map.Contains(from) ? WrapAdd(map.At(from), 1) : 0;
    Cell p = from;
    static constexpr int kSteps[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    while (n > 0) {
        bool found = false;
        // Straight neighbours are tried before diagonal ones, in the table's fixed order, and the
        // first match wins. Example: from at distance 2 with n = 2 moves to a neighbour at 3, then
        // to one at 4. When no neighbour holds 4, it stops after one step.
        for (const auto& step : kSteps) {
            const Cell next{p.x + step[0], p.y + step[1]};
            if (map.Contains(next) && map.At(next) == i) {
                p = next;
                found = true;
                break;
            }
        }
        if (!found) break;
        i = WrapAdd(i, 1);
        --n;
    }
    return p;
}
