// The full-screen back layer of screens and forms: the application's back-buffer picture.
#pragma once

#include "gui/core/widget.h"

class BackBufferView : public Widget {
public:
    BackBufferView();

protected:
    void OnEvent(plexa::event& e) override;
};

void AddBackBufferView(std::shared_ptr<BackBufferView>& out, ConnectionList& connections, WidgetHandler handler);
