// The frame driver and the replay step on a real world: idle runs, fast frames, executors,
// hints, long command runs, game over and a board change in mid-text.
#include "game_world/world_fixture.h"

#include "game/commands/command_text.h"
#include "game/commands/replay_driver.h"
#include "sim_session.h"
#include "support/small_board.h"

#include <chrono>
#include <sstream>
#include <stdexcept>

namespace {

// Counts world ticks through the hook called before each tick. Tests reset ticks by hand between
// phases.
class TickCounter : public WorldTickObserver {
public:
    void BeforeWorldTick(const GameWorld&) override { ++ticks; }
    int ticks = 0;
};

class DriverTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        SetWorldTickObserver(&counter);
        world->SetPlayback(true);
        world->SetFast(false);
    }
    void TearDown() override
    {
        // The observer points at this fixture's counter, so it must be removed before the fixture
        // is destroyed.
        SetWorldTickObserver(nullptr);
        WorldTest::TearDown();
    }
    static void Queue(std::initializer_list<Command> commands)
    {
        for (const Command& c : commands) ReplayQueue::List().PushBack(c);
    }

    TickCounter counter;
};

TEST_F(DriverTest, AnIdleRunTicksOncePerStepAndIsRecordedAgain)
{
    // An idle run of 2 means three ticks, one per step, the same ticks-minus-one count the text
    // uses.
    Queue({SeedCommand{5}, IdleRunCommand{2}, NextWaveCommand{}});
    RunGameFrame();
    EXPECT_EQ(counter.ticks, 1) << "the seed runs, then one tick of the run";
    RunGameFrame();
    RunGameFrame();
    EXPECT_EQ(counter.ticks, 3);
    EXPECT_EQ(world->Waves().waveIndex, 0);
    RunGameFrame(); // the next wave, then the queue is empty: no tick in this step
    EXPECT_EQ(counter.ticks, 3);
    EXPECT_EQ(world->Waves().waveIndex, 1);
    EXPECT_TRUE(ReplayQueue::List().Empty());
    RunGameFrame(); // the world runs on by itself
    EXPECT_EQ(counter.ticks, 4);
    std::ostringstream text;
    CommandLog::WriteText(text, 0, 0);
    // Replayed commands are recorded again as they run. The fifth frame's tick, taken with an
    // empty queue, starts a new run written as 1,0.
    EXPECT_EQ(text.str(), "0\n7,5\n1,2\n2\n1,0\n");
}

TEST_F(DriverTest, FastFramesRunSixStepsAndFewerTicksWhenTheQueueRunsOut)
{
    world->SetFast(true);
    // An idle run of 9 has ten ticks, more than the six steps a fast frame runs, so the frame
    // stops after six.
    Queue({IdleRunCommand{9}});
    RunGameFrame();
    EXPECT_EQ(counter.ticks, 6);
    ReplayQueue::List().Clear();
    counter.ticks = 0;
    // Two ticks, a step that only launches the wave, then ticks of an empty queue.
    Queue({IdleRunCommand{1}, NextWaveCommand{}});
    RunGameFrame();
    // Two ticks of the run, one tick-free step for the wave, then three steps on an empty queue: 2
    // + 0 + 3 = 5.
    EXPECT_EQ(counter.ticks, 5);
}

TEST_F(DriverTest, APausedPlaybackDoesNothingAndLivePlayRecordsEveryFrame)
{
    Queue({IdleRunCommand{5}});
    world->SetPaused(true);
    RunGameFrame();
    EXPECT_EQ(counter.ticks, 0);
    EXPECT_TRUE(CommandLog::List().Empty());
    world->SetPlayback(false);
    CommandLog::AppendSeed(1);
    RunGameFrame();
    RunGameFrame();
    EXPECT_EQ(counter.ticks, 0) << "a paused world records the tick but does not advance";
    ASSERT_TRUE(CommandLog::List().Back().is<IdleRunCommand>());
    // Live play records a tick every frame even while paused, so the two frames merge into one run
    // of count 1.
    EXPECT_EQ(CommandLog::List().Back().get<IdleRunCommand>().count, 1);
}

TEST_F(DriverTest, ExecutorsRecordAndApplyEachKind)
{
    world->SetMoney(100000);
    // The tap with tapped cell -1,-1 selects the tower at cursor 10,10, which is then sold. The
    // test checks both the selection and the selling state, and the final idle run of 0 is the
    // frame's single tick.
    Queue({PlaceCommand{10, 10, 0}, PlaceCommand{14, 10, 1}, BoardTapCommand{10, 10, -1, -1},
           UpgradeCommand{14, 10}, SellCommand{10, 10}, HintCommand{3, 270}, IdleRunCommand{0}});
    RunGameFrame();
    ASSERT_EQ(world->Towers().Towers().size(), 2u);
    const TowerPtr sold = world->Towers().Find({Cell{10, 10}});
    const TowerPtr upgraded = world->Towers().Find({Cell{14, 10}});
    ASSERT_TRUE(sold && upgraded);
    EXPECT_EQ(sold->state, kTowerSelling);
    EXPECT_EQ(upgraded->state, kTowerUpgrading);
    EXPECT_EQ(upgraded->Kind(), 1);
    EXPECT_EQ(world->Cursor().SelectedTower(), sold) << "the tap selected it";
    EXPECT_EQ(services.hintsShown, 1);
    EXPECT_EQ(services.lastHint.textId, 270);
    EXPECT_EQ(CommandLog::List().Size(), 7) << "six commands re-recorded, then the idle run";
}

TEST_F(DriverTest, AHintThatCannotBeShownIsSkipped)
{
    // Throws for group 99 and returns false otherwise. Both hints are asked, neither stops the
    // frame, and both are still logged, giving four entries.
    struct MissingItems : HintPresenter {
        bool ShowHint(const HintCommand& hint) override
        {
            ++calls;
            if (hint.group == 99) throw std::out_of_range("no layout item");
            return false;
        }
        int calls = 0;
    } hints;
    GameServices s = services.AsServices();
    s.hints = &hints;
    SetGameServices(s);
    Queue({HintCommand{99, 1}, HintCommand{-1, -1}, SeedCommand{8}, IdleRunCommand{0}});
    RunGameFrame();
    EXPECT_EQ(hints.calls, 2);
    EXPECT_EQ(RandomSeed(), 8u);
    EXPECT_EQ(counter.ticks, 1);
    EXPECT_EQ(CommandLog::List().Size(), 4);
}

TEST_F(DriverTest, AVeryLongRunOfCommandsDoesNotGrowTheStack)
{
    // Three hundred thousand commands run before the single tick in one frame. The last seed wins,
    // and the driver must not go a level deeper for each command.
    for (int i = 0; i < 300000; ++i) ReplayQueue::List().PushBack(SeedCommand{i});
    ReplayQueue::List().PushBack(IdleRunCommand{0});
    RunGameFrame();
    EXPECT_EQ(RandomSeed(), 299999u);
    EXPECT_EQ(counter.ticks, 1);
    EXPECT_TRUE(ReplayQueue::List().Empty());
}

TEST_F(DriverTest, AnIdleRunOfTheMostNegativeCountTicksOnce)
{
    // A run whose count is the most negative int ticks once and then leaves the queue, so the seed
    // is at the front afterwards.
    Queue({IdleRunCommand{-2147483647 - 1}, SeedCommand{3}});
    RunGameFrame();
    EXPECT_EQ(counter.ticks, 1);
    EXPECT_FALSE(ReplayQueue::List().Front().is<IdleRunCommand>());
}

TEST_F(DriverTest, GameOverEndsPlaybackForTheRestOfTheFrame)
{
    world->SetFast(true);
    // With no lives, the first tick ends the game. Game over is reported with playback set,
    // playback turns off, and the run of 100 is left at 99.
    world->SetLives(0);
    Queue({IdleRunCommand{100}});
    RunGameFrame();
    EXPECT_EQ(services.gameOvers, 1);
    EXPECT_TRUE(services.lastGameOver.playback);
    EXPECT_FALSE(world->Playback());
    EXPECT_EQ(counter.ticks, 1) << "the reset world is paused: the other five steps record only";
    EXPECT_EQ(ReplayQueue::List().Front().get<IdleRunCommand>().count, 99);
}

TEST(ReplaySessionTest, ABoardChangeInMidTextStopsAtTheLimitAtOnce)
{
    SimSession session(test_support::kSmallPortraitBoard);
    // The first rectangle is the one in force when playback starts; meeting the other one again in
    // the text rebuilds the world, which then stands paused.
    ASSERT_TRUE(session.StartReplay("0\n9,0,0,480,640\n7,1\n1,50\n9,0,26,240,294\n1,1000\n"));
    const auto start = std::chrono::steady_clock::now();
    // The tick limit -1 leaves only the two-trillion frame limit. The five-second bound means the
    // paused, rebuilt world reaches that limit without stepping each frame, and fewer than 100
    // ticks covers the 51 ticks of 1,50.
    const SimResult result = session.Run(RunLimits{2000000000000ll, -1});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_FALSE(result.over);
    EXPECT_EQ(session.Frames(), 2000000000000ll);
    EXPECT_LT(result.ticks, 100);
}

TEST(ReplaySessionTest, ARecordedBoardOfAnotherSizeClassIsReadAgainWithItsBorder)
{
    SimSession session(test_support::kSmallPortraitBoard);
    // Written with border 0; the 480 x 640 board has a border band, so the place lands shifted.
    ASSERT_TRUE(session.StartReplay("0\n9,0,0,480,640\n7,1\n3,10,10,0\n1,5\n"));
    const int border = GameWorld::Current()->Layout().Border();
    ASSERT_GT(border, 0);
    session.Run(RunLimits{3, -1});
    ASSERT_EQ(GameWorld::Current()->Towers().Towers().size(), 1u);
    // Cell 10 from the text lands at 10 plus the border, as in the border-shift reading case.
    EXPECT_EQ(GameWorld::Current()->Towers().Towers().front()->cell.x, 10 + border);
}

TEST(ReplaySessionTest, CellsAtTheIntLimitsAreRefusedWithoutOverflow)
{
    SimSession session(test_support::kSmallPortraitBoard);
    // Place, tap, upgrade and sell at corners whose footprint would pass the int limits.
    ASSERT_TRUE(session.StartReplay("0\n7,1\n3,2147483647,2147483647,0\n3,2147483647,5,0\n3,5,2147483647,0\n"
                                    "6,2147483647,2147483647\n6,-2147483648,2147483647\n"
                                    "5,2147483647,2147483647\n4,2147483647,2147483647\n1,3\n"));
    // Every command sits at or past the int limits, so four frames must run without any of them
    // placing a tower.
    EXPECT_EQ(session.Run(RunLimits{4, -1}).towers, 0);
}

TEST(ReplaySessionTest, AnEmptyLogStartsNothing)
{
    SimSession session(test_support::kSmallPortraitBoard);
    // Empty text gives no commands. In 1\n0\n2\n the kind-0 line empties the log, so there is
    // nothing to start either.
    EXPECT_FALSE(session.StartReplay(""));
    EXPECT_FALSE(session.StartReplay("1\n0\n2\n"));
    // A tutorial whose only line after the mode starts with a letter starts nothing; a hint line
    // plus an idle run does.
    EXPECT_FALSE(session.StartTutorial("5\nhello\n"));
    EXPECT_TRUE(session.StartTutorial("5\n8,1,2\n1,10\n"));
    session.Run(RunLimits{20, -1});
    EXPECT_EQ(session.Services().hintsShown, 1);
    // The tutorial run shows its hint once and plays the tutorial wave list instead of the normal
    // one.
    EXPECT_EQ(GameWorld::Current()->ActiveWaves().size(), GameWorld::Current()->AllWaveLists().tutorial.size());
}

} // namespace
