// A static label: the model's text in the label font, kept inside the frame's opening.
#pragma once

#include "gui/core/widget.h"

class TextLabel : public Widget {
public:
    TextLabel();

protected:
    void OnEvent(plexa::event& e) override;
};

void AddTextLabel(std::shared_ptr<TextLabel>& out, ConnectionList& connections, WidgetHandler handler);
