// The program as a process: the entry function, the single instance, the main window with its
// start-up splash and its window procedure, the display back-end and the hardware keys around
// the application run, and the error box for whatever escapes it.
#pragma once

#include "host/window_messages.h"
#include "platform/display_system.h"
#include "platform/hot_keys.h"
#include "platform/single_instance.h"

#include <cstdint>
#include <filesystem>
#include <functional>

namespace host {
class Host;
}

// WM_SETTINGCHANGE's code for a changed screen orientation.
inline constexpr host::WParam kOrientationChange = 0x3002;
inline constexpr char kOrientationRefusal[] = "orientation change not supported!";

// What the shell runs on; the host must be installed.
struct ShellServices {
    host::Host* host = nullptr;
    DisplaySystem* display = nullptr;
    HotKeySystem* hotKeys = nullptr;
    // Empty: the user's "instance.<uid>.lock" in the settings folder, the folder the lock guards.
    std::filesystem::path lockFile;
    // Empty: the system's available physical memory.
    std::function<std::uint64_t()> availableMemory;
};

enum class StartResult { Started, AlreadyRunning, NoWindow };

// What scripts and launchers read when the game ended in a failure.
inline constexpr int kFailureExitStatus = 1;

// 0 after a normal run and when another game already runs; kFailureExitStatus after an error box
// and when the main window could not be made.
int WinMain(ShellServices& services);
// Takes the instance lock, makes and shows the main window and paints the splash.
StartResult InitInstance(ShellServices& services, InstanceLock& lock);
host::LResult WndProc(host::WindowHandle window, std::uint32_t message, host::WParam wParam, host::LParam lParam);
