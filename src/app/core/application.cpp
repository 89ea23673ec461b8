// The installed application and its teardown.
#include "app/core/application.h"

#include "app/core/main_window.h"
#include "app/core/scene_change.h"
#include "gui/scene/scene_command.h"

#include <stdexcept>

namespace {
std::unique_ptr<Application> g_application;
} // namespace

void Application::Install(std::unique_ptr<Application>&& application)
{
    if (g_application) throw std::logic_error("Only one domain is possible.");
    g_application = std::move(application);
    SetSceneCommandSink(&PostSceneCommand);
}

Application* Application::Instance() { return g_application.get(); }

void Application::CreateMainWindow(int width, int height)
{
    m_mainWindow = std::make_shared<MainWindow>();
    plexa::window::resize(m_mainWindow->Handle(), {width, height}, true);
    SetSceneCommandWindow(m_mainWindow->Handle());
}

void DestroyApplication()
{
    if (!g_application) return;
    g_application->m_currentScreen.reset();
    SetSceneCommandSink(nullptr);
    // A command left unrun may hold what the application owns; it goes before the application does.
    DiscardPendingSceneCommand();
    SetSceneCommandWindow({});
    g_application.reset();
}
