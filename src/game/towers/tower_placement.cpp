// Placing, upgrading and selling towers, board taps and the game set-up commands.
#include "game/towers/tower_placement.h"

#include "game/commands/command_list.h"
#include "game/field/wave_router.h"
#include "game/geometry/board_geometry.h"
#include "game/numbers/int_math.h"
#include "game/numbers/random.h"
#include "game/world/game_services.h"
#include "game/world/game_world.h"
#include "game/world/sound_effects.h"

namespace {

bool InsideWalkGrid(const GameWorld& world, Cell cell) { return world.Field().WalkGrid().Contains(cell); }

// The footprint reaches one cell past its corner: a corner more than one cell off the grid gives
// no cell inside it, and one near the int limits must not reach the footprint's arithmetic.
bool FootprintMayTouchWalkGrid(const GameWorld& world, Cell corner)
{
    const DistanceMap& grid = world.Field().WalkGrid();
    return corner.x >= -1 && corner.x < grid.width && corner.y >= -1 && corner.y < grid.height;
}

bool ValidKind(const GameWorld& world, int kind)
{
    // The same check CreateTower makes.
    return kind >= 0 && size_t(kind) < world.Models().size() && !world.Models()[size_t(kind)].empty();
}

} // namespace

bool CanPlaceTower(GameWorld& world, Cell cell)
{
    // The world's scratch list; on refusal it keeps only the footprint's cells that lie inside the
    // grid.
    CellList& cells = world.PlacementCells();
    cells.clear();
    // Checked before any arithmetic on a command's cell; an off-grid corner fails as below.
    if (!InsideWalkGrid(world, cell)) return false;
    FootprintCells(cell, cells);
    // A footprint partly off the grid always touches the border band; one wholly off it (only a
    // recorded or scripted command can name one) must not pass as an empty footprint.
    size_t inside = 0;
    for (const Cell& c : cells)
        if (InsideWalkGrid(world, c)) cells[inside++] = c;
    if (inside != cells.size()) {
        cells.resize(inside);
        return false;
    }
    if (world.Layout().TouchesBorder(cells)) return false;
    if (!world.Field().CellsFree(cells)) return false;
    return world.Creatures().CellsEmpty(cells);
}

bool PlaceTower(GameWorld& world, const PlaceCommand& place)
{
    if (!ValidKind(world, place.kind)) return false;
    const Cell cell{place.x, place.y};
    if (!CanPlaceTower(world, cell)) return false;
    const int price = world.Models()[size_t(place.kind)][0].price;
    // Refused when the money, after wrapping subtraction of the price, would go negative.
    if (WrapSub(world.Money(), price) < 0) return false;
    TowerPtr tower = CreateTower(world, place.kind, cell);
    if (!tower) return false;

    PathField& field = world.Field();
    // The footprint is blocked and the exit maps recomputed tentatively, so the checks below see
    // the field with the tower.
    field.BlockCells(tower->footprint);
    field.RecomputeExitMaps();

    bool open = true;
    CellList gates;
    world.Layout().EntryGatePairs(gates);
    for (int r = 0; r < world.Layout().RouteCount() && open; ++r) {
        const size_t first = size_t(r) * 2;
        if (first >= gates.size() || r >= field.ExitMapCount()) break;
        const DistanceMap& map = field.ExitMap(r);
        // Gates come in pairs per route and only the first of each pair is checked; a distance
        // above zero counts as open.
        open = map.Contains(gates[first]) && map.At(gates[first]) > 0;
    }
    const CreatureGrid& creatures = world.Creatures();
    for (int x = 0; x < creatures.Rows() && open; ++x) {
        for (int y = 0; y < creatures.Columns() && open; ++y) {
            // Only the first ground creature of each cell is checked, against its own route's map.
            for (const CreaturePtr& creature : creatures.CreaturesAt({x, y})) {
                if (creature->flying) continue;
                if (creature->routeIndex < field.ExitMapCount())
                    open = field.ExitMap(creature->routeIndex).At(creature->cell) > 0;
                break;
            }
        }
    }

    if (!open) {
        // Freeing the cells and recomputing restores the field as it was.
        field.FreeCells(tower->footprint);
        field.RecomputeExitMaps();
        if (!world.Playback()) NotifyGameScreen(kNotePlacementUndone);
        return false;
    }
    // Creatures take their new paths before the tower joins the grid and the level-0 price is
    // charged.
    RerouteCreatures(world);
    world.Towers().Place(tower);
    world.SetMoney(WrapSub(world.Money(), tower->Row().price));
    PlaySoundEffect(kSoundCreateTower);
    return true;
}

void RerouteCreatures(GameWorld& world)
{
    const CreatureGrid& creatures = world.Creatures();
    const PathField& field = world.Field();
    for (int x = 0; x < creatures.Rows(); ++x) {
        for (int y = 0; y < creatures.Columns(); ++y) {
            for (const CreaturePtr& creature : creatures.CreaturesAt({x, y})) {
                if (creature->state != kCreatureOnField || !creature->route) continue;
                if (creature->routeIndex >= field.ExitMapCount()) continue;
                // Rebuilds the path from the creature's cell, then drops the path's first entry.
                WaveRouter::ExtractPath(field.ExitMap(creature->routeIndex), *creature->route, creature->cell);
                if (!creature->route->empty()) creature->route->pop_front();
            }
        }
    }
}

bool UpgradeTowerAt(GameWorld& world, Cell cell)
{
    if (!InsideWalkGrid(world, cell)) return false;
    TowerPtr tower = world.Towers().Find({cell});
    if (!tower) return false;
    const int price = tower->NextLevelPrice();
    if (WrapSub(world.Money(), price) < 0) return false;
    // Before any wave the upgrade takes 5 ticks, afterwards the row's build time; money is taken
    // only when the upgrade started, but the sound and true follow either way.
    if (tower->StartUpgrade(world.Waves().launched ? 0 : 5)) world.SetMoney(WrapSub(world.Money(), price));
    // Now on its last level, there is no next price.
    if (tower->NextLevelPrice() == 0 && !world.Playback()) NotifyGameScreen(kNoteLastLevel);
    PlaySoundEffect(kSoundUpgradeTower);
    return true;
}

bool SellTowerAt(GameWorld& world, Cell cell)
{
    // True even when nothing is sold.
    if (!InsideWalkGrid(world, cell)) return true;
    TowerPtr tower = world.Towers().Find({cell});
    if (!tower) return true;
    tower->StartSelling(world.Waves().launched ? 0 : 5, world.SaleCounterRef());
    PlaySoundEffect(kSoundSellTower);
    return true;
}

bool FinishSale(GameWorld& world, Tower& tower)
{
    // The grid's list may hold the last reference.
    TowerPtr keep = world.Towers().Find(tower.footprint);
    // Paid before the tower leaves the grid; the cursor drops it if selected.
    world.SetMoney(WrapAdd(world.Money(), SaleValue(world, tower)));
    if (world.Cursor().SelectedTower().get() == &tower) world.Cursor().ClearSelected();
    world.Field().FreeCells(tower.footprint);
    world.Field().RecomputeExitMaps();
    world.Towers().Remove(tower);
    RerouteCreatures(world);
    return true;
}

int SaleValue(const GameWorld& world, const Tower& tower)
{
    const TowerLevel& row = tower.Row();
    return world.Waves().launched ? row.refund : row.price;
}

bool TapBoardCell(GameWorld& world, const BoardTapCommand& tap)
{
    NotifyGameScreen(kNoteTapBegins);
    CellList cells;
    const Cell tapped{tap.tappedX, tap.tappedY};
    if (InsideWalkGrid(world, tapped)) cells.push_back(tapped);
    CellList footprint;
    const Cell cursorCell{tap.cursorX, tap.cursorY};
    // Cursor footprint cells follow the tapped cell; the first check keeps the arithmetic away
    // from the int limits.
    if (FootprintMayTouchWalkGrid(world, cursorCell)) FootprintCells(cursorCell, footprint);
    for (const Cell& c : footprint)
        if (InsideWalkGrid(world, c)) cells.push_back(c);
    if (cells.empty()) return false;

    SelectionCursor& cursor = world.Cursor();
    cursor.ClearSelected();
    cursor.ClearHovered();

    // A found tower is selected only in the normal state; the tap returns false either way.
    if (TowerPtr tower = world.Towers().Find(cells)) {
        if (tower->state == kTowerNormal) {
            cursor.SetPlacing(false);
            cursor.SetSelected(tower);
            NotifyGameScreen(kNoteTowerSelected);
        }
        return false;
    }
    std::vector<CreaturePtr>& creatures = world.CollectScratch();
    // The first creature found becomes the hovered one; the scratch list is cleared after use.
    world.Creatures().CollectOnCells(cells, creatures);
    if (!creatures.empty()) {
        cursor.SetPlacing(false);
        cursor.SetHovered(creatures.front());
        creatures.clear();
        NotifyGameScreen(kNoteCreaturePicked);
        return false;
    }
    if (!world.Layout().TouchesBorder(cells)) {
        // The placing state belongs to the live screen, not to the recording: in playback the
        // recorded place command places the tower.
        if (cursor.Placing() && !world.Playback()) {
            const PlaceCommand place{tap.cursorX, tap.cursorY, cursor.KindToPlace()};
            // Logged before placing, so playback replays it even when the placement is refused.
            CommandLog::AppendPlace(place.x, place.y, place.kind);
            PlaceTower(world, place);
        }
        return true;
    }
    return false;
}

bool SelectTowerKind(GameWorld& world, int kind)
{
    if (!ValidKind(world, kind)) return true;
    const TowerLevel& row = world.Models()[size_t(kind)][0];
    SelectionCursor& cursor = world.Cursor();
    cursor.SetKind(kind, row.price, row.damage);
    // The cursor's radius is the display cell size times half the level-0 mask size.
    cursor.Sprite()->SetRadius(DisplayGeometry().cellSize * (row.maskSize / 2));
    return true;
}

bool SetGameSeed(int seed)
{
    SeedRandom(seed);
    return true;
}

bool ApplyBoardRect(const BoardRectCommand& rect)
{
    const BoardGeometry before = GameGeometry();
    try {
        SetupGameGeometry(PixelRect{rect.x0, rect.y0, rect.x1, rect.y1});
    } catch (const BoardRectError&) {
        return false;
    }
    const BoardGeometry& after = GameGeometry();
    if (after.cellsDown != before.cellsDown || after.cellsAcross != before.cellsAcross ||
        after.cellSize != before.cellSize)
        GameWorld::Create();
    return true;
}
