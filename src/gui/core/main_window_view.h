// A view bound to the main window, not focusable, that only forwards; start-up sizes the main window with it.
#pragma once

#include "gui/core/widget.h"

class MainWindowView : public Widget {
public:
    MainWindowView();
};

void AddMainWindowView(std::shared_ptr<MainWindowView>& out, ConnectionList& connections, WidgetHandler handler);
