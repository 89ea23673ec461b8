// Towers: turning, fire timing, the static kinds' volleys and target selection.
#include "world_fixture.h"

#include "game/sprites/tower_sprites.h"
#include "game/towers/target_selection.h"

namespace {

// One turning step: the turret's starting angle, the heading the target is placed at, the step
// limit passed to TurnToward, the angle expected afterwards and whether TurnToward should report
// that the turret is aligned.
struct TurnCase {
    int from;
    int target;
    int rate;
    int after;
    bool aligned;
};

// The cases show how angles wrap. 300 turned up by 20 gives 320, which comes out as -308, so the
// range wraps with a period of 628. Likewise -310 turned down toward 310 gives -330, which comes
// out as 298. A target exactly half a period away (314) is approached downward. Targets within the
// step (8 and 15 away) are reached exactly, and only those cases report alignment.
TEST_F(WorldTest, TurretTurnsTheShortWay)
{
    TowerPtr tower = Place(kTowerSniper, {10, 10});
    // Speed 0 keeps the creature where the search below puts it, and 1000 hit points keep it
    // alive.
    CreaturePtr target = SpawnAt({16, 16}, 1000, 0);
    const TurnCase cases[] = {
        {300, -300, 20, -308, false}, {-308, -300, 20, -300, true}, {0, 314, 20, -20, false},
        {0, 78, 20, 20, false},     {0, 15, 20, 15, true},         {-310, 310, 20, 298, false}};
    for (const TurnCase& c : cases) {
        tower->turret->SetAngle(c.from);
        // Put the target where the turret's heading toward it is the wanted angle.
        const int tx = tower->turret->X();
        const int ty = tower->turret->Y();
        bool placed = false;
        // Scans rows one unit apart on three columns (left, right and straight above or below)
        // until DirectionAngle, taken from the candidate point to the turret, equals the wanted
        // heading exactly. The outer condition stops the scan at the first match.
        for (int dy = -3000; dy <= 3000 && !placed; dy += 1) {
            for (int dx : {-3000, 3000, 0}) {
                if (DirectionAngle(tx + dx, ty + dy, tx, ty) == c.target) {
                    target->sprite->SetPosition(tx + dx, ty + dy);
                    placed = true;
                    break;
                }
            }
        }
        // Without an exact match the case would measure a turn toward the wrong heading, so it
        // stops here and names the angle it could not place.
        ASSERT_TRUE(placed) << c.target;
        EXPECT_EQ(tower->TurnToward(*target, c.rate), c.aligned) << c.from << " -> " << c.target;
        EXPECT_EQ(tower->turret->Angle(), c.after) << c.from << " -> " << c.target;
    }
}

TEST_F(WorldTest, SniperThatStaysAimedFiresEveryReloadPlusOneTicks)
{
    TowerPtr tower = Place(kTowerSniper, {10, 10});
    CreaturePtr target = SpawnAt({12, 12}, 100000, 0);
    // Pre-aimed at the target, so no ticks are spent turning and only the reload sets the gaps
    // between shots.
    tower->turret->SetAngle(DirectionAngle(target->sprite->X(), target->sprite->Y(), tower->turret->X(),
                                           tower->turret->Y()));
    std::vector<int> fired;
    for (int tick = 0; tick < 70; ++tick) {
        // A shot is detected as a change in the fire-sound count during one UpdateAll. The counts
        // show shots at ticks 0, 31 and 62.
        const int shotsBefore = services.samples[kSoundSniperFire];
        world->Towers().UpdateAll(*world);
        if (services.samples[kSoundSniperFire] != shotsBefore) fired.push_back(tick);
    }
    EXPECT_EQ(fired, (std::vector<int>{0, 31, 62}));
}

TEST_F(WorldTest, StaticTowerActsEveryReloadPlusTwoTicks)
{
    TowerPtr tower = Place(kTowerEarthquake, {10, 10});
    // A million hit points keep the target alive and in range for all 150 ticks, so every gap
    // between the fire sounds (72 ticks) is reload time.
    SpawnAt({11, 12}, 1000000, 0);
    std::vector<int> fired;
    for (int tick = 0; tick < 150; ++tick) {
        const int before = services.samples[kSoundEarthquakeFire];
        world->Towers().UpdateAll(*world);
        if (services.samples[kSoundEarthquakeFire] != before) fired.push_back(tick);
    }
    EXPECT_EQ(fired, (std::vector<int>{0, 72, 144}));
    // The turret's picture must be a TowerSprite whose frame count comes from the skin metrics for
    // this kind. The cast yields null for any other sprite type.
    auto* picture = dynamic_cast<TowerSprite*>(tower->turret.Get());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->FrameCount(), CurrentSkinMetrics().earthquakeImages);
}

TEST_F(WorldTest, EarthquakeIgnoresOnlyHiddenGroundCreaturesAndKeepsTrying)
{
    TowerPtr tower = Place(kTowerEarthquake, {10, 10});
    // The two trailing arguments make this a ground creature that is not visible.
    CreaturePtr hidden = SpawnAt({11, 12}, 1000, 0, false, false);
    world->Towers().UpdateAll(*world); // counter 60000 > reload: tries, finds nothing
    EXPECT_EQ(hidden->hitPoints, 1000);
    // Finding only a hidden creature does not spend the reload, so the next update tries again at
    // once.
    EXPECT_EQ(tower->reloadCounter, 60000) << "a fire that found nothing leaves the counter";
    CreaturePtr seen = SpawnAt({12, 11}, 1000, 0);
    // A flyer whose route holds just its own cell. It stays untouched because the earthquake hits
    // only ground creatures.
    CreaturePtr flyer = SpawnAt({11, 11}, 1000, 0, true, true, {{11, 11}});
    world->Towers().UpdateAll(*world);
    EXPECT_EQ(hidden->hitPoints, 1000 - 70) << "once one is seen, every ground creature is hit";
    EXPECT_EQ(seen->hitPoints, 1000 - 70);
    EXPECT_EQ(flyer->hitPoints, 1000);
}

TEST_F(WorldTest, AirVolleyLaunchesShotCountPlusOneMissiles)
{
    Place(kTowerAir, {10, 10});
    // i % 4 and i / 4 lay out eight flyers as a 4 x 2 block from (8, 9) to (11, 10). Each one's
    // route is its own cell, so none moves away before the volley. The six missiles from eight
    // candidates show that the tower sets the volley size, not the number of targets.
    for (int i = 0; i < 8; ++i) SpawnAt({8 + i % 4, 9 + i / 4}, 1000, 0, true, true, {{8 + i % 4, 9 + i / 4}});
    SpawnAt({12, 12}, 1000, 0); // ground creatures are not its targets
    world->Towers().UpdateAll(*world);
    EXPECT_EQ(world->Missiles().size(), 6u);
    EXPECT_EQ(services.samples[kSoundAirFire], 1);
}

TEST_F(WorldTest, RadarRevealsOnlyHiddenCreatures)
{
    Place(kTowerRadar, {10, 10});
    CreaturePtr hidden = SpawnAt({11, 12}, 100, 0, false, false);
    CreaturePtr visible = SpawnAt({12, 11}, 100, 0);
    // A hidden creature's countdown goes from 3 to 34. A visible one keeps -1, so the radar
    // touches only hidden creatures.
    hidden->revealCountdown = 3;
    world->Towers().UpdateAll(*world);
    EXPECT_EQ(hidden->revealCountdown, 34);
    EXPECT_EQ(visible->revealCountdown, -1);
    EXPECT_EQ(services.samples[kSoundRadarFire], 1);
}

TEST_F(WorldTest, TowerOnTheGridCornerCoversOnlyInGridCells)
{
    // CreateTower is called directly, so Place's money top-up and lookup are not involved.
    TowerPtr tower = CreateTower(*world, kTowerSniper, {0, 0});
    ASSERT_TRUE(tower);
    // N = 6 around the footprint: rows and columns -2..3, of which 0..3 lie in the grid; the
    // mask's cut corner (row 3 = edge row 5 of the mask) leaves out (3, 3).
    EXPECT_EQ(tower->range.Cells().size(), 15u);
    EXPECT_TRUE(tower->range.Contains({3, 2}));
    EXPECT_FALSE(tower->range.Contains({3, 3}));
}

TEST_F(WorldTest, TimeOrderPutsTheSoonestToLeaveFirst)
{
    // Despite the names, slowFar has speed 100 over 10 cells and fastNear speed 40 over 5 cells.
    // TimeOrderBefore compares cells times the other creature's speed (10 x 40 = 400 against 5 x
    // 100 = 500), which orders by remaining time without dividing.
    CreaturePtr slowFar = SpawnAt({10, 10}, 10, 100);
    CreaturePtr fastNear = SpawnAt({11, 10}, 10, 40);
    // Both must be on the field. A creature in another state is counted differently, as the
    // entering case shows.
    slowFar->state = fastNear->state = kCreatureOnField;
    slowFar->route = std::make_shared<Route>(10, Cell{});
    fastNear->route = std::make_shared<Route>(5, Cell{});
    EXPECT_TRUE(TimeOrderBefore(*slowFar, *fastNear)) << "10 x 40 < 5 x 100";

    CreaturePtr tie = SpawnAt({12, 10}, 10, 100);
    tie->state = kCreatureOnField;
    tie->route = std::make_shared<Route>(10, Cell{});
    EXPECT_TRUE(TimeOrderBefore(*slowFar, *tie)) << "equal products: the lower id";

    // Not marked as on the field, so RemainingCells adds 1000 to its 3 route cells, giving 1003.
    // It therefore sorts after tie, which has 10 cells at the same speed.
    CreaturePtr entering = SpawnAt({13, 10}, 10, 100);
    entering->route = std::make_shared<Route>(3, Cell{});
    EXPECT_EQ(entering->RemainingCells(), 1003);
    EXPECT_TRUE(TimeOrderBefore(*tie, *entering));

    fastNear->slowCountdown = 5; // slowed: 20 per tick
    EXPECT_EQ(fastNear->EffectiveSpeed(), 20);
    // Speed order puts the faster creature first: slowFar at 100 beats fastNear slowed to 20.
    EXPECT_TRUE(SpeedOrderBefore(*slowFar, *fastNear));
    EXPECT_TRUE(SpeedOrderBefore(*slowFar, *tie)) << "equal speeds: the lower id";

    const CellList cells{{10, 10}, {11, 10}, {12, 10}, {13, 10}};
    EXPECT_EQ(FindFirstByTime(world->Creatures(), cells), slowFar);
    EXPECT_EQ(FindFastest(world->Creatures(), cells), slowFar);
    // A creature with negative hit points is skipped. The next soonest is tie (10 cells at 100),
    // ahead of fastNear (5 cells at 20, so 5 x 100 > 10 x 20) and entering (1003 cells).
    slowFar->hitPoints = -1;
    EXPECT_EQ(FindFirstByTime(world->Creatures(), cells), tie);
}

TEST_F(WorldTest, GroundTowersNeverChooseFlyersAndHiddenNeedAPositiveReveal)
{
    CreaturePtr flyer = SpawnAt({10, 10}, 10, 100, true, true, {{10, 10}});
    CreaturePtr hidden = SpawnAt({11, 10}, 10, 100, false, false);
    const CellList cells{{10, 10}, {11, 10}};
    // The flyer is excluded because ground search never takes flyers. The hidden creature is
    // excluded because its default countdown does not make it targetable, so nothing is found.
    EXPECT_EQ(FindFirstGroundByTime(world->Creatures(), cells), nullptr);
    EXPECT_EQ(FindFirstByTime(world->Creatures(), cells), flyer);
    // A countdown of 0 still counts as hidden. Only a positive countdown makes the creature
    // targetable.
    hidden->revealCountdown = 0;
    EXPECT_FALSE(hidden->Targetable());
    hidden->revealCountdown = 1;
    EXPECT_EQ(FindFirstGroundByTime(world->Creatures(), cells), hidden);
}

TEST_F(WorldTest, NextLevelValuesReadTheFollowingRowAndAreZeroAtTheLastLevel)
{
    // The sniper's rows differ from level to level in every value read.
    TowerPtr tower = Place(kTowerSniper, {10, 10});
    // The sniper's model rows, indexed by level. Row level + 1 is what the NextLevel getters must
    // read.
    const TowerModel& rows = world->Models()[kTowerSniper];
    ASSERT_EQ(tower->LevelCount(), kTowerLevelCount);
    for (int level = 0; level + 1 < kTowerLevelCount; ++level) {
        tower->level = level;
        const TowerLevel& next = rows[size_t(level) + 1];
        EXPECT_EQ(tower->NextLevelPrice(), next.price) << "level " << level;
        EXPECT_EQ(tower->NextLevelDamage(), next.damage) << "level " << level;
        EXPECT_EQ(tower->NextLevelCoverage(), next.maskSize) << "level " << level;
    }
    // At the last level there is no following row, so NextRow is null and every NextLevel value
    // falls back to 0.
    tower->level = kTowerLevelCount - 1;
    EXPECT_EQ(tower->NextRow(), nullptr);
    EXPECT_EQ(tower->NextLevelPrice(), 0);
    EXPECT_EQ(tower->NextLevelDamage(), 0);
    EXPECT_EQ(tower->NextLevelCoverage(), 0);
}

} // namespace
