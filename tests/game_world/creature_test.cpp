// Creatures: walking and snapping, slowing, reveal, escape, damage, cage marks and knock-back.
#include "world_fixture.h"

#include "game/sprites/scene_list.h"

TEST_F(WorldTest, WalkingCoversSpeedPerAxisAndSnapsTheShortAxis)
{
    // The second and third arguments are hit points and speed, so this creature covers at most 100
    // units per axis each step.
    CreaturePtr c = SpawnAt({10, 10}, 50, 100);
    const BoardPoint centre = CentreOf({10, 10});
    // The creature starts 250 units left of and 50 units above the cell centre, so the two axes
    // need different numbers of steps.
    c->sprite->SetPosition(centre.bx - 250, centre.by - 50);
    // On the first step x closes 100 of its 250 units, and the 50-unit y gap, being within the
    // speed, snaps straight to the centre. The call returns false because x has not arrived.
    EXPECT_FALSE(c->StepTowardCell());
    EXPECT_EQ(c->sprite->X(), centre.bx - 150);
    EXPECT_EQ(c->sprite->Y(), centre.by);
    EXPECT_FALSE(c->StepTowardCell());
    EXPECT_EQ(c->sprite->X(), centre.bx - 50);
    // The remaining 50 units are within the speed, so x snaps to the centre. Only now, with both
    // axes on the centre, does the step report arrival.
    EXPECT_TRUE(c->StepTowardCell());
    EXPECT_EQ(c->sprite->X(), centre.bx);
}

TEST_F(WorldTest, SlowedCreatureMovesAtHalfSpeedWhileTheCountdownRuns)
{
    // A speed of 155 halves to 77 under integer division, which is why the slowed steps below
    // advance 77 and not 77.5.
    CreaturePtr c = SpawnAt({10, 10}, 50, 155);
    const BoardPoint centre = CentreOf({10, 10});
    c->sprite->SetPosition(centre.bx - 1000, centre.by);
    // A countdown of 2 gives exactly two slowed steps, each taking one off. The third step, with
    // the countdown at 0, moves the full 155.
    c->slowCountdown = 2;
    c->StepTowardCell();
    EXPECT_EQ(c->sprite->X(), centre.bx - 1000 + 77);
    EXPECT_EQ(c->slowCountdown, 1);
    c->StepTowardCell();
    EXPECT_EQ(c->slowCountdown, 0);
    c->StepTowardCell();
    EXPECT_EQ(c->sprite->X(), centre.bx - 1000 + 77 + 77 + 155);
}

TEST_F(WorldTest, SlidingClosesAThirdPlusSpeedAlongTheLine)
{
    CreaturePtr c = SpawnAt({10, 10}, 50, 30);
    const BoardPoint centre = CentreOf({10, 10});
    // The offsets form a 3-4-5 triangle, so the distance to the centre is exactly 5000 and the
    // divisions in the formula below come out whole.
    c->sprite->SetPosition(centre.bx - 3000, centre.by - 4000);
    c->sliding = true;
    EXPECT_FALSE(c->StepTowardCell());
    // L = 5000; x: 3000 * (30 + 1000) / 5000 = 618; y: 4000 * (30 + 1333) / 5000 = 1090.
    EXPECT_EQ(c->sprite->X(), centre.bx - 3000 + 618);
    EXPECT_EQ(c->sprite->Y(), centre.by - 4000 + 1090);
    // The creature is still short of the centre, so it keeps sliding after the step.
    EXPECT_TRUE(c->sliding);
}

TEST_F(WorldTest, RevealedHiddenCreatureIsTargetableUntilTheCountdownEnds)
{
    // Speed 0 keeps the creature still, and with the extra flags it starts out not targetable.
    CreaturePtr c = SpawnAt({10, 10}, 50, 0, false, false);
    EXPECT_FALSE(c->Targetable());
    // It is targetable only while the countdown is positive. Starting at 34, it drops one per
    // StepAll, so the loop runs 34 times and stops at 0.
    c->revealCountdown = 34;
    c->sprite->SetVisible(true);
    const auto& sprite = *c->sprite;
    int steps = 0;
    while (c->Targetable()) {
        world->Creatures().StepAll();
        ++steps;
    }
    EXPECT_EQ(steps, 34);
    EXPECT_EQ(c->revealCountdown, 0);
    // The countdown keeps decreasing past zero, and its -1 is distinct from the 0 that closed the
    // reveal.
    world->Creatures().StepAll();
    EXPECT_EQ(c->revealCountdown, -1);
    (void)sprite;
}

TEST_F(WorldTest, HitPointsZeroIsAliveAndBelowZeroDies)
{
    CreaturePtr c = SpawnAt({10, 10}, 10, 0);
    // Ten damage on ten hit points leaves exactly 0, which still counts as alive and targetable.
    EXPECT_TRUE(DamageCreature(*world, c, 10));
    EXPECT_EQ(world->Creatures().Count(), 1);
    EXPECT_TRUE(c->Targetable());
    const int money = world->Money();
    // One more point takes it to -1, which kills it. This removes it from the creature list,
    // credits 3 money and 3 score, and plays the death sound.
    EXPECT_TRUE(DamageCreature(*world, c, 1));
    EXPECT_EQ(world->Creatures().Count(), 0);
    EXPECT_EQ(world->Money(), money + 3);
    EXPECT_EQ(world->ScoreTotal(), 3);
    EXPECT_FALSE(DamageCreature(*world, c, 1)) << "a dead creature takes no damage";
    EXPECT_FALSE(SceneContains(c->sprite));
    // The dead creature goes back to the pool, and its sprite has already left the scene.
    EXPECT_EQ(world->Pools().CreatureCount(), 1u);
    EXPECT_EQ(services.samples[kSoundCreatureDie], 1);
}

TEST_F(WorldTest, FlyerEscapesAtTheEndOfItsRoute)
{
    // The flyer starts one cell before a two-cell route. At speed 200 it reaches the route's end
    // well within the 40-tick cap.
    CreaturePtr c = SpawnAt({10, 19}, 20, 200, true, true, {{10, 20}, {10, 21}});
    const int lives = world->Lives();
    for (int i = 0; i < 40 && world->Creatures().Count() > 0; ++i) world->Tick();
    EXPECT_EQ(world->Creatures().Count(), 0);
    EXPECT_EQ(world->Lives(), lives - 1);
    // An escape leaves hit points at -1 like a kill, but it costs a life and credits no score. Its
    // floating text is of kind 0.
    EXPECT_EQ(c->hitPoints, -1);
    EXPECT_EQ(world->ScoreTotal(), 0);
    EXPECT_EQ(services.samples[kSoundCreatureEscaped], 1);
    ASSERT_FALSE(world->FloatingTexts().empty());
    EXPECT_EQ(world->FloatingTexts().back()->sprite->Kind(), 0);
}

TEST_F(WorldTest, GroundCreatureWalksThroughTheGatesAndEscapes)
{
    // A single-record wave list means LaunchNextWave spawns one creature, which is the front of
    // the list.
    world->UseCustomWaveList({WaveRecord{10, 1, 0, 0, 1, 0, 0, 5, 1, 310, 0}});
    world->LaunchNextWave();
    CreaturePtr c = world->Creatures().All().front();
    bool sawField = false;
    bool sawLeaving = false;
    // The flags record that the creature passed through both the on-field and leaving states at
    // some tick before it escaped. The 2000-tick cap only guards the loop.
    for (int i = 0; i < 2000 && world->Creatures().Count() > 0; ++i) {
        world->Tick();
        sawField |= c->state == kCreatureOnField;
        sawLeaving |= c->state == kCreatureLeaving;
    }
    EXPECT_TRUE(sawField);
    EXPECT_TRUE(sawLeaving);
    // Its escape ended the one-wave game: the result kept the lost life.
    EXPECT_EQ(services.gameOvers, 1);
    EXPECT_EQ(services.lastGameOver.lives, 49);
}

TEST_F(WorldTest, CagingCreatureMarksNeighbouringTowersWhileItLives)
{
    TowerPtr tower = Place(kTowerSniper, {10, 10});
    CreatureSpawn spawn;
    // The route runs up column 9, one column left of the tower's footprint, which covers x 10 to
    // 11 and y 10 to 11.
    spawn.route = std::make_shared<Route>(Route{{9, 13}, {9, 12}, {9, 11}});
    spawn.hitPoints = 5;
    // Speed 2000 is enough for each StepAll to reach the next route cell, so each call below lands
    // on one cell.
    spawn.speed = 2000;
    spawn.cagesTowers = true;
    SpawnCreature(*world, spawn);
    CreaturePtr c = world->Creatures().All().back();
    world->Creatures().StepAll(); // takes (9, 12): neighbour of footprint cell (10, 11)
    EXPECT_EQ(tower->cageMarks, 1);
    world->Creatures().StepAll(); // takes (9, 11): neighbour of (10, 10) and (10, 11)
    EXPECT_EQ(tower->cageMarks, 2);
    // Ten damage on five hit points kills the creature, and its marks on the tower are taken away
    // with it.
    DamageCreature(*world, c, 10);
    EXPECT_EQ(tower->cageMarks, 0);
}

TEST_F(WorldTest, CagedTowerNeitherTurnsNorCounts)
{
    TowerPtr tower = Place(kTowerSniper, {10, 10});
    // The creature has 1000 hit points and sits inside the sniper's reach, so an uncaged tower
    // would turn toward it and count its reload.
    SpawnAt({12, 12}, 1000, 0);
    tower->AddCageMark();
    const int angle = tower->turret->Angle();
    const int reload = tower->reloadCounter;
    for (int i = 0; i < 5; ++i) world->Towers().UpdateAll(*world);
    EXPECT_EQ(tower->turret->Angle(), angle);
    EXPECT_EQ(tower->reloadCounter, reload);
    tower->RemoveCageMark();
    // With its only mark removed, a single update is enough to change the reload counter again.
    world->Towers().UpdateAll(*world);
    EXPECT_NE(tower->reloadCounter, reload);
}

TEST_F(WorldTest, ExplodingCreaturePushesGroundCreaturesOutwardInIdOrder)
{
    // The bomb has 0 hit points, so one point of damage kills it and sets off the explosion.
    CreaturePtr bomb = SpawnAt({12, 10}, 0, 0);
    bomb->explodes = true;
    CreaturePtr near = SpawnAt({12, 11}, 100, 0);
    CreaturePtr flyer = SpawnAt({11, 10}, 100, 0, true, true, {{11, 10}});
    // Only the creature marked as on the field is pushed; the flyer keeps its cell.
    near->state = kCreatureOnField;
    const Cell flyerCell = flyer->cell;
    const uint32_t seedBefore = RandomSeed();
    DamageCreature(*world, bomb, 1);
    const uint32_t seedAfter = RandomSeed();
    // Reseeding to the earlier seed and drawing once must reproduce the seed after the explosion.
    // This shows the explosion made exactly one random draw.
    SeedRandom(int(seedBefore));
    NextRandom(); // one draw for the one pushed ground creature, none for the flyer
    EXPECT_EQ(RandomSeed(), seedAfter);
    EXPECT_TRUE(near->sliding);
    // The pushed creature started at y 11, directly below the bomb at y 10, so outward means y
    // grows.
    EXPECT_GE(near->cell.y, 12);
    EXPECT_EQ(flyer->cell, flyerCell);
    EXPECT_EQ(world->Explosions().size(), 1u);
    EXPECT_EQ(services.samples[kSoundExplosion], 1);
}

TEST_F(WorldTest, KnockBackFollowsRisingWaves)
{
    DistanceMap map(5, 5);
    map.start = {2, 2};
    WaveRouter::RunWaves(map, true, false, 6);
    SeedRandom(0); // first draw 38: 38 % 3 + 1 = 3 steps
    EXPECT_EQ(KnockBackCell(map, {2, 2}), (Cell{0, 2}));
    map.At({1, 2}) = -1;
    map.At({3, 2}) = -1;
    map.At({2, 1}) = -1;
    map.At({2, 3}) = -1;
    // Reseeding with 0 repeats the same three-step draw, so only the closed cells change the
    // outcome.
    SeedRandom(0);
    // (1, 1) holds 2, then (0, 1) holds 3; no neighbour of (0, 1) holds 4, so the push stops there.
    EXPECT_EQ(KnockBackCell(map, {2, 2}), (Cell{0, 1})) << "diagonals when the orthogonal way is closed";
}
