// The shipped tutorial on the board of every size set: it plays, as the game starts it, through all its
// hints and waves to the end of the game, and each of its hints fits the balloon it is shown in. With
// KORVANE_SHOTS naming a folder, every balloon is also written there as a PNG picture to look at.
#include "app/core/start_up_state.h"
#include "app/hints/hint_launcher.h"
#include "app/resources/required_content.h"
#include "app/resources/resource_manager.h"
#include "base/utf.h"
#include "game/commands/command_list.h"
#include "game/commands/replay_driver.h"
#include "game/geometry/board_geometry.h"
#include "game/world/game_world.h"
#include "game/world/simulation_reset.h"
#include "gui/display/back_buffer_view.h"
#include "gui/look/painters.h"
#include "gui/look/theme.h"
#include "gui/text/text_box.h"
#include "host/headless/headless_host.h"
#include "screens/game/game_flow.h"
#include "plexa/runtime.h"
#include "plexa/virtual_window.h"
#include "support/screenshot.h"
#include "support/shipped_content.h"
#include "support/shipped_screen.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using test_support::kRuntime;
using test_support::kSizeSets;
using test_support::SizeSet;

// Well past the tutorial's length (some 8,300 ticks): a tutorial that never ends stops here.
constexpr int kTutorialFrameLimit = 30000;

std::string TutorialText()
{
    return test_support::TempFolder::ReadFile(kRuntime / wide_to_utf8(kTutorialFile));
}

// The balloon's player: closes every hint at once and keeps them in order.
class HintReader final : public HintPresenter {
public:
    bool ShowHint(const HintCommand& hint) override
    {
        shown.push_back(hint);
        return true;
    }

    std::vector<HintCommand> shown;
};

// How the game ended, read as OnGameOver reads it, before the world resets itself.
class GameEnd final : public GameOverHandler {
public:
    void OnGameOver(const GameWorld& world) override
    {
        ++calls;
        lives = world.Lives();
        waves = world.Waves().waveIndex;
        waveCount = int(world.ActiveWaves().size());
        playback = world.Playback();
    }

    int calls = 0;
    int lives = 0;
    int waves = 0;
    int waveCount = 0;
    bool playback = false;
};

class ShippedTutorial : public testing::Test {
protected:
    void SetUp() override
    {
        test_support::CopyUiContent(m_folder, kRuntime);
        ResourceManager::Create();
    }

    void TearDown() override
    {
        SetWorldTickObserver(nullptr);
        ClearSimulation();
        ResetBoardGeometry();
        ResourceManager::Destroy();
    }

    // The set's board rectangle, from the tables loaded at exactly its size.
    PixelRect LoadBoardRect(SizeSet set)
    {
        std::filesystem::remove(m_folder.Settings() / "cached_resources.dat");
        EXPECT_EQ(ResourceManager::Instance().Load(u"en", set.width, set.height), LoadResult::Loaded);
        const ItemConfig& item = ResourceManager::Instance().GetItemConfig(kBoardItem.group, kBoardItem.index);
        return {item.x0, item.y0, item.x1, item.y1};
    }

    test_support::TempFolder m_folder;
};

// The hint commands of the tutorial, read as the game reads it.
std::vector<HintCommand> HintsOf(const std::string& text)
{
    std::istringstream stream(text);
    CommandLog::ReadText(stream, 0);
    std::vector<HintCommand> hints;
    for (const Command& command : CommandLog::List())
        if (command.index() == kCommandHint) hints.push_back(command.get<HintCommand>());
    CommandLog::ResetAll();
    return hints;
}

bool SameHints(const std::vector<HintCommand>& a, const std::vector<HintCommand>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const HintCommand& x, const HintCommand& y) {
        return x.group == y.group && x.textId == y.textId;
    });
}

TEST_F(ShippedTutorial, PlaysThroughItsHintsAndWavesToAWonGameOnEveryBoard)
{
    const std::string text = TutorialText();
    const std::vector<HintCommand> hints = HintsOf(text);
    ASSERT_FALSE(hints.empty());
    for (SizeSet set : kSizeSets) {
        SCOPED_TRACE(test_support::SizeSetName(set));
        const PixelRect board = LoadBoardRect(set);
        HintReader reader;
        GameEnd end;
        GameServices services;
        services.hints = &reader;
        services.gameOver = &end;
        GameWorld& world = ResetSimulation({board, services, SkinMetrics{}, 0});
        // As StartGame's tutorial path starts it.
        std::istringstream stream(text);
        CommandLog::ReadText(stream, world.Layout().Border());
        ReplayQueue::List().CopyFrom(CommandLog::List());
        CommandLog::List().Clear();
        world.SetGameMode(kTutorialKind);
        world.SetGameInProgress();
        world.SetPlayback(true);
        world.SetFast(false);
        world.SetPaused(false);

        for (int frame = 0; frame < kTutorialFrameLimit && end.calls == 0; ++frame) RunGameFrame();

        ASSERT_EQ(end.calls, 1) << "the tutorial did not end";
        EXPECT_TRUE(end.playback);
        EXPECT_EQ(end.waves, end.waveCount) << "every wave was called";
        EXPECT_GT(end.lives, 0) << "the tutorial's game was lost";
        EXPECT_TRUE(SameHints(reader.shown, hints)) << "not every hint was shown, in order";
        EXPECT_TRUE(ReplayQueue::List().Empty());
    }
}

// Each hint shown through the launcher as ShowHint fills it, in every language: its wrapped text fits the
// balloon's frame and its title the panel's strip.
TEST_F(ShippedTutorial, EveryHintFitsItsBalloon)
{
    const std::vector<HintCommand> hints = HintsOf(TutorialText());
    for (const test_support::ShippedLanguage& language : test_support::ShippedLanguages(kRuntime)) {
        for (SizeSet set : kSizeSets) {
            SCOPED_TRACE(language.code + " " + test_support::SizeSetName(set));
            test_support::ShippedScreen screen(m_folder, set.width, set.height, language.code);
            ASSERT_TRUE(screen.Loaded());
            ResourceManager& resources = ResourceManager::Instance();
            for (const HintCommand& hint : hints) {
                SCOPED_TRACE("hint " + std::to_string(hint.group));
                HintLauncher launcher(ReadHintContent(hint));
                static_cast<ModalScope&>(launcher).Show();

                HintTextFrame& frame = launcher.Balloon()->TextFrame();
                plexa::device d = plexa::create_screen_device();
                const int rows = plexa::window::size(frame.Handle()).height / TextRowHeight(d, launcher.text);
                plexa::handle_release(d);
                EXPECT_LE(frame.TextModel().List().LineCount(), static_cast<std::size_t>(rows));
                const ItemConfig& panel = resources.GetItemConfig(hint.group, kHintOwnPanelItem);
                // The title panel draws its title in the small font, 2 pixels in from either side.
                EXPECT_LE(FontSet::Instance().SmallFont()->TextWidth(launcher.title) + 4, panel.x1 - panel.x0)
                    << wide_to_utf8(launcher.title);

                if (std::getenv("KORVANE_SHOTS")) {
                    // The text frame draws inside the opening the screen's frame painter leaves.
                    SetFrameClipRect({0, 0, set.width, set.height});
                    screen.Host().Time().Advance(plexa::frame_period() + 1);
                    plexa::step();
                    test_support::WriteScreenShot("hint-" + std::to_string(hint.group) + "-" + language.code);
                }
            }
        }
    }
}

// Each hint's balloon, built as ShowHint builds it, shows the text its hint names and the title of its
// group, in every language: none empty, none left in another language's words.
TEST_F(ShippedTutorial, EachBalloonShowsTheTextItsHintNamesInEveryLanguage)
{
    const std::vector<HintCommand> hints = HintsOf(TutorialText());
    const std::vector<test_support::ShippedLanguage> languages = test_support::ShippedLanguages(kRuntime);
    ASSERT_GE(languages.size(), 2u);
    const SizeSet set = kSizeSets[0];
    // Per language, per hint: the balloon's text and title.
    std::vector<std::vector<std::pair<std::u16string, std::u16string>>> shown;
    for (const test_support::ShippedLanguage& language : languages) {
        SCOPED_TRACE(language.code);
        test_support::ShippedScreen screen(m_folder, set.width, set.height, language.code);
        ASSERT_TRUE(screen.Loaded());
        ResourceManager& resources = ResourceManager::Instance();
        shown.emplace_back();
        for (const HintCommand& hint : hints) {
            SCOPED_TRACE("hint " + std::to_string(hint.group) + ", text " + std::to_string(hint.textId));
            HintLauncher launcher(ReadHintContent(hint));
            static_cast<ModalScope&>(launcher).Show();
            HintBalloon& balloon = *launcher.Balloon();
            const std::u16string& text = balloon.TextFrame().TextModel().Text();
            const std::u16string& title = balloon.Panel().ModelAs<LabelModel>().Text();
            EXPECT_EQ(text, resources.GetText(hint.textId));
            EXPECT_EQ(title, resources.GetItemText(hint.group, kHintOwnPanelItem));
            EXPECT_FALSE(text.empty());
            EXPECT_FALSE(title.empty());
            EXPECT_GT(balloon.TextFrame().TextModel().List().LineCount(), 0u) << "the text is wrapped into lines";
            shown.back().emplace_back(text, title);
        }
    }
    ASSERT_EQ(shown.size(), languages.size());
    for (std::size_t h = 0; h < hints.size(); ++h) {
        for (std::size_t a = 0; a < shown.size(); ++a) {
            for (std::size_t b = a + 1; b < shown.size(); ++b) {
                EXPECT_NE(shown[a][h].first, shown[b][h].first)
                    << "hint " << hints[h].group << ": the same text in " << languages[a].code << " and " << languages[b].code;
                EXPECT_NE(shown[a][h].second, shown[b][h].second)
                    << "hint " << hints[h].group << ": the same title in " << languages[a].code << " and " << languages[b].code;
            }
        }
        for (std::size_t other = 0; other < h; ++other)
            EXPECT_NE(shown[0][h].first, shown[0][other].first) << "hints " << hints[other].group << " and " << hints[h].group;
    }
}

} // namespace
