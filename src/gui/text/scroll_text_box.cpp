// The scroll text box: wrapping on a new text.
#include "gui/text/scroll_text_box.h"

ScrollTextBox::ScrollTextBox(const std::shared_ptr<Window>&, const plexa::rect& rect) : ScrollPanel(rect)
{
    Build(m_textBox);
}

void ScrollTextBox::OnContentChanged()
{
    plexa::device d = plexa::create_screen_device();
    CountRows(TextRowHeight(d, kLineHeightSample));
    const plexa::rect box = m_textBox->GetWindow()->LocalRect();
    TextList& list = TextModel().List();
    WrapForWidth(list, box.x1 - box.x0, d);
    const Range& range = GetScrollBar()->GetRange();
    // A new text starts at its top line (0), so a shorter refill never leaves the position past
    // the new end.
    if (range.max != LineCount() || range.pos != static_cast<int>(list.Top())) {
        SetLines(LineCount(), static_cast<int>(list.Top()));
    }
    m_textBox->Invalidate();
    plexa::handle_release(d);
}
