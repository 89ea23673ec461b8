// List boxes through the headless host: rows and geometry, pen selection and activation, drag
// scrolling, keys, refills, and lists lower than one row.
#include "gui/lists/list_box.h"
#include "paint_fixture.h"

#include <string>
#include <utility>
#include <vector>

namespace gui_test {
namespace {

// The list box stands at (20, 20), 200 x 200: a panel of 184 and the bar on the right.
constexpr plexa::rect kBox{20, 20, 220, 220};

// The box is released before the base tear-down so its windows go while the headless framework
// still runs.
class ListBoxTest : public GuiTest {
protected:
    void TearDown() override
    {
        m_box.reset();
        GuiTest::TearDown();
    }

    // Make builds a fresh box of the given kind over r, wires both callbacks to append to m_calls,
    // fills it and focuses the panel so keys reach it; assigning m_box destroys any previous box.
    template <class Kind>
    void Make(const plexa::rect& r = kBox, int entries = 10)
    {
        m_rect = r;
        m_box = std::make_unique<Kind>(r);
        ListBoxModel& list = m_box->List();
        list.selectCallback = [this](int row) { m_calls.emplace_back("select", row); };
        list.activateCallback = [this](int row) { m_calls.emplace_back("activate", row); };
        Fill(entries);
        plexa::window::set_focus(m_box->Panel().Handle());
    }

    // Entries are replaced wholesale, all with the same text; NotifyModelChanged is what makes the
    // rows and the bar's range follow, so tests read them right after Fill.
    void Fill(int entries)
    {
        ListBoxModel& list = m_box->List();
        list.Entries().clear();
        for (int i = 0; i < entries; ++i) list.Entries().push_back(std::make_shared<TextEntry>(u"entry"));
        m_box->Panel().NotifyModelChanged();
    }

    // Pen input at a point of the list panel (x rightward, y upward from its lower-left corner).
    void Pen(void (host::headless::HeadlessHost::*action)(int, int), int x, int y)
    {
        (m_host.*action)(m_rect.x0 + x, kScreenHeight - (m_rect.y0 + y));
        // One step handles the single posted pen message, so each call's effect can be checked at
        // once.
        plexa::step();
    }
    void Down(int x, int y) { Pen(&host::headless::HeadlessHost::TouchDown, x, y); }
    void Move(int x, int y) { Pen(&host::headless::HeadlessHost::TouchMove, x, y); }
    void Up(int x, int y) { Pen(&host::headless::HeadlessHost::TouchUp, x, y); }
    // The middle of row k's height.
    int RowY(int k) const
    {
        // Rows run downward from the top, so for the 200-high box with 40-high score rows RowY(2)
        // = 200 - 80 - 20 = 100.
        const int rh = m_box->RowHeight();
        return (m_rect.y1 - m_rect.y0) - rh * k - rh / 2;
    }
    // Each of the key's two messages gets its own step, so the release is handled too.
    void Key(unsigned virtualKey)
    {
        m_host.KeyDown(virtualKey);
        plexa::step();
        m_host.KeyUp(virtualKey);
        plexa::step();
    }

    std::pair<int, int> TopAndSelected() const { return {m_box->List().Top(), m_box->List().Selected()}; }
    std::vector<bool> Highlights() const
    {
        std::vector<bool> out;
        for (auto& row : m_box->Rows()) out.push_back(row->Item().highlighted);
        return out;
    }

    // The drag test moves the pen in multiples of this height.
    static int TextHeight()
    {
        Canvas screen;
        return plexa::measure_text(screen.Device(), u"height").height;
    }

    plexa::rect m_rect;
    std::unique_ptr<ListBox> m_box;
    std::vector<std::pair<std::string, int>> m_calls;
};

// 200 high with 40-high rows gives five; the panel keeps 184 of the 200 width and the bar the last
// 16, its z order one below the panel's putting it in front.
TEST_F(ListBoxTest, RowsFillTheHeightTopFirstWithTheBarOnTheRightInFront)
{
    Make<ScoreListBox>(kBox, 0);
    ASSERT_EQ(m_box->Rows().size(), 5u);
    EXPECT_EQ(m_box->Rows()[0]->Panel()->ClipRect(), (plexa::rect{1, 160, 185, 200}));
    EXPECT_EQ(m_box->Rows()[4]->Panel()->ClipRect(), (plexa::rect{1, 0, 185, 40}));
    EXPECT_EQ(m_box->Rows()[3]->Item().rowId, 3);
    EXPECT_EQ(plexa::window::rect(m_box->Panel().Handle()), (plexa::rect{20, 20, 204, 220}));
    EXPECT_EQ(plexa::window::rect(m_box->Bar().Handle()), (plexa::rect{204, 20, 220, 220}));
    EXPECT_EQ(plexa::window::z_order(m_box->Bar().Handle()), plexa::window::z_order(m_box->Panel().Handle()) - 1);
    EXPECT_FALSE(plexa::window::is_visible(m_box->Bar().Handle())) << "nothing to scroll";

    m_box.reset();
    Make<PlayerListBox>(kBox, 0);
    EXPECT_EQ(m_box->Rows().size(), 8u);
}

// The bar's range is min 0, max the entry count, page the row count and pos the top entry; it is
// read through a reference that stays live across refills.
TEST_F(ListBoxTest, RowsShowTheEntriesFromTheTopAndTheBarAppearsWhenTheyOverflow)
{
    Make<ScoreListBox>(kBox, 3);
    EXPECT_TRUE(m_box->Rows()[2]->Entry());
    EXPECT_FALSE(m_box->Rows()[3]->Entry()) << "fewer entries than rows leave the lower rows empty";
    EXPECT_FALSE(plexa::window::is_visible(m_box->Bar().Handle()));
    Fill(12);
    const Range& range = m_box->Bar().GetRange();
    EXPECT_EQ((std::vector<int>{range.min, range.max, range.page, range.pos}), (std::vector<int>{0, 12, 5, 0}));
    EXPECT_TRUE(plexa::window::is_visible(m_box->Bar().Handle()));
    EXPECT_EQ(m_box->Rows()[4]->Entry(), m_box->List().Entries()[4]);

    // A hidden list keeps its bar hidden, however many entries it gets.
    Fill(3);
    plexa::window::hide(m_box->Panel().Handle());
    Fill(20);
    EXPECT_EQ(range.max, 20);
    EXPECT_FALSE(plexa::window::is_visible(m_box->Bar().Handle()));
}

// Pen-down only selects and highlights; both callbacks wait for pen-up, and a row already selected
// gets no second select.
TEST_F(ListBoxTest, ATapSelectsAtPenDownAndActivatesAtPenUp)
{
    Make<ScoreListBox>();
    Down(50, RowY(2));
    EXPECT_EQ(TopAndSelected(), std::make_pair(0, 2));
    EXPECT_EQ(Highlights(), (std::vector<bool>{false, false, true, false, false}));
    EXPECT_TRUE(m_calls.empty());
    Up(50, RowY(2));
    using Calls = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(m_calls, (Calls{{"select", 2}, {"activate", 2}}));

    m_calls.clear();
    Down(50, RowY(2)); // the selected row: armed, activated only
    Up(50, RowY(2));
    EXPECT_EQ(m_calls, (Calls{{"activate", 2}}));

    m_calls.clear();
    Down(50, RowY(3));
    // RowY(3) is 60, so 65 stays within row 3's span of 40 to 80.
    Up(50, RowY(3) + 5); // still inside the row
    EXPECT_EQ(m_calls, (Calls{{"select", 3}, {"activate", 3}}));
    EXPECT_EQ(Highlights(), (std::vector<bool>{false, false, false, true, false}));
}

// Before the mend the row went on sending, and the list box went on running the callback, after the
// owner had released the box from inside the callback.
TEST_F(ListBoxTest, TheOwnerMayReleaseTheBoxFromInsideEitherCallback)
{
    struct Case {
        const char* what;
        bool onSelect;
        bool byKey;
    };
    // From no selection Down selects row 0, which Return then activates; the pen cases tap row 0
    // directly.
    for (const Case& c : {Case{"select by pen", true, false}, Case{"activate by pen", false, false},
                          Case{"activate by Return", false, true}}) {
        SCOPED_TRACE(c.what);
        Make<ScoreListBox>();
        ListBoxModel& list = m_box->List();
        // The callback reads its own state after the release, as an owner's callback may.
        (c.onSelect ? list.selectCallback : list.activateCallback) = [this, tag = std::string(c.what)](int row) {
            m_box.reset();
            m_calls.emplace_back(tag, row);
        };
        if (c.byKey) {
            Key(host::VK_DOWN);
            Key(host::VK_RETURN);
        } else {
            Down(50, RowY(0));
            Up(50, RowY(0));
        }
        EXPECT_EQ(m_box, nullptr);
        ASSERT_FALSE(m_calls.empty());
        EXPECT_EQ(m_calls.back(), std::make_pair(std::string(c.what), 0));
        m_calls.clear();
        // A frame is painted afterwards so the paint walk runs with the box gone.
        PaintFrame();
    }
}

TEST_F(ListBoxTest, LeftAndRightMoveTheFocusToTheNeighbouringGroups)
{
    Make<ScoreListBox>();
    const plexa::window& panel = m_box->Panel().Handle();
    // The helper stands windows in the panel's focus group minus and plus one and refocuses the
    // panel before each key.
    ExpectLeftAndRightMoveTheFocus(panel.get()->m_focus_group, [&panel] { plexa::window::set_focus(panel); });
    EXPECT_EQ(TopAndSelected(), std::make_pair(0, ListBoxModel::kNone)) << "Left and Right do not select";
    EXPECT_TRUE(m_calls.empty());
}

// The players' list selects on a tap, but neither pen-up nor Return reaches either callback.
TEST_F(ListBoxTest, PlayersListSelectsButNeverActivates)
{
    Make<PlayerListBox>();
    Down(50, RowY(1));
    Up(50, RowY(1));
    m_host.KeyDown(host::VK_RETURN);
    plexa::step();
    EXPECT_EQ(TopAndSelected(), std::make_pair(0, 1));
    EXPECT_TRUE(m_calls.empty());
}

TEST_F(ListBoxTest, DraggingScrollsByTextHeightsWithinTheListAndCancelsTheTap)
{
    Make<ScoreListBox>();
    const int h = TextHeight();
    // h above 8 makes 2.5 h exceed the 20 px that clears the selection.
    ASSERT_GT(h, 8);
    const int y = RowY(4);
    Down(50, y);
    EXPECT_EQ(TopAndSelected(), std::make_pair(0, 4));
    Move(50, y + h - 1);
    EXPECT_EQ(m_box->List().Top(), 0) << "less than one text height";
    // Scrolling counts whole text heights moved: h - 1 gives 0, 2.5 h gives 2, and moving the pen
    // up shows later entries; with 10 entries and a page of 5 the top stays within 0..5.
    Move(50, y + h * 5 / 2); // up by 2.5 text heights: two entries further
    EXPECT_EQ(m_box->List().Top(), 2);
    EXPECT_EQ(m_box->Bar().GetRange().pos, 2);
    EXPECT_EQ(m_box->List().Selected(), ListBoxModel::kNone) << "a drag of more than 20 px clears the selection";
    Move(50, y + h * 40);
    EXPECT_EQ(m_box->List().Top(), 5) << "never past n - page";
    Move(50, y - h * 40);
    EXPECT_EQ(m_box->List().Top(), 0) << "never below 0";
    Up(50, y - h * 40);
    EXPECT_TRUE(m_calls.empty()) << "the pen-up after a drag activates nothing";
    EXPECT_EQ(m_box->Bar().GetRange().pos, 0);
}

TEST_F(ListBoxTest, OnlyAPenMoveOfMoreThanTwentyPixelsClearsTheSelection)
{
    // The players' list does not scroll by dragging, so only the rows' threshold acts.
    Make<PlayerListBox>();
    const int y = RowY(3);
    // The 20 px limit holds in both directions; one pixel more clears the selection and every
    // highlight.
    Down(50, y);
    ASSERT_EQ(TopAndSelected(), std::make_pair(0, 3));
    Move(50, y + 20);
    Move(50, y - 20);
    EXPECT_EQ(TopAndSelected(), std::make_pair(0, 3)) << "20 px either way is still a tap";
    Move(50, y + 21);
    EXPECT_EQ(TopAndSelected(), std::make_pair(0, ListBoxModel::kNone));
    EXPECT_EQ(Highlights(), std::vector<bool>(8, false));
}

TEST_F(ListBoxTest, ArrowKeysMoveTheSelectionAndScrollAtTheVisibleEdges)
{
    Make<ScoreListBox>(); // 10 entries, 5 rows
    struct Step {
        unsigned key;
        int top, selected;
    };
    // The first Down selects entry 0 from nothing; Down on the bottom visible row and Up on the
    // top one also move the top by one.
    const Step steps[] = {
        {host::VK_DOWN, 0, 0}, {host::VK_DOWN, 0, 1}, {host::VK_DOWN, 0, 2}, {host::VK_DOWN, 0, 3},
        {host::VK_DOWN, 0, 4}, {host::VK_DOWN, 1, 5}, // the last visible row: scroll forward one
        {host::VK_UP, 1, 4},   {host::VK_UP, 1, 3},   {host::VK_UP, 1, 2},   {host::VK_UP, 1, 1},
        {host::VK_UP, 0, 0}, // the top visible row: scroll back one
        {host::VK_UP, 0, 0},
    };
    for (const Step& s : steps) {
        Key(s.key);
        EXPECT_EQ(TopAndSelected(), std::make_pair(s.top, s.selected));
        EXPECT_EQ(m_box->Bar().GetRange().pos, s.top);
    }
    // Twelve more Downs reach entry 9 with the top at 10 - 5 = 5, so the fifth row is the
    // highlighted one.
    for (int i = 0; i < 12; ++i) Key(host::VK_DOWN);
    EXPECT_EQ(TopAndSelected(), std::make_pair(5, 9)) << "Down on the last entry does nothing";
    EXPECT_EQ(Highlights(), (std::vector<bool>{false, false, false, false, true}));
}

TEST_F(ListBoxTest, ReturnActivatesTheSelectionEvenWhenThereIsNone)
{
    Make<ScoreListBox>();
    // Return with nothing selected still activates, passing -1; Space after Down activates the new
    // selection 0.
    Key(host::VK_RETURN);
    Key(host::VK_DOWN);
    Key(host::VK_SPACE);
    using Calls = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(m_calls, (Calls{{"activate", -1}, {"activate", 0}}));
}

TEST_F(ListBoxTest, AShorterListPullsTheScrollPositionBackSoAFullPageFits)
{
    Make<ScoreListBox>();
    // Ten Downs select entry 9 and scroll the top to 5.
    for (int i = 0; i < 10; ++i) Key(host::VK_DOWN); // top 5
    ASSERT_EQ(m_box->List().Top(), 5);
    m_box->List().SetSelected(ListBoxModel::kNone);
    // Seven entries leave a top of at most 7 - 5 = 2, so row 4 shows entry 6; an empty list then
    // hides the bar and empties every row.
    Fill(7);
    const Range& range = m_box->Bar().GetRange();
    EXPECT_EQ((std::vector<int>{range.max, range.page, range.pos}), (std::vector<int>{7, 5, 2}));
    EXPECT_EQ(m_box->List().Top(), 2) << "the value event moves the top row along";
    EXPECT_EQ(m_box->Rows()[4]->Entry(), m_box->List().Entries()[6]);

    EXPECT_NO_THROW(Fill(0));
    EXPECT_FALSE(plexa::window::is_visible(m_box->Bar().Handle()));
    for (auto& row : m_box->Rows()) EXPECT_FALSE(row->Entry());
}

// Before the mend a kept selection past the entries made Up and Down throw "Index out of range.".
TEST_F(ListBoxTest, ShrinkingTheEntriesPullsTheSelectionAndTopRowBackInside)
{
    struct Case {
        int before, presses, after;
        unsigned key;
        int top, selected;
    };
    // Each case is entries before, Down presses, entries after, one key, and the expected top and
    // selection; the results fit a selection pulled to the last remaining entry: 10 Downs select
    // 9, 3 entries leave 2, Up gives 1 and Down stays at 2.
    const Case cases[] = {
        {10, 10, 3, host::VK_UP, 0, 1},   {10, 10, 3, host::VK_DOWN, 0, 2},  {10, 10, 7, host::VK_UP, 2, 5},
        {10, 10, 7, host::VK_DOWN, 2, 6}, {10, 10, 0, host::VK_UP, 0, -1}, {10, 10, 0, host::VK_DOWN, 0, -1},
        {10, 3, 2, host::VK_DOWN, 0, 1},  {10, 3, 2, host::VK_UP, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " entries, " << c.presses << " down, " << c.after
                                        << " entries, key " << c.key);
        for (bool score : {true, false}) {
            if (score) {
                Make<ScoreListBox>(kBox, c.before);
            } else {
                // The players' box is sized to five of its rows so both kinds share a page of 5.
                Make<PlayerListBox>({20, 20, 220, 20 + 5 * PlayerListBox::kRowHeight}, c.before);
            }
            for (int i = 0; i < c.presses; ++i) Key(host::VK_DOWN);
            EXPECT_NO_THROW(Fill(c.after));
            EXPECT_NO_THROW(Key(c.key));
            EXPECT_EQ(TopAndSelected(), std::make_pair(c.top, c.selected)) << (score ? "scores" : "players");
            EXPECT_EQ(m_box->Bar().GetRange().pos, c.top);
        }
    }
}

TEST_F(ListBoxTest, AListLowerThanOneRowHasNoPageAndIgnoresKeysAndDrags)
{
    // 24 and 39 are both below a score row's 40, so no rows fit; the players' list is checked only
    // where the height is below its own row.
    for (int height : {24, 39}) {
        for (bool score : {true, false}) {
            const plexa::rect low{20, 20, 220, 20 + height};
            if (score) {
                Make<ScoreListBox>(low, 1);
            } else {
                Make<PlayerListBox>(low, 1);
            }
            if (!score && height >= PlayerListBox::kRowHeight) continue;
            EXPECT_TRUE(m_box->Rows().empty());
            EXPECT_NO_THROW({
                Key(host::VK_DOWN);
                Key(host::VK_DOWN);
                Key(host::VK_UP);
                Down(50, 5);
                Move(50, 200);
                Up(50, 200);
            }) << height;
            EXPECT_EQ(m_box->List().Top(), 0);
            EXPECT_EQ(m_box->List().Selected(), ListBoxModel::kNone);
            EXPECT_EQ(m_box->Bar().GetRange().pos, 0);
        }
    }
}

// Before the mend the list body stood whole while the frame was still opening.
TEST_F(PaintTest, AListBoxPaintsOnlyInsideTheFramesOpening)
{
    // The frame's opening covers x 0..100, so the panel at x 20..204 may paint only its left part:
    // (60, 120) gets ink, while (150, 120) and all of x 101..220 stay untouched.
    SetFrameClipRect({0, 0, 100, 320});
    for (bool score : {true, false}) {
        ClearScreen();
        std::unique_ptr<ListBox> box;
        if (score) {
            box = std::make_unique<ScoreListBox>(kBox);
        } else {
            box = std::make_unique<PlayerListBox>(kBox);
        }
        Paint(box->Panel());
        EXPECT_NE(Pixel(60, 120), kUntouched) << "inside the opening";
        EXPECT_EQ(Pixel(150, 120), kUntouched) << "outside it";
        EXPECT_FALSE(HasInk({101, 20, 220, 220}));
    }
}

} // namespace
} // namespace gui_test
