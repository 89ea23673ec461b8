// The entry function, the main window's start-up and the shell's part of the window procedure.
#include "platform/shell.h"

#include "base/files.h"
#include "host/host.h"
#include "platform/application_entry.h"
#include "platform/display_backend.h"
#include "platform/error_box.h"
#include "platform/splash.h"
#include "plexa/device.h"
#include "plexa/runtime.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

StartResult InitInstance(ShellServices& services, InstanceLock& lock)
{
    const std::filesystem::path lockFile =
        services.lockFile.empty() ? SettingsPath(InstanceLockName()) : services.lockFile;
    if (lock.Acquire(lockFile) == InstanceLock::State::HeldElsewhere) return StartResult::AlreadyRunning;

    try {
        plexa::open_main_window(&WndProc);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvane: cannot open the game window: %s\n", e.what());
        plexa::close_main_window();
        return StartResult::NoWindow;
    }
    if (!plexa::main_window_handle()) return StartResult::NoWindow;

    const std::uint64_t available =
        services.availableMemory ? services.availableMemory() : AvailablePhysicalMemory();
    if (auto screen = plexa::screen_surface()) {
        PaintSplash(*screen, SplashText(available));
        BlitSurface(*screen);
    }
    if (available < kSplashMemoryFloor) host::Sleep(kLowMemoryPauseMs);
    return StartResult::Started;
}

int WinMain(ShellServices& services)
{
    host::Host& h = *services.host;
    std::srand(host::GetTickCount());

    InstanceLock lock;
    switch (InitInstance(services, lock)) {
    case StartResult::AlreadyRunning: return 0;
    case StartResult::NoWindow: return kFailureExitStatus;
    case StartResult::Started: break;
    }
    const host::WindowHandle mainWindow = plexa::main_window_handle();

    // The open runs inside the handler, so a refusal reaches the error box instead of ending the
    // process unannounced; the application is then not run.
    bool failed = false;
    // True when the step returned; false when it threw and its error was shown.
    auto finished = [&](auto&& step) {
        try {
            step();
            return true;
        } catch (...) {
            ShowErrorBox(h, std::current_exception());
            failed = true;
            return false;
        }
    };
    const bool displayReady = finished([&] {
        if (!IsGdiOnlyDevice(*services.display)) OpenDisplayBackend(*services.display, mainWindow);
    });

    if (displayReady) {
        if (services.hotKeys) RegisterHardwareKeys(*services.hotKeys, mainWindow);
        finished(RunApplication);
        finished(ShutdownApplication);
    }

    CloseDisplayBackend();
    plexa::close_main_window();
    return failed ? kFailureExitStatus : 0;
}

host::LResult WndProc(host::WindowHandle window, std::uint32_t message, host::WParam wParam, host::LParam lParam)
{
    if (message == host::WM_SETTINGCHANGE && window != 0 && window == plexa::main_window_handle()) {
        // The layout is fixed at start-up; a turned screen cannot be followed.
        if (wParam == kOrientationChange) throw static_cast<const char*>(kOrientationRefusal);
        return 0;
    }
    return plexa::window_procedure(window, message, wParam, lParam);
}
