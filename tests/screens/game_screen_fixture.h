// A game screen on a layout of the test's own (group 2 and the screen item), over a headless world
// on the 240 x 268 board with the application's notifier installed, started as a new live game is.
#pragma once

#include "app/core/application.h"
#include "app/core/start_up_state.h"
#include "app/resources/required_content.h"
#include "app/resources/resource_manager.h"
#include "game/commands/command_list.h"
#include "game/commands/replay_driver.h"
#include "game/geometry/board_geometry.h"
#include "game/towers/tower_placement.h"
#include "game/world/game_world.h"
#include "game/world/headless_services.h"
#include "game/world/simulation_reset.h"
#include "graphics/render_cache.h"
#include "gui/paint_fixture.h"
#include "gui/scene/scene_commands.h"
#include "screens/game/game_screen.h"
#include "screens/game/game_screen_notifier.h"
#include "support/game_drawing.h"
#include "support/small_board.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game_screen_test {

using plexa_test::kScreenHeight;
using plexa_test::kScreenWidth;
constexpr PixelRect kBoard = test_support::kSmallPortraitBoard;
constexpr int kCell = 10;
constexpr plexa::rect kRowBar{60, 0, 240, 26};

// The board of each size set (the cells its board item holds) at the board item's corner, as UseBoard
// takes one. The small sets have no border band; the large ones have one of three cells.
struct SizedBoard {
    const char* name;
    PixelRect rect;
};
constexpr SizedBoard kSizedBoards[] = {
    {"240x320", {kBoard.x0, kBoard.y0, kBoard.x0 + 22 * 10, kBoard.y0 + 26 * 10}},
    {"320x240", {kBoard.x0, kBoard.y0, kBoard.x0 + 26 * 10, kBoard.y0 + 22 * 10}},
    {"480x640", {kBoard.x0, kBoard.y0, kBoard.x0 + 28 * 16, kBoard.y0 + 32 * 16}},
    {"640x480", {kBoard.x0, kBoard.y0, kBoard.x0 + 32 * 16, kBoard.y0 + 28 * 16}},
};

// One recorded command as text, for comparing what a handler appended.
inline std::string Describe(const Command& c)
{
    auto join = [](const char* name, std::initializer_list<int> values) {
        std::string s = name;
        for (int v : values) {
            s += ' ';
            s += std::to_string(v);
        }
        return s;
    };
    switch (c.index()) {
    case kCommandNextWave: return "wave";
    case kCommandPlace: {
        const PlaceCommand& p = c.get<PlaceCommand>();
        return join("place", {p.x, p.y, p.kind});
    }
    case kCommandSell: return join("sell", {c.get<SellCommand>().x, c.get<SellCommand>().y});
    case kCommandUpgrade: return join("upgrade", {c.get<UpgradeCommand>().x, c.get<UpgradeCommand>().y});
    case kCommandBoardTap: {
        const BoardTapCommand& t = c.get<BoardTapCommand>();
        return join("tap", {t.cursorX, t.cursorY, t.tappedX, t.tappedY});
    }
    default: return "kind " + std::to_string(c.index());
    }
}

// Counts the world ticks that the frames ran.
class TickCounter : public WorldTickObserver {
public:
    void BeforeWorldTick(const GameWorld&) override { ++ticks; }
    long long ticks = 0;
};

class GameScreenTest : public gui_test::PaintTest {
protected:
    void SetUp() override
    {
        PaintTest::SetUp();
        test_support::LoadSquareButtonGlyphs();
        ResourceManager::Create();
        SetItemConfigSource(&m_items);
        AddLayout(kRowBar);
        Application::Install(std::make_unique<Application>());
        Application::Instance()->CreateMainWindow(kScreenWidth, kScreenHeight);
        // Posted scene commands are kept here, unrun.
        SetSceneCommandSink([this](std::unique_ptr<SceneCommand> command) { m_posted = std::move(command); });
        CreateBackBuffer(kScreenWidth, kScreenHeight);
        UseBoard(kBoard);
        SetWorldTickObserver(&m_ticks);
    }

    // A fresh simulation whose display and game geometry are the board's; the screen's board window
    // stands at the board item's corner, so a board of another size keeps that corner.
    void UseBoard(const PixelRect& board)
    {
        GameServices services = m_headless.AsServices();
        services.notifier = &m_notifier;
        m_world = &ResetSimulation({board, services, SkinMetrics{}, 0});
    }

    void TearDown() override
    {
        SetWorldTickObserver(nullptr);
        DestroyApplication();
        ClearSimulation();
        DestroyBackBuffer();
        ResourceManager::Destroy();
        plexa::release_render_cache();
        PaintTest::TearDown();
    }

    void AddLayout(const plexa::rect& bar)
    {
        m_items.Add({kScreenItem.group, kScreenItem.index, 0, 0, u"", 0, 0, kScreenWidth, kScreenHeight});
        m_items.Add({game_screen_item::kGroup, game_screen_item::kMenu, 0, 1, u"Menu", 0, 0, 30, 26});
        m_items.Add({game_screen_item::kGroup, game_screen_item::kNextWave, 1, 1, u"Next", 30, 0, 60, 26});
        m_items.Add({game_screen_item::kGroup, game_screen_item::kUpgrade, 0, 4, u"Up", 0, 0, 10, 10});
        m_items.Add({game_screen_item::kGroup, game_screen_item::kSell, 1, 4, u"Sell", 0, 0, 10, 10});
        // Larger than the board's cells: the board takes the geometry's size.
        m_items.Add({game_screen_item::kGroup, game_screen_item::kBoard, 0, 3, u"", 0, 26, 240, 300});
        m_items.Add({game_screen_item::kGroup, game_screen_item::kPanels, 0, 0, u"", 0, 300, 120, 320});
        m_items.Add({game_screen_item::kGroup, game_screen_item::kTowerBar, 0, 2, u"", bar.x0, bar.y0, bar.x1, bar.y1});
        m_items.Add({game_screen_item::kGroup, game_screen_item::kBanner, 0, 0, u"", 20, 150, 220, 170});
        m_items.Add({game_screen_item::kGroup, game_screen_item::kCaption, 0, 0, u"", 120, 300, 240, 320});
    }

    // A new live game as the game start makes one: board rectangle and seed recorded, then the mode.
    void StartLive(int seed, int mode, const PixelRect& board = kBoard)
    {
        ReplayQueue::List().Clear();
        CommandLog::List().Clear();
        const BoardRectCommand rect{board.x0, board.y0, board.x1, board.y1};
        CommandLog::AppendBoardRect(rect.x0, rect.y0, rect.x1, rect.y1);
        ApplyBoardRect(rect);
        CommandLog::AppendSeed(seed);
        SetGameSeed(seed);
        m_world = GameWorld::Current();
        if (m_world->InProgress()) m_world->Reset();
        m_world->SetGameMode(mode);
        m_world->SetGameInProgress();
        m_world->SetPlayback(false);
    }

    GameScreen& Build()
    {
        ShowGameScreen();
        return Screen();
    }
    GameScreen& Screen() { return *static_cast<GameScreen*>(Application::Instance()->m_currentScreen.get()); }

    // Handles every queued message (the posted notifications among them).
    void Drain()
    {
        for (int i = 0; i < 100 && m_host.Queue().Size() > 0; ++i) plexa::step();
    }
    void Tap(int x, int y)
    {
        PenDown(x, y);
        PenUp(x, y);
        Drain();
    }
    void TapWidget(const WidgetBase& widget)
    {
        const plexa::rect r = plexa::window::rect(widget.Handle());
        Tap((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2);
    }
    void Press(unsigned virtualKey)
    {
        KeyDown(virtualKey);
        KeyUp(virtualKey);
        Drain();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) PaintFrame();
        Drain();
    }

    // The commands appended from entry `from` on, idle runs left out.
    std::vector<std::string> RecordedFrom(int from) const
    {
        std::vector<std::string> out;
        int i = 0;
        for (const Command& c : CommandLog::List()) {
            if (i++ >= from && !c.is<IdleRunCommand>()) out.push_back(Describe(c));
        }
        return out;
    }
    static int LogSize() { return CommandLog::List().Size(); }

    // The screen pixel a tap must hit for the cursor to land on the cell (the cursor sits a quarter
    // of the rows, in pixels, below and left of the touch), and the tap's record.
    static plexa::point TouchFor(Cell cursor)
    {
        const int q = DisplayGeometry().cellsDown / 4;
        return {kBoard.x0 + cursor.y * kCell + q + 1, kBoard.y0 + cursor.x * kCell + q + 1};
    }
    static std::string TapRecord(Cell cursor)
    {
        const plexa::point p = TouchFor(cursor);
        const Cell tapped = PixelToCell(p.x, p.y);
        return "tap " + std::to_string(cursor.x) + " " + std::to_string(cursor.y) + " " + std::to_string(tapped.x) +
               " " + std::to_string(tapped.y);
    }
    void TapCell(Cell cursor)
    {
        const plexa::point p = TouchFor(cursor);
        Tap(p.x, p.y);
    }
    bool PostedMainMenu() const { return dynamic_cast<ShowMainMenuCommand*>(m_posted.get()) != nullptr; }
    static bool Visible(const WidgetBase& w) { return plexa::window::is_visible(w.Handle()); }
    static bool Focused(const WidgetBase& w) { return plexa::window::has_focus(w.Handle()); }

    std::unique_ptr<SceneCommand> m_posted;
    HeadlessServices m_headless;
    ApplicationGameScreenNotifier m_notifier;
    TickCounter m_ticks;
    GameWorld* m_world = nullptr;
};

} // namespace game_screen_test
