// The entry and exit marks of the gates.
#include "game/creatures/cell_mark.h"

#include "game/creatures/creature.h"
#include "game/field/wave_router.h"
#include "game/world/game_world.h"

// Plain cells get this base mark, which does nothing when a creature arrives.
void CellMark::OnEnter(GameWorld&, Creature&) {}

void EntryMark::OnEnter(GameWorld& world, Creature& creature)
{
    // The gate acts once per ground creature of its route. Setting the on-field state below makes
    // later arrivals fail this entering test.
    if (creature.flying || creature.routeIndex != m_routeIndex || creature.state != kCreatureEntering) return;
    if (m_routeIndex >= world.Field().ExitMapCount() || !creature.route) return;
    creature.state = kCreatureOnField;
    WaveRouter::ExtractPath(world.Field().ExitMap(m_routeIndex), *creature.route, creature.cell);
    // The extracted path's front entry is dropped before the creature walks it.
    if (!creature.route->empty()) creature.route->pop_front();
}

void ExitMark::OnEnter(GameWorld& world, Creature& creature)
{
    // Only a ground creature already on the field and on this gate's route reacts. Flying
    // creatures never change state here.
    if (creature.flying || creature.routeIndex != m_routeIndex || creature.state != kCreatureOnField) return;
    if (!creature.route) return;
    creature.state = kCreatureLeaving;
    world.Layout().ExitLine(*creature.route, creature.cell, m_routeIndex);
}
