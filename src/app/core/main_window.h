// The main window: the bottom widget every screen and dialog takes as parent. It paints nothing; it
// forwards events and runs the pending scene command when the wake-up user event comes back.
#pragma once

#include "gui/widget.h"

class MainWindow : public Widget {
public:
    static constexpr int kZOrder = 30;

    MainWindow();

protected:
    void OnEvent(plexa::event& e) override;
};
