// The random player's choices; every action is recorded first and then applied, as on the screen.
#include "random_player.h"

#include "game/commands/command_list.h"
#include "game/towers/tower_placement.h"
#include "game/world/game_world.h"

uint64_t RandomPlayer::Next()
{
    // splitmix64: the same sequence on every platform, apart from the game's own generator.
    uint64_t z = (m_state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

void RandomPlayer::BeforeFrame(GameWorld& world)
{
    if (m_rushOnly) {
        CallNextWave(world);
        return;
    }
    const int r = Below(1000);
    if (r < 40)
        TryPlace(world);
    else if (r < 44)
        TapSomewhere(world);
    else if (r < 60)
        Upgrade(world);
    else if (r < 61 && Below(2) == 0)
        Sell(world);
    else if (r < 62 && Below(3) == 0)
        CallNextWave(world);
    else if (r < 63)
        world.Cursor().SetPlacing(false); // the '0' key: selection only, nothing recorded
}

void RandomPlayer::CallNextWave(GameWorld& world)
{
    CommandLog::AppendNextWave();
    world.LaunchNextWave();
}

void RandomPlayer::Tap(GameWorld& world, Cell cursor, Cell tapped)
{
    world.Cursor().SetCell(cursor);
    const BoardTapCommand tap{cursor.x, cursor.y, tapped.x, tapped.y};
    CommandLog::AppendBoardTap(tap.cursorX, tap.cursorY, tap.tappedX, tap.tappedY);
    TapBoardCell(world, tap);
}

void RandomPlayer::TryPlace(GameWorld& world)
{
    SelectionCursor& cursor = world.Cursor();
    if (!cursor.Placing() || Below(4) == 0) {
        SelectTowerKind(world, Below(7));
        cursor.SetPlacing(true);
    }
    // Looks for a spot the cursor shows as free (a few tries), else taps where it is: a refused
    // placement is part of the game too. The keyboard keeps the cursor within 1 .. R - 1, 1 .. C - 1.
    Cell cell{1 + Below(world.Field().Width() - 1), 1 + Below(world.Field().Height() - 1)};
    for (int i = 0; i < 8 && !CanPlaceTower(world, cell); ++i)
        cell = {1 + Below(world.Field().Width() - 1), 1 + Below(world.Field().Height() - 1)};
    // A key press taps no cell; a pen taps one at or next to the cursor.
    const Cell tapped = Below(3) == 0 ? Cell{-1, -1} : Cell{cell.x + Below(2), cell.y + Below(2)};
    Tap(world, cell, tapped);
}

void RandomPlayer::TapSomewhere(GameWorld& world)
{
    world.Cursor().SetPlacing(false);
    const Cell cell{1 + Below(world.Field().Width() - 1), 1 + Below(world.Field().Height() - 1)};
    Tap(world, cell, cell);
}

void RandomPlayer::Upgrade(GameWorld& world)
{
    TowerPtr tower = world.Cursor().SelectedTower();
    const auto& towers = world.Towers().Towers();
    if (!tower && !towers.empty()) tower = towers[size_t(Below(int(towers.size())))];
    if (!tower || tower->footprint.empty()) return;
    const Cell cell = tower->footprint.front();
    CommandLog::AppendUpgrade(cell.x, cell.y);
    UpgradeTowerAt(world, cell);
}

void RandomPlayer::Sell(GameWorld& world)
{
    TowerPtr tower = world.Cursor().SelectedTower();
    const auto& towers = world.Towers().Towers();
    if (!tower && !towers.empty()) tower = towers[size_t(Below(int(towers.size())))];
    if (!tower || tower->footprint.empty()) return;
    const Cell cell = tower->footprint.front();
    CommandLog::AppendSell(cell.x, cell.y);
    SellTowerAt(world, cell);
}
