// A dialog caption: the model's text in the system font, wrapped at its spaces into the lines its
// rectangle holds, the lines centred vertically as a block.
#pragma once

#include "gui/core/widget.h"
#include "gui/text/text_list.h"

#include <string>
#include <vector>

class CaptionLabel : public Widget {
public:
    CaptionLabel();

protected:
    void OnEvent(plexa::event& e) override;
};

// The caption is drawn this far inside the window rectangle.
inline constexpr int kCaptionInset = 3;

// The lines a caption of the window width draws the text in, measured by measure.
std::vector<std::u16string> CaptionLines(const std::u16string& text, int windowWidth,
                                         const TextList::MeasureFunction& measure);

void AddCaptionLabel(std::shared_ptr<CaptionLabel>& out, ConnectionList& connections, WidgetHandler handler);
