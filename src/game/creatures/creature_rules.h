// What happens to creatures beyond walking: spawning, damage and death, escape, taking the next
// cell, and the knock-back of an exploding creature.
#pragma once

#include "game/creatures/creature.h"
#include "game/field/distance_map.h"

class CreatureSpawn;
class GameWorld;

// Takes a creature from the pool, initialises and registers it. Always true.
bool SpawnCreature(GameWorld& world, const CreatureSpawn& spawn);
// False when the creature was already dead.
bool DamageCreature(GameWorld& world, const CreaturePtr& creature, int amount);
bool OnCreatureEscaped(GameWorld& world, const CreaturePtr& creature);
bool OnCreatureCellChanged(GameWorld& world, Creature& creature, Cell newCell);
// Pushes the ground creatures around the cell outward (one random draw each).
bool ExplodeAt(GameWorld& world, Cell cell);
// The cell a creature on the from cell is pushed to (one random draw).
Cell KnockBackCell(const DistanceMap& map, Cell from);
// Takes the cage marks of a caging creature off (or puts them on) the towers around a cell.
void RemoveCageMarksAround(GameWorld& world, Cell cell);
void AddCageMarksAround(GameWorld& world, Cell cell);
