// The combo box: its parts, their painters, and opening, closing and moving through the entries.
#include "gui/lists/combo_box.h"

#include "graphics/render_cache.h"
#include "gui/buttons/button_steps.h"
#include "gui/core/attach_widget.h"
#include "gui/core/key_codes.h"
#include "gui/look/painters.h"
#include "gui/look/palette.h"
#include "gui/text/text_box.h"
#include "host/host.h"
#include "host/window_messages.h"

#include <algorithm>
#include <vector>

namespace {

// Centres the drop button's text both ways over its picture.
constexpr unsigned kCentredFormat = host::DT_CENTER | host::DT_VCENTER;

// Rows.
constexpr int kHighlightColour = 0x000000;
// Black at a low alpha, so a highlighted row darkens the list's fill under the entry text.
constexpr int kHighlightAlpha = 40;

// Caption and drop button.
constexpr double kComboCornerRadius = 5.0;
constexpr int kCaptionFill = 0xE1E1E1;
constexpr int kDropFill = 0xF0F0F0;
constexpr int kDropPressedFill = 0xA8A8A8;
constexpr int kDropArrow = 0x000073;
constexpr int kDropArrowAlpha = 200;
constexpr int kDropOutline = 0x787878;
// Render-cache keys of the drop picture. The pressed and released forms are cached apart because
// their fills differ.
constexpr int kDropPicture = 18;
constexpr int kDropPressedPicture = 17;

// Stacking while the list is open: list and scroll bar, then the click area, then the rest.
constexpr int kDropButtonZ = -20;
// Between the open list at -201 and the drop button at -20, so the click area lies in front of
// everything except the list and its scroll bar.
constexpr int kClickAreaZ = -200;
constexpr int kOpenListZ = -201;
// The click area covers any screen.
constexpr int kClickAreaSize = 50000;

// The record with which Return or Space closes the list without applying the highlight.
constexpr int kCloseByKey = 10;
// A row's pen-up sends this value. Close applies the highlighted entry only for it, so kCloseByKey
// or any other value just hides the list.
constexpr int kCloseAndApply = 0;

plexa::rect Inset(const plexa::rect& r, int d)
{
    return {r.x0 + d, r.y0 + d, r.x1 - d, r.y1 - d};
}

std::u16string EntryText(const ListBoxModel& list, int index)
{
    // An entry that is not a TextEntry shows as empty text. The index is not checked here: Select
    // checks it, and OnListChanged stops at the entry count.
    if (auto* entry = dynamic_cast<const TextEntry*>(list.Entries()[static_cast<std::size_t>(index)].get())) {
        return entry->Text();
    }
    return {};
}

// The drop button's body in its own coordinates: right corners rounded, an arrow pointing down.
void DrawDropPicture(const plexa::device& d, int w, int h, bool pressed)
{
    // One pixel inside the window; the outline is stroked along this edge.
    const plexa::rect q{1, 1, w - 1, h - 1};
    const plexa::drect body = ToDouble(q);
    const double r = kComboCornerRadius;
    const int fill = pressed ? kDropPressedFill : kDropFill;
    plexa::fill_round_rect_corners(d, body, 0, 0, r, r, r, r, 0, 0, fill, palette::kOpaque);
    // Example: w = 20 gives q.x 1..19 and inset 4, a base from x 5 to 15 at y h - 5, and the tip
    // at x 10, y 5. With y upward the tip is lowest, so the arrow points down.
    const int inset = (q.x1 - q.x0) / 4;
    const plexa::dpoint arrow[] = {
        {double(q.x0 + inset), double(q.y1 - inset)},
        {double(q.x1 - inset), double(q.y1 - inset)},
        {double(q.x0 + inset + (q.x1 - inset - q.x0 - inset) / 2), double(q.y0 + inset)},
    };
    plexa::fill_polygon(d, arrow, 3, kDropArrow, kDropArrowAlpha);
    plexa::stroke_round_rect_corners(d, body, 0, 0, r, r, r, r, 0, 0, 1.0, kDropOutline, palette::kOpaque);
}

} // namespace

// --- parts ---------------------------------------------------------------------------------------

ComboList::ComboList(int) : Widget(std::make_shared<ListBoxModel>(), 0) {}

void ComboList::OnEvent(plexa::event& e)
{
    if (e.is<plexa::paint_event>()) {
        const plexa::paint_event& paint = e.get<plexa::paint_event>();
        // Each painter makes its own device from the paint record and releases it before
        // returning.
        plexa::device d = plexa::create_paint_device(paint.dc, paint.origin_x, paint.origin_y);
        // Opaque: the list opens over other widgets, whose words must not show through its entries.
        plexa::fill_rect(d, paint.bounds, palette::kDropListFill.colour, palette::kDropListFill.alpha);
        PaintListFrame(d, paint.bounds);
        plexa::handle_release(d);
        return;
    }
    if (!e.is<plexa::pointer_event>()) return;
    const plexa::pointer_event& p = e.get<plexa::pointer_event>();
    const bool holds = plexa::window::has_capture(Handle());
    // A press inside the list takes the capture, so the pen's events stay with the list until a
    // release while it holds the capture, even if the pen moves off the list.
    if (p.kind == plexa::pointer_press && !holds && IsInsideWindow(*this, p)) {
        plexa::window::capture_mouse(Handle());
    } else if (p.kind == plexa::pointer_release && holds) {
        plexa::window::release_mouse(Handle());
    }
}

SelectableItem::SelectableItem(std::shared_ptr<ClipPanel> panel)
    : Widget(std::make_shared<ListItemModel>(), std::move(panel))
{
}

void SelectableItem::OnEvent(plexa::event& e)
{
    if (e.is<plexa::paint_event>()) {
        PaintSelectableItem(e.get<plexa::paint_event>(), Item());
        return;
    }
    if (!e.is<plexa::pointer_event>()) return;
    const plexa::pointer_event& p = e.get<plexa::pointer_event>();
    if (p.kind == plexa::pointer_move || p.kind == plexa::pointer_press) {
        // Only a row that is not yet highlighted reports itself, so moving within one row sends
        // nothing more. The row id reaches the box's OnRow, which moves the highlight.
        if (!Item().highlighted && IsInsidePanel(*Panel(), p)) SendRow(Item().rowId);
    } else if (p.kind == plexa::pointer_release) {
        // Every row sends it, wherever the pen is; the combo box acts on the first.
        SendUser(kCloseAndApply);
    }
}

void PaintSelectableItem(const plexa::paint_event& paint, const ListItemModel& item, int reservedRight)
{
    plexa::device d = plexa::create_paint_device(paint.dc, paint.origin_x, paint.origin_y);
    const plexa::rect& r = paint.bounds;
    // The right edge is trimmed by 3 rather than 1. reservedRight narrows the text further, for a
    // part drawn at the row's right end. A row without text draws only its highlight.
    const plexa::rect q{r.x0 + 1, r.y0 + 1, r.x1 - 3, r.y1 - 1};
    if (item.highlighted) plexa::fill_rect(d, q, kHighlightColour, kHighlightAlpha);
    plexa::rect text = Inset(q, kTextInset);
    text.x1 -= reservedRight;
    if (item.text) plexa::draw_text(d, *item.text, text, kTextRowFormat);
    plexa::handle_release(d);
}

ComboCaption::ComboCaption(int) : Widget(std::make_shared<LabelModel>(), 0) {}

void ComboCaption::OnEvent(plexa::event& e)
{
    if (e.is<plexa::pointer_event>()) {
        PenClick(*this, e.get<plexa::pointer_event>());
    } else if (e.is<plexa::key_event>()) {
        const plexa::key_event& k = e.get<plexa::key_event>();
        const bool activation = k.code == key_codes::kReturn || k.code == key_codes::kSpace;
        // m_keyArmed records a Return or Space that went down on the caption. Only the matching
        // key-up is passed on, so a press that began elsewhere does not act on the caption.
        if (activation && k.down) {
            m_keyArmed = true;
        } else if (activation && !m_keyArmed) {
            // The key went down on the open list, which closed it and gave the caption the focus.
            return;
        } else if (activation) {
            m_keyArmed = false;
        }
        // Other keys, and activation keys that pass the check, reach CaptionKeyStep both down and
        // up.
        CaptionKeyStep(*this, k);
    } else if (e.is<plexa::paint_event>()) {
        const plexa::paint_event& paint = e.get<plexa::paint_event>();
        plexa::device d = plexa::create_paint_device(paint.dc, paint.origin_x, paint.origin_y);
        const plexa::rect q = Inset(paint.bounds, 1);
        const double r = kComboCornerRadius;
        plexa::fill_round_rect(d, ToDouble(q), r, kCaptionFill, palette::kOpaque);
        // Squares the right corners.
        plexa::fill_rect(d, {q.x0 + 5, q.y0, q.x1 + 5, q.y1}, kCaptionFill, palette::kOpaque);
        const PaletteColour outline = palette::kPanelBorder;
        plexa::stroke_round_rect_corners(d, ToDouble(q), r, r, 0, 0, 0, 0, r, r, 1.0, outline.colour, outline.alpha);
        plexa::draw_text(d, Label().Text(), Inset(q, kTextInset), kTextRowFormat);
        plexa::handle_release(d);
    }
}

ComboDropButton::ComboDropButton(int) : Widget(std::make_shared<ButtonModel>(), plexa::flag_no_focus) {}

void ComboDropButton::OnEvent(plexa::event& e)
{
    ButtonModel& button = Button();
    if (e.is<plexa::pointer_event>()) {
        const plexa::pointer_event& p = e.get<plexa::pointer_event>();
        // TrackPress keeps the pressed state that picks the picture. PenClick turns the pen into a
        // click, which the box answers by opening the list.
        TrackPress(*this, p);
        PenClick(*this, p);
    } else if (e.is<plexa::paint_event>()) {
        const plexa::paint_event& paint = e.get<plexa::paint_event>();
        plexa::device d = plexa::create_paint_device(paint.dc, paint.origin_x, paint.origin_y);
        const plexa::rect& r = paint.bounds;
        const int w = r.x1 - r.x0;
        const int h = r.y1 - r.y0;
        const bool pressed = button.IsPressed();
        const int id = pressed ? kDropPressedPicture : kDropPicture;
        const plexa::point at{r.x0, r.y0};
        // draw_cached is tried first. When it fails, the picture is rendered once into the cache
        // under id and then drawn from it.
        if (!plexa::draw_cached(d, id, {w, h}, at)) {
            if (plexa::begin_cached_render(w, h)) {
                DrawDropPicture(d, w, h, pressed);
                plexa::end_cached_render(id);
                plexa::draw_cached(d, id, {w, h}, at);
            } else {
                // Caching is off: straight onto the screen.
                DrawDropPicture(d, w, h, pressed);
            }
        }
        // The button's text is drawn after the picture, over it, centred in the whole window.
        plexa::draw_text(d, button.Text(), r, kCentredFormat);
        plexa::handle_release(d);
    }
}

// --- the combo box -------------------------------------------------------------------------------

ComboBox::ComboBox(const std::shared_ptr<Window>&, const plexa::rect& captionRect, const plexa::rect& listRect)
    : m_captionRect(captionRect), m_listRect(listRect)
{
    // BuildList always returns true, so the caption parts are always built. BuildCaption needs
    // m_list and m_scrollBar to exist already.
    if (BuildList()) BuildCaption();
}

ComboBox::~ComboBox()
{
    // Connections go first, so no part's event can reach this box while it is taken apart. The
    // callback goes next, so Select can no longer reach the owner.
    m_connections.clear();
    m_callback = nullptr;
    m_clickArea.reset();
    m_dropButton.reset();
    m_caption.reset();
    m_scrollBar.reset();
    m_list.reset();
    m_rows.reset();
}

int ComboBox::RowHeight()
{
    return host::ScaleToScreen(kRowHeight);
}

int ComboBox::CaptionHeight()
{
    return host::ScaleToScreen(kCaptionHeight);
}

bool ComboBox::BuildList()
{
    AddComboList(m_list, m_connections, [this](const WidgetEventArg& arg) { OnListEvent(arg); });
    AddListScrollBar(m_scrollBar, m_connections, PartHandler());
    const plexa::rect& l = m_listRect;
    // Whole rows under the caption: a remainder of the item would show as an empty band.
    const int height = (l.y1 - l.y0) / m_rowHeight * m_rowHeight;
    // With y upward, bottom = l.y1 - height hangs the list from the rectangle's top edge. The
    // scroll bar takes the rightmost kSideScrollBarWidth pixels.
    const int bottom = l.y1 - height;
    plexa::window::move_to(m_list->Handle(), {l.x0, bottom});
    plexa::window::resize(m_list->Handle(), {l.x1 - l.x0 - kSideScrollBarWidth, height}, true);
    plexa::window::move_to(m_scrollBar->Handle(), {l.x1 - kSideScrollBarWidth, bottom});
    plexa::window::resize(m_scrollBar->Handle(), {kSideScrollBarWidth, height}, true);
    plexa::window::set_z_order(m_scrollBar->Handle(), plexa::window::z_order(m_list->Handle()) - 1);
    m_rows = std::make_shared<std::list<std::shared_ptr<SelectableItem>>>();
    const int width = plexa::window::size(m_list->Handle()).width;
    // Row 0 at the top.
    for (int i = 0; i < height / m_rowHeight; ++i) {
        std::shared_ptr<SelectableItem> row;
        AddSelectableItem(m_list->GetWindow(), row);
        row->Item().rowId = i;
        // Row i sits i + 1 row heights below the list's top. With a height of 90 and 18 px rows,
        // row 0 spans 72..90 and row 4 spans 0..18.
        const int y = height - m_rowHeight * (i + 1);
        // Each row draws through its own clip panel on the shared list window, 1 px in from the
        // left and as wide as the list.
        row->Panel()->SetClipRect({1, y, 1 + width, y + m_rowHeight});
        m_rows->push_back(std::move(row));
    }
    m_scrollBar->NotifyRangeChanged();
    return true;
}

void ComboBox::BuildCaption()
{
    const plexa::rect& c = m_captionRect;
    const int h = c.y1 - c.y0;
    AddComboDropButton(m_dropButton, m_connections, PartHandler());
    // The drop button is h + 2 wide at the caption's right end. With c = {10, 0, 110, 20}, it
    // spans x 88..110 and the caption spans x 10..90.
    plexa::window::move_to(m_dropButton->Handle(), {c.x1 - h - 2, c.y0});
    plexa::window::resize(m_dropButton->Handle(), {h + 2, h}, true);
    plexa::window::set_z_order(m_dropButton->Handle(), kDropButtonZ);
    AddComboCaption(m_caption, m_connections, PartHandler());
    plexa::window::move_to(m_caption->Handle(), {c.x0, c.y0});
    plexa::window::resize(m_caption->Handle(), {c.x1 - h - c.x0, h}, true);
    AddClickArea(m_clickArea, m_connections, PartHandler());
    plexa::window::move_to(m_clickArea->Handle(), {0, 0});
    plexa::window::resize(m_clickArea->Handle(), {kClickAreaSize, kClickAreaSize}, true);
    // Disabled until Open, and HideList disables it again, so it takes input only while the list
    // is open.
    plexa::window::disable(m_clickArea->Handle());
    plexa::window::set_z_order(m_clickArea->Handle(), kClickAreaZ);
    for (const plexa::window& w : {m_list->Handle(), m_scrollBar->Handle()}) {
        plexa::window::set_z_order(w, kOpenListZ);
        // The list and the scroll bar start hidden, on the front layer they use while open. IsOpen
        // reads the list's visibility.
        plexa::window::hide(w);
    }
}

void ComboBox::AddSelectableItem(const std::shared_ptr<Window>& listWindow, std::shared_ptr<SelectableItem>& out)
{
    AttachWidget(out, m_connections, PartHandler(), std::make_shared<ClipPanel>(listWindow));
}

WidgetHandler ComboBox::PartHandler()
{
    return [this](const WidgetEventArg& arg) { OnPartEvent(arg); };
}

bool ComboBox::IsOpen() const
{
    return plexa::window::is_visible(m_list->Handle());
}

void ComboBox::Select(int index)
{
    ListBoxModel& list = ListModel();
    // An index out of range changes nothing and fires no callback.
    if (index < 0 || index >= list.Count()) return;
    m_selected = index;
    // The caption text, the model's selection and m_selected all change before the callback, so
    // the owner sees a settled box.
    m_caption->Label().SetText(EntryText(list, index));
    list.SetSelected(index);
    m_caption->Invalidate();
    // A copy: the owner may release the box from inside the callback.
    if (const SelectionCallback callback = m_callback) callback(index);
}

void ComboBox::Open()
{
    // Enabling the click area puts it live behind the list, and NotifyRangeChanged lets the scroll
    // bar show itself. Focus on the list sends later keys to OnKey and makes a later loss of focus
    // hide the list.
    plexa::window::enable(m_clickArea->Handle());
    plexa::window::show(m_list->Handle());
    m_scrollBar->NotifyRangeChanged();
    plexa::window::set_focus(m_list->Handle());
}

void ComboBox::HideList()
{
    // Hides without applying the highlight. The close keys and the list's loss of focus both come
    // through here.
    plexa::window::hide(m_list->Handle());
    plexa::window::hide(m_scrollBar->Handle());
    plexa::window::disable(m_clickArea->Handle());
}

void ComboBox::Close(const plexa::user_event& record)
{
    HideList();
    // Only kCloseAndApply, a row's pen-up, reads the highlight back through Select. Return and
    // Space close with kCloseByKey and keep the old caption.
    if (record.value == kCloseAndApply) Select(ListModel().Selected());
}

void ComboBox::OnListEvent(const WidgetEventArg& arg)
{
    // The list's model changes refill the rows and its state events handle focus loss. Everything
    // else is handled the same way as the parts' events.
    if (arg.IsModelChange()) {
        OnListChanged();
        return;
    }
    plexa::event* e = arg.Event();
    if (!e) return;
    if (e->is<plexa::state_event>()) {
        OnListState(e->get<plexa::state_event>());
        return;
    }
    OnCommonEvent(*e);
}

void ComboBox::OnPartEvent(const WidgetEventArg& arg)
{
    plexa::event* e = arg.Event();
    if (!e) return;
    // Every row sends the pen-up's user event; the first one closes the list and applies the
    // entry, the others would only apply it again.
    if (e->is<plexa::user_event>() && dynamic_cast<SelectableItem*>(arg.source) && !IsOpen()) return;
    OnCommonEvent(*e);
}

void ComboBox::OnCommonEvent(plexa::event& e)
{
    if (e.is<plexa::key_event>()) {
        OnKey(e.get<plexa::key_event>());
    } else if (e.is<plexa::click_event>()) {
        Open();
    } else if (e.is<plexa::range_event>()) {
        OnScroll(e.get<plexa::range_event>());
    } else if (e.is<plexa::item_event>()) {
        OnRow(e.get<plexa::item_event>());
    } else if (e.is<plexa::user_event>()) {
        Close(e.get<plexa::user_event>());
    }
}

void ComboBox::OnRow(const plexa::item_event& row)
{
    std::vector<ListItemModel*> items;
    // Every row's item model is passed, so HighlightListRow can drop the old highlight and set the
    // new one. The list repaints on each change it reports.
    for (const auto& r : *m_rows) items.push_back(&r->Item());
    HighlightListRow(ListModel(), items, row.item_id, [this](std::size_t) { m_list->Invalidate(); });
}

void ComboBox::OnListState(const plexa::state_event& s)
{
    if (s.state == plexa::state_focus_lost) HideList();
}

void ComboBox::OnKey(const plexa::key_event& k)
{
    if (!k.down) return;
    ListBoxModel& list = ListModel();
    // s, t and c are the selected entry, the top entry shown and the entry count. p is the page,
    // the rows the scroll bar shows at once.
    const int s = list.Selected();
    const int t = list.Top();
    const int c = list.Count();
    Range& range = m_scrollBar->GetRange();
    const int p = range.page;
    switch (k.code) {
    case key_codes::kReturn:
    case key_codes::kSpace: Close({kCloseByKey, 0, 0}); return;
    case key_codes::kLeft: plexa::window::focus_prev_group(m_list->Handle()); return;
    case key_codes::kRight: plexa::window::focus_next_group(m_list->Handle()); return;
    case key_codes::kUp:
        // Up stops at entry 0. With t = 3 and s = 3, the view scrolls to top 2, selects 2 and
        // moves the scroll bar back one. Otherwise only the selection moves.
        if (t == 0) {
            if (s == 0) return;
            list.SetSelected(s - 1);
        } else if (s == t) {
            list.SetTop(t - 1);
            list.SetSelected(t - 1);
            range.SetPosition(range.ClampPosition(range.pos - 1));
            m_scrollBar->NotifyRangeChanged();
        } else {
            list.SetSelected(s - 1);
        }
        break;
    case key_codes::kDown:
        // A list lower than one row has no page: nothing to move through.
        if (s == c - 1 || p <= 0) return;
        // Down on the last visible row scrolls: t = 0, p = 5 and s = 4 give top 1, selection 5 and
        // a scroll position one further on.
        if (s == t + p - 1) {
            list.SetTop(t + 1);
            list.SetSelected(s + 1);
            range.SetPosition(range.ClampPosition(range.pos + 1));
            m_scrollBar->NotifyRangeChanged();
        } else {
            list.SetSelected(s + 1);
        }
        break;
    default: return;
    }
    // Every key that moves ends here, and the model-change notice refills the rows with the new
    // highlight.
    m_list->NotifyModelChanged();
}

void ComboBox::OnScroll(const plexa::range_event& r)
{
    // The scroll bar's position becomes the top entry, and Notify refills the rows. The selection
    // stays where it was.
    ListModel().SetTop(r.position);
    ListModel().Notify();
}

void ComboBox::OnListChanged()
{
    ListBoxModel& list = ListModel();
    // The number of whole rows that fit the list window, which matches the SelectableItems that
    // BuildList made.
    const int rows = plexa::window::size(m_list->Handle()).height / m_rowHeight;
    list.FitToEntries(rows);
    const int t = list.Top();
    const int c = list.Count();
    // Rows from t up to last get entries and the rest are emptied. With c = 3, t = 0 and 5 rows,
    // rows 0..2 show entries and rows 3..4 are blank.
    const int last = std::min(c, t + rows);
    int i = t;
    for (const auto& row : *m_rows) {
        ListItemModel& item = row->Item();
        if (i < last) {
            item.text = std::make_shared<std::u16string>(EntryText(list, i));
            if (i == list.Selected()) {
                item.highlighted = true;
            } else {
                item.Clear();
            }
        } else {
            item.text.reset();
            item.Clear();
        }
        ++i;
    }
    Range& range = m_scrollBar->GetRange();
    // The range is rebuilt only when the entry count differs from its max. Growing keeps the top,
    // and shrinking pulls the position back so the last page stays full.
    if (range.max < c) {
        range.Set(0, c, rows, t);
        m_scrollBar->NotifyRangeChanged();
        // The scroll bar shows itself on a change, but not while the list is closed.
        if (!IsOpen()) plexa::window::hide(m_scrollBar->Handle());
    } else if (range.max > c) {
        // Example: c = 8, rows = 5 and t = 6 give 11 > 7, so pos = 3. With t = 2 the test 7 > 7
        // fails and pos stays 2. With fewer entries than rows, pos is 0.
        const int pos = t + rows > c - 1 ? std::max(c - rows, 0) : t;
        range.Set(0, c, rows, pos);
        m_scrollBar->NotifyRangeChanged();
    }
    // Repaints only after both the rows and the range are updated.
    m_list->Invalidate();
}

void AddComboList(std::shared_ptr<ComboList>& out, ConnectionList& connections, WidgetHandler handler)
{
    // AttachWidget sets out and hooks handler to it through connections, which the box's
    // destructor clears first.
    AttachWidget(out, connections, std::move(handler));
}

void AddComboCaption(std::shared_ptr<ComboCaption>& out, ConnectionList& connections, WidgetHandler handler)
{
    AttachWidget(out, connections, std::move(handler));
}

void AddComboDropButton(std::shared_ptr<ComboDropButton>& out, ConnectionList& connections, WidgetHandler handler)
{
    AttachWidget(out, connections, std::move(handler));
}

void AddListScrollBar(std::shared_ptr<ListScrollBar>& out, ConnectionList& connections, WidgetHandler handler)
{
    AttachWidget(out, connections, std::move(handler));
}
