// The help topic's document view: a box that paints a laid-out help document from its first visible
// line down, and the panel that pairs it with a scroll bar.
#pragma once

#include "gui/core/widget.h"
#include "gui/text/rich_text_document.h"
#include "gui/text/scroll_panel.h"

#include <memory>

class RichTextBox : public Widget {
public:
    RichTextBox();

    RichTextModel& RichModel() const { return ModelAs<RichTextModel>(); }
    RichTextDocument& Document() const { return RichModel().Document(); }

protected:
    void OnEvent(plexa::event& e) override;
};

// Paints the document over the list frame in the paint event's window rectangle: every item whose
// rows meet the visible band (from the first visible line on) at its own place, a picture with its
// alt text beside it.
void PaintRichText(const plexa::paint_event& paint, const RichTextDocument& document);
// The pixels above a document's first line, clear of the box's top edge.
int RichTextTopMargin(int lineHeight);

// The box and its scroll bar. The owner loads the document into the box's model and makes the model
// notify: the first notification lays the document out to the box's width.
class RichTextPanel : public ScrollPanel {
public:
    RichTextPanel(const std::shared_ptr<Window>& parent, const plexa::rect& rect);

    const std::shared_ptr<RichTextBox>& GetBox() const { return m_box; }
    RichTextDocument& Document() const { return m_box->Document(); }

private:
    unsigned TopLine() const override { return Document().FirstLine(); }
    void SetTopLine(unsigned line) override { Document().SetFirstLine(line); }
    int LineCount() const override { return Document().LineCount(); }
    void OnContentChanged() override;

    std::shared_ptr<RichTextBox> m_box;
};
