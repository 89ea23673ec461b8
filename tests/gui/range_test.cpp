// Range rules, list selection and the combo list's row highlight.
#include "gui/models/list_models.h"
#include "gui/models/range.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The message of what the call threw, caught by reference as any standard handler would.
template <class F>
std::optional<std::string> ThrownText(F&& f)
{
    // The helper returns the message only for exceptions derived from std::exception, and
    // std::nullopt when the call returns normally.
    try {
        f();
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

// Made throws just as Set does, so only valid ranges can be passed in.
Range Made(int min, int max, int page, int pos)
{
    Range r;
    r.Set(min, max, page, pos);
    return r;
}

TEST(RangeTest, SetAcceptsOnlyPositionsUpToTheUpperBound)
{
    struct Case {
        int min, max, page, pos;
        const char* error; // null: accepted
    };
    // Upper is max - page when the page is smaller than the span. For example, 0..64 with page 4
    // gives 60. A page of 8 on span 2..10 leaves only position 2.
    const Case cases[] = {
        {0, 64, 4, 60, nullptr},
        {0, 64, 4, 0, nullptr},
        {0, 64, 4, 61, range_errors::kPositionAboveUpper},
        {0, 64, 4, -1, range_errors::kPositionBelowMinimum},
        {0, 10, 0, 0, nullptr}, // page 0: upper = min
        {0, 10, 0, 1, range_errors::kPositionAboveUpper},
        {2, 10, 8, 2, nullptr}, // page not smaller than the span: only min
        {2, 10, 8, 3, range_errors::kPositionAboveUpper},
        {2, 10, 20, 2, nullptr},
        {5, 4, 0, 5, range_errors::kMinimumAboveMaximum},
        {INT_MIN, INT_MIN + 1, INT_MAX, INT_MIN, nullptr}, // no overflow in max - page
        {INT_MIN, INT_MIN + 1, INT_MAX, INT_MIN + 1, range_errors::kPositionAboveUpper},
    };
    // Each case uses a fresh Range, so a rejected case cannot carry state into the next one.
    for (const Case& c : cases) {
        Range r;
        auto text = ThrownText([&] { r.Set(c.min, c.max, c.page, c.pos); });
        SCOPED_TRACE(std::to_string(c.min) + "," + std::to_string(c.max) + "," + std::to_string(c.page) + "," +
                     std::to_string(c.pos));
        // The error constants are compared as text against what() of the thrown exception.
        if (c.error) {
            EXPECT_EQ(text, std::string(c.error));
        } else {
            EXPECT_EQ(text, std::nullopt);
            EXPECT_EQ(r.pos, c.pos);
        }
    }
    EXPECT_EQ(Made(0, 64, 4, 0).Upper(), 60);
}

// Reversed bounds in Set throw invalid_argument, yet reversed bounds in ClampToRange throw
// range_error.
TEST(RangeTest, ErrorsAreStandardExceptionsOfTheirKind)
{
    Range r;
    EXPECT_THROW(r.Set(5, 4, 0, 5), std::invalid_argument);
    EXPECT_THROW(r.Set(0, 64, 4, 61), std::range_error);
    EXPECT_THROW(r.SetPosition(-1), std::range_error);
    EXPECT_THROW(ClampToRange(3, 2, 0), std::range_error);
}

TEST(RangeTest, FailedSetKeepsTheWholeOldRange)
{
    // The step of 3 is set by hand, so the test can see whether a failed Set leaves it alone.
    Range r = Made(0, 100, 10, 60);
    r.step = 3;
    // Range 0..10 with page 4 has Upper 6, so position 8 is above it. 5..4 has its minimum above
    // its maximum. Position -1 is below the minimum.
    for (auto bad : {std::vector<int>{0, 10, 4, 8}, std::vector<int>{5, 4, 0, 5}, std::vector<int>{0, 10, 4, -1}}) {
        EXPECT_NE(ThrownText([&] { r.Set(bad[0], bad[1], bad[2], bad[3]); }), std::nullopt);
        EXPECT_EQ(r.min, 0);
        EXPECT_EQ(r.max, 100);
        EXPECT_EQ(r.page, 10);
        EXPECT_EQ(r.pos, 60);
        EXPECT_EQ(r.step, 3);
    }
    EXPECT_EQ(ThrownText([&] { r.Set(0, 10, 4, 6); }), std::nullopt);
    // A successful Set puts the step back to 1.
    EXPECT_EQ(r.step, 1);
}

TEST(RangeTest, SetPositionReportsWhetherItChanged)
{
    // SetPosition returns true only when the stored position actually changes.
    Range r = Made(0, 64, 4, 10);
    EXPECT_FALSE(r.SetPosition(10));
    EXPECT_TRUE(r.SetPosition(60));
    EXPECT_EQ(r.pos, 60);
    EXPECT_EQ(ThrownText([&] { r.SetPosition(61); }), std::string(range_errors::kPositionAboveUpper));
    // A rejected position leaves the old position stored.
    EXPECT_EQ(r.pos, 60);
    EXPECT_FALSE(Range().Set(0, 0, 0, 0)); // the default position already
}

TEST(RangeTest, ClampingStaysInsideTheBounds)
{
    EXPECT_EQ(ClampToRange(0, 10, -3), 0);
    EXPECT_EQ(ClampToRange(0, 10, 12), 10);
    EXPECT_EQ(ClampToRange(0, 10, 7), 7);
    // Equal bounds are allowed, and every value clamps to them.
    EXPECT_EQ(ClampToRange(4, 4, 9), 4);
    EXPECT_EQ(ThrownText([] { ClampToRange(3, 2, 0); }), std::string(range_errors::kClampBoundsReversed));
    Range r = Made(0, 64, 4, 0);
    // ClampPosition clamps to [min, Upper], not to max: 64 becomes 60.
    EXPECT_EQ(r.ClampPosition(64), 60);
    EXPECT_EQ(r.ClampPosition(-5), 0);
}

void Fill(ListBoxModel& list, int count)
{
    // Entry i holds the single character 'a' + i, so Names shows the order as one string.
    for (int i = 0; i < count; ++i) list.Entries().push_back(std::make_shared<TextEntry>(std::u16string(1, u'a' + i)));
}

TEST(ListBoxModelTest, SelectionAndTopStayInsideTheEntries)
{
    ListBoxModel list;
    Fill(list, 5);
    // A new list starts with no selection.
    EXPECT_EQ(list.Selected(), ListBoxModel::kNone);
    // With five entries, index 5 is one past the end.
    EXPECT_EQ(ThrownText([&] { list.SetSelected(5); }), std::string(list_errors::kIndexOutOfRange));
    EXPECT_THROW(list.SetSelected(5), std::range_error);
    list.SetSelected(4);
    EXPECT_EQ(list.Selected(), 4);
    // A negative index clears the selection instead of throwing.
    list.SetSelected(-7);
    EXPECT_EQ(list.Selected(), ListBoxModel::kNone);

    // The top must name an existing entry, here 0..4.
    EXPECT_THROW(list.SetTop(-1), std::range_error);
    EXPECT_THROW(list.SetTop(5), std::range_error);
    list.SetTop(4);
    EXPECT_EQ(list.Top(), 4);
    ListBoxModel empty;
    EXPECT_NO_THROW(empty.SetTop(0)); // the current top, even out of range
    EXPECT_THROW(empty.SetTop(1), std::range_error);
}

std::u16string Names(const ListBoxModel& list)
{
    std::u16string names;
    // Each entry is cast to TextEntry, which holds here because Fill adds only TextEntry objects.
    for (const auto& entry : list.Entries()) names += static_cast<const TextEntry&>(*entry).Text();
    return names;
}

TEST(ListBoxModelTest, RemovingAnEntryKeepsTheSelectionOnItsEntry)
{
    struct Case {
        int selected;
        int removed;
        int selectedAfter;
        const char16_t* names;
    };
    // Entries a..e.
    const Case cases[] = {
        {2, 2, ListBoxModel::kNone, u"abde"}, // the selected one
        {3, 1, 2, u"acde"},                   // an earlier one: the selection moves up with "d"
        {1, 3, 1, u"abce"},                   // a later one
        {ListBoxModel::kNone, 4, ListBoxModel::kNone, u"abcd"},
    };
    for (const Case& c : cases) {
        ListBoxModel list;
        Fill(list, 5);
        list.SetSelected(c.selected);
        list.RemoveEntry(c.removed);
        EXPECT_EQ(Names(list), c.names);
        EXPECT_EQ(list.Selected(), c.selectedAfter) << c.removed;
        // HasSelection agrees with whether Selected is kNone.
        EXPECT_EQ(list.HasSelection(), c.selectedAfter != ListBoxModel::kNone);
    }

    ListBoxModel list;
    Fill(list, 2);
    list.SetTop(1);
    list.SetSelected(1);
    EXPECT_EQ(static_cast<const TextEntry&>(*list.SelectedEntry()).Text(), u"b");
    // Index 2 equals the count, so it is out of range.
    EXPECT_THROW(list.RemoveEntry(2), std::range_error);
    EXPECT_THROW(list.RemoveEntry(-1), std::range_error);
    // The first removal takes "a" from a list whose top is 1. The second empties the list.
    list.RemoveEntry(0);
    list.RemoveEntry(0);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Top(), 0) << "an emptied list goes back to its top";
    EXPECT_FALSE(list.HasSelection());
}

// Rows owns the models and passes raw pointers to HighlightListRow. Each model starts at point (5,
// 5), so clearing shows, and the callback appends each row index it repaints.
struct Rows {
    explicit Rows(std::vector<int> ids)
    {
        for (int id : ids) {
            models.push_back(std::make_unique<ListItemModel>());
            models.back()->rowId = id;
            models.back()->x = models.back()->y = 5;
            pointers.push_back(models.back().get());
        }
    }
    std::vector<bool> Highlighted() const
    {
        std::vector<bool> out;
        for (auto& m : models) out.push_back(m->highlighted);
        return out;
    }
    std::vector<std::unique_ptr<ListItemModel>> models;
    std::vector<ListItemModel*> pointers;
    std::vector<std::size_t> repainted;
};

TEST(ListHighlightTest, RowEventHighlightsItsRowAndMovesTheSelection)
{
    struct Case {
        int entries, top, r;
        std::vector<bool> before;
        std::vector<bool> after;
        std::vector<std::size_t> repainted;
        int selected;
    };
    // The selection becomes top + r: top 2 plus row 1 gives entry 3. Only rows whose highlight
    // changes are repainted, except past the entries, where all three rows are repainted.
    const Case cases[] = {
        // Row 1 of three gets the highlight; the old one on row 0 goes.
        {5, 0, 1, {true, false, false}, {false, true, false}, {0, 1}, 1},
        // Counted from the top row.
        {5, 2, 1, {false, false, false}, {false, true, false}, {1}, 3},
        // Past the entries: every row is cleared and the selection stays.
        {5, 3, 2, {false, true, false}, {false, false, false}, {0, 1, 2}, 2},
        // No row: stale highlights go and nothing is selected.
        {5, 0, -1, {false, true, false}, {false, false, false}, {1}, ListBoxModel::kNone},
    };
    for (const Case& c : cases) {
        ListBoxModel list;
        Fill(list, c.entries);
        list.SetTop(c.top);
        // The selection is set to 2 first, so a call that leaves the selection alone shows up as
        // 2.
        list.SetSelected(2);
        Rows rows({0, 1, 2});
        for (std::size_t i = 0; i < c.before.size(); ++i) rows.models[i]->highlighted = c.before[i];
        HighlightListRow(list, rows.pointers, c.r, [&](std::size_t i) { rows.repainted.push_back(i); });
        SCOPED_TRACE("top " + std::to_string(c.top) + " r " + std::to_string(c.r));
        EXPECT_EQ(rows.Highlighted(), c.after);
        EXPECT_EQ(rows.repainted, c.repainted);
        EXPECT_EQ(list.Selected(), c.selected);
    }
}

TEST(ListHighlightTest, ClearedRowsLoseTheirPointAndFlags)
{
    ListBoxModel list;
    Fill(list, 1);
    Rows rows({0, 1});
    rows.models[1]->firstFlag = rows.models[1]->secondFlag = true;
    rows.models[1]->highlighted = true;
    // With one entry, row 1 has no entry behind it, so it is cleared. Row 0 is highlighted and
    // selected.
    HighlightListRow(list, rows.pointers, 0, [](std::size_t) {});
    const ListItemModel& cleared = *rows.models[1];
    EXPECT_EQ(cleared.x, ListItemModel::kClearedCoordinate);
    EXPECT_EQ(cleared.y, ListItemModel::kClearedCoordinate);
    EXPECT_FALSE(cleared.firstFlag || cleared.secondFlag || cleared.highlighted);
    // Clearing keeps the row's id.
    EXPECT_EQ(cleared.rowId, 1);
    EXPECT_TRUE(rows.models[0]->highlighted);
    EXPECT_EQ(list.Selected(), 0);
}

} // namespace
