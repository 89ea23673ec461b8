// The main window: the bottom widget every screen and dialog takes as parent. It paints nothing; it
// forwards events and runs the pending scene command when the wake-up user event comes back.
#pragma once

#include "gui/core/widget.h"

class MainWindow : public Widget {
public:
    static constexpr int kZOrder = 30;

    MainWindow();

protected:
    void OnEvent(plexa::event& e) override;
};

// The installed application's main window object, over which every screen and dialog is built; throws
// std::logic_error before the application has its main window.
std::shared_ptr<Window> MainWindowObject();
