// A dialog caption: one line of the model's text in the system font, vertically centred.
#pragma once

#include "gui/widget.h"

class CaptionLabel : public Widget {
public:
    CaptionLabel();

protected:
    void OnEvent(plexa::event& e) override;
};

// The text in the system font 3 px inside the painted window's rectangle, in the GDI format (one line).
void PaintInsetSystemText(const plexa::paint_event& paint, const std::u16string& text, unsigned format);

void AddCaptionLabel(std::shared_ptr<CaptionLabel>& out, ConnectionList& connections, WidgetHandler handler);
