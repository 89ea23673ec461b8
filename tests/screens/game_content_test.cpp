// The real game screen on the shipped content at every size set: layout, texts, fonts, the glyph
// library, the skin and the digit fonts prepared as start-up prepares them, a game of the first kind
// started through StartGame and played by taps (towers placed and selected, a wave called, a creature
// inspected, a kind chosen), then the tutorial up to its first hint. Every shown widget lies on the
// screen and every frame paints without a missing glyph or layout item. With KORVANE_SHOTS naming a
// folder, each of those moments is written there as a PNG picture to look at.
#include "app/core/application.h"
#include "app/hints/hint_launcher.h"
#include "base/files.h"
#include "game/commands/command.h"
#include "game/commands/command_list.h"
#include "game/drawing/board_painter.h"
#include "game/drawing/game_sprites.h"
#include "game/geometry/board_geometry.h"
#include "game/sprites/tower_sprites.h"
#include "game/world/game_world.h"
#include "game/world/headless_services.h"
#include "game/world/simulation_reset.h"
#include "gui/gui_fixture.h"
#include "gui/look/painters.h"
#include "gui/look/theme.h"
#include "gui/paint_fixture.h"
#include "plexa/runtime.h"
#include "screens/game/application_services.h"
#include "screens/game/game_flow.h"
#include "screens/game/game_screen.h"
#include "support/frame_opening.h"
#include "support/game_drawing.h"
#include "support/screenshot.h"
#include "support/shipped_content.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kSeed = 4711;
// Frames after the first wave's call: its first creatures walk into the field and the early-call
// bonus banner (40 frames) has faded.
constexpr int kFramesForCreatures = 45;
// Past the tutorial's opening idle run and the backdrop.
constexpr int kFramesToFirstHint = 60;
// The banner's alpha is three times its frames left; the check paints it once at its usual start.
constexpr int kBannerAlphaPerFrame = 3;
constexpr int kBannerCheckFrames = 40;
// Columns left out at each end: the rounded corners' radius and their smoothed edge.
constexpr int kBannerCornerMargin = 6;
// Three towers the starting money pays for, as (cursor cell, kind), inside the field of every size set.
struct Placement {
    Cell cell;
    int kind;
};
constexpr Placement kPlacements[] = {{{10, 10}, 0}, {{14, 6}, 1}, {{6, 14}, 3}};

using test_support::kRuntime;
using test_support::SizeSet;

// The tutorial's first hint balloon over its board, shot instead of running the balloon's loop; later
// hints are closed at once.
class HintShot final : public HintPresenter {
public:
    explicit HintShot(host::headless::HeadlessHost& host) : m_host(host) {}

    bool ShowHint(const HintCommand& hint) override
    {
        if (shown++ > 0) return true;
        // The replay driver passes over a hint that throws: the failure is reported here.
        try {
            HintLauncher launcher(ReadHintContent(hint));
            static_cast<ModalScope&>(launcher).Show();
            m_host.Time().Advance(plexa::frame_period() + 1);
            plexa::step();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "hint " << hint.group << ": " << e.what();
        }
        test_support::WriteScreenShot("tutorial_hint");
        return true;
    }

    int shown = 0;

private:
    host::headless::HeadlessHost& m_host;
};

class GameContentTest : public gui_test::GuiTest, public testing::WithParamInterface<SizeSet> {
protected:
    void SetUp() override
    {
        const SizeSet size = GetParam();
        m_host.ResizeMainWindow(size.width, size.height);
        GuiTest::SetUp();
        m_folder.CopyResources(kRuntime);
        ResourceManager::Create();
        const PixelRect board = test_support::LoadShippedUi(size.width, size.height);
        PremultiplyThemeColours();
        Application::Install(std::make_unique<Application>());
        Application::Instance()->CreateMainWindow(size.width, size.height);
        CreateBackBuffer(size.width, size.height);
        plexa::load_glyphs(OpenResource(kGlyphLibraryFile));

        SetupDisplayGeometry(board);
        test_support::PrepareGameDrawing(ResourceManager::Instance(), m_painter);
        // The application's services, with the skin already loaded as above and the hints shot.
        GameServices services = ApplicationGameServices();
        services.loading = &m_headless;
        services.digitFonts = &m_headless;
        services.hints = &m_hints;
        ResetSimulation({board, services, GameSprites::Instance().Metrics(), 0});
        SetGameSeedSource([] { return kSeed; });
    }

    void TearDown() override
    {
        SetGameSeedSource({});
        DestroyApplication();
        m_painter.Uninstall();
        ClearSimulation();
        GameSprites::Instance().FreeAll();
        GameHudLayout() = {};
        DestroyBackBuffer();
        FontSet::Instance().Unload();
        ResourceManager::Destroy();
        plexa::release_render_cache();
        SetFrameClipRect({});
        GuiTest::TearDown();
    }

    static GameScreen& Screen() { return *CurrentGameScreen(); }
    static GameWorld& World() { return *GameWorld::Current(); }

    // Paints the frames (each advancing the world) and handles what they posted.
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) ASSERT_NO_THROW(PaintFrame());
        Drain();
    }
    void Drain()
    {
        for (int i = 0; i < 100 && m_host.Queue().Size() > 0; ++i) ASSERT_NO_THROW(plexa::step());
    }
    // The tap, the events it posted, then a frame that shows what they changed.
    void Tap(int x, int y)
    {
        PenDown(x, y);
        PenUp(x, y);
        Drain();
        Frames(1);
    }
    void TapWidget(const WidgetBase& widget)
    {
        const plexa::rect r = plexa::window::rect(widget.Handle());
        Tap((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2);
    }
    // A tap whose cursor lands on the cell: the cursor sits a quarter of the rows, in pixels, below and
    // left of the touch.
    void TapForCursor(Cell cell)
    {
        const int q = DisplayGeometry().cellsDown / 4;
        const int c = DisplayGeometry().cellSize;
        TapInBoard(cell.y * c + q + c / 2, cell.x * c + q + c / 2);
    }
    // A tap on the cell itself.
    void TapOn(Cell cell)
    {
        const int c = DisplayGeometry().cellSize;
        TapInBoard(cell.y * c + c / 2, cell.x * c + c / 2);
    }
    void TapInBoard(int x, int y)
    {
        const plexa::rect board = plexa::window::rect(Screen().Board()->Handle());
        Tap(board.x0 + x, board.y0 + y);
    }

    // The cells of the field that hold a creature, bottom row first.
    static std::vector<Cell> CreatureCells()
    {
        const GameWorld& world = World();
        std::vector<Cell> cells;
        std::vector<CreaturePtr> found;
        for (int x = 0; x < world.Field().WalkGrid().width; ++x) {
            for (int y = 0; y < world.Field().WalkGrid().height; ++y) {
                found.clear();
                world.Creatures().CollectOnCells({{x, y}}, found);
                if (!found.empty()) cells.push_back({x, y});
            }
        }
        return cells;
    }

    static bool Visible(const WidgetBase& w) { return plexa::window::is_visible(w.Handle()); }

    // Every shown widget of the screen lies on the screen.
    void ExpectShownWidgetsOnTheScreen(const char* moment)
    {
        SCOPED_TRACE(moment);
        GameScreen& s = Screen();
        std::vector<std::pair<const char*, const WidgetBase*>> widgets = {
            {"board", s.Board()},          {"menu", s.menuButton.get()},      {"next wave", s.nextWaveButton.get()},
            {"upgrade", s.upgradeButton.get()}, {"sell", s.sellButton.get()}, {"tower panel", s.towerPanel.get()},
            {"creature panel", s.creaturePanel.get()}, {"mode panel", s.modePanel.get()},
            {"caption", s.caption.get()},  {"tower bar", s.towerBar.get()},   {"banner", &s.banner}};
        for (const auto& b : s.kindButtons) widgets.push_back({"kind button", b.get()});
        const SizeSet size = GetParam();
        for (const auto& [name, widget] : widgets) {
            if (!Visible(*widget)) continue;
            const plexa::rect r = plexa::window::rect(widget->Handle());
            EXPECT_TRUE(0 <= r.x0 && r.x0 < r.x1 && r.x1 <= size.width && 0 <= r.y0 && r.y0 < r.y1 &&
                        r.y1 <= size.height)
                << name << " at (" << r.x0 << ", " << r.y0 << ", " << r.x1 << ", " << r.y1 << ")";
        }
    }

    // The banner lies in front of everything the board draws under it (the field, the towers' bases
    // and turrets): each of its pixels is its shade over what the board alone paints there. Shown
    // without text, repainted at once, so the world does not move between the two pictures.
    void ExpectBannerInFrontOfTheBoard()
    {
        BannerLabel& banner = Screen().banner;
        const int colour = banner.ModelAs<BannerModel>().Colour();
        const plexa::rect r = plexa::window::rect(banner.Handle());
        const plexa::rect inner{r.x0 + kBannerCornerMargin, r.y0 + 1, r.x1 - kBannerCornerMargin, r.y1 - 1};
        banner.Show(u"", colour, kBannerCheckFrames);
        plexa::window::update(banner.Handle());
        std::vector<std::uint32_t> shown;
        for (int y = inner.y0; y < inner.y1; ++y) {
            for (int x = inner.x0; x < inner.x1; ++x) shown.push_back(Pixel(x, y));
        }
        plexa::window::hide(banner.Handle());
        plexa::window::update(Screen().Board()->Handle());

        constexpr int alpha = kBannerAlphaPerFrame * kBannerCheckFrames;
        auto scaled = [](int c) { return (c & 0xFF) * alpha >> 8; };
        const int shade = scaled(colour) | scaled(colour >> 8) << 8 | scaled(colour >> 16) << 16;
        int wrong = 0;
        auto next = shown.begin();
        for (int y = inner.y0; y < inner.y1; ++y) {
            for (int x = inner.x0; x < inner.x1; ++x) {
                const auto tinted = gui_test::near_pixel(*next++, gui_test::BlendOver(Pixel(x, y), shade, alpha));
                if (!tinted && wrong++ < 3) ADD_FAILURE() << "at (" << x << ", " << y << "): " << tinted.message();
            }
        }
        EXPECT_EQ(wrong, 0) << "pixels under the banner drawn in front of it";
        plexa::window::show(banner.Handle());
    }
    static std::uint32_t Pixel(int x, int y) { return plexa::screen_surface()->pixel(x, y); }

    test_support::TempFolder m_folder;
    HeadlessServices m_headless;
    HintShot m_hints{m_host};
    BoardPainter m_painter;
};

TEST_P(GameContentTest, AGameAndTheTutorialPaintOnTheShippedContent)
{
    StartGame(StartGameParams(0));
    Frames(test_support::kFramesToOpen);
    ExpectShownWidgetsOnTheScreen("start");
    test_support::WriteScreenShot("game_start");

    for (const Placement& p : kPlacements) {
        TapWidget(*Screen().kindButtons[size_t(p.kind)]);
        TapForCursor(p.cell);
        ASSERT_TRUE(World().Towers().Find({p.cell})) << "kind " << p.kind;
    }
    TapForCursor(kPlacements[0].cell);
    ASSERT_TRUE(World().Cursor().SelectedTower());
    ASSERT_TRUE(Visible(*Screen().upgradeButton));
    ASSERT_TRUE(Visible(*Screen().sellButton));
    ASSERT_TRUE(Visible(*Screen().towerPanel));
    ExpectShownWidgetsOnTheScreen("tower selected");
    test_support::WriteScreenShot("game_tower_selected");

    TapWidget(*Screen().nextWaveButton);
    Frames(1);
    EXPECT_TRUE(Visible(Screen().banner)) << "calling the first wave early shows the bonus";
    test_support::WriteScreenShot("game_bonus_banner");
    ExpectBannerInFrontOfTheBoard();
    Frames(kFramesForCreatures);
    const std::vector<Cell> creatures = CreatureCells();
    ASSERT_FALSE(creatures.empty()) << "no creature on the board";
    for (const Cell& cell : creatures) {
        TapOn(cell);
        if (World().Cursor().Inspected()) break;
    }
    ASSERT_TRUE(World().Cursor().Inspected()) << "no creature could be tapped";
    Frames(1);
    EXPECT_TRUE(Visible(*Screen().creaturePanel));
    ExpectShownWidgetsOnTheScreen("creature inspected");
    test_support::WriteScreenShot("game_creature_inspected");

    TapWidget(*Screen().kindButtons[2]);
    EXPECT_TRUE(World().Cursor().Placing());
    EXPECT_TRUE(Visible(*Screen().towerPanel));
    ExpectShownWidgetsOnTheScreen("kind chosen");
    test_support::WriteScreenShot("game_kind_chosen");

    // Leaving the game screen pauses the world: the tutorial starts, as from the menu, after it has gone.
    Application::Instance()->m_currentScreen.reset();
    StartGame(StartGameParams(kTutorialKind));
    for (int i = 0; i < kFramesToFirstHint && m_hints.shown == 0; ++i) Frames(1);
    EXPECT_GT(m_hints.shown, 0) << "the tutorial showed no hint";
    ExpectShownWidgetsOnTheScreen("tutorial");
}

// Every pixel the board draws takes the pen: its outermost drawn pixel on each side (found as what
// changes when the board is hidden), pressed on the screen row that shows it, reaches the board; the
// cursor moves there, and the release builds where the cursor then shows a build and nowhere else.
TEST_P(GameContentTest, ThePenReachesTheBoardOnEveryPixelItDrawsAndBuildsWhereTheCursorShows)
{
    StartGame(StartGameParams(0));
    Frames(test_support::kFramesToOpen);
    const SizeSet size = GetParam();
    GameBoard& board = *Screen().Board();
    const auto picture = [&] {
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) pixels.push_back(Pixel(x, y));
        }
        return pixels;
    };
    const std::vector<std::uint32_t> shown = picture();
    plexa::window::hide(board.Handle());
    plexa::window::update(Screen().backdrop.Handle());
    const std::vector<std::uint32_t> hidden = picture();
    plexa::window::show(board.Handle());
    Frames(1);
    const auto drawn = [&](int x, int y) {
        const size_t at = size_t(y) * size_t(size.width) + size_t(x);
        return shown[at] != hidden[at];
    };

    const PixelRect cells{DisplayGeometry().originX, DisplayGeometry().originY,
                          DisplayGeometry().originX + DisplayGeometry().cellSize * DisplayGeometry().cellsAcross,
                          DisplayGeometry().originY + DisplayGeometry().cellSize * DisplayGeometry().cellsDown};
    const int midX = (cells.x0 + cells.x1) / 2;
    const int midY = (cells.y0 + cells.y1) / 2;
    const auto outermost = [&](int x, int y, int dx, int dy) {
        EXPECT_TRUE(drawn(x, y)) << "the board draws its middle";
        while (x + dx >= 0 && x + dx < size.width && y + dy >= 0 && y + dy < size.height && drawn(x + dx, y + dy)) {
            x += dx;
            y += dy;
        }
        return plexa::point{x, y};
    };
    struct Side {
        const char* name;
        plexa::point pixel;
    };
    const Side sides[] = {{"top", outermost(midX, midY, 0, 1)},
                          {"right", outermost(midX, midY, 1, 0)},
                          {"bottom", outermost(midX, midY, 0, -1)},
                          {"left", outermost(midX, midY, -1, 0)}};
    const SelectionCursor& cursor = World().Cursor();
    for (const Side& side : sides) {
        SCOPED_TRACE(std::string(side.name) + " at " + std::to_string(side.pixel.x) + "," + std::to_string(side.pixel.y));
        TapWidget(*Screen().kindButtons[0]);
        World().SetMoney(1000);
        const size_t towers = World().Towers().Towers().size();
        const int from = CommandLog::List().Size();
        // The display shows the screen's rows top down: pixel row y on row height - 1 - y.
        const int row = size.height - 1 - side.pixel.y;
        m_host.TouchDown(side.pixel.x, row);
        plexa::step();
        // As every world tick does.
        World().Cursor().UpdatePreview(World());
        const bool buildShown = dynamic_cast<const PlacementCursor&>(*cursor.Sprite()).Placeable();
        const Cell shownCell = cursor.GetCell();
        m_host.TouchUp(side.pixel.x, row);
        plexa::step();
        Drain();
        const bool tapped = std::any_of(std::next(CommandLog::List().begin(), from), CommandLog::List().end(),
                                        [](const Command& c) { return c.is<BoardTapCommand>(); });
        EXPECT_TRUE(tapped) << "the press reached the board";
        EXPECT_EQ(World().Towers().Towers().size(), towers + (buildShown ? 1 : 0)) << "the release builds what the cursor shows";
        if (buildShown && World().Towers().Towers().size() > towers) {
            EXPECT_EQ(World().Towers().Towers().back()->cell, shownCell);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SizeSets, GameContentTest, testing::ValuesIn(test_support::kSizeSets),
                         [](const testing::TestParamInfo<SizeSet>& info) { return test_support::SizeSetName(info.param); });

} // namespace
