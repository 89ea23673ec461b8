// The label kinds of the results screen beside the shared ValueLabel: the captions of the numbers,
// the total and the notice that the result was sent.
#pragma once

#include "gui/display/painted_label.h"

// System font, left-aligned and vertically centred in the window rectangle.
void PaintResultCaption(const plexa::paint_event& paint, const Window& window, const std::u16string& text);
// The label font, right-aligned and vertically centred in the window's screen rectangle.
void PaintResultTotal(const plexa::paint_event& paint, const Window& window, const std::u16string& text);
// The label font, centred both ways in the window's screen rectangle.
void PaintResultNotice(const plexa::paint_event& paint, const Window& window, const std::u16string& text);

class ResultCaptionLabel final : public PaintedLabel<PaintResultCaption> {};
class ResultTotalLabel final : public PaintedLabel<PaintResultTotal> {};
class ResultNoticeLabel final : public PaintedLabel<PaintResultNotice> {};
