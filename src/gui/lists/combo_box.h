// The drop-down list: a caption showing the chosen entry, a drop button beside it, and a list of
// 28-pixel rows with its own scroll bar that opens below the caption, in front of a click area
// that closes it.
#pragma once

#include "gui/core/widget.h"
#include "gui/display/click_area.h"
#include "gui/models/list_models.h"
#include "gui/ranges/scroll_bar.h"

#include <functional>
#include <list>
#include <memory>

// The drop-down list's body: the pen capture while the pen is on it, so its rows see every pen event.
class ComboList : public Widget {
public:
    explicit ComboList(int unused = 0);
    ListBoxModel& List() const { return ModelAs<ListBoxModel>(); }

protected:
    void OnEvent(plexa::event& e) override;
};

// One row of the list on a clip panel over the list's window.
class SelectableItem : public Widget {
public:
    explicit SelectableItem(std::shared_ptr<ClipPanel> panel);
    ListItemModel& Item() const { return ModelAs<ListItemModel>(); }

protected:
    void OnEvent(plexa::event& e) override;
};

// Paints a list row: shaded while highlighted, its text inset and kept clear of the row's last
// reservedRight pixels, where a row kind may draw a mark of its own.
void PaintSelectableItem(const plexa::paint_event& paint, const ListItemModel& item, int reservedRight = 0);

// Shows the chosen entry; opens the list on a tap or on Return or Space; steps through the entries
// on Up and Down.
class ComboCaption : public Widget {
public:
    explicit ComboCaption(int unused = 0);
    LabelModel& Label() const { return ModelAs<LabelModel>(); }

protected:
    void OnEvent(plexa::event& e) override;

private:
    // Set by the key-down of Return or Space on the caption itself: a key-up whose key-down closed
    // the open list must not open it again.
    bool m_keyArmed = false;
};

class ComboDropButton : public Widget {
public:
    explicit ComboDropButton(int unused = 0);
    ButtonModel& Button() const { return ModelAs<ButtonModel>(); }

protected:
    void OnEvent(plexa::event& e) override;
};

class ComboBox {
public:
    // Rows and the caption strip at the top of a combo box's layout item, in pixels on the small screens;
    // both grow with the screen as the system font does (RowHeight, CaptionHeight). The list opens over
    // the rest of the item, as many whole rows tall as fit.
    static constexpr int kRowHeight = 28;
    static constexpr int kCaptionHeight = 25;
    static int RowHeight();
    static int CaptionHeight();
    using SelectionCallback = std::function<void(int)>;

    ComboBox(const std::shared_ptr<Window>& parent, const plexa::rect& captionRect, const plexa::rect& listRect);
    // Disconnects first, then releases the parts in reverse order.
    virtual ~ComboBox();
    ComboBox(const ComboBox&) = delete;
    ComboBox& operator=(const ComboBox&) = delete;

    // Ignored outside the entries; otherwise shows the entry in the caption, highlights it in the
    // list and tells the callback. The list model does not notify.
    void Select(int index);
    void Open();
    // The record's first word 0 applies the highlighted entry; any other closes without applying.
    void Close(const plexa::user_event& record);

    int SelectedIndex() const { return m_selected; }
    void SetSelectionCallback(SelectionCallback callback) { m_callback = std::move(callback); }
    ListBoxModel& ListModel() const { return m_list->List(); }
    bool IsOpen() const;

    const std::shared_ptr<ComboList>& GetList() const { return m_list; }
    const std::shared_ptr<ListScrollBar>& GetScrollBar() const { return m_scrollBar; }
    const std::shared_ptr<ComboCaption>& GetCaption() const { return m_caption; }
    const std::shared_ptr<ComboDropButton>& GetDropButton() const { return m_dropButton; }
    const std::list<std::shared_ptr<SelectableItem>>& Rows() const { return *m_rows; }
    const std::shared_ptr<ClickArea>& GetClickArea() const { return m_clickArea; }

private:
    bool BuildList();
    void BuildCaption();
    void AddSelectableItem(const std::shared_ptr<Window>& listWindow, std::shared_ptr<SelectableItem>& out);

    // The handler that every part but the list is attached with.
    WidgetHandler PartHandler();
    void OnListEvent(const WidgetEventArg& arg);
    void OnPartEvent(const WidgetEventArg& arg);
    // The handling that the list and every other part share.
    void OnCommonEvent(plexa::event& e);
    void OnListChanged();
    void OnListState(const plexa::state_event& s);
    void OnKey(const plexa::key_event& k);
    void OnScroll(const plexa::range_event& r);
    void OnRow(const plexa::item_event& row);
    void HideList();

    std::shared_ptr<std::list<std::shared_ptr<SelectableItem>>> m_rows;
    std::shared_ptr<ComboList> m_list;
    std::shared_ptr<ListScrollBar> m_scrollBar;
    std::shared_ptr<ComboCaption> m_caption;
    std::shared_ptr<ComboDropButton> m_dropButton;
    std::shared_ptr<ClickArea> m_clickArea;
    plexa::rect m_captionRect;
    plexa::rect m_listRect;
    int m_rowHeight = RowHeight();
    int m_selected = 0;
    SelectionCallback m_callback;
    ConnectionList m_connections;
};

void AddComboList(std::shared_ptr<ComboList>& out, ConnectionList& connections, WidgetHandler handler);
void AddComboCaption(std::shared_ptr<ComboCaption>& out, ConnectionList& connections, WidgetHandler handler);
void AddComboDropButton(std::shared_ptr<ComboDropButton>& out, ConnectionList& connections, WidgetHandler handler);
void AddListScrollBar(std::shared_ptr<ListScrollBar>& out, ConnectionList& connections, WidgetHandler handler);
