// A box that paints the wrapped lines of its TextListModel from the top line down, one system-font
// row each, over the list frame.
#pragma once

#include "gui/core/widget.h"
#include "gui/text/text_list.h"
#include "host/window_messages.h"

class TextBox : public Widget {
public:
    TextBox();

    TextListModel& TextModel() const { return ModelAs<TextListModel>(); }

protected:
    void OnEvent(plexa::event& e) override;
};

// The width of the scroll bar at the right edge of a text box's or a list's rectangle.
inline constexpr int kSideScrollBarWidth = 16;

// System-font rows: left aligned and vertically centred on one line.
inline constexpr unsigned kTextRowFormat = host::DT_LEFT | host::DT_VCENTER;
// Pixels between a row's left edge and its text.
inline constexpr int kTextInset = 2;

// Pixels between one text row and the next beyond the text's own height.
inline constexpr int kTextRowGap = 4;

// The sample whose system-font height is one line: the step of drags, and of rows with the gap.
inline constexpr char16_t kLineHeightSample[] = u"height";
// The box's frame: the width the wrapped lines leave free.
inline constexpr int kTextFrameWidth = 2;

// The height of one text row: the system font's height of the sample plus the gap.
int TextRowHeight(const plexa::device& d, const std::u16string& sample);

// Sets the list's wrap width for a box of the window width (2 pixels for the frame) and, when the
// list has no lines yet, wraps it with the system font on the device: lines are built once per new
// text, not on every notification. The text box's and the popup frame's text changes.
void WrapForWidth(TextList& list, int windowWidth, const plexa::device& d);

// Paints the model's lines over the list frame in the paint event's window rectangle; the text
// box's painter and the popup frame's, both after narrowing the clip to the frame's opening. A box
// lower than one row shows only its frame.
void PaintTextList(const plexa::paint_event& paint, const TextListModel& model);

void AddTextBox(std::shared_ptr<TextBox>& out, ConnectionList& connections, WidgetHandler handler);
