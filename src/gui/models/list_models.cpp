// List selection and the combo box list's row highlight.
#include "gui/models/list_models.h"

#include <algorithm>
#include <stdexcept>

void ListItemModel::Clear()
{
    x = kClearedCoordinate;
    y = kClearedCoordinate;
    firstFlag = false;
    secondFlag = false;
    highlighted = false;
}

void ListBoxModel::SetSelected(int index)
{
    if (index >= Count()) throw std::range_error(list_errors::kIndexOutOfRange);
    m_selected = index < kNone ? kNone : index;
}

void ListBoxModel::SetTop(int index)
{
    if (index == m_top) return;
    // Compared unsigned, so a negative index is out of range too.
    if (static_cast<unsigned>(index) >= m_entries.size()) throw std::range_error(list_errors::kIndexOutOfRange);
    m_top = index;
}

void ListBoxModel::RemoveEntry(int index)
{
    if (static_cast<unsigned>(index) >= m_entries.size()) throw std::range_error(list_errors::kIndexOutOfRange);
    m_entries.erase(m_entries.begin() + index);
    // The selection stays on its entry: left unshifted it would name the next entry, or none past the end.
    if (m_selected == index) {
        m_selected = kNone;
    } else if (m_selected > index) {
        --m_selected;
    }
    if (m_entries.empty()) {
        m_top = 0;
        m_selected = kNone;
    }
}

void ListBoxModel::FitToEntries(int page)
{
    const int n = Count();
    if (m_selected >= n) m_selected = n - 1;
    // A list lower than one row still shows its top entry.
    m_top = std::clamp(m_top, 0, std::max(n - std::max(page, 1), 0));
}

void HighlightListRow(ListBoxModel& list, std::span<ListItemModel* const> rows, int r,
                      const std::function<void(std::size_t)>& repaint)
{
    const long long n = list.Count();
    // Wide, so no row number can overflow the sum.
    const long long top = list.Top();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ListItemModel& row = *rows[i];
        if (top + r >= n || (row.highlighted && row.rowId != r)) {
            row.Clear();
            repaint(i);
        } else if (row.rowId == r) {
            row.highlighted = true;
            repaint(i);
        }
    }
    if (r < 0) {
        list.SetSelected(ListBoxModel::kNone);
    } else if (top + r < n) {
        list.SetSelected(static_cast<int>(top + r));
    }
}
