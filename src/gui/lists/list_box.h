// List boxes: the entries of a list model shown as fixed rows with a scroll bar on the right,
// selected by pen or keys, scrolled by the bar, the keys or (high scores) dragging, and activated
// through the model's callbacks.
#pragma once

#include "gui/core/widget.h"
#include "gui/models/list_models.h"
#include "gui/ranges/scroll_bar.h"

#include <functional>
#include <memory>
#include <vector>

// The list body: holds the list's model, repaints on its changes and holds the pen capture from
// pen-down to pen-up; the rows are regions of its window.
class ListPanel : public Widget {
public:
    explicit ListPanel(int unused = 0);

    ListBoxModel& List() const { return ModelAs<ListBoxModel>(); }

protected:
    void OnEvent(plexa::event& e) override;
};

// One row of a list box on a clip panel over the list panel's window. The row model's point is the
// press point, its int the drag threshold, its flags pressed and armed (already selected when pressed).
class ListRow : public Widget {
public:
    explicit ListRow(std::shared_ptr<ClipPanel> panel);

    ListItemModel& Item() const { return ModelAs<ListItemModel>(); }
    // The entry the row shows; empty below the list's end.
    const std::shared_ptr<ListEntry>& Entry() const { return m_entry; }
    void SetEntry(std::shared_ptr<ListEntry> entry) { m_entry = std::move(entry); }

    // Selection at pen-down, activation at pen-up, and a drag past the threshold clears the selection.
    void OnPen(const plexa::pointer_event& p);

protected:
    void OnEvent(plexa::event& e) override;
    // The screen's row kind paints the entry; the plain row paints nothing.
    virtual void Paint(const plexa::paint_event& paint);

private:
    std::shared_ptr<ListEntry> m_entry;
};

class ListBox {
public:
    static constexpr int kScrollBarWidth = 16;
    // Makes the row kind of the screen on its panel; the plain ListRow when empty.
    using RowFactory = std::function<std::shared_ptr<ListRow>(std::shared_ptr<ClipPanel>)>;

    virtual ~ListBox();
    ListBox(const ListBox&) = delete;
    ListBox& operator=(const ListBox&) = delete;

    ListPanel& Panel() const { return *m_panel; }
    ListBoxModel& List() const { return m_panel->List(); }
    ScrollBar& Bar() const { return *m_scrollBar; }
    const std::vector<std::shared_ptr<ListRow>>& Rows() const { return *m_rows; }
    int RowHeight() const { return m_rowHeight; }

    // Shows the entries from the top row, highlights the selection and fits the scroll range.
    void Refresh();
    void OnDrag(const plexa::pointer_event& p);
    void OnKey(const plexa::key_event& k);
    // Codes 10 and 11 activate the selected row, 12 selects it.
    void OnUserEvent(int code);
    void OnScroll(const plexa::range_event& value);
    void OnRowEvent(int row);

protected:
    // What tells the two list boxes apart.
    struct Behaviour {
        int rowHeight;
        bool dragScrolls;
        bool activates;
    };

    ListBox(const plexa::rect& r, Behaviour behaviour, RowFactory rows);

private:
    void Build(const RowFactory& makeRow);
    void OnPartEvent(const WidgetEventArg& arg);
    // Rows that fit the list box's height; 0 when it is lower than one row.
    int Page() const;
    void MoveScrollPosition(int delta);

    std::shared_ptr<std::vector<std::shared_ptr<ListRow>>> m_rows;
    std::shared_ptr<ListPanel> m_panel;
    std::shared_ptr<ScrollBar> m_scrollBar;
    plexa::rect m_rect;
    // Row events count only while the list panel holds the pen capture.
    bool m_captureOnly = true;
    int m_rowHeight;
    bool m_dragScrolls;
    bool m_activates;
    struct DragState {
        int pressX = 0;
        int pressY = 0;
        bool pressed = false;
        int topAtPress = 0;
    } m_drag;
    std::vector<ListItemModel*> m_rowModels;
    ConnectionList m_connections;
};

// The high-score list: rows of 40, drag scrolling, activation by tap, Return or Space.
class ScoreListBox : public ListBox {
public:
    static constexpr int kRowHeight = 40;
    explicit ScoreListBox(const plexa::rect& r, RowFactory rows = {});
};

// The players list: rows of 25 on the small screens, grown with the screen as the system font it
// writes in, no drag scrolling, no activation.
class PlayerListBox : public ListBox {
public:
    static constexpr int kRowHeight = 25;
    explicit PlayerListBox(const plexa::rect& r, RowFactory rows = {});
};
