// A number or a short value beside its caption: the model's text in the system font, right-aligned
// and vertically centred 3 pixels inside the window, within the frame's opening. The results screen
// and the high-score list use it.
#pragma once

#include "gui/display/painted_label.h"

void PaintValueLabel(const plexa::paint_event& paint, const Window& window, const std::u16string& text);

class ValueLabel final : public PaintedLabel<PaintValueLabel> {};
