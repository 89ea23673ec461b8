// The panel with a title strip that heads every dialog form; the title is the model's text.
#pragma once

#include "gui/core/widget.h"

class TitlePanel : public Widget {
public:
    TitlePanel();

protected:
    void OnEvent(plexa::event& e) override;
};

void AddTitlePanel(std::shared_ptr<TitlePanel>& out, ConnectionList& connections, WidgetHandler handler);
