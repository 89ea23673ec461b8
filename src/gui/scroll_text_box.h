// A text box with a scroll bar beside it, kept in step by stylus drags on the text, the up and down
// keys and the scroll bar. The owner assigns the text, tokenises it and makes the model notify.
#pragma once

#include "gui/scroll_bar.h"
#include "gui/text_box.h"

#include <memory>

class ScrollTextBox {
public:
    ScrollTextBox(const std::shared_ptr<Window>& parent, const plexa::rect& rect);
    // The connections go first, so neither part reaches this object while it goes.
    virtual ~ScrollTextBox();
    ScrollTextBox(const ScrollTextBox&) = delete;
    ScrollTextBox& operator=(const ScrollTextBox&) = delete;

    const std::shared_ptr<TextBox>& GetTextBox() const { return m_textBox; }
    const std::shared_ptr<ScrollBar>& GetScrollBar() const { return m_scrollBar; }
    TextListModel& TextModel() const { return m_textBox->TextModel(); }
    // Whole text rows that fit in the box, as of the last text change.
    int Rows() const { return m_rows; }

private:
    void Build(const std::shared_ptr<Window>& parent);
    void OnTextBoxEvent(const WidgetEventArg& arg);
    void OnScrollBarEvent(const WidgetEventArg& arg);
    void OnTextChanged();
    void OnPointer(const plexa::pointer_event& p);
    void OnKey(const plexa::key_event& k);
    void OnScroll(const plexa::range_event& r);
    // Shows the text from line top, with the scroll bar at the same place.
    void ScrollTo(unsigned top, int position);

    std::shared_ptr<TextBox> m_textBox;
    std::shared_ptr<ScrollBar> m_scrollBar;
    plexa::rect m_rect;
    int m_rows = 0;
    // Drag state: where the pen went down and the top line then.
    int m_downX = 0;
    int m_downY = 0;
    bool m_dragging = false;
    int m_downTop = 0;
    ConnectionList m_connections;
};

void AddScrollBar(std::shared_ptr<ScrollBar>& out, ConnectionList& connections, WidgetHandler handler);
