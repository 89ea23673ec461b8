// The main window and its scene-change step.
#include "app/core/main_window.h"

#include "app/core/application.h"
#include "app/core/scene_change.h"

#include <stdexcept>

MainWindow::MainWindow() : Widget(std::make_shared<TextModel>(), plexa::flag_main_window | plexa::flag_no_focus)
{
    plexa::window::set_z_order(Handle(), kZOrder);
}

void MainWindow::OnEvent(plexa::event& e)
{
    // Whatever the user event carries: every post sends one, and those that find the slot empty do nothing.
    if (e.is<plexa::user_event>()) RunPendingSceneCommand();
}

std::shared_ptr<Window> MainWindowObject()
{
    Application* application = Application::Instance();
    if (!application || !application->m_mainWindow) {
        throw std::logic_error("screens and dialogs are built over the application's main window, and there is none");
    }
    return application->m_mainWindow->GetWindow();
}
