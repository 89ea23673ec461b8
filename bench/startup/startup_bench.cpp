// A warm start at 480 x 640, from nothing to the main menu, and the shutdown after it: the resource
// tables from their cached copy, the player, the start-up picture, the fonts, the glyph library, the
// sounds and the main menu. The intro is left out and the fixed logo time costs nothing on the
// headless host's fake clock, so what is measured is the work alone.
#include "app/core/application.h"
#include "base/files.h"
#include "host/headless/headless_host.h"
#include "host/headless/pull_audio_sink.h"
#include "plexa/runtime.h"
#include "program/start_up.h"
#include "sound/sound_system.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 480;
constexpr int kHeight = 640;

Clock::time_point g_menuShown;

// The first frame with a current screen is the main menu's: the run ends there.
void EndAtTheMenu(plexa::dib_surface&, const plexa::rect&, host::WindowHandle)
{
    const Application* app = Application::Instance();
    if (app && app->m_currentScreen && g_menuShown == Clock::time_point{}) {
        g_menuShown = Clock::now();
        plexa::quit();
    }
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void BM_WarmStartToTheMainMenu(benchmark::State& state)
{
    const fs::path root = fs::temp_directory_path() / ("korvane-bench-startup-" + std::to_string(std::random_device{}()));
    fs::create_directories(root / "settings");
    fs::copy(KORVANE_RUNTIME_RESOURCES, root / "resources", fs::copy_options::recursive);
    SetApplicationFolder(root);
    setenv("KORVANE_SCREEN", "480x640", 1);
    auto sink = std::make_shared<PullAudioSink>();
    SoundSystem::SetOutputFactory([sink] { return sink; });
    const IntroSteps noIntro{[] { return false; }, [] {}};

    host::headless::HeadlessHost host(kWidth, kHeight);
    host::Install(&host);
    host.Time().SetIdleStepsPass(true);
    struct Times {
        Clock::duration toMenu;
        Clock::duration shutdown;
    };
    auto runOnce = [&] {
        plexa::open_main_window();
        plexa::set_present_function(&EndAtTheMenu);
        g_menuShown = {};
        const Clock::time_point start = Clock::now();
        StartAndRunProgram(noIntro);
        const Clock::time_point shutdownStart = Clock::now();
        ShutdownProgram();
        const Clock::time_point end = Clock::now();
        plexa::set_present_function(nullptr);
        plexa::close_main_window();
        return Times{g_menuShown - start, end - shutdownStart};
    };
    // Any content makes a normal start; this first one writes the player and the cached description.
    std::ofstream(root / "settings" / "cached_resources.dat") << "x";
    runOnce();
    for (auto _ : state) {
        const Times times = runOnce();
        state.SetIterationTime(std::chrono::duration<double>(times.toMenu).count());
        state.counters["to_menu_ms"] = Ms(times.toMenu);
        state.counters["shutdown_ms"] = Ms(times.shutdown);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;

    host::Install(nullptr);
    SoundSystem::SetOutputFactory({});
    SetApplicationFolder({});
    std::error_code ec;
    fs::remove_all(root, ec);
}

BENCHMARK(BM_WarmStartToTheMainMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace
