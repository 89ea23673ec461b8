// The high-score list: the local or the on-line table of one game kind, a combo box choosing the
// kind, a toggle between local and on-line, and rows that open their game's replay in the viewer.
#pragma once

#include "app/profile/high_score_table.h"
#include "gui/buttons/text_button.h"
#include "gui/display/text_label.h"
#include "gui/display/value_label.h"
#include "gui/lists/combo_box.h"
#include "gui/lists/list_box.h"
#include "gui/scene/scene_payloads.h"
#include "screens/screen.h"

#include <memory>

// The entry behind a list row: the table's entry and its place (1 for the first row). The towers are
// carried but not shown.
class HighScoreRow : public ListEntry {
public:
    HighScoreRow(HighScoreEntry tableEntry, int rowPlace) : entry(std::move(tableEntry)), place(rowPlace) {}

    HighScoreEntry entry;
    int place;
};

// A row of the score list: the place, the score, the player (over the system text of an on-line
// entry) and a play box.
class ScoreListRow : public ListRow {
public:
    using ListRow::ListRow;

protected:
    void Paint(const plexa::paint_event& paint) override;
};

// The row in screen pixels (y upward), highlighted or not; an empty row draws only its bottom line.
void PaintScoreRow(const plexa::rect& row, bool highlighted, const HighScoreRow* shown);

struct HighScoreListView : PolymorphicBase {
    // Clear: the local table; set: the on-line one.
    bool online = false;
    // Names the table shown.
    std::shared_ptr<TextLabel> title;
    std::shared_ptr<TextButton> back;
    std::shared_ptr<TextButton> toggle;
    std::shared_ptr<ScoreListBox> list;
    std::shared_ptr<ComboBox> kindSelector;
    std::shared_ptr<ValueLabel> columnLabel;
    FramePanel frame;
};

class HighScoreListScreen : public Screen<HighScoreListScreen, HighScoreListView> {
public:
    // The kind before any was shown: no table, no selection in the kind selector.
    static constexpr int kNoKind = 4;

    explicit HighScoreListScreen(const ParentWindow& parent);

    void Layout(const ParentWindow& parent);
    // Loads and shows the table of the kind (the kind selector's callback); the kind shown already
    // reloads nothing. On-line, a failed fetch shows the notice over the wait overlay.
    void SetGameKind(int kind);
    // Back posts the main menu; every click goes on to ToggleOnline.
    void OnClick(const GuiEvent& click);
    // The toggle button switches between the local and the on-line table of the kind shown.
    void ToggleOnline(const GuiEvent& click);
    // Opens the replay of the row's entry (the list's activate callback).
    void OnRowActivate(int index);

    int CurrentKind() const { return m_currentKind; }

private:
    void FillList(const HighScoreTable& table);

    int m_currentKind = kNoKind;
};

// Builds the list over the main window at the request's kind, local, with the request's row
// selected when the table has it. Returns 1.
int ShowHighScoreListScreen(const HighScoreListRequest& request);
