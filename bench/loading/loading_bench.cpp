// The game skin loaded behind the loading screen at 480 x 640, on the real clock: cold (no sprite-sheet
// caches in the settings folder) and warm (the caches the cold run wrote). Reports the loader
// thread's own time, the time the loading screen stood, and the longest gap between two presented
// frames meanwhile (the hint form repaints the whole screen every frame: the worst case).
#include "app/core/start_up_state.h"
#include "app/loading/loading_screen.h"
#include "app/resources/required_content.h"
#include "app/resources/resource_manager.h"
#include "base/files.h"
#include "game/drawing/game_sprites.h"
#include "game/geometry/board_geometry.h"
#include "graphics/font.h"
#include "gui/look/theme.h"
#include "host/headless/headless_host.h"
#include "plexa/runtime.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 480;
constexpr int kHeight = 640;

// The headless screen with the real tick count, so the one-second steps take real seconds.
class RealTimeHost : public host::headless::HeadlessHost {
public:
    RealTimeHost() : HeadlessHost(kWidth, kHeight) {}
    host::Clock& GetClock() override { return m_clock; }

private:
    host::MonotonicClock m_clock;
};

// Shared by TimedPresent and the benchmark loop, and reset before each iteration; a zero time
// point means no frame has been presented yet.
Clock::time_point g_lastPresent;
double g_longestGapMs = 0;

// Only measures: the first present after a reset just records its time, and each later one keeps
// the longest gap seen, so presents at 0, 16 and 50 ms give 34 ms.
void TimedPresent(plexa::dib_surface&, const plexa::rect&, host::WindowHandle)
{
    const Clock::time_point now = Clock::now();
    if (g_lastPresent != Clock::time_point{})
        g_longestGapMs = std::max(g_longestGapMs, std::chrono::duration<double, std::milli>(now - g_lastPresent).count());
    g_lastPresent = now;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void BM_SkinBehindLoadingScreen(benchmark::State& state)
{
    const bool warm = state.range(0) != 0;
    // A folder named with a random number, holding the resources and settings folders, and removed
    // at the end.
    const fs::path root = fs::temp_directory_path() / ("korvane-bench-loading-" + std::to_string(std::random_device{}()));
    fs::create_directories(root / "resources");
    fs::create_directories(root / "settings");
    const fs::path runtime = KORVANE_RUNTIME_RESOURCES;
    // Copies six runtime files into the resources folder; copy_file throws if a file is already
    // there.
    for (const char* name : {"resources.dat", "english.xml", "game_skin.xml", "digits.dat", "DejaVuSans.ttf",
                             "DejaVuSansCondensed-Bold.ttf"})
        fs::copy_file(runtime / name, root / "resources" / name);
    // Points the application at the temporary root, so the sheet caches are written to its
    // settings folder and start out absent.
    SetApplicationFolder(root);

    RealTimeHost host;
    host::Install(&host);
    plexa::open_main_window();
    plexa::set_present_function(&TimedPresent);
    ResourceManager::Create();
    ResourceManager& resources = ResourceManager::Instance();
    if (resources.Load(u"en", kWidth, kHeight) != LoadResult::Loaded) state.SkipWithError("no UI description");
    // The board rectangle is read from the loaded layout, and the geometry is reset before both
    // setups so the cell size comes from this board alone.
    const ItemConfig& item = resources.GetItemConfig(kBoardItem.group, kBoardItem.index);
    const PixelRect board{item.x0, item.y0, item.x1, item.y1};
    ResetBoardGeometry();
    SetupDisplayGeometry(board);
    SetupGameGeometry(board);
    // Font sizes are read from the layout for the board's cell size.
    FontSet::Instance().Load(resources.FontFiles(), ReadFontSetLayout(resources, DisplayGeometry().cellSize));
    PremultiplyThemeColours();
    CreateBackBuffer(kWidth, kHeight);
    BackBuffer()->Restore();
    // Set for the whole run and cleared again before teardown.
    FirstStartFlag = true;

    // The warm case runs one untimed loading screen that writes the caches, then frees its sprites
    // so the timed load starts empty.
    if (warm) {
        // The caches a cold load writes.
        RunLoadingScreen();
        GameSprites::Instance().FreeAll();
    }
    for (auto _ : state) {
        g_lastPresent = {};
        g_longestGapMs = 0;
        Clock::duration loaderTime{};
        const ItemConfig& preview = resources.GetItemConfig(kHudPreviewItem.group, kHudPreviewItem.index);
        // The preview size is the shorter side of the preview item: a 64 by 48 item gives 48.
        const SkinParams params{DisplayGeometry().cellSize,
                                std::min(preview.x1 - preview.x0, preview.y1 - preview.y0)};
        const Clock::time_point start = Clock::now();
        // The loader wraps LoaderThreadProc only to time it and passes its code back, so
        // loaderTime holds the loader thread's own time, apart from the screen.
        RunLoadingScreen(params, [&](GameSprites& into) {
            const Clock::time_point begin = Clock::now();
            const int code = LoaderThreadProc(into, params);
            loaderTime = Clock::now() - begin;
            return code;
        });
        const Clock::duration screenTime = Clock::now() - start;
        // With manual time, the loader's time is what the benchmark reports as the iteration's
        // time; the screen time and the longest frame gap are counters.
        state.SetIterationTime(std::chrono::duration<double>(loaderTime).count());
        state.counters["loader_ms"] = Ms(loaderTime);
        state.counters["screen_ms"] = Ms(screenTime);
        state.counters["longest_frame_gap_ms"] = g_longestGapMs;
        // Freeing the sprites leaves the next iteration to load them again.
        GameSprites::Instance().FreeAll();
    }

    // Teardown undoes the setup in reverse and removes the temporary root last.
    FirstStartFlag = false;
    DestroyBackBuffer();
    FontSet::Instance().Unload();
    ResourceManager::Destroy();
    plexa::set_present_function(&plexa::default_present);
    plexa::close_main_window();
    host::Install(nullptr);
    SetApplicationFolder({});
    fs::remove_all(root);
}

// A single iteration per case, since each runs on the real clock and the cold one must find no
// caches.
BENCHMARK(BM_SkinBehindLoadingScreen)->Arg(0)->ArgName("warm")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkinBehindLoadingScreen)->Arg(1)->ArgName("warm")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
