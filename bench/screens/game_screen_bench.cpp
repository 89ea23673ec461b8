// One whole game-screen frame at 480 x 640 in a heavy game (60 towers, about 100 creatures with their
// shots and blasts), as the frame loop paints it: backdrop, board and its numbers and wave preview,
// tower panel with the upgrade and sell buttons, caption and toolbar; once with the world standing
// still (painting alone) and once running (painting and the world tick). Reports the process's peak
// resident memory after the running game.
#include "app/core/application.h"
#include "app/core/start_up_state.h"
#include "app/resources/required_content.h"
#include "app/resources/resource_manager.h"
#include "base/files.h"
#include "game/drawing/board_painter.h"
#include "game/drawing/skin_loader.h"
#include "game/geometry/board_geometry.h"
#include "game/world/game_world.h"
#include "graphics/font.h"
#include "graphics/render_cache.h"
#include "gui/look/theme.h"
#include "host/headless/headless_host.h"
#include "plexa/runtime.h"
#include "screens/game/game_screen.h"
#include "screens/game/game_screen_notifier.h"
#include "support/busy_world.h"
#include "support/game_drawing.h"
#include "support/screenshot.h"
#include "support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <map>
#include <string>

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 640;

// The portrait design's game screen (layout group 2), held here so the figure does not move with
// content edits: item, tab index, order index, rectangle.
struct GameItem {
    int index, tab, order, x0, y0, x1, y1;
};
constexpr GameItem kGameItems[] = {
    {6, 0, 0, 16, 120, 464, 632},   {1, 1, 0, 4, 58, 56, 110},      {3, 1, 1, 62, 58, 142, 110},
    {10, 0, 0, 148, 70, 294, 98},   {7, 0, 0, 298, 58, 476, 110},   {8, 2, 0, 4, 2, 476, 54},
    {4, 3, 0, 240, 376, 272, 392},  {5, 3, 1, 240, 328, 272, 344},  {9, 0, 0, 32, 352, 448, 402},
    {14, 0, 0, 32, 600, 56, 616},   {11, 0, 0, 74, 600, 130, 616},  {15, 0, 0, 416, 600, 432, 616},
    {13, 0, 0, 432, 600, 456, 616}, {12, 0, 0, 32, 136, 96, 152},
};

class GameLayout : public ItemConfigSource {
public:
    GameLayout()
    {
        Add({kScreenItem.group, kScreenItem.index, 0, 0, u"", 0, 0, kWidth, kHeight});
        // The main menu's new-game button, which sizes the UI font.
        Add({kUiFontItem.group, kUiFontItem.index, 0, 0, u"", 90, 410, 390, 460});
        for (const GameItem& i : kGameItems) {
            Add({game_screen_item::kGroup, i.index, i.order, i.tab, u"", i.x0, i.y0, i.x1, i.y1});
        }
    }
    const ItemConfig& GetItemConfig(int group, int index) const override { return m_items.at({group, index}); }

private:
    void Add(const ItemConfig& item) { m_items[{item.group, item.index}] = item; }
    std::map<std::pair<int, int>, ItemConfig> m_items;
};

// Presenting is the display back-end's cost, not the screen's.
void NoPresent(plexa::dib_surface&, const plexa::rect&, host::WindowHandle) {}

double PeakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// The application, the heavy game and its screen over the headless host, torn down in reverse.
class HeavyGameScreen {
public:
    HeavyGameScreen()
    {
        m_folder.CopyResources(m_runtimeResources);
        host::Install(&m_host);
        plexa::open_main_window();
        plexa::set_present_function(&NoPresent);

        ResourceManager::Create();
        SetItemConfigSource(&m_layout);
        Application::Install(std::make_unique<Application>());
        Application::Instance()->CreateMainWindow(kWidth, kHeight);
        CreateBackBuffer(kWidth, kHeight);
        PremultiplyThemeColours();
        test_support::LoadSquareButtonGlyphs();

        const ItemConfig& board = m_layout.GetItemConfig(kBoardItem.group, kBoardItem.index);
        GameServices services;
        services.notifier = &m_notifier;
        m_world = &test_support::BuildBusyWorld({board.x0, board.y0, board.x1, board.y1}, services);
        FontSet::Instance().Load({{"base", u"DejaVuSansCondensed-Bold.ttf"}},
                                 ReadFontSetLayout(m_layout, DisplayGeometry().cellSize));
        test_support::PrepareGameDrawing(m_layout, m_painter);

        // A live game with the first tower selected: tower panel, upgrade and sell buttons up.
        m_world->SetPlayback(false);
        m_world->SetGameInProgress();
        ShowGameScreen();
        const Cell cell = m_world->Towers().Towers().front()->cell;
        TapBoardCell(*m_world, {cell.x, cell.y, cell.x, cell.y});
        m_host.Activate(true);
        // Let the backdrop open and warm the render cache, the glyph strips and the sheets.
        for (int i = 0; i < 20; ++i) Frame();
        test_support::WriteScreenShot("game-screen-heavy");
    }

    ~HeavyGameScreen()
    {
        DestroyApplication();
        m_painter.Uninstall();
        GameWorld::Destroy();
        GameSprites::Instance().FreeAll();
        FontSet::Instance().Unload();
        DestroyBackBuffer();
        ResourceManager::Destroy();
        plexa::release_render_cache();
        plexa::set_present_function(&plexa::default_present);
        plexa::close_main_window();
        host::Install(nullptr);
    }

    // One pass of the loop with the whole screen dirty: the paint walk, the (empty) present and the
    // frame-presented event that advances the world.
    void Frame()
    {
        m_host.Time().Advance(plexa::frame_period());
        plexa::set_dirty_region({0, 0, kWidth, kHeight});
        plexa::step();
    }

    GameWorld& World() { return *m_world; }

private:
    std::filesystem::path m_runtimeResources = ResourcePath(u"");
    test_support::TempFolder m_folder;
    host::headless::HeadlessHost m_host{kWidth, kHeight};
    GameLayout m_layout;
    ApplicationGameScreenNotifier m_notifier;
    BoardPainter m_painter;
    GameWorld* m_world = nullptr;
};

void BM_GameScreenFrame(benchmark::State& state)
{
    const bool running = state.range(0) != 0;
    HeavyGameScreen screen;
    GameWorld& world = screen.World();
    world.SetPaused(!running);
    for (auto _ : state) {
        // Escaped creatures are replaced, as the busy board was filled.
        if (running && world.Creatures().Count() < test_support::kBusyCreatures) world.LaunchNextWave();
        world.SetLives(1000);
        screen.Frame();
    }
    state.counters["towers"] = double(world.Towers().Towers().size());
    state.counters["creatures"] = world.Creatures().Count();
    state.counters["sprites"] = SceneList::Current() ? SceneList::Current()->Size() : 0;
    state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}
BENCHMARK(BM_GameScreenFrame)->Arg(0)->ArgName("world_running")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameScreenFrame)->Arg(1)->ArgName("world_running")->Unit(benchmark::kMillisecond);

} // namespace
