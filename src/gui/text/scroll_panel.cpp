// Scrolling a box of lines by drag, keys and the scroll bar.
#include "gui/text/scroll_panel.h"

#include "gui/core/key_codes.h"
#include "gui/text/text_box.h"

#include <algorithm>
#include <cstdlib>

// Clearing the connections before either reset matters because both handlers capture this panel.
// The bar and the box are then let go here, before the remaining members are torn down.
ScrollPanel::~ScrollPanel()
{
    m_connections.clear();
    m_scrollBar.reset();
    m_box.reset();
}

void ScrollPanel::Place()
{
    const int height = m_rect.y1 - m_rect.y0;
    plexa::window::move_to(m_box->Handle(), {m_rect.x0, m_rect.y0});
    plexa::window::resize(m_box->Handle(), {m_rect.x1 - m_rect.x0 - kSideScrollBarWidth, height}, true);
    plexa::window::move_to(m_scrollBar->Handle(), {m_rect.x1 - kSideScrollBarWidth, m_rect.y0});
    plexa::window::resize(m_scrollBar->Handle(), {kSideScrollBarWidth, height}, true);
    // Hidden until the content does not fit, an empty one included.
    m_scrollBar->NotifyRangeChanged();
}

void ScrollPanel::CountRows(int rowHeight, int reserved)
{
    const plexa::rect box = m_box->GetWindow()->LocalRect();
    // Example: a box 100 pixels high with 4 reserved and rows of 16 gives 96 / 16 = 6 rows. A box
    // lower than the reserved pixels counts 0 rows, and a row height of 0 or less also gives 0, so
    // nothing is divided by zero.
    m_rows = rowHeight > 0 ? std::max(0, box.y1 - box.y0 - reserved) / rowHeight : 0;
}

void ScrollPanel::SetLines(int count, int position)
{
    // When the content is shorter than the box, the page is the whole content. For example, 3
    // lines in a 6-row box give a page of 3.
    const int page = std::min(count, m_rows);
    // A throwaway range holding the new bounds, so the position is clamped against the new line
    // count rather than the bar's old one.
    const Range bounds{0, count, page, 0};
    m_scrollBar->GetRange().Set(0, count, page, bounds.ClampPosition(position));
    m_scrollBar->NotifyRangeChanged();
}

void ScrollPanel::OnBoxEvent(const WidgetEventArg& arg)
{
    // Model changes are checked first, then pointer, key and range events; any other event is
    // dropped.
    if (arg.IsModelChange()) {
        OnContentChanged();
    } else if (auto* p = arg.EventAs<plexa::pointer_event>()) {
        OnPointer(*p);
    } else if (auto* k = arg.EventAs<plexa::key_event>()) {
        OnKey(*k);
    } else if (auto* r = arg.EventAs<plexa::range_event>()) {
        OnScroll(*r);
    }
}

void ScrollPanel::OnScrollBarEvent(const WidgetEventArg& arg)
{
    // The bar forwards only keys and range events here; pointer events on the bar never start a
    // drag of the box.
    if (auto* k = arg.EventAs<plexa::key_event>()) {
        OnKey(*k);
    } else if (auto* r = arg.EventAs<plexa::range_event>()) {
        OnScroll(*r);
    }
}

void ScrollPanel::ScrollTo(unsigned top, int position)
{
    // The top line is set before the bar moves, so the box and the bar agree by the time both are
    // notified.
    SetTopLine(top);
    Range& range = m_scrollBar->GetRange();
    range.SetPosition(range.ClampPosition(position));
    m_scrollBar->NotifyRangeChanged();
    m_box->NotifyModelChanged();
}

void ScrollPanel::OnPointer(const plexa::pointer_event& p)
{
    switch (p.kind) {
    // A press only records where the drag began and which line was on top; nothing scrolls until a
    // move.
    case plexa::pointer_press:
        m_downX = p.x;
        m_downY = p.y;
        m_downTop = static_cast<int>(TopLine());
        m_dragging = true;
        return;
    case plexa::pointer_release: m_dragging = false; return;
    case plexa::pointer_move: break;
    default: return;
    }
    const int page = m_scrollBar->GetRange().page;
    // A box lower than one row has no page to scroll by.
    if (!m_dragging || page <= 0) return;
    plexa::device d = plexa::create_screen_device();
    // The drag step is one line of the system font's sample height, measured on a screen device
    // that is released at once.
    const int h = plexa::measure_text(d, kLineHeightSample).height;
    plexa::handle_release(d);
    // Movements shorter than one line since the press are ignored.
    if (h <= 0 || std::abs(p.y - m_downY) < h) return;
    const int count = LineCount();
    // Pen travel is turned into whole lines from the top line at press time. Example: h = 16,
    // pressed at y = 50 with top 3, now at y = 90: 40 / 16 = 2, so top becomes 5. Moving upward
    // lowers the top line, down to 0.
    int top = std::max(0, m_downTop + (p.y - m_downY) / h);
    // Keeps the last page full. Example: count 10, page 6, top 7 gives 7 + 6 >= 10, so top becomes
    // 4.
    if (top + page >= count) top = std::max(0, count - page);
    ScrollTo(static_cast<unsigned>(top), top);
}

void ScrollPanel::OnKey(const plexa::key_event& k)
{
    // Only key-down events act; key-up events are ignored.
    if (!k.down) return;
    const Range& range = m_scrollBar->GetRange();
    const unsigned top = TopLine();
    switch (k.code) {
    // Left and right do not scroll; they move the focus to the previous or next group.
    case key_codes::kLeft: plexa::window::focus_prev_group(m_box->Handle()); break;
    case key_codes::kRight: plexa::window::focus_next_group(m_box->Handle()); break;
    case key_codes::kUp:
        if (top > 0) ScrollTo(top - 1, range.pos - 1);
        break;
    case key_codes::kDown:
        // Down moves only while a line lies below the page. With count 10 and page 6 it stops once
        // the top is 4. A page of 0 never scrolls.
        if (range.page > 0 && top + static_cast<unsigned>(range.page) < static_cast<unsigned>(LineCount())) {
            ScrollTo(top + 1, range.pos + 1);
        }
        break;
    default: break;
    }
}

void ScrollPanel::OnScroll(const plexa::range_event& r)
{
    // The bar's position is taken as the top line as it stands, with no clamping here.
    SetTopLine(static_cast<unsigned>(r.position));
    m_box->NotifyModelChanged();
}

void AddScrollBar(std::shared_ptr<ScrollBar>& out, ConnectionList& connections, WidgetHandler handler)
{
    AttachWidget(out, connections, std::move(handler));
}
