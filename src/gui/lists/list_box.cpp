// List boxes: building the panel, bar and rows, refreshing the rows from the model, and the pen,
// key, row, user and value events that change the selection and the top row.
#include "gui/lists/list_box.h"

#include "gui/buttons/button_steps.h"
#include "gui/core/key_codes.h"
#include "gui/look/painters.h"
#include "host/host.h"

#include <algorithm>
#include <cstdlib>

namespace {

// User event codes of the rows and the keys.
constexpr int kActivateByKey = 10;
// Sent by a row at pen-up after any select, and handled exactly like the key activation by
// OnUserEvent.
constexpr int kActivateByPen = 11;
// Sent at pen-up only when the row was not yet highlighted at pen-down, before the activation.
constexpr int kSelectByPen = 12;

} // namespace

ListPanel::ListPanel(int) : Widget(std::make_shared<ListBoxModel>(), 0)
{
    // Any change to the list model repaints the panel, and with it every row, since the rows are
    // regions of its window.
    Connections().push_back(List().Changes().Connect([this](const ModelChange&) { Invalidate(); }));
}

void ListPanel::OnEvent(plexa::event& e)
{
    if (e.is<plexa::pointer_event>()) {
        const auto& p = e.get<plexa::pointer_event>();
        const bool holds = plexa::window::has_capture(Handle());
        // The capture is taken only by a press inside the window while none is held, and dropped
        // only on a release while held. Row events count only between these (OnRowEvent).
        if (p.kind == plexa::pointer_press && !holds) {
            if (IsInsideWindow(*this, p)) plexa::window::capture_mouse(Handle());
        } else if (p.kind == plexa::pointer_release && holds) {
            plexa::window::release_mouse(Handle());
        }
    } else if (e.is<plexa::paint_event>()) {
        // List boxes sit inside framed screens: they stay inside the frame's opening.
        ClipToFrame();
        const auto& paint = e.get<plexa::paint_event>();
        Canvas canvas(paint);
        PaintListFrame(canvas.Device(), paint.bounds);
    }
}

// The row starts with its model cleared, as Refresh leaves rows below the list's end.
ListRow::ListRow(std::shared_ptr<ClipPanel> panel) : Widget(std::make_shared<ListItemModel>(), std::move(panel))
{
    Item().Clear();
}

void ListRow::OnEvent(plexa::event& e)
{
    if (e.is<plexa::pointer_event>()) {
        OnPen(e.get<plexa::pointer_event>());
    } else if (e.is<plexa::paint_event>()) {
        Paint(e.get<plexa::paint_event>());
    }
}

// Row kinds override this to draw their entry.
void ListRow::Paint(const plexa::paint_event&) {}

void ListRow::OnPen(const plexa::pointer_event& p)
{
    ListItemModel& item = Item();
    bool& pressed = item.firstFlag;
    bool& armed = item.secondFlag;
    // Only a left-button point inside the row's clip panel counts. Moves ignore it, so a drag is
    // measured even outside the row.
    const bool inside = p.button == plexa::button_left && IsInsidePanel(*Panel(), p);
    if (p.kind == plexa::pointer_move) {
        // A vertical move beyond the threshold from the press point cancels the tap and sends the
        // no-row id. Example: press at y 100, threshold 8, move to y 109: 9 > 8, so pressed is
        // cleared and pen-up will not select or activate.
        if (std::abs(p.y - item.y) > item.value) {
            pressed = false;
            SendRow(ListItemModel::kNoRow);
        }
    } else if (p.kind == plexa::pointer_press) {
        // The press point and pressed flag are recorded even outside the row, but release acts
        // only when it is inside too.
        item.x = p.x;
        item.y = p.y;
        pressed = true;
        if (inside) {
            // An already highlighted row is armed: its release activates without selecting again.
            // Otherwise the row event highlights it now, at pen-down.
            if (item.highlighted) {
                armed = true;
            } else {
                SendRow(item.rowId);
                armed = false;
            }
        }
    } else if (p.kind == plexa::pointer_release && pressed && inside) {
        // A tap on an unselected row selects it at pen-down and activates it at pen-up. The owner may
        // release the list box from the select callback: then the row is gone and sends nothing more.
        const int rowId = item.rowId;
        const std::shared_ptr<const bool> alive = AliveFlag();
        if (!armed) SendUser(kSelectByPen, rowId, 0);
        if (*alive) SendUser(kActivateByPen, rowId, 0);
    }
}

ListBox::ListBox(const plexa::rect& r, Behaviour behaviour, RowFactory rows)
    : m_rect(r), m_rowHeight(behaviour.rowHeight), m_dragScrolls(behaviour.dragScrolls),
      m_activates(behaviour.activates)
{
    // An empty factory falls back to the plain row, which paints nothing.
    Build(rows ? rows : [](std::shared_ptr<ClipPanel> panel) { return std::make_shared<ListRow>(std::move(panel)); });
}

ListBox::~ListBox()
{
    // Disconnecting first keeps events raised while the parts are released from reaching this
    // half-destroyed list box through the slot, which holds this.
    m_connections.clear();
    m_scrollBar.reset();
    m_panel.reset();
    m_rows.reset();
}

void ListBox::Build(const RowFactory& makeRow)
{
    const int width = m_rect.x1 - m_rect.x0;
    const int height = m_rect.y1 - m_rect.y0;
    // One slot serves the panel, the bar and every row; OnPartEvent tells them apart by the event
    // kind and source.
    const auto slot = [this](const WidgetEventArg& arg) { OnPartEvent(arg); };

    m_panel = std::make_shared<ListPanel>();
    m_connections.push_back(m_panel->Events().Connect(slot));
    // The bar takes the right edge. Example: a rect 200 wide gives a panel 184 wide and a bar at
    // x0 + 184.
    const int panelWidth = width - kScrollBarWidth;
    plexa::window::move_to(m_panel->Handle(), {m_rect.x0, m_rect.y0});
    plexa::window::resize(m_panel->Handle(), {panelWidth, height}, true);

    m_scrollBar = std::make_shared<ScrollBar>();
    m_connections.push_back(m_scrollBar->Events().Connect(slot));
    plexa::window::move_to(m_scrollBar->Handle(), {m_rect.x0 + panelWidth, m_rect.y0});
    plexa::window::resize(m_scrollBar->Handle(), {kScrollBarWidth, height}, true);
    // One step in front of the panel.
    plexa::window::set_z_order(m_scrollBar->Handle(), plexa::window::z_order(m_panel->Handle()) - 1);

    m_rows = std::make_shared<std::vector<std::shared_ptr<ListRow>>>();
    // Whole rows only, with y growing upward. Example: height 130 and rows of 40 give 3 rows at
    // 90–130, 50–90 and 10–50, leaving 10 px unused at the bottom.
    const int count = height / m_rowHeight;
    for (int i = 0; i < count; ++i) {
        // Row 0 at the top.
        const plexa::rect place{1, height - m_rowHeight * (i + 1), panelWidth + 1, height - m_rowHeight * i};
        std::shared_ptr<ListRow> row = makeRow(std::make_shared<ClipPanel>(m_panel->GetWindow(), place));
        row->Item().rowId = i;
        m_connections.push_back(row->Events().Connect(slot));
        // Kept parallel to m_rows for HighlightListRow; the pointers stay valid while m_rows holds
        // the rows.
        m_rowModels.push_back(&row->Item());
        m_rows->push_back(std::move(row));
    }
    m_scrollBar->NotifyRangeChanged();
}

void ListBox::OnPartEvent(const WidgetEventArg& arg)
{
    if (arg.IsModelChange()) {
        // Only the panel's model changes refresh; model changes of the rows are ignored.
        if (arg.source == m_panel.get()) Refresh();
        return;
    }
    plexa::event* e = arg.Event();
    if (!e) return;
    if (auto* p = arg.EventAs<plexa::pointer_event>()) {
        if (arg.source == m_panel.get() && m_dragScrolls) OnDrag(*p);
    } else if (auto* k = arg.EventAs<plexa::key_event>()) {
        if (k->down) OnKey(*k);
    } else if (auto* v = arg.EventAs<plexa::range_event>()) {
        OnScroll(*v);
    } else if (auto* row = arg.EventAs<plexa::item_event>()) {
        OnRowEvent(row->item_id);
    } else if (auto* user = arg.EventAs<plexa::user_event>()) {
        // Players lists drop the rows' select and activate codes.
        if (m_activates) OnUserEvent(user->value);
    }
}

int ListBox::Page() const
{
    // The same count as the rows built, e.g. 130 / 40 = 3.
    return (m_rect.y1 - m_rect.y0) / m_rowHeight;
}

void ListBox::Refresh()
{
    ListBoxModel& list = List();
    // Top and selection are read only after the model has fitted itself to the page.
    list.FitToEntries(Page());
    const int top = list.Top();
    const int selected = list.Selected();
    const int n = list.Count();
    const int shown = plexa::window::size(m_panel->Handle()).height / m_rowHeight;
    // Example: top 5, three rows, 6 entries: the first row shows entry 5 and the other two are
    // emptied.
    const int last = std::min(top + shown, n);
    for (std::size_t k = 0; k < m_rows->size(); ++k) {
        ListRow& row = *(*m_rows)[k];
        const int index = top + static_cast<int>(k);
        if (index < last) {
            row.SetEntry(list.Entries()[index]);
            // Every row but the selected one is cleared, which also drops a highlight left by the
            // pen.
            if (index == selected) {
                row.Item().highlighted = true;
            } else {
                row.Item().Clear();
            }
        } else {
            row.SetEntry(nullptr);
            row.Item().Clear();
        }
    }

    Range& range = m_scrollBar->GetRange();
    // The range is rebuilt only when the entry count changed; plain scrolling leaves it alone.
    if (range.max != n) {
        const bool grew = range.max < n;
        // The top clamped to the new bounds: a full page fits, and a list lower than one row
        // (no page) stays at 0 instead of failing the range's check.
        Range bounds;
        bounds.max = n;
        bounds.page = Page();
        range.Set(0, n, bounds.page, bounds.ClampPosition(top));
        m_scrollBar->NotifyRangeChanged();
        // Entries arriving while the panel is hidden leave the bar hidden too, so it does not show
        // beside an invisible list.
        if (grew && !plexa::window::is_visible(m_panel->Handle())) plexa::window::hide(m_scrollBar->Handle());
    }
    m_panel->Invalidate();
}

void ListBox::OnDrag(const plexa::pointer_event& p)
{
    if (p.kind == plexa::pointer_press) {
        // The press point and the top row at pen-down are the base every later move is measured
        // from.
        m_drag = {p.x, p.y, true, List().Top()};
    } else if (p.kind == plexa::pointer_release) {
        m_drag.pressed = false;
    } else if (p.kind == plexa::pointer_move && m_drag.pressed) {
        ListBoxModel& list = List();
        const int page = m_scrollBar->GetRange().page;
        const int n = list.Count();
        // No page or no entries: nothing to scroll (the model would refuse the top row).
        if (page <= 0 || n == 0) return;
        Canvas screen;
        // The drag step is the height of one line of text: each full line of pen travel moves the
        // top by one entry.
        const int h = plexa::measure_text(screen.Device(), u"height").height;
        if (h <= 0 || std::abs(p.y - m_drag.pressY) < h) return;
        // y grows upward: moving the pen up shows later entries.
        int top = std::max(m_drag.topAtPress + (p.y - m_drag.pressY) / h, 0);
        if (top + page >= n) top = std::max(n - page, 0);
        list.SetTop(top);
        Range& range = m_scrollBar->GetRange();
        // The bar's position follows the new top, clamped to its range.
        range.SetPosition(range.ClampPosition(top));
        m_scrollBar->NotifyRangeChanged();
        m_panel->NotifyModelChanged();
    }
}

void ListBox::MoveScrollPosition(int delta)
{
    Range& range = m_scrollBar->GetRange();
    // Clamped, so the bar stays within its range while keys scroll the list.
    range.SetPosition(range.ClampPosition(range.pos + delta));
    m_scrollBar->NotifyRangeChanged();
}

void ListBox::OnKey(const plexa::key_event& k)
{
    ListBoxModel& list = List();
    const int top = list.Top();
    const int selected = list.Selected();
    const int n = list.Count();
    const int page = Page();
    switch (k.code) {
    case key_codes::kReturn:
    case key_codes::kSpace:
        // The same code as the pen activation, so both reach the activate callback.
        if (m_activates) OnUserEvent(kActivateByKey);
        return;
    case key_codes::kLeft: plexa::window::focus_prev_group(m_panel->Handle()); return;
    case key_codes::kRight: plexa::window::focus_next_group(m_panel->Handle()); return;
    case key_codes::kUp:
        // A list lower than one row has nothing to move through.
        if (page <= 0) return;
        // At the very top only the selection moves, and it stops at entry 0.
        if (top == 0) {
            if (selected == 0) return;
            list.SetSelected(selected - 1);
        } else if (selected == top) {
            list.SetTop(top - 1);
            list.SetSelected(selected - 1);
            MoveScrollPosition(-1);
        } else {
            list.SetSelected(selected - 1);
        }
        break;
    case key_codes::kDown:
        if (page <= 0 || selected + 1 == n) return;
        // The selection is on the last visible row. Example: top 2, page 3, selected 4: 2 + 3 ==
        // 5, so top becomes 3 and selection 5.
        if (top + page == selected + 1) {
            list.SetTop(top + 1);
            list.SetSelected(selected + 1);
            MoveScrollPosition(1);
        } else {
            list.SetSelected(selected + 1);
        }
        break;
    default: return;
    }
    // Reached only when Up or Down changed the model.
    m_panel->NotifyModelChanged();
}

void ListBox::OnUserEvent(int code)
{
    const ListBoxModel& list = List();
    // A copy: the owner may release the list box, and with it the model, from inside the callback.
    ListBoxModel::Callback callback;
    if (code == kActivateByKey || code == kActivateByPen) {
        callback = list.activateCallback;
    } else if (code == kSelectByPen) {
        callback = list.selectCallback;
    }
    // Any other code leaves the callback empty, and nothing happens. The model is not touched
    // after the call.
    if (callback) callback(list.Selected());
}

void ListBox::OnScroll(const plexa::range_event& value)
{
    ListBoxModel& list = List();
    // An emptied list keeps its rows empty whatever its top row says.
    if (value.position < list.Count()) list.SetTop(value.position);
    m_panel->NotifyModelChanged();
}

void ListBox::OnRowEvent(int row)
{
    if (m_captureOnly && !plexa::window::has_capture(m_panel->Handle())) return;
    // The callback repaints the panel whichever row changed.
    HighlightListRow(List(), m_rowModels, row, [this](std::size_t) { m_panel->Invalidate(); });
}

ScoreListBox::ScoreListBox(const plexa::rect& r, RowFactory rows)
    : ListBox(r, {kRowHeight, true, true}, std::move(rows))
{
}

PlayerListBox::PlayerListBox(const plexa::rect& r, RowFactory rows)
    : ListBox(r, {host::ScaleToScreen(kRowHeight), false, false}, std::move(rows))
{
}
