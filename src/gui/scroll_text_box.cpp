// The scroll text box: wrapping on a new text, and scrolling by drag, keys and the scroll bar.
#include "gui/scroll_text_box.h"

#include "gui/attach_widget.h"
#include "gui/key_codes.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The sample whose height is one line's step for drags and rows.
constexpr char16_t kHeightSample[] = u"height";

} // namespace

ScrollTextBox::ScrollTextBox(const std::shared_ptr<Window>& parent, const plexa::rect& rect) : m_rect(rect)
{
    // m_rect is set before Build, because Build lays out both parts inside it.
    Build(parent);
}

ScrollTextBox::~ScrollTextBox()
{
    m_connections.clear();
    m_scrollBar.reset();
    m_textBox.reset();
}

void ScrollTextBox::Build(const std::shared_ptr<Window>&)
{
    // Both handlers call back into this object; their connections live in m_connections, which the
    // destructor clears first.
    AddScrollBar(m_scrollBar, m_connections, [this](const WidgetEventArg& arg) { OnScrollBarEvent(arg); });
    AddTextBox(m_textBox, m_connections, [this](const WidgetEventArg& arg) { OnTextBoxEvent(arg); });
    const int height = m_rect.y1 - m_rect.y0;
    plexa::window::move_to(m_textBox->Handle(), {m_rect.x0, m_rect.y0});
    // The text box gets the rectangle minus a strip kSideScrollBarWidth wide on the right, the bar
    // gets that strip, and both take the full height.
    plexa::window::resize(m_textBox->Handle(), {m_rect.x1 - m_rect.x0 - kSideScrollBarWidth, height}, true);
    plexa::window::move_to(m_scrollBar->Handle(), {m_rect.x1 - kSideScrollBarWidth, m_rect.y0});
    plexa::window::resize(m_scrollBar->Handle(), {kSideScrollBarWidth, height}, true);
    // Hidden until a text does not fit, an empty one included.
    m_scrollBar->NotifyRangeChanged();
}

void ScrollTextBox::OnTextBoxEvent(const WidgetEventArg& arg)
{
    if (arg.IsModelChange()) {
        OnTextChanged();
    } else if (auto* p = arg.EventAs<plexa::pointer_event>()) {
        OnPointer(*p);
    } else if (auto* k = arg.EventAs<plexa::key_event>()) {
        OnKey(*k);
    } else if (auto* r = arg.EventAs<plexa::range_event>()) {
        OnScroll(*r);
    }
}

void ScrollTextBox::OnScrollBarEvent(const WidgetEventArg& arg)
{
    if (auto* k = arg.EventAs<plexa::key_event>()) {
        OnKey(*k);
    } else if (auto* r = arg.EventAs<plexa::range_event>()) {
        OnScroll(*r);
    }
}

void ScrollTextBox::OnTextChanged()
{
    plexa::device d = plexa::create_screen_device();
    const plexa::rect box = m_textBox->GetWindow()->LocalRect();
    // For example, a box 120 high with rows 15 high gives 8 rows.
    m_rows = (box.y1 - box.y0) / TextRowHeight(d, kHeightSample);
    TextList& list = TextModel().List();
    WrapForWidth(list, box.x1 - box.x0, d);
    const int count = static_cast<int>(list.LineCount());
    Range& range = m_scrollBar->GetRange();
    // A new text starts at its top line (0), so a shorter refill never leaves the position past
    // the new end.
    if (range.max != count || range.pos != static_cast<int>(list.Top())) {
        // A text shorter than the box gets a page equal to its line count: 5 lines in 8 rows gives
        // a page of 5, and the bar is hidden.
        const int page = std::min(count, m_rows);
        Range bounds{0, count, page, 0};
        // bounds exists only to clamp the list's top line into the new range before setting it.
        range.Set(0, count, page, bounds.ClampPosition(static_cast<int>(list.Top())));
        m_scrollBar->NotifyRangeChanged();
    }
    m_textBox->Invalidate();
    plexa::handle_release(d);
}

void ScrollTextBox::ScrollTo(unsigned top, int position)
{
    // The list's top line and the bar's position are set together, then the bar and then the box
    // notify.
    TextModel().List().SetTop(top);
    Range& range = m_scrollBar->GetRange();
    range.SetPosition(range.ClampPosition(position));
    m_scrollBar->NotifyRangeChanged();
    m_textBox->NotifyModelChanged();
}

void ScrollTextBox::OnPointer(const plexa::pointer_event& p)
{
    switch (p.kind) {
    case plexa::pointer_press:
        m_downX = p.x;
        m_downY = p.y;
        m_downTop = static_cast<int>(TextModel().List().Top());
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
    const int h = plexa::measure_text(d, kHeightSample).height;
    plexa::handle_release(d);
    // Moves smaller than one line are ignored, and a zero height never reaches the division.
    if (h <= 0 || std::abs(p.y - m_downY) < h) return;
    const int count = static_cast<int>(TextModel().List().LineCount());
    // With a top of 3 at pen-down, a pen move of 40 and h 15, the new top is 3 + 40/15 = 5.
    int top = std::max(0, m_downTop + (p.y - m_downY) / h);
    // Keeps the last page full: 20 lines with a page of 8 limit top to 12.
    if (top + page >= count) top = std::max(0, count - page);
    ScrollTo(static_cast<unsigned>(top), top);
}

void ScrollTextBox::OnKey(const plexa::key_event& k)
{
    // Only key-down acts; key-up is ignored.
    if (!k.down) return;
    const TextList& list = TextModel().List();
    const Range& range = m_scrollBar->GetRange();
    switch (k.code) {
    case key_codes::kLeft: plexa::window::focus_prev_group(m_textBox->Handle()); break;
    case key_codes::kRight: plexa::window::focus_next_group(m_textBox->Handle()); break;
    case key_codes::kUp:
        if (list.Top() > 0) ScrollTo(list.Top() - 1, range.pos - 1);
        break;
    case key_codes::kDown:
        // Scrolls only while lines remain below the last shown row: top 12, page 8 and 20 lines
        // give 20, not below 20, so nothing happens.
        if (range.page > 0 && list.Top() + static_cast<unsigned>(range.page) < list.LineCount()) {
            ScrollTo(list.Top() + 1, range.pos + 1);
        }
        break;
    default: break;
    }
}

void ScrollTextBox::OnScroll(const plexa::range_event& r)
{
    // The bar's position becomes the top line directly.
    TextModel().List().SetTop(static_cast<unsigned>(r.position));
    TextModel().Notify();
}

void AddScrollBar(std::shared_ptr<ScrollBar>& out, ConnectionList& connections, WidgetHandler handler)
{
    AttachWidget(out, connections, std::move(handler));
}
