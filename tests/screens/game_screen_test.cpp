// The game screen's layout, lifetime, notifications and input on a layout of the test's own.
#include "game_screen_fixture.h"

#include "app/core/main_window.h"
#include "game/sprites/tower_sprites.h"
#include "game/world/world_hash.h"
#include "gui/scene/scene_commands.h"
#include "host/window_messages.h"
#include "plexa/runtime.h"
#include "screens/game/game_flow.h"
#include "sim_replay.h"
#include "support/creature_at.h"

#include <algorithm>
#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace {

using namespace game_screen_test;

// Gives the window object behind a widget's handle, so the tests can read its focus group, tab
// index, focusability and dirty flag directly.
const plexa::impl::details::winobj_virtual_window_helper& Raw(const WidgetBase& w) { return *w.Handle().get(); }

// Seven kind cells divide the bar's long side evenly, and the rest of the integer division is left
// empty. For example, 180 / 7 gives 25-pixel cells with 5 pixels left over. A taller-than-wide or
// square bar is filled as a column: 145 / 7 is 20 with 5 over, and 60 / 7 is 8 with 4 over.
TEST_F(GameScreenTest, KindCellsFillTheBarInARowOrAColumnAndLeaveTheRemainderEmpty)
{
    struct Case {
        const char* name;
        plexa::rect bar;
        // Each cell spans the bar's whole short side, so only the position along the bar changes
        // from one kind to the next, by dx or dy.
        plexa::rect first; // the first cell; the others follow along the bar
        int dx;
        int dy;
    };
    const Case cases[] = {
        {"row, 180 wide: 25-pixel cells, 5 left over", {60, 0, 240, 26}, {60, 0, 85, 26}, 25, 0},
        {"column, 145 high: 20-pixel cells, 5 left over", {200, 26, 240, 171}, {200, 26, 240, 46}, 0, 20},
        {"square: a column", {180, 0, 240, 60}, {180, 0, 240, 8}, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This entry is added after the tower bar entry from AddLayout, and the expected cells
        // follow this one's bar. Its two numbers after the index are both 2, matching the focus
        // group 2 and the first tab index 2 checked below.
        m_items.Add({game_screen_item::kGroup, game_screen_item::kTowerBar, 2, 2, u"", c.bar.x0, c.bar.y0, c.bar.x1,
                     c.bar.y1});
        GameScreen& screen = Build();
        for (int i = 0; i < kTowerKindCount; ++i) {
            const TowerKindButton& button = *screen.kindButtons[size_t(i)];
            const plexa::rect expected{c.first.x0 + i * c.dx, c.first.y0 + i * c.dy, c.first.x1 + i * c.dx,
                                       c.first.y1 + i * c.dy};
            EXPECT_EQ(plexa::window::rect(button.Handle()), expected) << "kind " << i;
            // Kind i is valued 8 + i, and KindButtonRect is looked up by that same value, not by
            // i.
            EXPECT_EQ(button.ModelAs<TowerKindModel>().Value(), 8 + i);
            EXPECT_EQ(Raw(button).m_focus_group, 2);
            EXPECT_EQ(Raw(button).m_tab_index, 2 + i);
            EXPECT_EQ(screen.KindButtonRect(8 + i), expected);
        }
        const plexa::rect last = plexa::window::rect(screen.kindButtons.back()->Handle());
        // For the row case the last cell is 210..235, which ends before 240. On a bar whose length
        // divides exactly, this strict check would fail.
        EXPECT_LT(c.dx ? last.x1 : last.y1, c.dx ? c.bar.x1 : c.bar.y1) << "the remainder stays empty";
    }
}

TEST_F(GameScreenTest, TheLayoutPlacesTheBoardButtonsAndPanelsAndHoldsTheGameFramePeriod)
{
    // The world is paused before the screen exists, so the later Paused() check shows that
    // building the screen resumes it.
    StartLive(7, 0);
    m_world->SetPaused(true);
    GameScreen& screen = Build();

    ASSERT_TRUE(screen.playBoard);
    EXPECT_FALSE(screen.playbackBoard);
    EXPECT_EQ(plexa::window::rect(screen.playBoard->Handle()), (plexa::rect{0, 26, 221, 288}))
        << "the field picture of 22 x 26 cells of the display geometry (not the item's size) with its "
           "pixel more on the right and top, and the row above it where a press on its top row is read";
    EXPECT_EQ(plexa::window::z_order(screen.playBoard->Handle()), 10);
    EXPECT_EQ(Raw(*screen.playBoard).m_focus_group, 3);
    EXPECT_TRUE(Focused(*screen.menuButton));

    EXPECT_FALSE(Visible(*screen.upgradeButton));
    EXPECT_FALSE(Visible(*screen.sellButton));
    // The item entries give these two buttons 10 x 10, but the screen sizes them two cells wide
    // and one cell high.
    EXPECT_EQ(plexa::window::size(screen.upgradeButton->Handle()), (plexa::size{2 * kCell, kCell}));
    EXPECT_EQ(plexa::window::size(screen.sellButton->Handle()), (plexa::size{2 * kCell, kCell}));
    EXPECT_FALSE(Visible(*screen.towerPanel));
    EXPECT_FALSE(Visible(*screen.creaturePanel));
    EXPECT_TRUE(Visible(*screen.modePanel));
    EXPECT_FALSE(Visible(screen.banner));
    EXPECT_EQ(screen.caption->ModelAs<CaptionModel>().Mode(), CaptionModel::kEmpty);
    // The item gives this button the text "Next", yet its model text is expected empty.
    EXPECT_EQ(screen.nextWaveButton->ModelAs<ButtonModel>().Text(), u"");

    // Glyph ids of the render cache.
    EXPECT_EQ(screen.menuButton->ModelAs<MenuButtonModel>().NormalGlyph(), 100);
    EXPECT_EQ(screen.menuButton->ModelAs<MenuButtonModel>().PressedGlyph(), 101);
    const int glyphs[] = {150, 170, 180, 190, 200, 210, 220};
    for (int i = 0; i < kTowerKindCount; ++i) {
        EXPECT_EQ(screen.kindButtons[size_t(i)]->ModelAs<TowerKindModel>().NormalGlyph(), glyphs[i]);
        // The normal and selected glyph ids of each kind button are expected to be the same id.
        EXPECT_EQ(screen.kindButtons[size_t(i)]->ModelAs<TowerKindModel>().SelectedGlyph(), glyphs[i]);
    }

    // Back to front: root, backdrop, board and mode panel, tower bar, buttons, caption and panels, banner.
    EXPECT_EQ(plexa::window::z_order(screen.Root().Handle()), 30);
    EXPECT_EQ(plexa::window::z_order(screen.backdrop.Handle()), 25);
    EXPECT_EQ(plexa::window::rect(screen.backdrop.Handle()), (plexa::rect{0, 0, kScreenWidth, kScreenHeight}));
    EXPECT_EQ(plexa::window::z_order(screen.modePanel->Handle()), 10);
    EXPECT_EQ(plexa::window::z_order(screen.towerBar->Handle()), 5);
    EXPECT_EQ(plexa::window::z_order(screen.menuButton->Handle()), 0);
    EXPECT_EQ(plexa::window::z_order(screen.towerPanel->Handle()), -20);
    EXPECT_EQ(plexa::window::z_order(screen.caption->Handle()), -20);
    EXPECT_EQ(plexa::window::z_order(screen.banner.Handle()), -25);

    // Shown, the screen runs the world and sets a frame period of 48. Releasing it (below) pauses
    // the world, sets the period to 36, and clears both the event window and the current game
    // screen.
    EXPECT_FALSE(m_world->Paused());
    EXPECT_EQ(plexa::frame_period(), 48);
    EXPECT_EQ(Application::Instance()->m_gameEventWindow, screen.eventReceiver->Handle());
    EXPECT_EQ(CurrentGameScreen(), &screen);

    // Dropping the application's only handle to the screen releases it, and its teardown is what
    // the next four checks observe.
    Application::Instance()->m_currentScreen.reset();
    EXPECT_TRUE(m_world->Paused());
    EXPECT_EQ(plexa::frame_period(), 36);
    EXPECT_FALSE(Application::Instance()->m_gameEventWindow) << "no notification may reach a released screen";
    EXPECT_EQ(CurrentGameScreen(), nullptr);
}

TEST_F(GameScreenTest, InPlaybackOnlyThePlaybackBoardExistsAndTakesNoFocus)
{
    // The fixture's world is put in playback without StartLive, so no live game is started here.
    m_world->SetPlayback(true);
    GameScreen& screen = Build();
    EXPECT_FALSE(screen.playBoard);
    ASSERT_TRUE(screen.playbackBoard);
    EXPECT_FALSE(Raw(*screen.playbackBoard).m_focusable);
    EXPECT_TRUE(Focused(*screen.menuButton));
}

TEST_F(GameScreenTest, AReplacedScreenLeavesTheEventWindowToItsSuccessorAndAReleasedOneToNobody)
{
    StartLive(1, 0);
    GameScreen& first = Build();
    const plexa::window firstReceiver = first.eventReceiver->Handle();
    // Building again replaces the current screen. The new screen takes the event window, so notes
    // go to the successor rather than to the released one.
    GameScreen& second = Build();
    EXPECT_NE(&first, &second);
    EXPECT_EQ(Application::Instance()->m_gameEventWindow, second.eventReceiver->Handle());
    EXPECT_NE(Application::Instance()->m_gameEventWindow, firstReceiver);
    EXPECT_EQ(CurrentGameScreen(), &second);

    Application::Instance()->m_currentScreen.reset();
    const std::size_t queued = m_host.Queue().Size();
    // With no current screen these notes must post nothing, so the host queue stays at the size it
    // had before.
    for (int note : {kNoteTowerSelected, kNoteCreaturePicked, kNoteTapBegins}) NotifyGameScreen(note);
    EXPECT_EQ(m_host.Queue().Size(), queued) << "nothing is posted without a game screen";
    // These notes are sent with no screen and nothing is checked after them; they only have to
    // return.
    for (int note : {kNoteWaveBadge, kNoteLastLevel, kNotePlacementUndone}) NotifyGameScreen(note);
}

TEST_F(GameScreenTest, TheLastLevelAndBlockedRouteNotesActOnlyOnTheCurrentGameScreen)
{
    StartLive(1, 0);
    GameScreen& screen = Build();
    plexa::window::show(screen.upgradeButton->Handle());

    // The game screen still exists but another screen is current.
    ScreenHandle game = Application::Instance()->m_currentScreen;
    // Any other object held as current makes the game screen not current while it still exists.
    Application::Instance()->m_currentScreen = std::make_shared<int>(0);
    NotifyGameScreen(kNoteLastLevel);
    NotifyGameScreen(kNotePlacementUndone);
    // Neither note acted: the shown upgrade button stays visible and the banner stays hidden.
    EXPECT_TRUE(Visible(*screen.upgradeButton));
    EXPECT_FALSE(Visible(screen.banner));

    Application::Instance()->m_currentScreen = game;
    // One painted frame clears the dirty flags, so the repaint asked for by the wave badge is
    // visible as a change.
    Frames(1);
    const WidgetBase& mainWindow = *Application::Instance()->m_mainWindow;
    ASSERT_FALSE(Raw(mainWindow).m_dirty);
    NotifyGameScreen(kNoteWaveBadge);
    EXPECT_TRUE(Raw(mainWindow).m_dirty) << "a launched wave repaints the whole screen";

    // The last-level note hides the upgrade button and moves the focus to the play board.
    NotifyGameScreen(kNoteLastLevel);
    EXPECT_FALSE(Visible(*screen.upgradeButton));
    EXPECT_TRUE(Focused(*screen.playBoard));
    // The placement-undone note shows the route-blocked banner in its colour for 40 frames.
    NotifyGameScreen(kNotePlacementUndone);
    EXPECT_TRUE(Visible(screen.banner));
    const BannerModel& banner = screen.banner.ModelAs<BannerModel>();
    EXPECT_EQ(banner.Colour(), 0x140080);
    EXPECT_EQ(banner.FramesLeft(), 40);
    EXPECT_EQ(banner.Text(), screen.routeBlockedText);
}

TEST_F(GameScreenTest, ShortcutKeysActOnKeyDownInTheirOrder)
{
    struct Case {
        unsigned key;
        std::vector<std::string> recorded;
        bool mainMenu;
        int kind; // chosen kind, -1 for none
    };
    // Each key is pressed after '0' has cleared any choice. N and the first application key launch
    // a wave; M and the next application key post the main menu. Digits 1 to 7 choose kinds 0 to
    // 6, and numpad 3 chooses kind 2 as '3' does. Digits 8 and 9 do nothing, and S and U do
    // nothing with no tower selected.
    const Case cases[] = {
        {host::VK_APP1, {"wave"}, false, -1},
        {'N', {"wave"}, false, -1},
        {host::VK_APP1 + 1, {}, true, -1},
        {'M', {}, true, -1},
        {'1', {}, false, 0},
        {'7', {}, false, 6},
        {host::VK_NUMPAD0 + 3, {}, false, 2},
        {'8', {}, false, -1},
        {'9', {}, false, -1},
        {'S', {}, false, -1}, // nothing selected: nothing recorded
        {'U', {}, false, -1},
    };
    StartLive(3, 3);
    GameScreen& screen = Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // '0' clears the previous case's kind, and the reset of m_posted drops a menu command it
        // posted, so each case starts from nothing chosen and nothing posted.
        Press('0');
        m_posted.reset();
        const int from = LogSize();
        Press(c.key);
        EXPECT_EQ(RecordedFrom(from), c.recorded);
        EXPECT_EQ(PostedMainMenu(), c.mainMenu);
        const SelectionCursor& cursor = m_world->Cursor();
        EXPECT_EQ(cursor.Placing(), c.kind >= 0);
        for (int k = 0; k < kTowerKindCount; ++k)
            EXPECT_EQ(screen.kindButtons[size_t(k)]->ModelAs<TowerKindModel>().IsSelected(), k == c.kind);
        if (c.kind >= 0) {
            EXPECT_EQ(cursor.KindToPlace(), c.kind);
            EXPECT_TRUE(Visible(*screen.towerPanel));
            EXPECT_FALSE(Visible(*screen.modePanel));
            EXPECT_EQ(screen.caption->ModelAs<CaptionModel>().Mode(), CaptionModel::kTowerKind);
            // The caption names the chosen kind by the text id 260 plus the kind.
            EXPECT_EQ(screen.caption->ModelAs<CaptionModel>().TextId(), 260 + c.kind);
        }
    }

    const int from = LogSize();
    // Key-ups alone: no wave is recorded for N and no kind is chosen for '3'.
    KeyUp('N');
    KeyUp('3');
    Drain();
    EXPECT_TRUE(RecordedFrom(from).empty()) << "key-up events are ignored";
    EXPECT_FALSE(m_world->Cursor().Placing());

    // Sell with no tower selected records nothing, returns the panels to the mode panel and keeps
    // the kind chosen for the next tap.
    Press('5');
    const int before = LogSize();
    Press('S');
    EXPECT_TRUE(RecordedFrom(before).empty());
    EXPECT_TRUE(Visible(*screen.modePanel));
    EXPECT_FALSE(Visible(*screen.towerPanel));
    EXPECT_TRUE(m_world->Cursor().Placing());
    EXPECT_EQ(m_world->Cursor().KindToPlace(), 4);

    Press('4');
    // '0' clears the kind that '4' chose, unlights its button (index 3), restores the mode panel
    // and empties the caption.
    Press('0');
    EXPECT_FALSE(m_world->Cursor().Placing());
    EXPECT_FALSE(screen.kindButtons[3]->ModelAs<TowerKindModel>().IsSelected());
    EXPECT_TRUE(Visible(*screen.modePanel));
    EXPECT_FALSE(Visible(*screen.towerPanel));
    EXPECT_EQ(screen.caption->ModelAs<CaptionModel>().Mode(), CaptionModel::kEmpty);
    EXPECT_TRUE(Focused(*screen.playBoard)) << "clearing gives the board the focus in live play";
}

TEST_F(GameScreenTest, NextWaveShowsTheEarlyCallBonusOnlyWhenThereIsOne)
{
    StartLive(3, 0);
    GameScreen& screen = Build();
    const BannerModel& banner = screen.banner.ModelAs<BannerModel>();

    // With 805 ticks left before the wave, calling it early shows " 40" after the bonus text in
    // the colour 0xffff80 for 40 frames.
    m_world->Waves().countdown = 805;
    TapWidget(*screen.nextWaveButton);
    EXPECT_EQ(m_world->Waves().waveIndex, 1);
    EXPECT_TRUE(Visible(screen.banner));
    EXPECT_EQ(banner.Text(), screen.bonusText + u" 40");
    EXPECT_EQ(banner.Colour(), 0xffff80);
    EXPECT_EQ(banner.FramesLeft(), 40);

    // The banner is hidden by hand so that the next call's check for no banner cannot pass on the
    // leftover one.
    plexa::window::hide(screen.banner.Handle());
    m_world->Waves().countdown = 19;
    Press('N');
    EXPECT_EQ(m_world->Waves().waveIndex, 2);
    EXPECT_FALSE(Visible(screen.banner)) << "19 ticks give no bonus";

    m_world->Waves().countdown = 400;
    // Setting the index to the wave count leaves no wave to launch. The press is still recorded,
    // but no banner is shown.
    m_world->Waves().waveIndex = int(m_world->ActiveWaves().size());
    const int from = LogSize();
    Press('N');
    EXPECT_EQ(RecordedFrom(from), std::vector<std::string>{"wave"}) << "recorded even with no wave left";
    EXPECT_FALSE(Visible(screen.banner));
}

TEST_F(GameScreenTest, BoardTapsRecordTheCursorAndTheTappedCellAndThePanelsFollowAfterTheTap)
{
    StartLive(5, 3);
    GameScreen& screen = Build();
    // A Cell's x is the board row, which maps to the screen's y, and its y is the column, which
    // maps to the screen's x (see TouchFor).
    const Cell spot{10, 10};

    Press('1');
    int from = LogSize();
    TapCell(spot);
    // A tap with a kind chosen records the tap first and then the placement of kind 0 at the
    // cursor's cell.
    EXPECT_EQ(RecordedFrom(from), (std::vector<std::string>{TapRecord(spot), "place 10 10 0"}));
    ASSERT_TRUE(m_world->Towers().Find({spot}));
    EXPECT_TRUE(m_world->Cursor().Placing()) << "the kind stays chosen after a placement";
    EXPECT_TRUE(screen.kindButtons[0]->ModelAs<TowerKindModel>().IsSelected());
    EXPECT_TRUE(Visible(*screen.towerPanel));

    // A tap on the tower selects it; the panels change only once the posted notes are handled.
    from = LogSize();
    const plexa::point p = TouchFor(spot);
    PenDown(p.x, p.y);
    PenUp(p.x, p.y);
    EXPECT_EQ(RecordedFrom(from), std::vector<std::string>{TapRecord(spot)});
    ASSERT_TRUE(m_world->Cursor().SelectedTower());
    EXPECT_FALSE(Visible(*screen.upgradeButton)) << "not before the world operation has finished";
    Drain();
    EXPECT_TRUE(Visible(*screen.upgradeButton));
    EXPECT_TRUE(Visible(*screen.sellButton));
    EXPECT_TRUE(Focused(*screen.upgradeButton));
    EXPECT_FALSE(screen.kindButtons[0]->ModelAs<TowerKindModel>().IsSelected());
    EXPECT_TRUE(Visible(*screen.towerPanel));
    EXPECT_EQ(screen.caption->ModelAs<CaptionModel>().TextId(), 260);
    // Beside the footprint's centre (110, 136): sell below, upgrade above.
    EXPECT_EQ(plexa::window::rect(screen.sellButton->Handle()), (plexa::rect{100, 116, 120, 126}));
    EXPECT_EQ(plexa::window::rect(screen.upgradeButton->Handle()), (plexa::rect{100, 146, 120, 156}));
}

// The right button presses no button of the screen (each is pressed by the stylus as a check that the
// click lands on it), and on the board it clears the selection, recording nothing.
TEST_F(GameScreenTest, TheRightButtonPressesNoButtonAndClearsTheBoardsSelection)
{
    StartLive(5, 3);
    GameScreen& screen = Build();
    // Upgrading and selling keep a tower busy, and a busy tower cannot be selected again.
    const Cell tower{10, 10};
    // The second tower serves the sell case, because upgrading the first one leaves it busy and it
    // cannot then be selected again.
    const Cell sold{14, 4};
    Press('1');
    TapCell(tower);
    TapCell(sold);
    ASSERT_TRUE(m_world->Towers().Find({tower}));
    ASSERT_TRUE(m_world->Towers().Find({sold}));
    const auto rightClick = [this](const WidgetBase& widget) {
        const plexa::rect r = plexa::window::rect(widget.Handle());
        RightDown((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2);
        RightUp((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2);
        Drain();
    };
    struct Case {
        const char* name;
        const WidgetBase& button;
        std::function<std::string()> state;
        Cell selected;
    };
    // The log size as text, which changes whenever any command is recorded.
    const auto log = [] { return std::to_string(LogSize()); };
    const Case cases[] = {
        {"next wave", *screen.nextWaveButton, log, tower},
        {"menu", *screen.menuButton, [this] { return std::to_string(PostedMainMenu()); }, tower},
        {"kind", *screen.kindButtons[2], [this] { return std::to_string(m_world->Cursor().KindToPlace()); }, tower},
        {"upgrade", *screen.upgradeButton, log, tower},
        {"sell", *screen.sellButton, log, sold},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case clears the choice and taps its tower so that the upgrade and sell buttons are
        // shown.
        Press('0');
        TapCell(c.selected);
        ASSERT_TRUE(m_world->Cursor().SelectedTower());
        ASSERT_TRUE(Visible(c.button));
        m_posted.reset();
        const std::string before = c.state();
        rightClick(c.button);
        // A right click leaves the case's state as it was. The stylus tap after it must change
        // that state, which shows the click landed where a press would act.
        EXPECT_EQ(c.state(), before) << "the right button";
        TapWidget(c.button);
        EXPECT_NE(c.state(), before) << "the stylus";
        m_posted.reset();
    }

    // '2' chooses kind 1. A right click on the board then clears it without recording anything and
    // restores the mode panel.
    Press('2');
    const int from = LogSize();
    rightClick(*screen.playBoard);
    EXPECT_TRUE(RecordedFrom(from).empty());
    EXPECT_FALSE(m_world->Cursor().Placing());
    EXPECT_TRUE(Visible(*screen.modePanel));
    EXPECT_FALSE(Visible(*screen.towerPanel));
}

// M, then Continue: the new layout shows nothing chosen, and nothing is: the next tap builds no kind
// chosen before, S and U act on no tower selected before.
TEST_F(GameScreenTest, AfterLeavingForTheMenuAndContinuingNothingChosenActsUnseen)
{
    StartLive(5, 3);
    Build();
    const Cell tower{10, 10};
    Press('1');
    TapCell(tower);
    ASSERT_TRUE(m_world->Towers().Find({tower}));
    ASSERT_TRUE(m_world->Cursor().Placing());
    const auto continueGame = [this]() -> GameScreen& {
        m_posted.reset();
        // M posts the main menu. StartGame then builds a new screen for the same world, whose
        // cursor is checked below.
        Press('M');
        EXPECT_TRUE(PostedMainMenu());
        StartGame(StartGameParams(3, 1));
        GameScreen& screen = Screen();
        for (const auto& button : screen.kindButtons) EXPECT_FALSE(button->ModelAs<TowerKindModel>().IsSelected());
        EXPECT_TRUE(Visible(*screen.modePanel));
        EXPECT_FALSE(Visible(*screen.towerPanel));
        EXPECT_FALSE(Visible(*screen.sellButton));
        EXPECT_EQ(screen.caption->ModelAs<CaptionModel>().Mode(), CaptionModel::kEmpty);
        return screen;
    };

    continueGame();
    const int money = m_world->Money();
    const Cell free{14, 4};
    int from = LogSize();
    TapCell(free);
    // The tower kind chosen before continuing does not build. Only the tap is recorded and the
    // money stays the same.
    EXPECT_EQ(RecordedFrom(from), std::vector<std::string>{TapRecord(free)}) << "the kind chosen before builds nothing";
    EXPECT_FALSE(m_world->Towers().Find({free}));
    EXPECT_EQ(m_world->Money(), money);

    TapCell(tower);
    ASSERT_TRUE(m_world->Cursor().SelectedTower());
    continueGame();
    from = LogSize();
    Press('U');
    // Both keys record nothing after continuing. The selection is gone and the tower keeps level
    // 0, so the upgrade did not happen unrecorded.
    Press('S');
    EXPECT_TRUE(RecordedFrom(from).empty()) << "the tower selected before is neither upgraded nor sold";
    EXPECT_FALSE(m_world->Cursor().SelectedTower());
    EXPECT_EQ(m_world->Towers().Find({tower})->level, 0);
}

// Drags across the board's edge: from a kind button onto the board (the kind is chosen and built where
// the cursor stands at the release), from the board over the toolbar (the board keeps the pen: the
// buttons passed over do nothing) and off the board's far side. The cursor stays on the cells the keys
// reach, a release off the board taps the spot the cursor shows on its edge (alone, as a key does: the
// pen lies off the board), and the keys go on from there.
TEST_F(GameScreenTest, BoardDragsKeepTheCursorOnTheCellsTheKeysReach)
{
    StartLive(5, 3);
    GameScreen& screen = Build();
    const SelectionCursor& cursor = m_world->Cursor();
    // A cell's row is indexed along the walk grid's width and its column along its height. On this
    // board the last ones are 25 and 21, as the far-corner case records.
    const int lastRow = m_world->Field().WalkGrid().width - 1;
    const int lastColumn = m_world->Field().WalkGrid().height - 1;
    const plexa::rect kind2 = plexa::window::rect(screen.kindButtons[2]->Handle());
    const plexa::rect kind4 = plexa::window::rect(screen.kindButtons[4]->Handle());
    const plexa::rect menu = plexa::window::rect(screen.menuButton->Handle());
    const auto centre = [](const plexa::rect& r) { return plexa::point{(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2}; };

    struct Case {
        const char* name;
        unsigned key;                  // pressed first: '0' nothing chosen, '1' kind 0
        plexa::point start;            // the pen goes down here
        std::vector<plexa::point> way; // and moves along these, the last being the release
        Cell cursor;                   // where the cursor stands after the release
        std::vector<std::string> recorded;
        int kind; // chosen after the drag
    };
    const Case cases[] = {
        // The button chose kind 2 and set the drag half the way from the button's foot to the board:
        // the cursor stands 13 pixels above the finger, and 6 left and below as always.
        {"from a kind button onto the board", '0', centre(kind2), {{122, 150}}, {13, 11},
         {"tap 13 11 13 12", "place 13 11 2"}, 2},
        {"from the board over a kind button and the menu button", '1', TouchFor({5, 12}),
         {centre(kind4), centre(menu)}, {1, 1}, {"tap 1 1 -1 -1", "place 1 1 0"}, 0},
        {"off the board's far corner", '0', TouchFor({20, 15}), {{235, 310}}, {lastRow, lastColumn},
         {"tap 25 21 -1 -1"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Press(c.key);
        m_posted.reset();
        const int from = LogSize();
        PenDown(c.start.x, c.start.y);
        for (const plexa::point& p : c.way) PenMove(p.x, p.y);
        PenUp(c.way.back().x, c.way.back().y);
        Drain();
        EXPECT_EQ(cursor.GetCell(), c.cursor);
        EXPECT_EQ(RecordedFrom(from), c.recorded);
        EXPECT_FALSE(PostedMainMenu());
        EXPECT_EQ(cursor.Placing(), c.kind >= 0);
        if (c.kind >= 0) {
            EXPECT_EQ(cursor.KindToPlace(), c.kind);
        }

        // The keys go on from the cursor's cell.
        plexa::window::set_focus(screen.playBoard->Handle());
        // Down lowers the row by one but never below 1. For example, from 1 1 the cursor stays at
        // 1 1.
        const Cell below{std::max(c.cursor.x - 1, 1), c.cursor.y};
        Press(host::VK_DOWN);
        EXPECT_EQ(cursor.GetCell(), below);
    }
}

// On the boards without a border (the small portrait and landscape sets) a touch near the board's
// first row or column, or past its edge, names a cell the cursor cannot stand on; the cursor shows the
// nearest one it can. The pen's release acts on the spot the cursor shows: a spot shown placeable is
// built, one shown unplaceable is not.
TEST_F(GameScreenTest, ThePensReleaseBuildsWhereTheCursorShowsOnBothBorderlessBoards)
{
    struct Case {
        const char* name;
        plexa::point press;   // from the board's corner
        plexa::point release; // from the board's corner; the pen moves there first
        bool builds;
    };
    const Case cases[] = {
        {"on the first row", {80, 3}, {80, 3}, true},
        {"on the first column", {3, 100}, {3, 100}, true},
        {"in the corner", {1, 1}, {1, 1}, true},
        {"dragged off past the first row", {140, 40}, {140, -10}, true},
        {"dragged off past the last row", {100, 150}, {100, 400}, false},
    };
    // The small portrait set's grid, and the small landscape set's.
    for (const PixelRect& board : {kBoard, kSizedBoards[1].rect}) {
        // A new simulation for this board, which StartLive then records and starts as a live game.
        UseBoard(board);
        StartLive(5, 3, board);
        Build();
        const SelectionCursor& cursor = m_world->Cursor();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(board.x1 - board.x0) + " wide, " + c.name);
            Press('1');
            const size_t towers = m_world->Towers().Towers().size();
            PenDown(board.x0 + c.press.x, board.y0 + c.press.y);
            PenMove(board.x0 + c.release.x, board.y0 + c.release.y);
            // Before the release: the pen has moved, and the preview is brought up to date as a
            // world tick would do it.
            Drain();
            // As every world tick does.
            m_world->Cursor().UpdatePreview(*m_world);
            const Cell shown = cursor.GetCell();
            // The preview sprite is expected at the pixel of the cell one row and one column past
            // the shown cell.
            const PixelPoint centre = CellToPixel({shown.x + 1, shown.y + 1});
            const auto& sprite = dynamic_cast<const PlacementCursor&>(*cursor.Sprite());
            ASSERT_EQ((plexa::point{sprite.X(), sprite.Y()}), (plexa::point{centre.x, centre.y}));
            EXPECT_EQ(sprite.Placeable(), c.builds) << "the preview";

            PenUp(board.x0 + c.release.x, board.y0 + c.release.y);
            Drain();
            // Exactly one tower is added when the preview showed it placeable, and none otherwise.
            // A new tower stands on the shown cell.
            ASSERT_EQ(m_world->Towers().Towers().size(), towers + (c.builds ? 1 : 0)) << "the release";
            if (c.builds) {
                EXPECT_EQ(m_world->Towers().Towers().back()->cell, shown);
            }
        }
    }
}

// A creature on the board's first row or column, where the cursor cannot stand: a tap on its cell,
// at the cell's centre or on the board's outermost pixels, selects it on every size set, with or
// without a kind chosen, and the recorded tap selects it again when it is played back. On the large
// boards the first column is the border band where entering creatures walk in. With a kind chosen the
// cursor shows no build while the pen lies on the creature, as the release builds none.
TEST_F(GameScreenTest, ATapOnACreatureOnTheBoardsFirstRowOrColumnSelectsItOnEverySize)
{
    for (const SizedBoard& board : kSizedBoards) {
        UseBoard(board.rect);
        StartLive(5, 3, board.rect);
        Build();
        const SelectionCursor& cursor = m_world->Cursor();
        // The cell size in pixels differs between the small and large sets, so each cell's centre
        // is found from it.
        const int c = DisplayGeometry().cellSize;
        const int rows = m_world->Creatures().Rows();

        // The first creature of the first wave to stand on the first column.
        Press('N');
        Cell entering{-1, -1};
        // Runs up to 2000 frames after launching the wave. It stops at the first frame on which
        // any row's column 0 holds a creature.
        for (int frame = 0; frame < 2000 && entering.x < 0; ++frame) {
            RunGameFrame();
            for (int row = 0; row < rows && entering.x < 0; ++row) {
                if (!m_world->Creatures().CreaturesAt({row, 0}).empty()) entering = {row, 0};
            }
        }
        ASSERT_GE(entering.x, 0) << board.name;
        const Cell onFirstRow{0, 5};
        const Cell inCorner{0, 0};
        // The two extra creatures are placed on row 0 directly, since entering creatures are found
        // only on column 0.
        for (const Cell& cell : {onFirstRow, inCorner}) test_support::SpawnCreatureAt(*m_world, cell, 1000, 0);

        struct Case {
            const char* name;
            Cell cell;
        };
        const Case cases[] = {{"entering on the first column", entering},
                              {"on the first row", onFirstRow},
                              {"in the corner", inCorner}};
        for (const Case& k : cases) {
            const CreaturePtr creature = m_world->Creatures().CreaturesAt(k.cell).front();
            const PixelPoint corner = CellToPixel(k.cell);
            const plexa::point centre{corner.x + c / 2, corner.y + c / 2};
            // The cell's pixel on the board's outermost column or row (or both, in the corner).
            const plexa::point outermost{k.cell.y == 0 ? board.rect.x0 : centre.x,
                                         k.cell.x == 0 ? board.rect.y0 : centre.y};
            for (const plexa::point& at : {centre, outermost}) {
                // '0' taps with nothing chosen and '1' taps with kind 0 chosen. The creature must
                // be selected either way, and no tower may be built.
                for (unsigned key : {'0', '1'}) {
                    SCOPED_TRACE(std::string(board.name) + ", " + k.name + ", at " + std::to_string(at.x) + "," +
                                 std::to_string(at.y) + (key == '1' ? ", a kind chosen" : ""));
                    Press(key);
                    const size_t towers = m_world->Towers().Towers().size();
                    PenDown(at.x, at.y);
                    // As every world tick does.
                    m_world->Cursor().UpdatePreview(*m_world);
                    if (key == '1') {
                        EXPECT_FALSE(dynamic_cast<const PlacementCursor&>(*cursor.Sprite()).Placeable())
                            << "the preview";
                    }
                    const int from = LogSize();
                    PenUp(at.x, at.y);
                    Drain();
                    EXPECT_EQ(cursor.Inspected(), creature) << "the tap";
                    EXPECT_EQ(m_world->Towers().Towers().size(), towers);
                    const std::vector<std::string> recorded = RecordedFrom(from);
                    // The release records the board tap alone, so the entry at `from` is that tap.
                    EXPECT_EQ(recorded.size(), 1u) << "the tap alone: " << testing::PrintToString(recorded);
                    const Command tap = *std::next(CommandLog::List().begin(), from);
                    ASSERT_TRUE(tap.is<BoardTapCommand>());

                    // The choice is cleared so that only the replayed command can select the
                    // creature again. Playback is on while it runs and off afterwards, so the next
                    // case's taps are live.
                    m_world->Cursor().ClearChoice();
                    m_world->SetPlayback(true);
                    ExecuteCommand(tap);
                    m_world->SetPlayback(false);
                    Drain();
                    EXPECT_EQ(cursor.Inspected(), creature) << "the tap played back: " << Describe(tap);
                }
            }
        }
    }
}

TEST_F(GameScreenTest, BoardKeysTapTheCursorCellAndMoveItInsideTheGridOrTheFocusOffTheBoard)
{
    StartLive(5, 3);
    GameScreen& screen = Build();
    SelectionCursor& cursor = m_world->Cursor();
    const int rows = m_world->Field().WalkGrid().width;
    const int columns = m_world->Field().WalkGrid().height;
    const plexa::window& board = screen.playBoard->Handle();

    struct Case {
        Cell from;
        unsigned key;
        Cell to;
        bool keepsFocus;
    };
    // Left lowers the column and Right raises it; Up raises the row and Down lowers it. Row and
    // column stay between 1 and the grid's last index. A key that would leave that range leaves
    // the cursor in place and moves the focus off the board.
    const Case cases[] = {
        {{5, 3}, host::VK_LEFT, {5, 2}, true},
        {{5, 1}, host::VK_LEFT, {5, 1}, false},
        {{5, 3}, host::VK_RIGHT, {5, 4}, true},
        {{5, columns - 1}, host::VK_RIGHT, {5, columns - 1}, false},
        {{5, 3}, host::VK_UP, {6, 3}, true},
        {{rows - 1, 3}, host::VK_UP, {rows - 1, 3}, false},
        {{2, 3}, host::VK_DOWN, {1, 3}, true},
        {{1, 3}, host::VK_DOWN, {1, 3}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + " from " + std::to_string(c.from.x) + "," + std::to_string(c.from.y));
        plexa::window::set_focus(board);
        cursor.SetCell(c.from);
        const int from = LogSize();
        Press(c.key);
        EXPECT_EQ(cursor.GetCell(), c.to);
        EXPECT_EQ(plexa::window::has_focus(board), c.keepsFocus);
        EXPECT_TRUE(RecordedFrom(from).empty());
    }

    plexa::window::set_focus(board);
    cursor.SetCell({7, 8});
    const int from = LogSize();
    Press(host::VK_RETURN);
    Press(host::VK_SPACE);
    // Return and Space each tap the cursor's cell. Each records the cell with -1 -1 for the tapped
    // cell, as a tap made without the pen.
    EXPECT_EQ(RecordedFrom(from), (std::vector<std::string>{"tap 7 8 -1 -1", "tap 7 8 -1 -1"}));
}

// Keys that move the cursor while the pen is held take the spot away from under the pen: the release
// builds at the keys' spot, and a creature under the pen beside it is not selected instead.
TEST_F(GameScreenTest, KeysMovingTheCursorWhileThePenIsHeldLeaveTheReleaseTheKeysSpot)
{
    StartLive(5, 3);
    GameScreen& screen = Build();
    const SelectionCursor& cursor = m_world->Cursor();
    const Cell onFirstRow{0, 5};
    // The creature stands on row 0, where the cursor cannot stand.
    test_support::SpawnCreatureAt(*m_world, onFirstRow, 1000, 0);
    const int c = DisplayGeometry().cellSize;
    const PixelPoint corner = CellToPixel(onFirstRow);
    const plexa::point onTheCreature{corner.x + c / 2, corner.y + c / 2};

    Press('1');
    PenDown(onTheCreature.x, onTheCreature.y);
    plexa::window::set_focus(screen.playBoard->Handle());
    Press(host::VK_UP);
    Press(host::VK_UP);
    const Cell keysSpot = cursor.GetCell();
    // Two Up presses give row 3, so the pen on row 0 had put the cursor on row 1.
    ASSERT_EQ(keysSpot.x, 3) << "the keys moved the cursor";
    const int from = LogSize();
    PenUp(onTheCreature.x, onTheCreature.y);
    Drain();
    const std::string spot = "3 " + std::to_string(keysSpot.y);
    // The release builds at the keys' spot and records -1 -1 for the tapped cell, as a key tap
    // does. The pen's own spot is not used.
    EXPECT_EQ(RecordedFrom(from), (std::vector<std::string>{"tap " + spot + " -1 -1", "place " + spot + " 0"}));
    EXPECT_FALSE(cursor.Inspected()) << "the creature under the pen is not selected";
}

TEST_F(GameScreenTest, UpgradeAndSellByKeyOrToolbarRecordTheFootprintsFirstCellAndRefreshThePanels)
{
    enum class Way { Key, Toolbar };
    for (Way way : {Way::Key, Way::Toolbar}) {
        SCOPED_TRACE(way == Way::Key ? "keys" : "toolbar");
        StartLive(5, 3);
        GameScreen& screen = Build();
        const Cell spot{12, 6};
        // '3' chooses kind 2. The first tap builds at the spot and the second selects the new
        // tower, which shows the upgrade and sell buttons.
        Press('3');
        TapCell(spot);
        ASSERT_TRUE(m_world->Towers().Find({spot}));
        TapCell(spot);
        ASSERT_TRUE(Visible(*screen.upgradeButton));

        // One frame clears the tower panel's dirty flag, so the flag set by the upgrade is seen.
        Frames(1);
        ASSERT_FALSE(Raw(*screen.towerPanel).m_dirty);
        int from = LogSize();
        if (way == Way::Key)
            Press('U');
        else
            TapWidget(*screen.upgradeButton);
        EXPECT_EQ(RecordedFrom(from), std::vector<std::string>{"upgrade 12 6"});
        EXPECT_TRUE(Raw(*screen.towerPanel).m_dirty) << "the tower panel shows the upgrade";

        from = LogSize();
        if (way == Way::Key)
            Press('S');
        else
            TapWidget(*screen.sellButton);
        EXPECT_EQ(RecordedFrom(from), std::vector<std::string>{"sell 12 6"});
        EXPECT_FALSE(Visible(*screen.upgradeButton));
        EXPECT_FALSE(Visible(*screen.sellButton));
        EXPECT_FALSE(Visible(*screen.towerPanel));
        EXPECT_FALSE(Visible(*screen.creaturePanel));
        EXPECT_TRUE(Visible(*screen.modePanel));
        EXPECT_EQ(screen.caption->ModelAs<CaptionModel>().Mode(), CaptionModel::kEmpty);
        // Selling empties the panels, but the world still holds the selection for the next tap to
        // read.
        EXPECT_TRUE(m_world->Cursor().SelectedTower()) << "the selection the next tap reads stays";
        // The screen is released so that the next pass starts a fresh live game and builds a new
        // screen.
        Application::Instance()->m_currentScreen.reset();
    }
}

TEST_F(GameScreenTest, InPlaybackTheGameKeysDoNothingAndKindButtonsOnlyLight)
{
    m_world->SetPlayback(true);
    GameScreen& screen = Build();
    const int from = LogSize();
    const int wave = m_world->Waves().waveIndex;
    // In playback none of these keys records anything, and neither does the next-wave button. The
    // wave index is unchanged.
    for (unsigned key : {unsigned('N'), unsigned('S'), unsigned('U'), host::VK_APP1}) Press(key);
    TapWidget(*screen.nextWaveButton);
    EXPECT_TRUE(RecordedFrom(from).empty());
    EXPECT_EQ(m_world->Waves().waveIndex, wave);

    TapWidget(*screen.kindButtons[4]);
    EXPECT_TRUE(screen.kindButtons[4]->ModelAs<TowerKindModel>().IsSelected());
    // Kind buttons only light in playback. '2' lights button 1 and unlights button 4, but the
    // cursor never starts placing.
    Press('2');
    EXPECT_TRUE(screen.kindButtons[1]->ModelAs<TowerKindModel>().IsSelected());
    EXPECT_FALSE(screen.kindButtons[4]->ModelAs<TowerKindModel>().IsSelected());
    EXPECT_FALSE(m_world->Cursor().Placing()) << "no kind is chosen";
    EXPECT_FALSE(Visible(*screen.towerPanel));

    plexa::window::set_focus(screen.nextWaveButton->Handle());
    // With no play board, '0' clears the lit button and leaves the focus where it was.
    Press('0');
    EXPECT_TRUE(Visible(*screen.modePanel));
    EXPECT_TRUE(Focused(*screen.nextWaveButton)) << "no play board takes the focus";
    EXPECT_FALSE(screen.kindButtons[1]->ModelAs<TowerKindModel>().IsSelected());

    Press('M');
    EXPECT_TRUE(PostedMainMenu());
    m_posted.reset();
    TapWidget(*screen.menuButton);
    EXPECT_TRUE(PostedMainMenu()) << "the menu button still leaves the game";
}

TEST_F(GameScreenTest, KindButtonsChooseByPenAlongTheBarAndMoveTheFocusByArrows)
{
    StartLive(5, 3);
    GameScreen& screen = Build();
    const plexa::rect first = plexa::window::rect(screen.kindButtons[0]->Handle());
    const plexa::rect fourth = plexa::window::rect(screen.kindButtons[3]->Handle());
    const int y = (first.y0 + first.y1) / 2;
    // Pen down on the first cell chooses kind 0 at once, before any release. Moving along the bar
    // and releasing on the fourth cell chooses kind 3, whose caption text id is 263.
    PenDown(first.x0 + 2, y);
    EXPECT_EQ(m_world->Cursor().KindToPlace(), 0);
    PenMove(fourth.x0 + 2, y);
    PenUp(fourth.x0 + 2, y);
    Drain();
    EXPECT_EQ(m_world->Cursor().KindToPlace(), 3);
    EXPECT_TRUE(m_world->Cursor().Placing());
    for (int k = 0; k < kTowerKindCount; ++k)
        EXPECT_EQ(screen.kindButtons[size_t(k)]->ModelAs<TowerKindModel>().IsSelected(), k == 3);
    EXPECT_EQ(screen.caption->ModelAs<CaptionModel>().TextId(), 263);

    plexa::window::set_focus(screen.kindButtons[3]->Handle());
    // The arrows move the focus between neighbouring kind cells. Return chooses the focused kind.
    Press(host::VK_RIGHT);
    EXPECT_TRUE(Focused(*screen.kindButtons[4]));
    Press(host::VK_RETURN);
    EXPECT_EQ(m_world->Cursor().KindToPlace(), 4);
    EXPECT_TRUE(screen.kindButtons[4]->ModelAs<TowerKindModel>().IsSelected());
    Press(host::VK_LEFT);
    EXPECT_TRUE(Focused(*screen.kindButtons[3]));
}

TEST_F(GameScreenTest, EveryFrameTheBoardReceivesAdvancesTheLiveGameByOneRecordedTick)
{
    StartLive(5, 0);
    Build();
    const int from = LogSize();
    Frames(5);
    EXPECT_EQ(m_ticks.ticks, 5);
    ASSERT_EQ(LogSize(), from + 1);
    // Five frames give five ticks but a single entry in the log: one idle run whose count is 4,
    // one less than its ticks.
    EXPECT_EQ(CommandLog::List().Back().get<IdleRunCommand>().count, 4) << "one run of five ticks";
}

TEST_F(GameScreenTest, AGamePlayedThroughTheScreenReplaysIdenticallyInTheSimulator)
{
    // A session that builds two kinds, launches waves, upgrades, sells and moves the cursor by
    // keys between frames. Its log is checked for each recorded command kind.
    StartLive(11, 3);
    GameScreen& screen = Build();
    Frames(3);
    Press('1');
    TapCell({10, 10});
    Frames(5);
    TapWidget(*screen.kindButtons[2]);
    TapCell({14, 4});
    Press('N');
    Frames(20);
    TapCell({10, 10});
    Press('U');
    Frames(30);
    TapCell({14, 4});
    TapWidget(*screen.sellButton);
    Press('0');
    Press('4');
    for (unsigned key : {host::VK_UP, host::VK_UP, host::VK_UP, host::VK_RIGHT, host::VK_RIGHT}) Press(key);
    Press(host::VK_RETURN);
    TapWidget(*screen.nextWaveButton);
    Frames(60);

    const std::vector<std::string> recorded = RecordedFrom(0);
    for (const char* kind : {"place", "upgrade", "sell", "wave"}) {
        EXPECT_TRUE(std::any_of(recorded.begin(), recorded.end(),
                                [&](const std::string& r) { return r.rfind(kind, 0) == 0; }))
            << kind << " recorded";
    }
    const GameWorld& world = *GameWorld::Current();
    ASSERT_GE(world.Towers().Towers().size(), 2u);
    const SimResult live = DescribeWorld(world, m_ticks.ticks, false);
    // The simulator replays the recorded log on the same board for the live tick count, and its
    // formatted result must equal the live world's. On a mismatch the live log is printed.
    EXPECT_EQ(screens_test::ReplayInSimulator(world, m_folder.Settings() / "live.txt", kBoard, live.ticks),
              FormatResult(live))
        << screens_test::LiveLogText(world);
}

} // namespace
