// The models of list rows and of whole lists: a row's highlight and id, a list's entries and its
// selected and top rows, and the rule by which the combo box list highlights its rows.
#pragma once

#include "gui/models/model.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace list_errors {
inline constexpr const char* kIndexOutOfRange = "Index out of range.";
} // namespace list_errors

class ListItemModel : public Model {
public:
    static constexpr int kClearedCoordinate = -1000;
    static constexpr int kNoRow = -1;

    // Point (-1000, -1000), both flags and the highlight off; the row id stays.
    void Clear();

    int x = 0;
    int y = 0;
    int value = 20;
    bool firstFlag = false;
    bool secondFlag = false;
    std::shared_ptr<std::u16string> text;
    bool highlighted = false;
    // The row's index among the visible rows; kNoRow until the list assigns it.
    int rowId = kNoRow;
};

// One entry of a list: a row's text, or a richer record of a screen's own.
class ListEntry {
public:
    virtual ~ListEntry() = default;
};

class TextEntry : public ListEntry {
public:
    explicit TextEntry(std::u16string text) : m_text(std::move(text)) {}
    const std::u16string& Text() const { return m_text; }

private:
    std::u16string m_text;
};

class ListBoxModel : public Model {
public:
    static constexpr int kNone = -1;
    using Callback = std::function<void(int)>;

    // Throws std::range_error "Index out of range." at or past the end; any negative index means none.
    void SetSelected(int index);
    // No change when equal to the current top (even out of range); otherwise throws
    // std::range_error unless 0 <= index < the number of entries.
    void SetTop(int index);

    // Erases entry index (later entries move up). Removing the selected entry leaves none selected;
    // a later selection moves up with its entry; an emptied list goes back to top 0. Throws
    // std::range_error "Index out of range." unless 0 <= index < the number of entries.
    void RemoveEntry(int index);
    // After the owner changed the entries: a selection past them goes to the last entry (none when
    // empty), and the top row back so that a page of the given rows ends at the last entry or lower.
    void FitToEntries(int page);

    bool HasSelection() const { return m_selected >= 0 && m_selected < Count(); }
    // Only after HasSelection.
    const std::shared_ptr<ListEntry>& SelectedEntry() const { return m_entries[static_cast<std::size_t>(m_selected)]; }
    int Selected() const { return m_selected; }
    int Top() const { return m_top; }
    int Count() const { return static_cast<int>(m_entries.size()); }
    std::vector<std::shared_ptr<ListEntry>>& Entries() { return m_entries; }
    const std::vector<std::shared_ptr<ListEntry>>& Entries() const { return m_entries; }

    // Both are called with the selected row by the list that owns the model; unset ones are skipped.
    Callback selectCallback;
    Callback activateCallback;

private:
    int m_selected = kNone;
    int m_top = 0;
    std::vector<std::shared_ptr<ListEntry>> m_entries;
};

// The combo box list's row highlight for a row event carrying row r (counted from the top row):
// rows past the entries and stale highlights are cleared, the row whose id is r is highlighted,
// each changed row is repainted through repaint(its index in rows); then the selection follows r.
void HighlightListRow(ListBoxModel& list, std::span<ListItemModel* const> rows, int r,
                      const std::function<void(std::size_t)>& repaint);
