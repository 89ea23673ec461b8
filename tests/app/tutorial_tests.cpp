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
#include "gui/back_buffer_view.h"
#include "gui/painters.h"
#include "gui/text_box.h"
#include "gui/theme.h"
#include "host/headless/headless_host.h"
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

const std::filesystem::path kRuntime = KORVANE_RUNTIME_RESOURCES;

struct SizeSet {
    int width;
    int height;
};

const SizeSet kSizeSets[] = {{240, 320}, {480, 640}, {320, 240}, {640, 480}};

// The tutorial's game mode as StartGame sets it: one route, the tutorial's wave list.
constexpr int kTutorialMode = 5;
// Well past the tutorial's length (some 8,300 ticks): a tutorial that never ends stops here.
constexpr int kFrameLimit = 30000;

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
        SCOPED_TRACE(std::to_string(set.width) + "x" + std::to_string(set.height));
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
        world.SetGameMode(kTutorialMode);
        world.SetGameInProgress();
        world.SetPlayback(true);
        world.SetFast(false);
        world.SetPaused(false);

        for (int frame = 0; frame < kFrameLimit && end.calls == 0; ++frame) RunGameFrame();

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
            SCOPED_TRACE(language.code + " " + std::to_string(set.width) + "x" + std::to_string(set.height));
            test_support::ShippedScreen screen(m_folder, set.width, set.height, language.code);
            ASSERT_TRUE(screen.Loaded());
            ResourceManager& resources = ResourceManager::Instance();
            for (const HintCommand& hint : hints) {
                SCOPED_TRACE("hint " + std::to_string(hint.group));
                const ItemConfig& panel = resources.GetItemConfig(hint.group, kHintOwnPanelItem);
                const ItemConfig& arrow = resources.GetItemConfig(hint.group, kHintOwnArrowItem);
                HintLauncher launcher;
                launcher.text = resources.GetText(hint.textId);
                launcher.title = panel.text;
                launcher.panelRect = {panel.x0, panel.y0, panel.x1, panel.y1};
                launcher.arrowRect = {arrow.x0, arrow.y0, arrow.x1, arrow.y1};
                launcher.direction = ArrowDirectionOf(arrow.text);
                static_cast<ModalScope&>(launcher).Show();

                HintTextFrame& frame = launcher.Balloon()->TextFrame();
                plexa::device d = plexa::create_screen_device();
                const int rows = plexa::window::size(frame.Handle()).height / TextRowHeight(d, launcher.text);
                plexa::handle_release(d);
                EXPECT_LE(frame.TextModel().List().LineCount(), static_cast<std::size_t>(rows));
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

} // namespace
