// A value label: one line of the model's text in the system font, right-aligned and vertically
// centred 3 pixels inside the window rectangle (the results' numbers, the high-score list's column).
#pragma once

#include "gui/widget.h"

class ValueLabel : public Widget {
public:
    ValueLabel();

protected:
    void OnEvent(plexa::event& e) override;
};

void AddValueLabel(std::shared_ptr<ValueLabel>& out, ConnectionList& connections, WidgetHandler handler);
