// An invisible, unfocusable area that turns each pen down on it into a user event {1, 0, 0}.
#pragma once

#include "gui/core/widget.h"

class ClickArea : public Widget {
public:
    ClickArea();

protected:
    void OnEvent(plexa::event& e) override;
};

void AddClickArea(std::shared_ptr<ClickArea>& out, ConnectionList& connections, WidgetHandler handler);
