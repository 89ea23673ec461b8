// A text box with a scroll bar beside it. The owner assigns the text, tokenises it and makes the
// model notify; the box then wraps it and the bar takes its line count.
#pragma once

#include "gui/text/scroll_panel.h"
#include "gui/text/text_box.h"

#include <memory>

class ScrollTextBox : public ScrollPanel {
public:
    ScrollTextBox(const std::shared_ptr<Window>& parent, const plexa::rect& rect);

    const std::shared_ptr<TextBox>& GetTextBox() const { return m_textBox; }
    TextListModel& TextModel() const { return m_textBox->TextModel(); }

private:
    unsigned TopLine() const override { return TextModel().List().Top(); }
    void SetTopLine(unsigned line) override { TextModel().List().SetTop(line); }
    int LineCount() const override { return static_cast<int>(TextModel().List().LineCount()); }
    void OnContentChanged() override;

    std::shared_ptr<TextBox> m_textBox;
};
