// The world's life cycle, game modes, wave clock, wave launch and game over.
#include "world_fixture.h"

#include "game/sprites/scene_list.h"

namespace {

// Builds a one-line wave list entry: count, pairing stored as 0 or 1, and delay. Hit points 10,
// reward 2 and speed 100 are fixed, so killing one creature is worth 2.
WaveRecord Wave(int count, bool paired = false, int delay = 10)
{
    WaveRecord w;
    w.count = count;
    w.paired = paired ? 1 : 0;
    w.delay = delay;
    w.hitPoints = 10;
    w.reward = 2;
    w.speed = 100;
    return w;
}

TEST_F(WorldTest, CreationLeavesAPausedResetWorldOfModeZero)
{
    // Create may replace the world the fixture set up, so the pointer is refreshed from Current
    // before anything is checked.
    GameWorld::Create();
    world = GameWorld::Current();
    EXPECT_TRUE(world->Paused());
    EXPECT_FALSE(world->InProgress());
    EXPECT_EQ(world->Mode(), 0);
    EXPECT_EQ(world->Layout().RouteCount(), 1);
    EXPECT_EQ(world->ActiveWaves().size(), 30u);
    EXPECT_EQ(world->Lives(), 50);
    EXPECT_EQ(world->Money(), 100);
    EXPECT_EQ(world->Waves().countdown, 800);
    EXPECT_EQ(world->Models().size(), 7u);
    EXPECT_EQ(world->AllWaveLists().tutorial.size(), 20u);
}

TEST_F(WorldTest, FirstWaveStartsByItselfOnTick801)
{
    // With the countdown starting at 800, ticks 1 to 800 only count down. The 801st tick launches
    // wave 1.
    for (int tick = 1; tick <= 800; ++tick) world->Tick();
    EXPECT_EQ(world->Waves().waveIndex, 0);
    EXPECT_EQ(world->Creatures().Count(), 0);
    world->Tick();
    EXPECT_EQ(world->Waves().waveIndex, 1);
    EXPECT_EQ(world->Creatures().Count(), 20);
    EXPECT_EQ(world->ScoreTotal(), 0) << "a wave launched by the clock earns no bonus";
    // A launch by the clock is recorded as a NextWaveCommand at the end of the command log.
    ASSERT_FALSE(CommandLog::List().Empty());
    EXPECT_TRUE(CommandLog::List().Back().is<NextWaveCommand>());
    EXPECT_EQ(services.samples[kSoundNextLevel], 1);
    EXPECT_EQ(services.notes[kNoteWaveBadge], 1);
    // The first wave's delay is 16: the next one comes 16 * 20 + 20 ticks after it.
    EXPECT_EQ(world->Waves().countdown, 16 * 20 + 19);
}

TEST_F(WorldTest, CallingTheFirstWaveAtOncePaysFortyBonus)
{
    // Calling the first wave before the clock runs out pays a 40 bonus into the score and the
    // bonus total, while the money stays at 100.
    EXPECT_TRUE(world->LaunchNextWave());
    EXPECT_EQ(world->BonusTotal(), 40);
    EXPECT_EQ(world->ScoreTotal(), 40);
    EXPECT_EQ(world->Money(), 100);
    EXPECT_TRUE(world->Waves().launched);
}

TEST_F(WorldTest, WaveCountsAndPairing)
{
    struct Case {
        WaveRecord wave;
        int creatures;
    } cases[] = {{Wave(5, true), 4}, {Wave(1), 1}, {Wave(2), 2}, {Wave(7), 7}};
    for (const Case& c : cases) {
        // Each case starts from a reset world, so creature counts do not carry over from the case
        // before.
        world->Reset();
        world->UseCustomWaveList({c.wave});
        world->LaunchNextWave();
        EXPECT_EQ(world->Creatures().Count(), c.creatures) << c.wave.count;
        // With one route every creature is given route 0.
        for (const CreaturePtr& creature : world->Creatures().All()) EXPECT_EQ(creature->routeIndex, 0);
    }
}

TEST_F(WorldTest, UnpairedSingleCreatureDrawsOnlyGateAndJitter)
{
    world->UseCustomWaveList({Wave(1)});
    // Seeding 77 and drawing three numbers gives the generator state a one-creature launch must
    // leave. The launch after seeding again at 335 also proves that Reset and UseCustomWaveList
    // draw nothing.
    SeedRandom(77);
    world->LaunchNextWave();
    SeedRandom(77);
    for (int i = 0; i < 3; ++i) NextRandom(); // gate cell, then the two jitters
    const uint32_t expected = RandomSeed();
    SeedRandom(77);
    world->Reset();
    world->UseCustomWaveList({Wave(1)});
    world->LaunchNextWave();
    EXPECT_EQ(RandomSeed(), expected);
    // After Reset the first creature launched gets id 1.
    EXPECT_EQ(world->Creatures().All().front()->id, 1);
}

TEST_F(WorldTest, LaunchBeyondTheListStopsTheClock)
{
    world->UseCustomWaveList({Wave(1)});
    EXPECT_TRUE(world->LaunchNextWave());
    // The second launch finds no wave, marks the list finished, zeroes the step and raises the
    // index to 2.
    EXPECT_FALSE(world->LaunchNextWave());
    EXPECT_EQ(world->Waves().waveIndex, 2);
    EXPECT_TRUE(world->Waves().finished);
    EXPECT_EQ(world->Waves().step, 0);
    EXPECT_FALSE(world->LaunchNextWave());
    EXPECT_EQ(world->Waves().waveIndex, 2) << "only the first launch past the end raises the index";
}

TEST_F(WorldTest, GameModes)
{
    // Mode 3 gives two routes, 80 waves and 8000 money.
    world->SetGameMode(3);
    EXPECT_EQ(world->Money(), 8000);
    EXPECT_EQ(world->Layout().RouteCount(), 2);
    EXPECT_EQ(world->ActiveWaves().size(), 80u);
    world->SetMoney(5);
    // Money still comes out at 8000 after being set to 5.
    world->SetGameMode(3); // two routes already: no reset
    EXPECT_EQ(world->Money(), 8000);

    world->SetGameMode(0); // back to one route: reset
    EXPECT_EQ(world->Money(), 100);
    world->SetGameMode(3); // one route to two: reset, then 8000
    EXPECT_EQ(world->Money(), 8000);
    EXPECT_EQ(world->Mode(), 3);

    // Mode 5 ends as mode 0 with one route and 20 waves.
    world->SetGameMode(5);
    EXPECT_EQ(world->Mode(), 0);
    EXPECT_EQ(world->ActiveWaves().size(), 20u);
    EXPECT_EQ(world->Layout().RouteCount(), 1);

    world->SetMoney(42);
    // Mode 4 keeps the money set just before and stays on 20 waves.
    world->SetGameMode(4);
    EXPECT_EQ(world->Mode(), 4);
    EXPECT_EQ(world->Money(), 42);
    EXPECT_EQ(world->ActiveWaves().size(), 20u);
}

TEST_F(WorldTest, LivesAtZeroEndTheGameAndTheFreshWorldStandsStill)
{
    world->SetGameMode(1);
    world->SetGameInProgress();
    world->LaunchNextWave();
    world->SetLives(0);
    // One tick with zero lives reports a single game over carrying lives 0, wave 1 and mode 1. The
    // world is then replaced by a fresh one: not in progress and back to 50 lives.
    world->Tick();
    EXPECT_EQ(services.gameOvers, 1);
    EXPECT_EQ(services.lastGameOver.lives, 0);
    EXPECT_EQ(services.lastGameOver.waveIndex, 1);
    EXPECT_EQ(services.lastGameOver.mode, 1);
    EXPECT_FALSE(world->InProgress());
    EXPECT_EQ(world->Lives(), 50);
    const size_t logSize = CommandLog::List().Size();
    // The fresh world does not advance: after 2000 ticks the countdown is still 800, there are no
    // creatures, no second game over and no new commands.
    for (int i = 0; i < 2000; ++i) world->Tick();
    EXPECT_EQ(world->Waves().countdown, 800);
    EXPECT_EQ(world->Creatures().Count(), 0);
    EXPECT_EQ(services.gameOvers, 1);
    EXPECT_EQ(CommandLog::List().Size(), logSize);
    world->SetPaused(false); // the next game starts it
    world->Tick();
    EXPECT_EQ(world->Waves().countdown, 799);
}

TEST_F(WorldTest, GameEndsWhenEveryWaveIsOutAndNoCreatureIsLeft)
{
    world->UseCustomWaveList({Wave(1)});
    world->LaunchNextWave();
    ASSERT_EQ(world->Creatures().Count(), 1);
    // 100 damage kills the 10-hit-point creature. The next tick finds every wave launched and the
    // field empty, and ends the game with score 2 (reward) + 40 (bonus).
    DamageCreature(*world, world->Creatures().All().front(), 100);
    world->Tick();
    EXPECT_EQ(services.gameOvers, 1);
    EXPECT_EQ(services.lastGameOver.score, 2 + 40);
    EXPECT_EQ(services.lastGameOver.bonus, 40);
}

TEST_F(WorldTest, PlaybackClockNeverLaunches)
{
    world->SetPlayback(true);
    // 900 ticks pass the 800-tick countdown, yet in playback no wave is launched and no command is
    // logged.
    for (int i = 0; i < 900; ++i) world->Tick();
    EXPECT_EQ(world->Waves().waveIndex, 0);
    EXPECT_TRUE(CommandLog::List().Empty());
}

TEST_F(WorldTest, LoadingScreenRunsOnceAndCreationDoesNotReenter)
{
    GameWorld::Destroy();
    // The counts are cleared so that loadingRuns reflects only the calls below.
    services.ClearCounts();
    GameWorld& first = GameWorld::Instance();
    EXPECT_EQ(&first, GameWorld::Current());
    GameWorld::Create();
    GameWorld::Instance();
    GameWorld::Destroy();
    GameWorld::Instance();
    EXPECT_LE(services.loadingRuns, 1) << "at most once per process";
    EXPECT_EQ(GameWorld::Current()->AllWaveLists().mode1.size(), 80u);
    // The fixture's pointer must follow the world that now exists, since the one it held was
    // destroyed.
    world = GameWorld::Current();
}

TEST_F(WorldTest, ResetEmptiesPoolsListsAndGrids)
{
    world->SetGameMode(1);
    Place(kTowerSniper, {5, 5});
    world->LaunchNextWave();
    for (int i = 0; i < 300; ++i) world->Tick();
    // Selling raises the sale counter, so the reset below has something to clear.
    SellTowerAt(*world, {5, 5});
    ASSERT_GT(world->SaleCounter(), 0);
    world->Reset();
    EXPECT_EQ(world->Pools().TotalSize(), 0u);
    EXPECT_EQ(world->LiveObjectCount(), 0u);
    EXPECT_EQ(world->Creatures().Count(), 0);
    EXPECT_TRUE(world->Towers().Towers().empty());
    EXPECT_EQ(world->SaleCounter(), 0);
    EXPECT_EQ(world->NextCreatureId(), 0);
    // Only the wall layer stays on the board.
    EXPECT_EQ(SceneList::Current()->Size(), 1);
}

TEST_F(WorldTest, SameSeedSameGame)
{
    // Each play resets and sets the mode before seeding, so nothing from an earlier run reaches
    // the seeded game. The tuple compares generator state, money, score, creature count, lives and
    // next id.
    auto play = [&](int seed) {
        world->Reset();
        world->SetGameMode(2);
        SeedRandom(seed);
        Place(kTowerRocket, {6, 6});
        Place(kTowerEarthquake, {12, 8});
        Place(kTowerSlowdown, {14, 12});
        world->LaunchNextWave();
        for (int i = 0; i < 1500; ++i) world->Tick();
        return std::make_tuple(RandomSeed(), world->Money(), world->ScoreTotal(), world->Creatures().Count(),
                               world->Lives(), world->NextCreatureId());
    };
    const auto first = play(99);
    const auto second = play(99);
    EXPECT_EQ(first, second);
}

} // namespace
