// The player's actions on the board: placing (refused when a way would close), upgrading and
// selling towers, board taps, the kind to place, and the seed and board-rectangle commands.
// Every command that comes from outside is checked before it touches a grid or a table.
#pragma once

#include "game/commands/command.h"
#include "game/geometry/board_types.h"

class GameWorld;
class Tower;

bool CanPlaceTower(GameWorld& world, Cell cell);
bool PlaceTower(GameWorld& world, const PlaceCommand& place);
void RerouteCreatures(GameWorld& world);
bool UpgradeTowerAt(GameWorld& world, Cell cell);
bool SellTowerAt(GameWorld& world, Cell cell);
bool FinishSale(GameWorld& world, Tower& tower);
// What selling the tower pays: its level's refund, or its level's price while no wave has been launched.
int SaleValue(const GameWorld& world, const Tower& tower);
bool TapBoardCell(GameWorld& world, const BoardTapCommand& tap);
bool SelectTowerKind(GameWorld& world, int kind);
bool SetGameSeed(int seed);
// Sets the game geometry; rebuilds the world when the grid changed. False (nothing changed) for an
// unusable rectangle.
bool ApplyBoardRect(const BoardRectCommand& rect);
