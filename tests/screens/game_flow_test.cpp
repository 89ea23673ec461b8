// Game start and game over on a headless world: the recorded start, the start paths, the local table
// and replay file of a finished game, the posted result and the closing jingle.
#include "app/core/application.h"
#include "app/core/start_up_state.h"
#include "app/hints/hint_launcher.h"
#include "app/profile/high_score_table.h"
#include "app/profile/user_list.h"
#include "app/resources/resource_manager.h"
#include "game/commands/command_list.h"
#include "game/numbers/random.h"
#include "game/towers/tower_placement.h"
#include "game/world/game_world.h"
#include "game/world/headless_services.h"
#include "game/world/simulation_reset.h"
#include "game/world/sound_effects.h"
#include "gui/gui_fixture.h"
#include "gui/scene/scene_commands.h"
#include "screens/game/application_services.h"
#include "screens/game/game_flow.h"
#include "screens/game/game_screen.h"
#include "screens/screens.h"
#include "sound/sound_sample.h"
#include "sound/sound_test_files.h"
#include "sound/sounds.h"
#include "support/pull_sound_engine.h"
#include "support/temp_folder.h"
#include "support/write_faults.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ios>
#include <memory>
#include <string>
#include <vector>

namespace {

// The portrait board at 480 x 640: 28 x 32 cells with a border of 3, so stored cells differ from
// the world's.
constexpr PixelRect kPortraitBoard480{2, 96, 478, 640};
constexpr int kBorder = 3;
// The seed every recorded start takes in these tests, so a prepared log always reads as
// kPreparedLog.
constexpr int kFlowSeed = 424242;
// The board rectangle's line as the tutorial script and the replay file hold it: a leading 9, then
// the four edges of kPortraitBoard480.
const std::string kBoardLine = "9,2,96,478,640";

// The closing jingles as constant levels either side of silence, so the mixed output tells them apart.
constexpr unsigned char kGameOverLevel = 0xF0;
// With unsigned 8-bit samples centred on 128, this level sits below silence and kGameOverLevel
// above it, so PlayedJingle's sum of (sample - 128) is negative for one and positive for the
// other.
constexpr unsigned char kCongratulationLevel = 0x10;
// Each jingle's length in samples. PlayedJingle reads half of it, so the reading stays inside one
// jingle, and the jingle test drains twice this length between passes.
constexpr std::size_t kJingleSamples = 2205;

// Renders a command list as text, one "name arguments;" per entry in list order, so logs and
// replay queues compare as strings; kinds not named here all read as "other;".
std::string Entries(const CommandList& list)
{
    std::string out;
    for (const Command& c : list) {
        switch (c.index()) {
        case kCommandBoardRect: {
            const auto& r = c.get<BoardRectCommand>();
            out += "rect " + std::to_string(r.x0) + "," + std::to_string(r.y0) + "," + std::to_string(r.x1) + "," +
                   std::to_string(r.y1) + ";";
            break;
        }
        case kCommandSeed: out += "seed " + std::to_string(c.get<SeedCommand>().seed) + ";"; break;
        case kCommandPlace: {
            const auto& p = c.get<PlaceCommand>();
            out += "place " + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.kind) + ";";
            break;
        }
        case kCommandIdleRun: out += "idle " + std::to_string(c.get<IdleRunCommand>().count) + ";"; break;
        case kCommandNextWave: out += "wave;"; break;
        default: out += "other;"; break;
        }
    }
    return out;
}

// What a fresh recorded start leaves in the log: the board rectangle, then the seed from
// kFlowSeed.
const std::string kPreparedLog = "rect 2,96,478,640;seed 424242;";

class GameFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const PixelRect& b = kPortraitBoard480;
        // One item whose rectangle is kPortraitBoard480's edges; the table is installed as the
        // item source before the world is reset.
        m_items.Add({2, 6, 0, 0, u"", b.x0, b.y0, b.x1, b.y1});
        SetItemConfigSource(&m_items);
        // A headless world on the portrait board; the returned reference is kept for every test.
        world = &ResetSimulation({kPortraitBoard480, m_headless.AsServices(), SkinMetrics{}, 1});
        Application::Install(std::make_unique<Application>());
        // Posted scene commands are collected rather than run, so game-over tests read what was
        // posted through PostedResult.
        SetSceneCommandSink([this](std::unique_ptr<SceneCommand> command) { m_posted.push_back(std::move(command)); });
        // A fixed seed source, so each recorded start logs kFlowSeed.
        SetGameSeedSource([] { return kFlowSeed; });
        // The cell arithmetic in the tutorial and replay checks depends on this border.
        ASSERT_EQ(world->Layout().Border(), kBorder);
    }

    void TearDown() override
    {
        // The seed source is cleared first, then the application, the world and the item source
        // go. The loaded sound effects are released so later tests start with none.
        SetGameSeedSource({});
        DestroyApplication();
        ClearSimulation();
        SetItemConfigSource(nullptr);
        Sounds::UnloadAll();
    }

    // The installed application's options, where PrepareGameStart reads and stores
    // quick_game_type.
    Options& LiveOptions() { return Application::Instance()->m_options; }

    static void AddActivePlayer(const std::u16string& name)
    {
        // Loads the list, adds and selects the name, then saves it, so OnGameOver finds an active
        // player. Each step is asserted, and the no-player test leaves this out.
        UserList users;
        users.Load();
        ASSERT_TRUE(users.AddUser(name));
        users.SelectUser(name);
        ASSERT_TRUE(users.Save());
    }

    gui_test::TestItemTable m_items;
    // Temporary resource and settings folder; tests write scripts and tables into it and read
    // saved files back.
    test_support::TempFolder m_folder;
    HeadlessServices m_headless;
    std::vector<std::unique_ptr<SceneCommand>> m_posted;
    // The world ResetSimulation returned in SetUp; it stays valid until ClearSimulation in
    // TearDown.
    GameWorld* world = nullptr;
};

// ---- start ----

TEST_F(GameFlowTest, ContinuingARunningGameLeavesTheLogAndTheWorldAlone)
{
    // A game in progress with 70 points and a log of its own: the default parameters continue it.
    world->SetGameMode(1);
    world->SetGameInProgress();
    world->AddScore(70);
    CommandLog::AppendSeed(7);
    CommandLog::AppendNextWave();

    PrepareGameStart(StartGameParams());

    EXPECT_EQ(Entries(CommandLog::List()), "seed 7;wave;");
    EXPECT_EQ(world->ScoreTotal(), 70);
    EXPECT_EQ(world->Mode(), 1);
}

TEST_F(GameFlowTest, ContinuingWithoutAGameStartsTheStoredQuickKindFromAFreshRecordedStart)
{
    // No game in progress: the default parameters start the stored quick kind 2, and the stray
    // wave entry goes because the log starts again.
    LiveOptions().quick_game_type = 2;
    CommandLog::AppendNextWave();

    PrepareGameStart(StartGameParams());

    EXPECT_EQ(Entries(CommandLog::List()), kPreparedLog);
    EXPECT_EQ(RandomSeed(), uint32_t(kFlowSeed));
    EXPECT_EQ(world->Mode(), 2);
    EXPECT_TRUE(world->InProgress());
    EXPECT_EQ(GameWorld::Current(), world) << "the same board rectangle keeps the world";
}

TEST_F(GameFlowTest, OnlyTheLowestByteOfResumeCounts)
{
    world->SetGameInProgress();
    world->AddScore(70);
    // Resume 0x100 has 0 as its lowest byte, so this is a new game of kind 1, and the running
    // game's 70 points are reset.
    PrepareGameStart(StartGameParams(1, 0x100));
    EXPECT_EQ(world->ScoreTotal(), 0) << "a new game: the running one was reset";
    EXPECT_EQ(world->Mode(), 1);
}

// A stored quick kind that is no game kind keeps the world's mode: kind 5 must not play the
// tutorial's waves in a game recorded as mode 0.
TEST_F(GameFlowTest, AStoredQuickKindOutsideTheGameKindsKeepsTheWorldsMode)
{
    // Each stored value lies outside the game kinds. The world is reset in mode 1 each pass, and
    // must keep mode 1 and its wave list while still starting a game.
    for (int stored : {5, 4, -1}) {
        SCOPED_TRACE(stored);
        world->SetGameMode(1);
        world->Reset();
        LiveOptions().quick_game_type = stored;
        PrepareGameStart(StartGameParams());
        EXPECT_EQ(world->Mode(), 1);
        EXPECT_EQ(&world->ActiveWaves(), &world->AllWaveLists().mode1);
        EXPECT_TRUE(world->InProgress());
    }
}

TEST_F(GameFlowTest, ANewGameResetsTheRunningOneAndStoresOnlyAGameKind)
{
    // Traced: kinds 1 and 0 become the mode and are stored as the quick kind. Kinds 4 and -1 leave
    // mode 2 and the stored 3 as they were.
    struct Case {
        int kind;
        int expectedMode;
        int expectedQuickKind;
    };
    // The world plays mode 2 with quick kind 3 stored.
    for (const Case& c : {Case{1, 1, 1}, Case{0, 0, 0}, Case{4, 2, 3}, Case{-1, 2, 3}}) {
        SCOPED_TRACE(c.kind);
        world->SetGameMode(2);
        world->SetGameInProgress();
        // Playback, fast, a score and an extra log entry are set each pass. A new game clears all
        // of them except fast.
        world->SetPlayback(true);
        world->SetFast(true);
        world->AddScore(90);
        LiveOptions().quick_game_type = 3;
        CommandLog::AppendNextWave();

        PrepareGameStart(StartGameParams(c.kind));

        EXPECT_EQ(Entries(CommandLog::List()), kPreparedLog);
        EXPECT_EQ(world->ScoreTotal(), 0);
        EXPECT_EQ(world->Mode(), c.expectedMode);
        EXPECT_EQ(LiveOptions().quick_game_type, c.expectedQuickKind);
        EXPECT_TRUE(world->InProgress());
        EXPECT_FALSE(world->Playback());
        EXPECT_TRUE(world->Fast()) << "the fast flag is left alone";
    }
}

TEST_F(GameFlowTest, TheTutorialFillsTheReplayQueueFromItsScriptAndPlaysItBack)
{
    // The script's own board rectangle and seed replace the recorded ones; its cells are stored
    // without the border. The last line ends with its line feed, or it would be lost.
    m_folder.WriteResource("tutorial.txt", "0\n" + kBoardLine + "\n7,42\n3,5,6,0\n1,10\n2\n");
    world->SetGameMode(1);
    LiveOptions().quick_game_type = 2;

    // The script's lines come out in order: the board line and seed 42, place 8,9,0 with the
    // border added, idle 10, then wave. They go into the replay queue, not the command log.
    PrepareGameStart(StartGameParams(kTutorialKind));

    EXPECT_EQ(Entries(ReplayQueue::List()), "rect 2,96,478,640;seed 42;place 8,9,0;idle 10;wave;");
    EXPECT_TRUE(CommandLog::List().Empty());
    EXPECT_EQ(world->Mode(), 0);
    EXPECT_EQ(&world->ActiveWaves(), &world->AllWaveLists().tutorial);
    EXPECT_EQ(LiveOptions().quick_game_type, 0);
    EXPECT_TRUE(world->InProgress());
    EXPECT_TRUE(world->Playback());
    EXPECT_FALSE(world->Fast());
}

TEST_F(GameFlowTest, AMissingTutorialThrowsAfterTheWorldWasPrepared)
{
    world->SetGameInProgress();
    world->AddScore(90);
    // The missing script fails with std::ios_base::failure after the reset and the recorded start,
    // so the log is the prepared one and the 90 points are gone.
    try {
        PrepareGameStart(StartGameParams(kTutorialKind));
        FAIL() << "no exception";
    } catch (const std::ios_base::failure& e) {
        // Matches the text the load throws, character for character.
        EXPECT_THAT(e.what(), ::testing::HasSubstr("Missing resourrce!"));
    }
    EXPECT_EQ(Entries(CommandLog::List()), kPreparedLog);
    EXPECT_EQ(world->ScoreTotal(), 0);
}

TEST_F(GameFlowTest, EveryRecordedStartDrawsAFreshSeed)
{
    int next = 10;
    // The source gives 10, then 11. Each recorded start restarts the log, so only the second seed
    // remains, and the random seed follows it.
    SetGameSeedSource([&next] { return next++; });
    PrepareRecordedStart();
    PrepareRecordedStart();
    EXPECT_EQ(Entries(CommandLog::List()), "rect 2,96,478,640;seed 11;");
    EXPECT_EQ(RandomSeed(), 11u);

    SetGameSeedSource({});
    // With the source cleared, a default source still yields one rectangle and one seed. Its value
    // is unknown, so only the sign is checked.
    PrepareRecordedStart();
    ASSERT_EQ(CommandLog::List().Size(), 2);
    EXPECT_GE(CommandLog::List().Back().get<SeedCommand>().seed, 0) << "the default source";
}

// ---- game over ----

class GameOverTest : public GameFlowTest {
protected:
    void SetUp() override
    {
        GameFlowTest::SetUp();
        // The pull engine mixes into a sink the test reads. Each jingle is a WAV of constant
        // level, loaded by its name without the extension.
        ASSERT_TRUE(m_engine.Open());
        m_folder.WriteResource("gameover.wav",
                               sound_test::Wav8Mono(std::string(kJingleSamples, char(kGameOverLevel))));
        m_folder.WriteResource("congratulation.wav",
                               sound_test::Wav8Mono(std::string(kJingleSamples, char(kCongratulationLevel))));
        ASSERT_TRUE(Sounds::Effect(SoundEffect::GameOver).Load("gameover"));
        ASSERT_TRUE(Sounds::Effect(SoundEffect::Congratulation).Load("congratulation"));
    }

    // A finished live game of the mode: 460 points, the early-call bonus of 40, the lives, one tower,
    // recorded from a prepared start.
    void FinishGame(int mode, int lives)
    {
        // Reset first, so nothing from an earlier pass stays. The recorded start restarts the log,
        // the money covers the tower, and the placement is added to both the world and the log so
        // the replay holds it. With 3 lives the total is 460 + 40 + 30 = 530.
        world->Reset();
        world->SetGameMode(mode);
        world->SetGameInProgress();
        PrepareRecordedStart();
        world->SetMoney(100000);
        ASSERT_TRUE(PlaceTower(*world, {10, 12, 0}));
        CommandLog::AppendPlace(10, 12, 0);
        world->AddEarlyWaveBonus();
        world->AddScore(460);
        world->Waves().waveIndex = 7;
        world->SetLives(lives);
    }

    // The table of the kind, one entry per file index, scores falling from the top one (by default
    // above any test result).
    void WriteTable(int kind, const std::vector<int>& fileIndices, int topScore = 5000)
    {
        // Entries get falling scores from topScore: {0, 1, 2, 3, 5} gives 5000, 4999, 4998, 4997,
        // 4996. The table is saved with the border so its cells match the world's.
        HighScoreTable table(kind);
        int score = topScore;
        for (int index : fileIndices) table.Insert({score--, index, u"Grace", {}, {}});
        ASSERT_TRUE(table.Save(kBorder));
    }

    const GameResult& PostedResult()
    {
        // Exactly one ShowResultsCommand is expected, and its payload is what game over worked
        // out.
        EXPECT_EQ(m_posted.size(), 1u);
        auto* command = dynamic_cast<ShowResultsCommand*>(m_posted.back().get());
        EXPECT_NE(command, nullptr);
        return command->GetPayload();
    }

    // Which closing jingle the mixer plays: "gameover", "congratulation" or "" for silence.
    std::string PlayedJingle()
    {
        // The sign of the summed offsets from 128 tells the jingle apart. Equal levels either
        // side, or silence, sum to zero.
        const std::vector<std::uint8_t> out = m_engine.Sink()->Pull(kJingleSamples / 2);
        long sum = 0;
        for (std::uint8_t s : out) sum += s - 128;
        if (sum > 0) return "gameover";
        if (sum < 0) return "congratulation";
        return "";
    }

    test_support::PullSoundEngine m_engine;
};

TEST_F(GameOverTest, APlacedResultSavesTheTableOfItsKindAndWritesItsReplay)
{
    AddActivePlayer(u"Ada");
    // Five entries at file indices 0, 1, 2, 3 and 5, all above 530. The result is sixth (place 5),
    // and 4 is the lowest index no entry uses.
    WriteTable(2, {0, 1, 2, 3, 5});
    FinishGame(2, 3);
    std::vector<TowerRecord> towers;
    world->Towers().CollectTowerRecords(towers);
    ASSERT_EQ(towers.size(), 1u);

    OnGameOver(*world);

    const GameResult& result = PostedResult();
    EXPECT_EQ(result.place, 5);
    EXPECT_EQ(result.fileIndex, 4);
    EXPECT_EQ(result.points, 460);
    EXPECT_EQ(result.bonus, 40);
    EXPECT_EQ(result.livesScore, 30);
    EXPECT_EQ(result.waves, 7);
    EXPECT_EQ(result.mode, 2);
    EXPECT_TRUE(result.won);
    EXPECT_FALSE(result.playback);
    EXPECT_EQ(result.towers, towers);

    HighScoreTable saved(2);
    ASSERT_TRUE(saved.Load(kBorder));
    ASSERT_EQ(saved.GetEntries().size(), 6u);
    // The sixth entry, the new result: 460 points + 40 bonus + 30 for lives.
    auto entry = std::next(saved.GetEntries().begin(), 5);
    EXPECT_EQ(entry->second.score, 530);
    EXPECT_EQ(entry->second.name, u"Ada");
    EXPECT_EQ(entry->second.file_index, 4);
    EXPECT_EQ(entry->second.towers, towers);

    const std::string replay = m_folder.ReadSetting("replay_2_4.txt");
    // The replay opens with the mode line, the board line and the seed line, up to the placement.
    EXPECT_EQ(replay.substr(0, replay.find("\n3,")), "2\n" + kBoardLine + "\n7,424242") << replay;
    EXPECT_THAT(replay, ::testing::HasSubstr("\n3,7,9,0\n")) << "cells without the border";
    EXPECT_EQ(Entries(CommandLog::List()), kPreparedLog + "place 10,12,0;") << "the log is left as it is";
}

TEST_F(GameOverTest, ResultsThatDoNotPlaceSaveNoTableAndWriteNoReplay)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int fileIndex;
        bool playback;
    };
    // Points 0 leave nothing to enter. A full table of ten offers index 10 but no place. A
    // playback is never entered.
    const Case cases[] = {
        {"points 0", [this] { world->AddScore(-460); }, -1, false},
        {"eleventh place", [this] { WriteTable(0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}); }, 10, false},
        {"playback", [this] { world->SetPlayback(true); }, -1, true},
    };
    AddActivePlayer(u"Ada");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_posted.clear();
        // Each pass removes the table, so one case's table does not become the next case's.
        std::filesystem::remove(m_folder.Settings() / "hiscore_0.xml");
        FinishGame(0, 3);
        c.arrange();
        const std::string tableBefore = m_folder.ReadSetting("hiscore_0.xml");

        OnGameOver(*world);

        const GameResult& result = PostedResult();
        EXPECT_EQ(result.place, GameResult::kNotPlaced);
        EXPECT_EQ(result.fileIndex, c.fileIndex);
        EXPECT_EQ(result.playback, c.playback);
        EXPECT_TRUE(result.towers.empty());
        EXPECT_EQ(m_folder.ReadSetting("hiscore_0.xml"), tableBefore);
        // Neither the first free index nor the eleventh entry's index gets a replay.
        for (const char* replay : {"replay_0_0.txt", "replay_0_10.txt"}) EXPECT_FALSE(m_folder.HasSetting(replay));
    }
}

TEST_F(GameOverTest, TheClosingJingleFollowsTheLivesLeft)
{
    struct Case {
        int lives;
        int livesScore;
        bool won;
        const char* jingle;
    };
    AddActivePlayer(u"Ada");
    // Ten points per life left. Zero or negative lives score nothing and play the game-over
    // jingle; 3 lives give 30 and the congratulation jingle.
    for (const Case& c : {Case{0, 0, false, "gameover"}, Case{3, 30, true, "congratulation"},
                          Case{-2, 0, false, "gameover"}}) {
        SCOPED_TRACE(c.lives);
        m_posted.clear();
        // Pulling twice a jingle's length empties whatever an earlier pass left in the mixer.
        m_engine.Sink()->Pull(kJingleSamples * 2);
        FinishGame(1, c.lives);

        OnGameOver(*world);

        const GameResult& result = PostedResult();
        EXPECT_EQ(result.livesScore, c.livesScore);
        EXPECT_EQ(result.won, c.won);
        EXPECT_EQ(PlayedJingle(), c.jingle);
    }
}

// A placed result whose table or replay cannot be written is not entered: the results screen gets no
// place to offer, and the table, its replays and the folder are as they were.
TEST_F(GameOverTest, AResultThatCannotBeSavedIsNotEnteredAndChangesNoFile)
{
    using test_support::WriteFault;
    struct Case {
        WriteFault fault;
        const char* file;
    };
    const Case cases[] = {
        {WriteFault::ReadOnlyFolder, "hiscore_0.xml"},
        {WriteFault::DiskFull, "hiscore_0.xml"},
        {WriteFault::DirectoryInPlace, "hiscore_0.xml"},
    };
    AddActivePlayer(u"Ada");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(test_support::FaultName(c.fault)) + ", " + c.file);
        m_posted.clear();
        // remove_all, since a fault can leave a directory where a file was. The table then holds
        // index 0, so the new result would take index 1 and write replay_0_1.txt.
        for (const char* file : {"hiscore_0.xml", "replay_0_1.txt"}) std::filesystem::remove_all(m_folder.Settings() / file);
        WriteTable(0, {0});
        m_folder.WriteSetting("replay_0_0.txt", "kept");
        const std::string table = m_folder.ReadSetting("hiscore_0.xml");
        FinishGame(0, 3);
        {
            // The fault holds only inside this scope, so the checks below read the folder
            // normally. Where the platform cannot apply it, the test is skipped.
            test_support::WriteFaultScope scope(c.fault, m_folder.Settings(), c.file);
            if (!scope.Holds()) GTEST_SKIP() << "the folder cannot be made read-only here";
            OnGameOver(*world);
        }

        const GameResult& result = PostedResult();
        EXPECT_TRUE(result.saveFailed);
        EXPECT_EQ(result.place, GameResult::kNotPlaced) << "nothing to send or to show in the list";
        EXPECT_TRUE(result.towers.empty());
        // A directory standing in the table's place cannot be read as text, so that case skips the
        // comparison.
        if (std::string(c.file) != "hiscore_0.xml" || c.fault != WriteFault::DirectoryInPlace) {
            EXPECT_EQ(m_folder.ReadSetting("hiscore_0.xml"), table);
        }
        EXPECT_EQ(m_folder.ReadSetting("replay_0_0.txt"), "kept");
        EXPECT_FALSE(std::filesystem::is_regular_file(m_folder.Settings() / "replay_0_1.txt"));
        // No temporary file from a failed save is left in the folder.
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.Settings()))
            EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
    }
}

// A damaged table is kept as a copy before the new result replaces it; the records it still holds
// stay, and the replays of the records it lost are not given out again.
TEST_F(GameOverTest, ADamagedTableIsKeptAndItsLostRecordsKeepTheirReplays)
{
    AddActivePlayer(u"Ada");
    WriteTable(0, {0, 1, 2});
    const std::string whole = m_folder.ReadSetting("hiscore_0.xml");
    // Cut four characters into the last record's tag, so records 0 and 1 load and record 2 is
    // lost.
    const std::string damaged = whole.substr(0, whole.rfind("<record") + 4);
    m_folder.WriteSetting("hiscore_0.xml", damaged);
    for (const char* replay : {"replay_0_0.txt", "replay_0_1.txt", "replay_0_2.txt"}) m_folder.WriteSetting(replay, replay);
    FinishGame(0, 3);

    OnGameOver(*world);

    const GameResult& result = PostedResult();
    EXPECT_TRUE(result.damagedTableKept);
    EXPECT_FALSE(result.saveFailed);
    // 530 falls below 5000 and 4999, the two records the damaged table still holds, so it takes
    // place 2.
    EXPECT_EQ(result.place, 2);
    EXPECT_EQ(result.fileIndex, 3) << "2 is the lost record's";
    EXPECT_EQ(m_folder.ReadSetting("hiscore_0.xml.damaged"), damaged);
    EXPECT_EQ(m_folder.ReadSetting("replay_0_2.txt"), "replay_0_2.txt");
    HighScoreTable saved(0);
    ASSERT_TRUE(saved.Load(kBorder));
    std::vector<int> indices;
    for (const auto& [score, entry] : saved.GetEntries()) indices.push_back(entry.file_index);
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 3}));
}

// A new replay never takes the number of a file on disk: a damaged table's lost records keep their
// replays from every later game on, not only the first. The replays of entries a save leaves out go,
// so that their numbers are given out again, unless a kept copy of the damaged table names them.
TEST_F(GameOverTest, NoReplayOnDiskIsWrittenOverAndTheReplaysOfEntriesLeftOutGo)
{
    // A result of 530 places below a table from 5000, and above every entry of one from 100.
    constexpr int kBelowResults = 100;
    // Ten file indices, one replay each, written in every case.
    const std::vector<int> ten{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    struct Case {
        const char* name;
        int topScore;
        // The table is cut just after this record's file index; -1: left whole.
        int cutAfterIndex;
        std::vector<int> gameIndices;
        std::vector<int> replaysKept;
        std::vector<int> replaysGone;
        // A directory stands in this replay's place; -1: none.
        int directoryAt = -1;
    };
    // Traced: a whole table from 100 is all below 530. The first game takes 10 and pushes out
    // entry 9, whose replay goes, so the second game takes 9 and pushes out 8. The other cases
    // keep every replay and skip the directory.
    const Case cases[] = {
        {"a table cut inside its fourth record", 5000, 3, {10, 11}, ten, {}},
        {"a whole table whose last entries are left out", kBelowResults, -1, {10, 9}, {0, 1, 2, 3, 4, 5, 6, 7}, {8}},
        {"a damaged table whose copy names the entries left out", kBelowResults, 9, {10, 11}, ten, {}},
        {"a damaged table and a directory in a free replay's place", 5000, 3, {11, 12}, ten, {}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_folder.ClearSettings();
        AddActivePlayer(u"Ada");
        WriteTable(0, ten, c.topScore);
        if (c.cutAfterIndex >= 0) {
            const std::string whole = m_folder.ReadSetting("hiscore_0.xml");
            const std::string index = "file_index=\"" + std::to_string(c.cutAfterIndex) + "\"";
            // Keeps the text up to and including file_index="N", cutting inside that record.
            m_folder.WriteSetting("hiscore_0.xml", whole.substr(0, whole.find(index) + index.size()));
        }
        const auto replayName = [](int index) { return "replay_0_" + std::to_string(index) + ".txt"; };
        for (int index : ten) m_folder.WriteSetting(replayName(index), "replay " + std::to_string(index));
        if (c.directoryAt >= 0) std::filesystem::create_directory(m_folder.Settings() / replayName(c.directoryAt));

        // Each game is a fresh finish in mode 0, entered with its expected file index.
        for (int expected : c.gameIndices) {
            m_posted.clear();
            FinishGame(0, 3);
            OnGameOver(*world);
            const GameResult& result = PostedResult();
            EXPECT_NE(result.place, GameResult::kNotPlaced);
            EXPECT_EQ(result.fileIndex, expected);
        }
        for (int index : c.replaysKept) EXPECT_EQ(m_folder.ReadSetting(replayName(index)), "replay " + std::to_string(index));
        for (int index : c.replaysGone) EXPECT_FALSE(m_folder.HasSetting(replayName(index))) << index;
    }
}

// Without an active player the finished game is not entered, but it is not lost either: the result
// still reaches the results screen and the log keeps the whole game until the next start.
TEST_F(GameOverTest, NoActivePlayerStillPostsTheResultAndKeepsTheGameInTheLog)
{
    // No player was added, so nothing is saved for mode 3.
    FinishGame(3, 3);
    const std::string logBefore = Entries(CommandLog::List());

    OnGameOver(*world);

    const GameResult& result = PostedResult();
    EXPECT_EQ(result.place, GameResult::kNotPlaced);
    EXPECT_EQ(result.fileIndex, -1);
    // 460 + 40 + 30 for three lives.
    EXPECT_EQ(result.Total(), 530);
    EXPECT_EQ(PlayedJingle(), "congratulation");
    EXPECT_FALSE(m_folder.HasSetting("hiscore_3.xml"));
    EXPECT_FALSE(m_folder.HasSetting("replay_3_0.txt"));
    EXPECT_EQ(Entries(CommandLog::List()), logBefore);
}

// ---- the application's services ----

TEST_F(GameOverTest, TheInstalledServicesEndAGameThroughTheWorldsTickOnce)
{
    AddActivePlayer(u"Ada");
    // Zero lives, so the world's next tick ends the game through the installed game-over service.
    FinishGame(0, 0);
    world->SetPaused(false);
    InstallGameServices();

    world->Tick();

    ASSERT_EQ(m_posted.size(), 1u);
    // An empty table, so the result is first and takes replay index 0.
    EXPECT_EQ(PostedResult().place, 0);
    EXPECT_TRUE(m_folder.HasSetting("replay_0_0.txt"));
    EXPECT_FALSE(world->InProgress());
    // The world is reset after game over, so it has its starting lives and no game in progress.
    EXPECT_EQ(world->Lives(), 50);
    world->SetPaused(false);
    world->Tick();
    EXPECT_EQ(m_posted.size(), 1u) << "the reset world does not end again";
    UninstallGameServices();
}

// Every service is the application's own (none falls back to a headless one), and the world's
// effects reach the mixer.
TEST_F(GameOverTest, TheInstalledServicesAreTheApplicationsOwn)
{
    // The next-level effect at the game-over level, so hearing it reads as "gameover".
    m_folder.WriteResource("next_level.wav", sound_test::Wav8Mono(std::string(kJingleSamples, char(kGameOverLevel))));
    ASSERT_TRUE(Sounds::Effect(SoundEffect::NextLevel).Load("next_level"));
    InstallGameServices();

    const GameServices& s = CurrentGameServices();
    HeadlessServices& headless = DefaultHeadlessServices();
    EXPECT_EQ(s.gameOver, &GameOverService());
    EXPECT_EQ(s.hints, &BalloonHintService());
    EXPECT_NE(s.loading, static_cast<LoadingScreen*>(&headless));
    EXPECT_NE(s.digitFonts, static_cast<DigitFontMaker*>(&headless));
    EXPECT_NE(s.notifier, static_cast<GameScreenNotifier*>(&headless));
    EXPECT_NE(s.sound, static_cast<SoundEffectPlayer*>(&headless));
    PlaySoundEffect(kSoundNextLevel);
    EXPECT_EQ(PlayedJingle(), "gameover") << "the next-level effect at the game-over level";

    UninstallGameServices();
    // Uninstalling falls back to the default headless services.
    EXPECT_EQ(CurrentGameServices().gameOver, static_cast<GameOverHandler*>(&headless));
}

// ---- through the scene command, onto a game screen ----

// The game screen on a layout of the test's own: the toolbar below a board of 22 x 26 cells.
class GameStartScreenTest : public gui_test::GuiTest {
protected:
    // Matches the edges of group 2's item 6 in SetUp.
    static constexpr PixelRect kSmallBoard{1, 48, 239, 320};

    void SetUp() override
    {
        GuiTest::SetUp();
        ResourceManager::Create();
        SetItemConfigSource(&m_items);
        m_items.Add({0, 1, 0, 0, u"", 0, 0, 240, 320});
        // Group 2 items laid out in the 240 x 320 window, item 6 carrying the board's rectangle.
        const ItemConfig group2[] = {
            {2, 1, 0, 0, u"", 2, 2, 38, 24},   {2, 3, 0, 1, u"", 40, 2, 76, 24},
            {2, 4, 0, 2, u"", 0, 0, 20, 10},   {2, 5, 0, 3, u"", 0, 0, 20, 10},
            {2, 6, 0, 4, u"", kSmallBoard.x0, kSmallBoard.y0, kSmallBoard.x1, kSmallBoard.y1},
            {2, 7, 0, 0, u"", 78, 2, 238, 24}, {2, 8, 1, 0, u"", 2, 26, 238, 46},
            {2, 9, 0, 0, u"", 20, 150, 220, 170}, {2, 10, 0, 0, u"", 4, 300, 120, 318},
        };
        for (const ItemConfig& item : group2) m_items.Add(item);
        // A world on the small board with empty services.
        world = &ResetSimulation({kSmallBoard, {}, SkinMetrics{}, 1});
        Application::Install(std::make_unique<Application>());
        Application::Instance()->CreateMainWindow(240, 320);
        CreateBackBuffer(240, 320);
        // Bound screens let StartGameCommand show a game screen.
        BindScreens();
        SetGameSeedSource([] { return kFlowSeed; });
    }

    void TearDown() override
    {
        SetGameSeedSource({});
        DestroyApplication();
        UnbindScreens();
        ClearSimulation();
        DestroyBackBuffer();
        ResourceManager::Destroy();
        GuiTest::TearDown();
    }

    test_support::TempFolder m_folder;
    GameWorld* world = nullptr;
};

TEST_F(GameStartScreenTest, TheStartCommandPreparesTheGameAndShowsItsScreen)
{
    // Kind 1 prepares a recorded start at kSmallBoard and shows a live screen on the play board,
    // with the world running.
    StartGameCommand(1).Execute();

    GameScreen* screen = CurrentGameScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->playBoard);
    EXPECT_FALSE(world->Paused());
    EXPECT_EQ(world->Mode(), 1);
    EXPECT_EQ(Entries(CommandLog::List()), "rect 1,48,239,320;seed 424242;");

    // Continue: the same game under a new screen.
    CommandLog::AppendNextWave();
    // The default command continues: the log keeps its wave entry, and a new screen object
    // replaces the old one.
    StartGameCommand().Execute();
    EXPECT_NE(CurrentGameScreen(), nullptr);
    EXPECT_NE(CurrentGameScreen(), screen);
    EXPECT_EQ(Entries(CommandLog::List()), "rect 1,48,239,320;seed 424242;wave;");
}

TEST_F(GameStartScreenTest, TheTutorialPlaysOnThePlaybackBoard)
{
    // A script on this fixture's board rectangle, so the tutorial plays on it.
    m_folder.WriteResource("tutorial.txt", "0\n9,1,48,239,320\n7,42\n1,10\n");
    StartGameCommand(kTutorialKind).Execute();
    GameScreen* screen = CurrentGameScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->playBoard);
    EXPECT_TRUE(screen->playbackBoard);
}

TEST_F(GameStartScreenTest, AMissingTutorialLeavesTheCurrentScreen)
{
    StartGameCommand(0).Execute();
    GameScreen* screen = CurrentGameScreen();
    // The throw comes from Execute, and the earlier game screen stays current.
    EXPECT_THROW(StartGameCommand(kTutorialKind).Execute(), std::ios_base::failure);
    EXPECT_EQ(CurrentGameScreen(), screen);
}

} // namespace
