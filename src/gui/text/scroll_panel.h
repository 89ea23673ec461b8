// A box of lines with a scroll bar beside it, kept in step by stylus drags on the box, the up and down
// keys and the scroll bar. The kinds say what their lines are (a wrapped text, a laid-out document)
// and how a change of their content is taken.
#pragma once

#include "gui/core/attach_widget.h"
#include "gui/ranges/scroll_bar.h"

#include <memory>

class ScrollPanel {
public:
    // The connections go first, so neither part reaches this object while it goes.
    virtual ~ScrollPanel();
    ScrollPanel(const ScrollPanel&) = delete;
    ScrollPanel& operator=(const ScrollPanel&) = delete;

    const std::shared_ptr<ScrollBar>& GetScrollBar() const { return m_scrollBar; }
    // Whole text rows that fit in the box, as of the last content change.
    int Rows() const { return m_rows; }

protected:
    explicit ScrollPanel(const plexa::rect& rect) : m_rect(rect) {}

    // Makes the scroll bar, then the box, both reporting to this panel, and places them side by side:
    // the box on the rectangle less the bar's width, the bar at its right edge.
    template <class Box>
    void Build(std::shared_ptr<Box>& box)
    {
        AttachWidget(m_scrollBar, m_connections, [this](const WidgetEventArg& arg) { OnScrollBarEvent(arg); });
        AttachWidget(box, m_connections, [this](const WidgetEventArg& arg) { OnBoxEvent(arg); });
        m_box = box;
        Place();
    }

    WidgetBase& Box() const { return *m_box; }
    // The whole rows of the height that fit in the box, less the pixels a kind keeps clear.
    void CountRows(int rowHeight, int reserved = 0);
    // The scroll range over count lines, a page of the rows, at the position (clamped).
    void SetLines(int count, int position);

    virtual unsigned TopLine() const = 0;
    virtual void SetTopLine(unsigned line) = 0;
    virtual int LineCount() const = 0;
    // Every notification of the box's model.
    virtual void OnContentChanged() = 0;

private:
    void Place();
    void OnBoxEvent(const WidgetEventArg& arg);
    void OnScrollBarEvent(const WidgetEventArg& arg);
    void OnPointer(const plexa::pointer_event& p);
    void OnKey(const plexa::key_event& k);
    void OnScroll(const plexa::range_event& r);
    // Shows the lines from line top, with the scroll bar at the same place.
    void ScrollTo(unsigned top, int position);

    std::shared_ptr<ScrollBar> m_scrollBar;
    std::shared_ptr<WidgetBase> m_box;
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
