// The replay viewer on the shipped content over a headless world: a replay opened from the high-score
// list ends exactly as the live game that recorded it; the live start and the viewer set up the same
// game whatever mode the world was left in; the buttons; the question before a running game is given
// up; and replays that cannot be played, which show the notice and change nothing.
#include "score_screens_fixture.h"

#include "app/net/score_client.h"
#include "app/resources/resource_manager.h"
#include "base/files.h"
#include "gui/look/painters.h"
#include "game/world/world_hash.h"
#include "screens/replay/replay_check.h"
#include "sim_replay.h"
#include "support/bounded_child.h"
#include "support/fake_score_server.h"
#include "support/file_modes.h"
#include "support/screenshot.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace score_screens_test;

class ReplayViewerTest : public ScoreScreensTestAt<240, 320> {
protected:
    ReplayScreen* Viewer() { return dynamic_cast<ReplayScreen*>(Current<ReplayScreen>()); }
    static std::string LogText(const CommandList& list)
    {
        CommandList saved;
        saved.CopyFrom(CommandLog::List());
        CommandLog::List().CopyFrom(list);
        std::ostringstream text;
        CommandLog::WriteText(text, 0, 0);
        CommandLog::List().CopyFrom(saved);
        return text.str();
    }
    // The live game recorded into the local table: its result as posted, the file written.
    GameResult RecordLocalGame(int kind)
    {
        PlayLive(kind);
        auto results = TakePosted<ShowResultsCommand>();
        if (!results) {
            ADD_FAILURE() << "no results posted";
            return {};
        }
        return results->GetPayload();
    }

    // The local replay of kind 0 that the refusal cases put in place.
    static constexpr int kRefusedIndex = 5;
    std::filesystem::path ReplayPath() const { return m_folder.Settings() / ToUtf8(ReplayFileName(kRefusedIndex, 0)); }
    // Asks for that replay from the list with a game running, the player agreeing to give it up. Empty
    // when the notice showed and the list, the game and both command lists stayed as they were; else
    // what went otherwise.
    std::string RefusedUnchanged()
    {
        void* const list = CurrentScreen();
        const uint64_t running = HashWorldState(World());
        const std::string log = LogText(CommandLog::List());
        const std::string queue = LogText(ReplayQueue::List());
        bool notice = false;
        ThenTap(kMessageBoxYesItem);
        ThenDismissNotice(false, notice);
        std::string changed;
        if (WatchReplay({kRefusedIndex, 0, false, 0}) != 0) changed += " the viewer opened;";
        // A notice that never came leaves its step for the next request.
        dialog_test::Script().clear();
        if (!notice) changed += " no notice;";
        if (CurrentScreen() != list) changed += " the list went;";
        if (HashWorldState(World()) != running || !World().InProgress() || World().Playback())
            changed += " the running game changed;";
        if (LogText(CommandLog::List()) != log) changed += " the command log changed;";
        if (LogText(ReplayQueue::List()) != queue) changed += " the replay queue changed;";
        return changed;
    }
};

TEST_F(ReplayViewerTest, AReplayOpenedFromTheListEndsExactlyAsTheLiveGame)
{
    constexpr int kKind = 1;
    const GameResult live = RecordLocalGame(kKind);
    ASSERT_GE(live.place, 0) << "the game placed and wrote its replay";
    ASSERT_EQ(m_gameOver.ends.size(), 1u);

    ShowHighScoreListScreen({HighScoreListRequest::kNoEntry, kKind});
    auto& list = *Current<HighScoreListScreen>();
    list.list->List().SetSelected(live.place);
    list.OnRowActivate(live.place);
    RunPendingSceneCommand();
    ASSERT_NE(Viewer(), nullptr);
    EXPECT_TRUE(World().Playback());
    EXPECT_TRUE(World().Fast()) << "playback starts fast";
    EXPECT_FALSE(World().Paused());
    EXPECT_TRUE(World().InProgress());
    EXPECT_TRUE(CommandLog::List().Empty());

    m_ticks.ticks = 0;
    PlayToTheEnd();
    ASSERT_EQ(m_gameOver.ends.size(), 2u);
    EXPECT_EQ(m_gameOver.ends[1], m_gameOver.ends[0]) << FormatResult(m_gameOver.ends[1]) << "live:\n"
                                                       << FormatResult(m_gameOver.ends[0]);
    auto results = TakePosted<ShowResultsCommand>();
    ASSERT_TRUE(results);
    EXPECT_TRUE(results->GetPayload().playback);
    EXPECT_EQ(results->GetPayload().place, GameResult::kNotPlaced) << "a replay enters nothing";
}

TEST_F(ReplayViewerTest, AnOnLineReplayEndsExactlyAsTheLiveGameThatRecordedIt)
{
    constexpr int kKind = 3;
    constexpr int kRecordId = 4711;
    const GameResult live = RecordLocalGame(kKind);
    ASSERT_GE(live.place, 0);
    test_support::FakeScoreServer server;
    server.WriteSettings();
    server.SetReplay(kRecordId, m_folder.ReadSetting(ToUtf8(ReplayFileName(live.fileIndex, kKind))));
    ShowHighScoreListScreen({HighScoreListRequest::kNoEntry, kKind});

    ASSERT_EQ(WatchReplay({kRecordId, 4, true, kKind}), 1);
    ASSERT_EQ(server.Requests().size(), 1u);
    const test_support::ReceivedRequest request = server.Requests()[0];
    EXPECT_EQ(request.path, kHighScoresPath);
    EXPECT_EQ(request.parts, (std::vector<std::pair<std::string, std::string>>{{kReplayIdPart, "4711"}}));
    ASSERT_NE(Viewer(), nullptr);
    EXPECT_EQ(Viewer()->Row(), 4);

    m_ticks.ticks = 0;
    PlayToTheEnd();
    ASSERT_EQ(m_gameOver.ends.size(), 2u);
    EXPECT_EQ(m_gameOver.ends[1], m_gameOver.ends[0]) << FormatResult(m_gameOver.ends[1]) << "live:\n"
                                                       << FormatResult(m_gameOver.ends[0]);
}

// The world as the player may leave it before a new game or a replay: after a finished game of the
// mode, or with a game of it running (creatures on the field, money spent).
struct LeftWorld {
    int mode;
    bool running;
};

TEST_F(ReplayViewerTest, TheLiveStartAndTheViewerSetUpTheSameGameWhateverStateTheWorldWasLeftIn)
{
    constexpr long long kTicks = 160;
    std::vector<LeftWorld> states;
    for (int mode : {0, 1, 2, 3, 5}) {
        states.push_back({mode, false});
        states.push_back({mode, true});
    }
    const auto leave = [](const LeftWorld& state) {
        World().SetGameMode(state.mode);
        World().Reset();
        if (!state.running) return;
        World().SetGameInProgress();
        World().SetPaused(false);
        World().LaunchNextWave();
        for (int i = 0; i < 40; ++i) RunGameFrame();
    };
    for (int kind = 0; kind <= 3; ++kind) {
        for (const LeftWorld& before : states) {
            SCOPED_TRACE("kind " + std::to_string(kind) + ", live after mode " + std::to_string(before.mode) +
                         (before.running ? " running" : " finished"));
            leave(before);
            PlayLive(kind, kTicks, 11 + kind);
            const uint64_t liveHash = HashWorldState(World());
            WriteReplay(kind, 9);
            for (const LeftWorld& viewerBefore : states) {
                leave(viewerBefore);
                if (viewerBefore.running) ThenTap(kMessageBoxYesItem);
                ASSERT_EQ(WatchReplay({9, 0, false, kind}), 1);
                World().SetFast(false);
                m_ticks.ticks = 0;
                for (int frame = 0; frame < kMaxFrames && m_ticks.ticks < kTicks; ++frame) RunGameFrame();
                EXPECT_EQ(HashWorldState(World()), liveHash)
                    << "viewer after mode " << viewerBefore.mode << (viewerBefore.running ? " running" : " finished");
            }
        }
    }
}

TEST_F(ReplayViewerTest, TheButtonsSetTheFlagsAndCloseReturnsToTheListAtTheRow)
{
    PlayLive(2, 100);
    WriteReplay(2, 3);
    World().Reset();
    ASSERT_EQ(WatchReplay({3, 1, false, 2}), 1);
    ReplayScreen& viewer = *Viewer();
    EXPECT_TRUE(viewer.closeButton->Handle().get()->m_focused);

    struct Case {
        std::shared_ptr<GameMenuButton> ReplayView::*button;
        bool paused;
        bool fast;
    };
    const Case cases[] = {
        {&ReplayView::pauseButton, true, true},
        {&ReplayView::playButton, false, false},
        {&ReplayView::pauseButton, true, false},
        {&ReplayView::fastButton, false, true},
    };
    for (const Case& c : cases) {
        TapWidget(*(viewer.*c.button));
        EXPECT_EQ(World().Paused(), c.paused);
        EXPECT_EQ(World().Fast(), c.fast);
    }
    TapWidget(*viewer.pauseButton);
    const long long paused = m_ticks.ticks;
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(m_ticks.ticks, paused) << "a paused replay stands still";

    TapWidget(*viewer.closeButton);
    EXPECT_FALSE(World().InProgress()) << "the world is reset";
    EXPECT_FALSE(World().Playback());
    auto back = TakePosted<ShowHighScoresCommand>();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetPayload().entry, 1);
    EXPECT_EQ(back->GetPayload().kind, 2);

    World().SetPaused(false);
    Application::Instance()->m_currentScreen.reset();
    EXPECT_TRUE(World().Paused()) << "the viewer pauses the world as it goes";
}

// Closing the viewer with a frame due in the same step: the fresh world stands still, so a quick game
// started afterwards replays in the simulator exactly as it was played.
TEST_F(ReplayViewerTest, AQuickGameAfterClosingTheViewerWithAFrameDueReplaysIdentically)
{
    constexpr int kKind = 1;
    constexpr long long kTicks = 400;
    PlayLive(kKind, 100);
    WriteReplay(kKind, 3);
    World().Reset();
    ASSERT_EQ(WatchReplay({3, 0, false, kKind}), 1);
    for (int i = 0; i < 5; ++i) Frame();
    void* viewer = CurrentScreen();

    const plexa::rect close = plexa::window::rect(Viewer()->closeButton->Handle());
    const int x = (close.x0 + close.x1) / 2;
    const int y = 320 - (close.y0 + close.y1) / 2;
    m_host.TouchDown(x, y);
    plexa::step();
    m_host.Time().Advance(plexa::frame_period() + 1);
    m_host.TouchUp(x, y);
    plexa::step(); // the click, then the frame
    plexa::step(); // the high-score list replaces the viewer
    ASSERT_NE(CurrentScreen(), viewer);

    StartGame(StartGameParams(kKind, 1));
    m_ticks.ticks = 0;
    RandomPlayer player(5);
    for (int frame = 0; frame < kMaxFrames && m_ticks.ticks < kTicks && m_gameOver.ends.empty(); ++frame) {
        player.BeforeFrame(World());
        Frame();
    }
    ASSERT_GE(World().Towers().Towers().size(), 1u) << "the player built";
    const ItemConfig& board = LookupItemConfig(kBoardItem.group, kBoardItem.index);
    EXPECT_EQ(screens_test::ReplayInSimulator(World(), m_folder.Settings() / "quick.txt",
                                              {board.x0, board.y0, board.x1, board.y1}, m_ticks.ticks),
              FormatResult(DescribeWorld(World(), m_ticks.ticks, false)))
        << screens_test::LiveLogText(World());
}

TEST_F(ReplayViewerTest, TheQuestionGuardsARunningGame)
{
    PlayLive(0, 120);
    WriteReplay(0, 2);
    ShowHighScoreListScreen({HighScoreListRequest::kNoEntry, 0});
    void* list = CurrentScreen();
    const uint64_t running = HashWorldState(World());
    const std::string log = LogText(CommandLog::List());

    ThenTap(kMessageBoxNoItem);
    EXPECT_EQ(WatchReplay({2, 0, false, 0}), 0);
    EXPECT_EQ(CurrentScreen(), list);
    EXPECT_EQ(HashWorldState(World()), running);
    EXPECT_TRUE(World().InProgress());
    EXPECT_EQ(LogText(CommandLog::List()), log);

    ThenTap(kMessageBoxYesItem);
    EXPECT_EQ(WatchReplay({2, 0, false, 0}), 1);
    EXPECT_NE(Viewer(), nullptr);
    EXPECT_TRUE(World().Playback());
}

TEST_F(ReplayViewerTest, AReplayOfABoardOfAnotherSizeClassPlaysOnThatBoard)
{
    // 480 x 640's board: a border of 3 cells where this one has none. The stored tower at (10, 10)
    // stands at cell (13, 13) of the recorded board.
    ASSERT_EQ(World().Layout().Border(), 0);
    m_folder.WriteSetting("replay_0_1.txt", "0\n9,2,96,478,640\n7,5\n3,10,10,0\n1,5\n");
    ASSERT_EQ(WatchReplay({1, 0, false, 0}), 1);
    EXPECT_EQ(World().Layout().Border(), 3);
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_EQ(World().Towers().Towers().size(), 1u);
    EXPECT_EQ(World().Towers().Towers()[0]->cell, (Cell{13, 13}));
}

// A replay that cannot be played is refused before anything changes: the notice, the list stays, and
// the running game (the player already agreed to give it up) goes on untouched. A replay without a
// command has nothing to play either, as every game records its seed first: a viewer opened on it would
// show a board on which no wave ever comes.
TEST_F(ReplayViewerTest, AReplayThatCannotBePlayedShowsTheNoticeAndChangesNothing)
{
    const auto text = [](std::string bytes) {
        return [bytes](const std::filesystem::path& file) { test_support::TempFolder::WriteFile(file, bytes); };
    };
    const struct {
        const char* what;
        std::function<void(const std::filesystem::path&)> put;
    } cases[] = {
        {"malformed", text("1\n9,2,96,478,640\n7,5\nnot a command\n")},
        {"a board the game refuses", text("1\n9,0,0,1,1\n7,5\n1,20\n")},
        {"a tower far off the grid", text("1\n7,5\n3,500,4,0\n1,20\n")},
        {"two boards of different grids", text("1\n9,2,96,478,640\n9,0,0,240,320\n1,20\n")},
        {"a hint, which no played game records", text("1\n7,5\n8,30,2900\n1,20\n")},
        {"no file", [](const std::filesystem::path&) {}},
        {"an empty file", text("")},
        {"only the mode line", text("1\n")},
        {"a folder", [](const std::filesystem::path& file) { std::filesystem::create_directory(file); }},
        {"a pipe", [](const std::filesystem::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
        {"a file past the size cap",
         [&text](const std::filesystem::path& file) {
             text("1\n7,5\n1,20\n")(file);
             std::filesystem::resize_file(file, kMaxWholeFileBytes + 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlayLive(0, 120);
        ShowHighScoreListScreen({HighScoreListRequest::kNoEntry, 0});
        std::filesystem::remove_all(ReplayPath());
        c.put(ReplayPath());
        EXPECT_EQ(RefusedUnchanged(), "");
    }
}

// Another user's replay of mode 0600 in a shared folder: the same refusal, in a child that the file's
// mode holds for.
TEST_F(ReplayViewerTest, AReplayThisUserCannotReadShowsTheNoticeAndChangesNothing)
{
    PlayLive(0, 120);
    WriteReplay(0, kRefusedIndex);
    ShowHighScoreListScreen({HighScoreListRequest::kNoEntry, 0});
    const std::string told = test_support::RunInChild(
        [this] {
            if (std::string why = test_support::MakeUnreadableHere({ReplayPath()}); !why.empty())
                return test_support::Skipped(why);
            return RefusedUnchanged();
        },
        test_support::kChildWorkLimit);
    if (test_support::IsSkipped(told)) GTEST_SKIP() << told;
    EXPECT_EQ(told, "");
}

// No server, no replay of that id, an error status, a page that is no replay: the notice over the
// wait overlay, and the list stays.
TEST_F(ReplayViewerTest, AFailedOrUnusableDownloadShowsTheNoticeOverTheWaitOverlay)
{
    ShowHighScoreListScreen({HighScoreListRequest::kNoEntry, 0});
    void* list = CurrentScreen();
    const auto refused = [&](const char* what) {
        SCOPED_TRACE(what);
        bool notice = false;
        ThenDismissNotice(true, notice);
        EXPECT_EQ(WatchReplay({17, 0, true, 0}), 0);
        EXPECT_TRUE(notice);
        EXPECT_EQ(CurrentScreen(), list);
        EXPECT_FALSE(World().Playback());
        EXPECT_TRUE(ReplayQueue::List().Empty());
    };
    refused("no server configured");
    test_support::FakeScoreServer server;
    server.WriteSettings();
    refused("no replay of that id");
    server.SetReplay(17, "<html><body>Not here</body></html>\n<p>\n");
    refused("not a replay");
    server.SetReplay(17, "0\n7,5\n3,900,900,1\n1,10\n");
    refused("a tower far off the board");
    // Each would open a balloon that only its button closes.
    std::string hints = "0\n7,5\n";
    for (int i = 0; i < 1000; ++i) hints += "8,30,2900\n";
    server.SetReplay(17, hints);
    refused("hints");
    server.AnswerWithStatus(500, "0\n7,5\n1,10\n");
    refused("an error status");
}

TEST_F(ReplayViewerTest, TheBadgeGoesAfterTheLastWave)
{
    PlayLive(0, 10);
    WriteReplay(0, 1);
    World().Reset();
    ASSERT_EQ(WatchReplay({1, 0, false, 0}), 1);
    WaveBadge& badge = *Viewer()->badge;
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_TRUE(plexa::window::is_visible(badge.Handle()));

    const int waves = int(World().ActiveWaves().size());
    while (World().Waves().waveIndex < waves) World().LaunchNextWave();
    badge.Invalidate();
    Frame();
    EXPECT_FALSE(plexa::window::is_visible(badge.Handle()));
}

// What the screen shows at a point, y upward: blue, green, red.
const unsigned char* ScreenPixel(int x, int y)
{
    const auto screen = plexa::screen_surface();
    return screen->pixels() + (static_cast<std::size_t>(y) * screen->width() + x) * 4;
}

// The speed in force is the one whose button the yellow ring surrounds, and the badge's black number
// stands on a light plate, not on the dark backdrop.
TEST_F(ReplayViewerTest, TheSpeedInForceIsMarkedAndTheBadgeStandsOnALightPlate)
{
    PlayLive(2, 100);
    WriteReplay(2, 3);
    World().Reset();
    ASSERT_EQ(WatchReplay({3, 1, false, 2}), 1);
    ReplayScreen& viewer = *Viewer();
    // The ring shows once the backdrop has opened over it.
    for (int i = 0; i < 30; ++i) Frame();
    std::shared_ptr<GameMenuButton> ReplayView::*const speeds[] = {&ReplayView::pauseButton, &ReplayView::playButton,
                                                                  &ReplayView::fastButton};
    // A point on the ring: just left of the button, halfway up.
    const auto marked = [&](std::shared_ptr<GameMenuButton> ReplayView::*button) {
        const plexa::rect r = plexa::window::rect((viewer.*button)->Handle());
        const unsigned char* p = ScreenPixel(r.x0 - 2, (r.y0 + r.y1) / 2);
        return p[2] > 200 && p[1] > 200 && p[0] < 80;
    };
    const auto expectOnlyMarked = [&](std::shared_ptr<GameMenuButton> ReplayView::*button) {
        for (auto speed : speeds) EXPECT_EQ(marked(speed), speed == button);
    };
    Frame();
    expectOnlyMarked(&ReplayView::fastButton);
    for (auto speed : speeds) {
        TapWidget(*(viewer.*speed));
        Frame();
        expectOnlyMarked(speed);
    }

    const plexa::rect badge = plexa::window::rect(viewer.badge->Handle());
    const unsigned char* plate = ScreenPixel(badge.x0 + 5, (badge.y0 + badge.y1) / 2);
    EXPECT_TRUE(plate[0] > 150 && plate[1] > 150 && plate[2] > 150) << "a light plate under the number";
}

// ---- layout at every size set ----

template <class Size>
class ReplayViewerLayoutTest : public ScoreScreensTestAt<Size::kWidth, Size::kHeight> {};

TYPED_TEST_SUITE(ReplayViewerLayoutTest, test_support::TypedSizeSets);

// The four buttons lie on the screen, apart from each other, the board and the badge. KORVANE_SHOTS
// names a folder to write the viewer to, a game under way.
TYPED_TEST(ReplayViewerLayoutTest, TheButtonsLieBesideTheBoardAndTheBadge)
{
    this->PlayLive(2, 500);
    this->WriteReplay(2, 1);
    // The question's one line holds text 406; the game under way is given up.
    Canvas device;
    const ItemConfig& line = LookupItemConfig(kMessageBoxTextItem.group, kMessageBoxTextItem.index);
    const std::u16string& question = ResourceManager::Instance().GetText(kAbandonGameTextId);
    EXPECT_LT(plexa::measure_text(device.Device(), question).width, line.x1 - line.x0 - 2 * kCaptionInset);
    dialog_test::Script().push_back(this->WhenShown(kMessageBoxYesItem, std::make_shared<int>(0), [this] {
        test_support::WriteScreenShot("replay_viewer_question");
        this->Tap(kMessageBoxYesItem);
    }));
    ASSERT_EQ(WatchReplay({1, 0, false, 2}), 1);
    ReplayScreen& viewer = *dynamic_cast<ReplayScreen*>(this->template Current<ReplayScreen>());
    // Fewer ticks than were recorded: the game is still under way.
    for (int i = 0; i < 60; ++i) this->Frame();

    const plexa::rect screen{0, 0, TypeParam::kWidth, TypeParam::kHeight};
    const plexa::rect parts[] = {
        plexa::window::rect(viewer.closeButton->Handle()), plexa::window::rect(viewer.pauseButton->Handle()),
        plexa::window::rect(viewer.playButton->Handle()),  plexa::window::rect(viewer.fastButton->Handle()),
        plexa::window::rect(viewer.board->Handle()),       plexa::window::rect(viewer.badge->Handle()),
    };
    for (std::size_t i = 0; i < std::size(parts); ++i) {
        EXPECT_TRUE(Inside(parts[i], screen)) << i;
        for (std::size_t j = 0; j < i; ++j) EXPECT_TRUE(Apart(parts[i], parts[j])) << i << " overlaps " << j;
    }
    test_support::WriteScreenShot("replay_viewer");
}

// Tapping a row of the list shows the viewer as every framed screen shows: its buttons appear as the
// backdrop opens, and the ring that marks the speed in force appears with them, never ahead of them
// around an empty spot.
TYPED_TEST(ReplayViewerLayoutTest, TheSpeedRingAppearsWithItsButtonAsTheBackdropOpens)
{
    this->PlayLive(2, 100);
    this->WriteReplay(2, 3);
    GameWorld::Instance().Reset();
    ShowHighScoreListScreen({HighScoreListRequest::kNoEntry, 2});
    this->Frame();
    PostPlayReplay(PlayReplayCommand(3, 1, false, 2));
    const auto yellow = [](const unsigned char* p) { return p[2] > 200 && p[1] > 200 && p[0] < 80; };
    bool ringSeen = false;
    for (int frame = 0; frame < 30; ++frame) {
        this->Frame(); // the first builds the viewer, then paints its first frame
        auto* viewer = dynamic_cast<ReplayScreen*>(this->template Current<ReplayScreen>());
        ASSERT_NE(viewer, nullptr);
        const plexa::rect opening = FrameClipRect();
        const plexa::rect mark = plexa::window::rect(viewer->speedMark->Handle());
        for (int y = mark.y0; y < mark.y1; ++y) {
            for (int x = mark.x0; x < mark.x1; ++x) {
                if (!yellow(ScreenPixel(x, y))) continue;
                ringSeen = true;
                ASSERT_TRUE(x >= opening.x0 && x <= opening.x1) // clip boxes hold their far edge
                    << "frame " << frame << ": the ring is drawn at x " << x << " outside the opening " << opening.x0
                    << ".." << opening.x1;
            }
        }
        if (frame == 0) test_support::WriteScreenShot("replay_viewer_first_frame");
    }
    EXPECT_TRUE(ringSeen) << "the ring shows once the viewer is open";
}

// ---- the check itself ----

TEST(ReplayCheckTest, JudgesTextsAgainstTheGridTheyWillBePlayedOn)
{
    // A grid of 22 rows and 26 columns without a border; 480 x 640's board has 32 rows, 28 columns and
    // a border of 3.
    const ReplayGrid small{0, 22, 26};
    struct Case {
        const char* text;
        ReplayCheck expected;
        const char* why;
    };
    const Case cases[] = {
        {"", ReplayCheck::Empty, "no text"},
        {"2\n", ReplayCheck::Empty, "only the mode line"},
        {"2\n7,5", ReplayCheck::Empty, "a last line without its line feed is not read"},
        {"2\n7,5\n2\n1,40\n", ReplayCheck::Playable, "seed, wave, idle"},
        {"2\n7,5\n3,-1,25,0\n", ReplayCheck::Playable, "a corner one cell before the grid still reaches it"},
        {"2\n7,5\n3,22,0,0\n", ReplayCheck::Refused, "one row past the grid"},
        {"2\n7,5\n4,5,-2\n", ReplayCheck::Refused, "a sale two columns before the grid"},
        {"2\n7,5\n5,3,26\n", ReplayCheck::Refused, "an upgrade past the last column"},
        {"2\n6,99,99\n", ReplayCheck::Refused, "a key tap far off the grid"},
        {"2\n7,5\nx\n", ReplayCheck::Refused, "a line the reader refuses"},
        {"2\n7,5\n1,99999999999\n", ReplayCheck::Refused, "a number past the int range"},
        {"2\n9,0,0,3,3\n", ReplayCheck::Refused, "a board whose cells are under 2 pixels"},
        // The large board's border moves the stored cells by 3: row 31 is the grid's last.
        {"2\n9,2,96,478,640\n3,28,24,0\n", ReplayCheck::Playable, "cells read against the recorded border"},
        {"2\n9,2,96,478,640\n3,29,0,0\n", ReplayCheck::Refused, "past the recorded board's rows"},
        {"2\n9,2,96,478,640\n3,0,25,0\n", ReplayCheck::Refused, "past the recorded board's columns"},
        {"2\n9,2,96,478,640\n9,2,96,478,640\n", ReplayCheck::Playable, "the same board twice"},
        {"2\n9,2,96,478,640\n9,0,0,240,320\n", ReplayCheck::Refused, "two boards of different grids"},
        {"2\n7,5\n1,40\n8,30,2900\n1,40\n", ReplayCheck::Refused, "a hint: only the tutorial shows them"},
        {"2\n8,99,-1\n", ReplayCheck::Refused, "a hint of no group"},
    };
    for (const Case& c : cases) EXPECT_EQ(CheckReplayText(c.text, small), c.expected) << c.why;
}

} // namespace
