// Placing, upgrading and selling towers, board taps, and commands that name cells off the board.
#include "world_fixture.h"

#include "game/sprites/scene_list.h"

#include <limits>

TEST_F(WorldTest, SniperBoughtWithExactMoneyLeavesNothing)
{
    world->SetMoney(10);
    // The sniper costs exactly 10, so buying it with 10 leaves 0 and the next purchase fails.
    EXPECT_TRUE(PlaceTower(*world, {5, 5, kTowerSniper}));
    EXPECT_EQ(world->Money(), 0);
    EXPECT_FALSE(PlaceTower(*world, {9, 9, kTowerSniper})) << "unaffordable";
    EXPECT_EQ(services.samples[kSoundCreateTower], 1);
}

TEST_F(WorldTest, PlacementIsRefusedOnBorderWallTowerOrCreature)
{
    Place(kTowerSniper, {10, 10});
    SpawnAt({15, 15}, 10, 0);
    const uint32_t seed = RandomSeed();
    const int money = world->Money();
    // Each cell names the top-left corner of a 2×2 footprint. Cells (0,5) and (5,0) touch the
    // border band. Cells (24,5) and (5,20) reach the last column or row. Cell (11,11) overlaps the
    // tower, (14,14) covers the creature at (15,15), and (10,9) covers the tower's cell (10,10).
    const Cell refused[] = {{0, 5}, {5, 0}, {24, 5}, {5, 20}, {11, 11}, {14, 14}, {10, 9}};
    for (const Cell& cell : refused) {
        EXPECT_FALSE(CanPlaceTower(*world, cell)) << cell.x << "," << cell.y;
        EXPECT_FALSE(PlaceTower(*world, {cell.x, cell.y, kTowerSniper})) << cell.x << "," << cell.y;
    }
    // An unchanged seed shows that no refused cell got as far as building a tower, since building
    // one draws a turret angle.
    EXPECT_EQ(RandomSeed(), seed) << "a refused test makes no tower";
    EXPECT_EQ(world->Money(), money);
    EXPECT_TRUE(CanPlaceTower(*world, {1, 1})) << "the band is one cell wide with border 0";
    // A footprint at (23,19) covers up to (24,20), just inside the far border band.
    EXPECT_TRUE(CanPlaceTower(*world, {23, 19}));
}

TEST_F(WorldTest, PlacementThatClosesTheWayIsUndone)
{
    // Wall the field's middle column from row 1 to row 22 with towers, leaving rows 23-24 open.
    for (int x = 1; x <= 21; x += 2) Place(kTowerSniper, {x, 10});
    // A positive exit-map value at (13,0) means the exit can still be reached from there.
    EXPECT_GT(world->Field().ExitMap(0).At({13, 0}), 0);
    const int money = world->Money();
    const int towers = int(world->Towers().Towers().size());
    const uint32_t seedBefore = RandomSeed();
    // A tower at (23,10) would fill the remaining two-column gap beside the wall, so the placement
    // is built and then taken back.
    EXPECT_FALSE(PlaceTower(*world, {23, 10, kTowerSniper}));
    const uint32_t seedAfter = RandomSeed();
    SeedRandom(int(seedBefore));
    NextRandom(); // the undone tower's turret angle
    EXPECT_EQ(RandomSeed(), seedAfter);
    EXPECT_EQ(int(world->Towers().Towers().size()), towers);
    EXPECT_EQ(world->Money(), money);
    // All four footprint cells are free again after the undo.
    EXPECT_TRUE(world->Field().WalkGrid().CellsFree({{23, 10}, {23, 11}, {24, 10}, {24, 11}}));
    EXPECT_GT(world->Field().ExitMap(0).At({13, 0}), 0);
    EXPECT_EQ(services.notes[kNotePlacementUndone], 1);

    world->SetPlayback(true);
    // In playback the placement is still refused, but no banner is shown.
    EXPECT_FALSE(PlaceTower(*world, {23, 10, kTowerSniper}));
    EXPECT_EQ(services.notes[kNotePlacementUndone], 1) << "no banner in playback";
}

TEST_F(WorldTest, PlacementRefusesToCutACreatureOff)
{
    // A creature in the field's corner: a tower beside it, then one that would close the pocket.
    CreaturePtr trapped = SpawnAt({1, 1}, 10, 0);
    trapped->state = kCreatureOnField;
    // The tower at (1,2) fills (1..2, 2..3), and the tower tried at (3,1) would fill (3..4, 1..2).
    // With the border band above and to the left, that would seal the creature's pocket at (1,1)
    // and (2,1).
    Place(kTowerSniper, {1, 2});
    const int money = world->Money();
    EXPECT_FALSE(PlaceTower(*world, {3, 1, kTowerSniper}));
    EXPECT_EQ(world->Money(), money);
    EXPECT_GT(world->Field().ExitMap(0).At({1, 1}), 0);
    trapped->flying = true; // flyers are not asked
    EXPECT_TRUE(PlaceTower(*world, {3, 1, kTowerSniper}));
}

TEST_F(WorldTest, SaleAndUpgradeBeforeTheFirstWave)
{
    TowerPtr tower = Place(kTowerSniper, {10, 10});
    world->SetMoney(20);
    // Cell (11,11) lies in the tower's footprint, so the tap still finds the tower. The first
    // upgrade costs 20.
    EXPECT_TRUE(UpgradeTowerAt(*world, {11, 11}));
    EXPECT_EQ(world->Money(), 0);
    EXPECT_EQ(tower->level, 1);
    EXPECT_EQ(tower->timer, 5);
    int ticks = 0;
    while (tower->state != kTowerNormal) {
        world->Towers().UpdateAll(*world);
        ++ticks;
    }
    // The timer starts at 5 but the tower needs six updates to return to normal. At that point the
    // turret is back in the scene and the progress bar is gone.
    EXPECT_EQ(ticks, 6);
    EXPECT_TRUE(SceneContains(tower->turret));
    EXPECT_FALSE(SceneContains(tower->progressBar));

    EXPECT_TRUE(SellTowerAt(*world, {10, 11}));
    EXPECT_EQ(tower->timer, 5);
    EXPECT_EQ(world->SaleCounter(), 1);
    ticks = 0;
    while (!world->Towers().Towers().empty()) {
        world->Towers().UpdateAll(*world);
        ++ticks;
    }
    EXPECT_EQ(ticks, 6);
    // The refund of 20 matches the level-1 upgrade price, not the 10 plus 20 that was paid in all.
    EXPECT_EQ(world->Money(), 20) << "the price of its current level, not the sum";
    EXPECT_TRUE(world->Field().WalkGrid().CellsFree(tower->footprint));
}

TEST_F(WorldTest, SalesAfterTheFirstWaveTakeLongerAndRefund)
{
    world->UseCustomWaveList({WaveRecord{10, 0}});
    // Once a wave has been launched, sales take longer: the first gets a timer of 13 and the
    // second 16.
    world->LaunchNextWave();
    TowerPtr first = Place(kTowerSniper, {10, 10});
    TowerPtr second = Place(kTowerSniper, {14, 10});
    world->SetMoney(0);
    SellTowerAt(*world, {10, 10});
    EXPECT_EQ(first->timer, 13);
    SellTowerAt(*world, {14, 10});
    EXPECT_EQ(second->timer, 16);
    SellTowerAt(*world, {14, 10});
    EXPECT_EQ(world->SaleCounter(), 2) << "a tower already selling is not sold again";
    int ticks = 0;
    // The loop waits only for the first tower. The second, with the longer timer, is still selling
    // when it ends, so the 8 money comes from the first sale alone.
    while (world->Towers().Find({{10, 10}})) {
        world->Towers().UpdateAll(*world);
        ++ticks;
    }
    EXPECT_EQ(ticks, 14);
    EXPECT_EQ(world->Money(), 8);
}

TEST_F(WorldTest, UpgradeAtTheLastLevelChargesNothingButStillSounds)
{
    TowerPtr tower = Place(kTowerSniper, {10, 10});
    // Level 4 is treated as the last level.
    tower->level = 4;
    world->SetMoney(1000);
    EXPECT_TRUE(UpgradeTowerAt(*world, {10, 10}));
    EXPECT_EQ(world->Money(), 1000);
    EXPECT_EQ(services.notes[kNoteLastLevel], 1);
    EXPECT_EQ(services.samples[kSoundUpgradeTower], 1);
    world->SetPlayback(true);
    // In playback the last-level note is not shown again.
    UpgradeTowerAt(*world, {10, 10});
    EXPECT_EQ(services.notes[kNoteLastLevel], 1);
}

TEST_F(WorldTest, CommandsNamingCellsOrKindsOffTheTablesDoNothing)
{
    Place(kTowerSniper, {10, 10});
    const int money = world->Money();
    const uint32_t seed = RandomSeed();
    constexpr int kMax = std::numeric_limits<int>::max();
    // The entries put the footprint outside the grid, give kinds 7 and -1 that are off the tower
    // table, or use coordinates whose footprint arithmetic would pass the int limit.
    const PlaceCommand places[] = {{-5, -5, 0},   {-2, -2, 0},     {26, 22, 0},      {1000000, 3, 0}, {5, 5, 7},
                                   {5, 5, -1},    {kMax, kMax, 0}, {kMax, 5, 0},     {5, kMax, 0}};
    for (const PlaceCommand& p : places) EXPECT_FALSE(PlaceTower(*world, p)) << p.x << "," << p.y << "," << p.kind;
    // A cursor whose footprint would pass the int limits.
    EXPECT_FALSE(TapBoardCell(*world, {kMax, kMax, -1, -1}));
    EXPECT_FALSE(TapBoardCell(*world, {5, kMax, -1, -1}));
    // For cells off the grid, upgrading reports failure and selling reports success, yet the sale
    // counter stays at 0, so nothing is sold.
    for (const Cell& cell : {Cell{-1, 0}, Cell{26, 0}, Cell{0, 22}, Cell{-2147483647, 5}}) {
        EXPECT_FALSE(UpgradeTowerAt(*world, cell));
        EXPECT_TRUE(SellTowerAt(*world, cell));
    }
    EXPECT_TRUE(TapBoardCell(*world, {-100, -100, -100, -100}) == false);
    EXPECT_EQ(world->Money(), money);
    EXPECT_EQ(RandomSeed(), seed);
    EXPECT_EQ(world->Towers().Towers().size(), 1u);
    EXPECT_EQ(world->SaleCounter(), 0);
    // Out-of-range kinds are accepted, and the cursor price becomes 1000000.
    EXPECT_TRUE(SelectTowerKind(*world, -1));
    EXPECT_TRUE(SelectTowerKind(*world, 7));
    EXPECT_EQ(world->Cursor().Price(), 1000000);
}

TEST_F(WorldTest, TapPrefersTowerThenCreatureThenPlacement)
{
    TowerPtr tower = Place(kTowerSniper, {10, 10});
    CreaturePtr creature = SpawnAt({14, 14}, 10, 0);
    // Tapped cell holds the tower, the cursor footprint the creature: the tower wins.
    EXPECT_FALSE(TapBoardCell(*world, {14, 14, 10, 10}));
    EXPECT_EQ(world->Cursor().SelectedTower(), tower);
    EXPECT_TRUE(SceneContains(tower->range.display));
    EXPECT_EQ(services.notes[kNoteTowerSelected], 1);
    // Only the creature: it is picked, and the selection is cleared.
    EXPECT_FALSE(TapBoardCell(*world, {13, 13, -1, -1}));
    EXPECT_EQ(world->Cursor().SelectedTower(), nullptr);
    EXPECT_FALSE(SceneContains(tower->range.display));
    EXPECT_EQ(world->Cursor().Inspected(), creature);
    // Neither: with a kind chosen and placing on, the tap places and records the place command.
    SelectTowerKind(*world, kTowerRocket);
    world->Cursor().SetPlacing(true);
    world->SetMoney(100);
    CommandLog::List().Clear();
    EXPECT_TRUE(TapBoardCell(*world, {5, 5, -1, -1}));
    ASSERT_EQ(CommandLog::List().Size(), 1);
    const auto& place = CommandLog::List().Back().get<PlaceCommand>();
    EXPECT_EQ(place.x, 5);
    EXPECT_EQ(place.kind, kTowerRocket);
    EXPECT_EQ(world->Towers().Towers().size(), 2u);
    // Each of the three taps shows the tap note once.
    EXPECT_EQ(services.notes[kNoteTapBegins], 3);
}

TEST_F(WorldTest, TapInPlaybackNeverPlaces)
{
    SelectTowerKind(*world, kTowerSniper);
    world->Cursor().SetPlacing(true);
    world->SetPlayback(true);
    CommandLog::List().Clear();
    // The tap still returns true in playback, yet nothing is recorded and no tower is built.
    EXPECT_TRUE(TapBoardCell(*world, {5, 5, -1, -1}));
    EXPECT_TRUE(CommandLog::List().Empty());
    EXPECT_TRUE(world->Towers().Towers().empty());
}

TEST_F(WorldTest, TapAtTheEdgeUsesTheFootprintCellsInsideTheGrid)
{
    CreaturePtr creature = SpawnAt({25, 21}, 10, 0);
    // The footprint from (25,21) would reach past the last column and row, and the tapped cell
    // (30,30) is off the grid. Only (25,21) lies inside, and it finds the creature.
    EXPECT_FALSE(TapBoardCell(*world, {25, 21, 30, 30}));
    EXPECT_EQ(world->Cursor().Inspected(), creature);
}

TEST_F(WorldTest, RerouteGivesCreaturesOnTheFieldANewPath)
{
    CreaturePtr walker = SpawnAt({13, 5}, 10, 0);
    walker->state = kCreatureOnField;
    // The extracted path begins with the walker's own cell, so popping it leaves the next step,
    // (13,6), at the front.
    WaveRouter::ExtractPath(world->Field().ExitMap(0), *walker->route, walker->cell);
    walker->route->pop_front();
    ASSERT_EQ(walker->route->front(), (Cell{13, 6}));
    // The tower at (12,6) covers (13,6), so placing it replaces the walker's route.
    Place(kTowerSniper, {12, 6});
    EXPECT_NE(walker->route->front(), (Cell{13, 6}));
}

TEST_F(WorldTest, ApplyBoardRectRebuildsTheWorldOnlyForANewGrid)
{
    GameWorld* before = GameWorld::Current();
    // A rect that gives the current grid keeps the same world.
    EXPECT_TRUE(ApplyBoardRect({0, 26, 240, 294}));
    EXPECT_EQ(GameWorld::Current(), before);
    EXPECT_TRUE(ApplyBoardRect({0, 0, 480, 640}));
    EXPECT_NE(GameWorld::Current(), nullptr);
    EXPECT_EQ(GameWorld::Current()->Layout().Width(), 32);
    // A rect too small for a grid is refused, and the 32-wide world stays.
    EXPECT_FALSE(ApplyBoardRect({0, 0, 3, 3}));
    EXPECT_EQ(GameWorld::Current()->Layout().Width(), 32);
    // The fixture's pointer is refreshed because the world was rebuilt.
    world = GameWorld::Current();
}
