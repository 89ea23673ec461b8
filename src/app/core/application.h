// The one Application object: the current screen, the main window and the player's live options and
// statistics, installed once at start-up and destroyed at shutdown.
#pragma once

#include "app/profile/options.h"
#include "plexa/window.h"

#include <memory>
#include <vector>

class MainWindow;

// Screens are released through their own deleter; the type is opaque here.
using ScreenHandle = std::shared_ptr<void>;

class Application {
public:
    Application() = default;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Throws std::logic_error "Only one domain is possible." when one is installed; the argument is then
    // left with the caller. Also installs PostSceneCommand as the scene-command sink.
    static void Install(std::unique_ptr<Application>&& application);
    // The installed application, or null.
    static Application* Instance();

    // Makes the main window (releasing one held before), sizes it to the screen with a size event and
    // makes it the window that posted scene commands wake.
    void CreateMainWindow(int width, int height);

    // The active player's live options and statistics, as the profile operations take them.
    LiveProfile Live() { return {m_options, m_statistics}; }

    // Declared in this order so that destruction runs statistics, options, main window, current screen.
    ScreenHandle m_currentScreen;
    std::shared_ptr<MainWindow> m_mainWindow;
    plexa::window m_gameEventWindow;
    Options m_options;
    std::vector<DifficultyStats> m_statistics;
};

// Releases the current screen before anything else of the application, then the application itself.
void DestroyApplication();
