// A dialog caption: one line of the model's text in the system font, vertically centred.
#pragma once

#include "gui/core/widget.h"

class CaptionLabel : public Widget {
public:
    CaptionLabel();

protected:
    void OnEvent(plexa::event& e) override;
};

void AddCaptionLabel(std::shared_ptr<CaptionLabel>& out, ConnectionList& connections, WidgetHandler handler);
