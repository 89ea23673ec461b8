// The entry and exit marks of the gates.
#include "game/cell_mark.h"

#include "game/creature.h"
#include "game/game_world.h"
#include "game/wave_router.h"

// The base mark ignores every creature. Ordinary cells carry it, and only the two gate marks below
// react to arrivals.
void CellMark::OnEnter(GameWorld&, Creature&) {}

void EntryMark::OnEnter(GameWorld& world, Creature& creature)
{
    // Only a ground creature of this gate's route that is still entering reacts. Because the state
    // is switched to on-field below, a later arrival on this cell returns here and does not
    // rebuild the path.
    if (creature.flying || creature.routeIndex != m_routeIndex || creature.state != kCreatureEntering) return;
    if (m_routeIndex >= world.Field().ExitMapCount() || !creature.route) return;
    creature.state = kCreatureOnField;
    WaveRouter::ExtractPath(world.Field().ExitMap(m_routeIndex), *creature.route, creature.cell);
    if (!creature.route->empty()) creature.route->pop_front();
}

void ExitMark::OnEnter(GameWorld& world, Creature& creature)
{
    // The state becomes leaving before the exit line is built, so this check turns away any
    // further arrival of the same creature.
    if (creature.flying || creature.routeIndex != m_routeIndex || creature.state != kCreatureOnField) return;
    if (!creature.route) return;
    creature.state = kCreatureLeaving;
    world.Layout().ExitLine(*creature.route, creature.cell, m_routeIndex);
}
