// The main menu on the shipped UI description and fonts: the player's name, the start button's text,
// the command each button posts, quit, and how the screen looks at every size set.
#include "app/core/scene_change.h"
#include "app/core/start_up_state.h"
#include "app/profile/user_list.h"
#include "app/resources/required_content.h"
#include "app/resources/resource_manager.h"
#include "base/utf.h"
#include "game/world/game_world.h"
#include "game/world/simulation_reset.h"
#include "graphics/font.h"
#include "graphics/png_file.h"
#include "gui/gui_fixture.h"
#include "gui/look/theme.h"
#include "gui/scene/scene_commands.h"
#include "plexa/runtime.h"
#include "screens/menus/main_menu_screen.h"
#include "screens/screens.h"
#include "support/frame_opening.h"
#include "support/player_list.h"
#include "support/screen_layout.h"
#include "support/screenshot.h"
#include "support/shipped_content.h"
#include "support/small_board.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>

namespace {

using test_support::kRuntime;
using test_support::SizeSet;

class MainMenuTest : public gui_test::GuiTest {
protected:
    virtual SizeSet Size() const { return {240, 320}; }
    virtual std::string Language() const { return "en"; }

    void SetUp() override
    {
        const SizeSet size = Size();
        m_host.ResizeMainWindow(size.width, size.height);
        GuiTest::SetUp();
        test_support::CopyUiContent(m_folder, kRuntime);
        ResourceManager::Create();
        ASSERT_EQ(ResourceManager::Instance().Load(utf8_to_wide(Language()), size.width, size.height), LoadResult::Loaded);
        FontSet::Instance().Load(ResourceManager::Instance().FontFiles(),
                                 ReadFontSetLayout(ResourceManager::Instance(), 0));
        PremultiplyThemeColours();
        Application::Install(std::make_unique<Application>());
        Application::Instance()->CreateMainWindow(size.width, size.height);
        CreateBackBuffer(size.width, size.height);
        BindScreens();
        WritePlayers(u"Ada Lovelace");
    }
    void TearDown() override
    {
        DestroyApplication();
        UnbindScreens();
        ClearSimulation();
        DestroyBackBuffer();
        FontSet::Instance().Unload();
        ResourceManager::Destroy();
        GuiTest::TearDown();
    }

    // "users.txt" with one player, active or with an active id that names nobody.
    void WritePlayers(const std::u16string& name)
    {
        m_folder.ClearSettings();
        m_folder.WriteSetting("users.txt", test_support::OnePlayerList(name));
    }

    MainMenuScreen& Menu() { return *static_cast<MainMenuScreen*>(Application::Instance()->m_currentScreen.get()); }
    std::u16string ButtonText(const std::shared_ptr<TextButton>& b) { return b->ModelAs<ButtonModel>().Text(); }
    // Presses and lifts the pen at the integer centre of the widget's window rect, e.g. a rect
    // from x 20 to 220 and y 100 to 140 is tapped at (120, 120).
    void Tap(const WidgetBase& widget)
    {
        const plexa::rect r = plexa::window::rect(widget.Handle());
        const int x = (r.x0 + r.x1) / 2;
        const int y = (r.y0 + r.y1) / 2;
        PenDown(x, y);
        PenUp(x, y);
    }
    // The command that tapping the widget posted, taken out of the pending slot before its wake-up
    // runs it.
    std::unique_ptr<SceneCommand> TapForCommand(const WidgetBase& widget)
    {
        Tap(widget);
        // Once the command is moved out, the slot is empty and the following step changes no
        // screen, so Menu() still names the main menu for the next tap, as
        // EachButtonPostsItsCommand relies on.
        std::unique_ptr<SceneCommand> command = std::move(PendingSceneCommand());
        plexa::step();
        return command;
    }
    // A world as a game leaves it, in the mode given.
    static GameWorld& MakeWorld(int mode)
    {
        // The board, skin metrics and final argument are set before the mode, so the world's mode
        // is the one given here.
        GameWorld& world = ResetSimulation({test_support::kSmallPortraitBoard, {}, SkinMetrics{}, 1});
        world.SetGameMode(mode);
        return world;
    }
    void OpenFrame()
    {
        // Paints kFramesToOpen frames so the frame is fully open before layout is measured or a
        // screenshot is taken.
        for (int i = 0; i < test_support::kFramesToOpen; ++i) PaintFrame();
    }

    test_support::TempFolder m_folder;
};

TEST_F(MainMenuTest, ShowsTheActivePlayerAndFocusesTheStartButton)
{
    // Every ShowMainMenuScreen call builds the screen anew from the current player list and world,
    // which the later tests rely on when they call it again.
    ShowMainMenuScreen();
    EXPECT_EQ(Menu().caption->ModelAs<LabelModel>().Text(), u"Ada Lovelace");
    EXPECT_EQ(ButtonText(Menu().newGame), u"New game") << "other buttons keep their item text";
    // Focus is read straight from the window handle's m_focused flag rather than through the
    // widget.
    EXPECT_TRUE(Menu().start->Handle().get()->m_focused);
}

// The list was deleted while the game ran.
TEST_F(MainMenuTest, WithoutAPlayerTheErrorPropagatesAndKeepsTheCurrentScreen)
{
    // Removing all settings deletes "users.txt", so there is no active player; the show must throw
    // the C string kNoActiveUserError, which is caught by pointer type and compared by content.
    m_folder.ClearSettings();
    try {
        ShowMainMenuScreen();
        FAIL() << "no exception";
    } catch (const char* message) {
        EXPECT_STREQ(message, kNoActiveUserError);
    }
    // SetUp shows no screen, so this checks that the failed show never made a half-built menu
    // current.
    EXPECT_FALSE(Application::Instance()->m_currentScreen);
}

TEST_F(MainMenuTest, TheStartButtonFollowsTheGameInProgress)
{
    ShowMainMenuScreen();
    EXPECT_EQ(ButtonText(Menu().start), ResourceManager::Instance().GetText(kQuickGameTextId));
    EXPECT_EQ(GameWorld::Current(), nullptr) << "the menu creates no world";

    // A world in mode 0 with no game in progress must still show the quick-game text, so the world
    // merely existing is not enough to switch the text.
    MakeWorld(0);
    ShowMainMenuScreen();
    EXPECT_EQ(ButtonText(Menu().start), ResourceManager::Instance().GetText(kQuickGameTextId))
        << "a world without a game in progress";

    GameWorld::Current()->SetGameInProgress();
    ShowMainMenuScreen();
    EXPECT_EQ(ButtonText(Menu().start), ResourceManager::Instance().GetText(kContinueGameTextId));
    // If both ids resolved to the same text, the switch checked above would pass unnoticed.
    EXPECT_NE(ResourceManager::Instance().GetText(kContinueGameTextId),
              ResourceManager::Instance().GetText(kQuickGameTextId));
}

// True when the command's dynamic type is Command or derives from it; a null command gives false.
template <class Command>
bool IsA(const SceneCommand* command)
{
    return dynamic_cast<const Command*>(command) != nullptr;
}

TEST_F(MainMenuTest, EachButtonPostsItsCommand)
{
    // One row per button: a pointer to the MainMenuView member to tap, the type check its command
    // must pass, and a name for the failure trace.
    struct Case {
        std::shared_ptr<TextButton> MainMenuView::*button;
        bool (*isExpected)(const SceneCommand*);
        const char* name;
    };
    const Case cases[] = {
        {&MainMenuView::players, IsA<ShowPlayersCommand>, "players"},
        {&MainMenuView::start, IsA<StartGameCommand>, "start"},
        {&MainMenuView::newGame, IsA<ShowNewGameMenuCommand>, "new game"},
        {&MainMenuView::highScores, IsA<ShowHighScoresCommand>, "high scores"},
        {&MainMenuView::options, IsA<ShowOptionsCommand>, "options"},
        {&MainMenuView::help, IsA<ShowHelpMenuCommand>, "help"},
        {&MainMenuView::about, IsA<ShowAboutCommand>, "about"},
    };
    ShowMainMenuScreen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Menu().*c.button picks the button on the current screen; the taken command lives only
        // until the end of this expression.
        EXPECT_TRUE(c.isExpected(TapForCommand(*(Menu().*c.button)).get()));
    }
    // Since every command was taken unrun, none of them, the start command included, created a
    // world.
    EXPECT_EQ(GameWorld::Current(), nullptr);
}

TEST_F(MainMenuTest, CommandPayloadsStartOrContinueAndOpenTheWorldsKind)
{
    ShowMainMenuScreen();
    const auto start = TapForCommand(*Menu().start);
    const StartGameParams& params = static_cast<StartGameCommand&>(*start).GetPayload();
    // With no world the start payload asks for kind 0 and still reports that it resumes a game.
    EXPECT_EQ(params.kind, 0);
    EXPECT_TRUE(params.ResumesGame());

    const auto none = TapForCommand(*Menu().highScores);
    EXPECT_EQ(static_cast<ShowHighScoresCommand&>(*none).GetPayload().entry, HighScoreListRequest::kNoEntry);
    EXPECT_EQ(static_cast<ShowHighScoresCommand&>(*none).GetPayload().kind, 0) << "no world";

    // The tutorial is ranked as kind 0.
    for (auto [mode, kind] : {std::pair{2, 2}, std::pair{5, 0}}) {
        MakeWorld(mode);
        const auto command = TapForCommand(*Menu().highScores);
        EXPECT_EQ(static_cast<ShowHighScoresCommand&>(*command).GetPayload().kind, kind) << mode;
    }
}

TEST_F(MainMenuTest, ACommandPostedFromTheMenuReopensItAndAnUnbuiltScreenFailsLoudly)
{
    ShowMainMenuScreen();
    // The address of the first screen is kept so the test can check that the posted command put a
    // new screen in its place.
    void* first = Application::Instance()->m_currentScreen.get();
    PostShowMainMenu(ShowMainMenuCommand());
    plexa::step();
    EXPECT_NE(Application::Instance()->m_currentScreen.get(), first);

    // With the options screen unbound, RunPendingSceneCommand runs the posted command at once
    // instead of waiting for a step, and that must throw std::logic_error.
    UnbindScreen<ShowOptionsCommand>();
    Tap(*Menu().options);
    EXPECT_THROW(RunPendingSceneCommand(), std::logic_error);
}

TEST_F(MainMenuTest, QuitEndsTheMainLoop)
{
    // Bounded, so that a quit that never comes fails instead of hanging.
    constexpr int kMaxSteps = 8;
    ShowMainMenuScreen();
    // Quit is tapped through m_host rather than Tap, so the touch reaches the program through the
    // host and the main loop, where quitting is observed.
    const plexa::rect r = plexa::window::rect(Menu().quit->Handle());
    const int x = (r.x0 + r.x1) / 2;
    // The host's touch y is mirrored against the window rect, so y is the surface height minus the
    // rect's centre, e.g. a centre of 300 on a 320-high surface becomes 20.
    const int y = plexa::screen_surface()->height() - (r.y0 + r.y1) / 2;
    m_host.TouchDown(x, y);
    m_host.TouchUp(x, y);
    bool quit = false;
    // plexa::step returns 1 once the main loop has ended; the loop stops at that step.
    for (int i = 0; i < kMaxSteps && !quit; ++i) quit = plexa::step() == 1;
    EXPECT_TRUE(quit);
    // Quitting posts no scene command.
    EXPECT_FALSE(PendingSceneCommand());
}

// Each parameter is a size set and a language; the two overrides feed them into SetUp, so
// resources and windows are built for each combination.
class MainMenuLayoutTest : public MainMenuTest, public testing::WithParamInterface<std::tuple<SizeSet, std::string>> {
protected:
    SizeSet Size() const override { return std::get<0>(GetParam()); }
    std::string Language() const override { return std::get<1>(GetParam()); }
};

// Every widget lies inside the frame and apart from the others, and its text fits: what a player
// would call unfinished. KORVANE_SHOTS names a folder to write the opened menu to as PNG.
TEST_P(MainMenuLayoutTest, LaysOutInsideTheFrameWithoutOverlapAtEverySizeSet)
{
    ShowMainMenuScreen();
    OpenFrame();
    MainMenuScreen& menu = Menu();
    test_support::ExpectInsideFrameAndApart(menu.frame, {menu.caption.get(), menu.players.get(), menu.start.get(),
                                                         menu.newGame.get(), menu.highScores.get(), menu.options.get(),
                                                         menu.help.get(), menu.about.get(), menu.quit.get()});
    Font* font = FontSet::Instance().UiFont();
    ASSERT_NE(font, nullptr);
    for (const auto& b : {menu.players, menu.start, menu.newGame, menu.highScores, menu.options, menu.help,
                          menu.about, menu.quit}) {
        const plexa::rect r = plexa::window::rect(b->Handle());
        // Strictly less: a caption exactly as wide as its button fails.
        EXPECT_LT(font->TextWidth(ButtonText(b)), r.x1 - r.x0) << "text fits";
    }
    // The start button's other text, while a game is in progress.
    const plexa::rect start = plexa::window::rect(menu.start->Handle());
    // With no world the start button shows the quick-game text, so the continue text is measured
    // separately against the same button width.
    EXPECT_LT(font->TextWidth(ResourceManager::Instance().GetText(kContinueGameTextId)), start.x1 - start.x0);

    test_support::WriteScreenShot("main_menu-" + Language());
}

// Runs the layout test for every size set paired with every shipped language; each test's name
// joins the size set's name and the language code with an underscore.
INSTANTIATE_TEST_SUITE_P(SizeSetsAndLanguages, MainMenuLayoutTest,
                         testing::Combine(testing::ValuesIn(test_support::kSizeSets),
                                          testing::ValuesIn(test_support::ShippedLanguageCodes(kRuntime))),
                         [](const testing::TestParamInfo<std::tuple<SizeSet, std::string>>& info) {
                             return test_support::SizeSetName(std::get<0>(info.param)) + "_" + std::get<1>(info.param);
                         });

} // namespace
