// The loading screen on the headless host: hint pages and progress squares step by step against a
// loader whose exit code the test scripts, the forms' layouts and squares, the real loader thread's
// failure carried over to the interface thread, and the first world created behind the screen.
#include "app/core/start_up_state.h"
#include "app/loading/loading_form.h"
#include "app/loading/loading_screen.h"
#include "app/resources/resource_manager.h"
#include "game/drawing/game_sprites.h"
#include "game/drawing/skin_document.h"
#include "game/geometry/board_geometry.h"
#include "game/world/game_world.h"
#include "game/world/simulation_reset.h"
#include "plexa/plexa_fixture.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// The size matches the only set written to resources.dat, so Load at 240x320 finds the test forms.
// kStart is the tick count the clock is set to before each run; Poll divides ticks by 1000, so
// ticks count milliseconds.
constexpr int kWidth = 240;
constexpr int kHeight = 320;
constexpr std::uint32_t kStart = 1000;

// Builds one form item in the resource format: the corners x0,y0 and x1,y1 become the attributes
// x1,y1 and x2,y2, and a caption id becomes the element text. For example, Item(15, 200, 300, 240,
// 320) gives a self-closing item with x1="200" y1="300" x2="240" y2="320".
std::string Item(int id, int x0, int y0, int x1, int y1, const std::string& caption = "")
{
    std::string item = "<item id=\"" + std::to_string(id) + "\" tabIndex=\"0\" orderIndex=\"0\" x1=\"" +
                       std::to_string(x0) + "\" y1=\"" + std::to_string(y0) + "\" x2=\"" + std::to_string(x1) +
                       "\" y2=\"" + std::to_string(y1) + "\"";
    return caption.empty() ? item + "/>" : item + ">" + caption + "</item>";
}

std::string Form(int id, const std::string& items) { return "<form id=\"" + std::to_string(id) + "\">" + items + "</form>"; }

// Groups 24 and 27 and the wave preview item; hint page n is titled "title n" over "body n+1".
void WriteTestContent(const test_support::TempFolder& folder)
{
    // Form 24 has captions 9001/9002, the plain form's "Please wait" over "Loading". Form 27 has
    // captions 9003/9004, and its item 4 is 200 pixels wide, which HintTextIsWrappedToTheBoxWidth
    // expects less 2.
    const std::string forms = Form(2, Item(15, 200, 300, 240, 320)) +
                              Form(24, Item(1, 20, 100, 220, 220, "9001") + Item(2, 30, 110, 210, 190, "9002")) +
                              Form(27, Item(1, 12, 60, 228, 260, "9003") + Item(4, 20, 68, 220, 236, "9004"));
    folder.WriteResource("resources.dat",
                         "<ui><Forms><set width=\"240\" height=\"320\">" + forms +
                             "</set></Forms><Languages><language value=\"en\" file_name=\"english.xml\"/></Languages></ui>");
    std::string texts;
    // n runs 1100, 1102, …, 1112, which makes seven pages and uses string ids 1100 to 1113.
    for (int n = 1100; n <= 1112; n += 2) {
        texts += "<s id=\"" + std::to_string(n) + "\">title " + std::to_string(n) + "</s>";
        texts += "<s id=\"" + std::to_string(n + 1) + "\">body " + std::to_string(n + 1) + "</s>";
    }
    // The captions go under widget_strings and are keyed by the ids written as item text above.
    const std::string captions = "<s id=\"9001\">Please wait</s><s id=\"9002\">Loading</s>"
                                 "<s id=\"9003\">Hints</s><s id=\"9004\">Preparing</s>";
    folder.WriteResource("english.xml", "<language><Fonts><font id=\"base\" file_name=\"base.ttf\"/></Fonts><Strings>" +
                                            texts + "</Strings><widget_strings>" + captions +
                                            "</widget_strings></language>");
}

// What the screen showed when the loader's exit code was read.
struct Poll {
    std::u16string title;
    std::u16string body;
    int step = 0; // the progress step shown (set before the previous wait)
    // Whole seconds of the test clock at the read; successive reads should differ by one.
    std::uint32_t second = 0;
};

class LoadingScreenTest : public plexa_test::PlexaTest {
protected:
    void SetUp() override
    {
        PlexaTest::SetUp();
        // The clock and the runtime's last frame tick both start at kStart, so the first frame is
        // timed from the same tick the polls count from.
        m_host.Time().SetIdleStepsPass(true);
        m_host.Time().Set(kStart);
        plexa::get_runtime().last_frame_tick = kStart;
        WriteTestContent(m_folder);
        ResourceManager::Create();
        // A failed load ends the test here, before any screen is shown.
        ASSERT_EQ(ResourceManager::Instance().Load(u"en", kWidth, kHeight), LoadResult::Loaded);
        // Cleared here and again in TearDown, because
        // ALoaderFailureIsRethrownHereOnceTheFormIsGone sets it.
        FirstStartFlag = false;
    }
    void TearDown() override
    {
        FirstStartFlag = false;
        ResourceManager::Destroy();
        PlexaTest::TearDown();
    }

    // A loader that reports success from the (doneAfter + 1)-th read of its exit code on.
    std::function<int()> ScriptedLoader(int doneAfter)
    {
        // Each read records what the shown form displays, runs m_onPoll, and then answers. With
        // doneAfter 4, reads 1 to 4 return kStillActive and every read from the 5th on returns
        // kSuccessCode. The screen may keep reading after success while it holds its page.
        return [this, doneAfter] {
            const LoadingForm* form = ShownLoadingForm();
            EXPECT_NE(form, nullptr);
            // With no form there is nothing to record, so success is returned to let the screen
            // end instead of polling forever.
            if (!form) return SkinLoaderThread::kSuccessCode;
            m_polls.push_back(Poll{form->title.ModelAs<LabelModel>().Text(), form->hintBox.TextModel().Text(),
                                   form->progressBar.Progress().Step(), m_host.Time().TickCount() / 1000});
            if (m_onPoll) m_onPoll(*form);
            return static_cast<int>(m_polls.size()) > doneAfter ? SkinLoaderThread::kSuccessCode
                                                                 : SkinLoaderThread::kStillActive;
        };
    }

    test_support::TempFolder m_folder;
    std::vector<Poll> m_polls;
    std::function<void(const LoadingForm&)> m_onPoll;
};

TEST_F(LoadingScreenTest, TheHintFormHoldsEachPageToItsSixthStep)
{
    struct Case {
        int doneAfter;
        std::size_t polls;
        std::u16string lastTitle;
        int lastStep;
    };
    // Read 9 is the last read on page 1100. With doneAfter 9, success first comes on read 10,
    // which is on page 1102, and that page is held for six more steps: 16 reads, ending at step 5.
    const Case cases[] = {
        {0, 7, u"title 1100", 5},  // loaded before the screen showed: still six whole seconds of hints
        {4, 7, u"title 1100", 5},  // loaded during steps 0 to 5: held to step 6
        {8, 9, u"title 1100", 7},  // loaded at step 8: ends there
        {9, 16, u"title 1102", 5}, // loaded just after step 8's read: six more steps on the next page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doneAfter);
        m_polls.clear();
        // The clock is reset so each case's seconds are counted from the same start.
        m_host.Time().Set(kStart);
        ShowLoadingScreen(true, ScriptedLoader(c.doneAfter));
        ASSERT_EQ(m_polls.size(), c.polls);
        EXPECT_EQ(m_polls.back().title, c.lastTitle);
        EXPECT_EQ(m_polls.back().step, c.lastStep);
        EXPECT_EQ(m_polls.back().second - m_polls.front().second, c.polls - 1) << "one read per second";
        EXPECT_EQ(ShownLoadingForm(), nullptr);
        EXPECT_EQ(plexa::virtual_window_controller::top(), &level()) << "the loading level is gone";
    }
}

TEST_F(LoadingScreenTest, HintPagesFollowInOrderWithNineStepsEachAndTheLastPageStays)
{
    // 79 reads: nine on each of the first six pages (54), then 25 on the last page, more than
    // nine, to show that it stays.
    constexpr int kPolls = 9 * 8 + 7;
    ShowLoadingScreen(true, ScriptedLoader(kPolls - 1));
    ASSERT_EQ(m_polls.size(), std::size_t(kPolls));
    std::vector<std::u16string> titles;
    std::vector<int> stepsPerPage;
    for (const Poll& p : m_polls) {
        if (titles.empty() || titles.back() != p.title) {
            titles.push_back(p.title);
            stepsPerPage.push_back(0);
        }
        ++stepsPerPage.back();
        // Skips the 6 characters of "title " to get the page number; its body must carry that
        // number plus one.
        const int page = std::stoi(std::string(p.title.begin() + 6, p.title.end()));
        const std::string body = "body " + std::to_string(page + 1);
        EXPECT_EQ(p.body, std::u16string(body.begin(), body.end()));
    }
    EXPECT_EQ(titles, (std::vector<std::u16string>{u"title 1100", u"title 1102", u"title 1104", u"title 1106",
                                                   u"title 1108", u"title 1110", u"title 1112"}));
    EXPECT_EQ(stepsPerPage, (std::vector<int>{9, 9, 9, 9, 9, 9, 9 * 2 + 7}));
    int minStep = 99;
    int maxStep = -1;
    // Starts at the second read; the first read's step was not set before any wait.
    for (std::size_t i = 1; i < m_polls.size(); ++i) {
        minStep = std::min(minStep, m_polls[i].step);
        maxStep = std::max(maxStep, m_polls[i].step);
    }
    EXPECT_EQ(minStep, 0) << "one square";
    EXPECT_EQ(maxStep, 8) << "nine squares";
}

TEST_F(LoadingScreenTest, ThePlainFormHoldsToStepThreeAndItsSquaresRestartAfterNine)
{
    struct Case {
        int doneAfter;
        std::size_t polls;
    };
    // Each case is (doneAfter, reads). Success at read 1 or 4 still gives four reads, because the
    // plain form is held to step three. Success at read 21 gives 22 reads, because one more read
    // follows the last one of the loader.
    for (const Case c : {Case{0, 4}, Case{3, 4}, Case{4, 5}, Case{20, 22}}) {
        SCOPED_TRACE(c.doneAfter);
        m_polls.clear();
        ShowLoadingScreen(false, ScriptedLoader(c.doneAfter));
        ASSERT_EQ(m_polls.size(), c.polls);
        for (std::size_t k = 1; k < m_polls.size(); ++k) {
            // The step shown at read k is (k - 1) mod 9, so the squares restart after the ninth.
            EXPECT_EQ(m_polls[k].step, int((k - 1) % 9)) << "read " << k;
        }
        EXPECT_EQ(m_polls.front().title, u"Please wait");
        EXPECT_EQ(m_polls.front().body, u"Loading");
    }
}

TEST_F(LoadingScreenTest, TheFormsPlaceTheirBarAndBackdropAndPaintTheSquares)
{
    std::vector<plexa::rect> bars;
    std::vector<bool> backdrops;
    m_onPoll = [&](const LoadingForm& form) {
        // Only the fourth read counts; by then step 2 has been shown for a second.
        if (m_polls.size() != 4) return;
        bars.push_back(plexa::window::rect(form.progressBar.Handle()));
        backdrops.push_back(plexa::window::is_visible(form.overlay.Handle()));
        // Step 2 was shown for a second: three squares, 8 pixels apart, along the bottom-left corner.
        for (int k = 0; k < 4; ++k) {
            // Squares start at x 2, 10 and 18; the square colour is expected there and not at x
            // 26.
            const std::uint32_t pixel = m_host.Screen().Pixel(2 + 8 * k, 2);
            if (k < 3) {
                EXPECT_EQ(pixel, 0xFFF0F0F0u) << "square " << k;
            } else {
                EXPECT_NE(pixel, 0xFFF0F0F0u) << "no fourth square";
            }
            // x 7 + 8k lies between squares and y 7 lies just above them, so both must differ from
            // the square colour.
            EXPECT_NE(m_host.Screen().Pixel(7 + 8 * k, 2), 0xFFF0F0F0u) << "a gap between squares";
            EXPECT_NE(m_host.Screen().Pixel(2 + 8 * k, 7), 0xFFF0F0F0u) << "a gap above the squares";
        }
    };
    // The plain form runs first and then the hint form, so bars and backdrops hold plain, then
    // hint. The polls are cleared between the runs so the hint run also reaches its fourth read.
    ShowLoadingScreen(false, ScriptedLoader(0));
    m_polls.clear();
    ShowLoadingScreen(true, ScriptedLoader(0));
    EXPECT_EQ(bars, (std::vector<plexa::rect>{{0, 0, kWidth, 20}, {0, 0, kWidth, kHeight}}));
    EXPECT_EQ(backdrops, (std::vector<bool>{true, false})) << "the hint form leaves the picture undimmed";
}

TEST_F(LoadingScreenTest, HintTextIsWrappedToTheBoxWidth)
{
    m_onPoll = [](const LoadingForm& form) {
        const TextList& list = form.hintBox.TextModel().List();
        // 198 is the 200-pixel box width less 2.
        EXPECT_EQ(list.WrapWidth(), 200 - 2);
        EXPECT_EQ(list.LineCount(), 1u);
    };
    ShowLoadingScreen(true, ScriptedLoader(0));
}

TEST_F(LoadingScreenTest, ClosingTheWindowEndsTheLoadingScreen)
{
    // The window is closed before the screen is shown. The loader would never succeed (doneAfter
    // 1000), yet the screen reads once and ends.
    m_host.Close();
    ShowLoadingScreen(true, ScriptedLoader(1000));
    EXPECT_EQ(m_polls.size(), 1u);
    EXPECT_TRUE(plexa::is_close_requested()) << "kept for the loops below";
}

TEST_F(LoadingScreenTest, ALoaderFailureIsRethrownHereOnceTheFormIsGone)
{
    // The failure must surface whichever value FirstStartFlag has.
    for (bool firstStart : {true, false}) {
        FirstStartFlag = firstStart;
        try {
            // The loader runs on the loader thread and throws there; RunLoadingScreen must throw
            // the same SkinError on this thread.
            RunLoadingScreen(SkinParams{8, 0}, [](GameSprites&) -> int { throw SkinError(); });
            ADD_FAILURE() << "no exception";
        } catch (const SkinError& e) {
            EXPECT_STREQ(e.what(), "wrong game skin data file!");
        }
        EXPECT_EQ(ShownLoadingForm(), nullptr);
        EXPECT_EQ(plexa::virtual_window_controller::top(), &level());
    }
}

// Every layout lookup throws, so building the loading form fails.
class NoItems : public ItemConfigSource {
public:
    const ItemConfig& GetItemConfig(int, int) const override { throw std::invalid_argument("no such ItemConfig"); }
};

TEST_F(LoadingScreenTest, AMissingLayoutItemLeavesOnlyAfterTheLoaderHasEnded)
{
    NoItems none;
    SetItemConfigSource(&none);
    std::atomic<bool> finished{false};
    EXPECT_THROW(RunLoadingScreen(SkinParams{8, 0},
                                  [&finished](GameSprites&) {
                                      // The loader is still sleeping when the form fails. finished
                                      // being true afterwards shows that RunLoadingScreen waited
                                      // for the thread before the exception left it.
                                      std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                      finished = true;
                                      return SkinLoaderThread::kSuccessCode;
                                  }),
                 std::invalid_argument);
    EXPECT_TRUE(finished) << "the loader thread was joined";
    EXPECT_EQ(plexa::virtual_window_controller::top(), &level());
    // The resource manager is restored as the item source for the tests that follow.
    SetItemConfigSource(&ResourceManager::Instance());
}

} // namespace

namespace {

// The one case of this program that goes through the world's first creation (once per process).
TEST_F(LoadingScreenTest, TheFirstWorldLoadsTheSkinBehindTheLoadingScreen)
{
    // The skin and digit files are copied from the runtime resources into the temp folder the
    // first world loads from.
    for (const char* name : {"game_skin.xml", "digits.dat"})
        m_folder.CopyResource(std::filesystem::path(KORVANE_RUNTIME_RESOURCES) / name, name);
    ResetBoardGeometry();
    const PixelRect board{1, 48, 239, 320};
    SetupDisplayGeometry(board);
    SetupGameGeometry(board);
    // The services point to locals, so they only live until this test returns.
    LoadingScreenService loading;
    BoardDigitFonts digits;
    GameServices services;
    services.loading = &loading;
    services.digitFonts = &digits;
    SetGameServices(services);

    // The first call creates the world and, per the test name, loads the skin behind the loading
    // screen.
    GameWorld& world = GameWorld::Instance();
    EXPECT_EQ(GameWorld::Current(), &world);
    const GameSprites& sprites = GameSprites::Instance();
    EXPECT_TRUE(sprites.Loaded());
    EXPECT_EQ(sprites.cellSize, DisplayGeometry().cellSize);
    EXPECT_TRUE(sprites.creatures.front()->Working()) << "restored for drawing";
    EXPECT_TRUE(sprites.Digits(DigitColour::Yellow));
    EXPECT_EQ(plexa::virtual_window_controller::top(), &level());

    // Clears the simulation and frees the sprites so that no state from the first world is left
    // behind.
    ClearSimulation();
    GameSprites::Instance().FreeAll();
}

} // namespace
