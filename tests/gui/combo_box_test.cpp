// The combo box on the headless host: its rows and scroll range, opening and closing with the pen
// and the keys, and stepping through the entries.
#include "gui/lists/combo_box.h"
#include "gui/look/palette.h"
#include "gui/text/text_box.h"
#include "paint_fixture.h"

#include <memory>
#include <tuple>
#include <vector>

namespace gui_test {
namespace {

// Caption (20, 250)-(160, 276); the list below it, (20, 150)-(160, 250) unless a test says otherwise.
class ComboBoxTest : public PaintTest {
protected:
    static constexpr plexa::rect kCaption{20, 250, 160, 276};
    static constexpr plexa::rect kList{20, 150, 160, 250};

    // The box is released before the base fixture tears the host down.
    void TearDown() override
    {
        m_combo.reset();
        PaintTest::TearDown();
    }

    void Make(const plexa::rect& list = kList)
    {
        m_combo = std::make_unique<ComboBox>(nullptr, kCaption, list);
        // Every index the box applies is recorded here, in order, so tests can check both how many
        // and which.
        m_combo->SetSelectionCallback([this](int index) { m_reported.push_back(index); });
    }

    // Entries "e0".."e(n-1)", the first one chosen, as an owner fills the box.
    void Fill(int n)
    {
        ListBoxModel& list = m_combo->ListModel();
        for (int i = 0; i < n; ++i) {
            const std::u16string name{u'e', static_cast<char16_t>(u'0' + i)};
            list.Entries().push_back(std::make_shared<TextEntry>(name));
        }
        // The first entry is chosen before the owner notifies. Whatever that choice reported is
        // then cleared, so m_reported holds only the test's own applications.
        m_combo->Select(0);
        list.Notify();
        m_reported.clear();
    }

    void Tap(int x, int y)
    {
        PenDown(x, y);
        PenUp(x, y);
    }
    // Taps 10 pixels in and 13 up from the caption's lower-left corner, which is half of its
    // 26-pixel height.
    void OpenByCaption() { Tap(kCaption.x0 + 10, kCaption.y0 + 13); }
    // The middle of row i of the list, in screen pixels.
    static plexa::point RowPoint(int i)
    {
        // Rows count down from the list's top edge. With the 28-pixel rows the clip rectangles
        // below show, row 0 is at y 236, row 1 at 208 and row 2 at 180.
        return {kList.x0 + 20, kList.y1 - ComboBox::RowHeight() / 2 - ComboBox::RowHeight() * i};
    }
    void Press(unsigned key)
    {
        KeyDown(key);
        KeyUp(key);
    }

    std::u16string CaptionText() const { return m_combo->GetCaption()->Label().Text(); }
    std::tuple<int, int, int, int> ScrollRange() const
    {
        const Range& r = m_combo->GetScrollBar()->GetRange();
        // Returned as (min, max, page, pos), the order the test cases spell out.
        return {r.min, r.max, r.page, r.pos};
    }
    bool ScrollBarShown() const { return plexa::window::is_visible(m_combo->GetScrollBar()->Handle()); }

    std::unique_ptr<ComboBox> m_combo;
    std::vector<int> m_reported;
};

// The list is as tall as its whole rows, under the caption: the rest of the item would show as an
// empty band below the last row.
TEST_F(ComboBoxTest, ListOfOneHundredPixelsHasThreeRowsFromTheTopAndNoEmptyBand)
{
    Make();
    // A list 100 pixels tall holds three whole 28-pixel rows, which is 84 pixels. The list and its
    // bar therefore start at 250 - 84 = 166, and the 16 pixels left over below are not part of
    // either. The clip rectangles are local to the list and run from the top row, at y 56-84, down
    // to y 0-28.
    ASSERT_EQ(m_combo->Rows().size(), 3u);
    const int width = kList.x1 - kList.x0 - kSideScrollBarWidth;
    std::vector<plexa::rect> clips;
    for (const auto& row : m_combo->Rows()) clips.push_back(row->Panel()->ClipRect());
    EXPECT_EQ(clips, (std::vector<plexa::rect>{
                         {1, 56, 1 + width, 84}, {1, 28, 1 + width, 56}, {1, 0, 1 + width, 28}}));
    EXPECT_EQ(plexa::window::rect(m_combo->GetList()->Handle()), (plexa::rect{kList.x0, 166, kList.x1 - kSideScrollBarWidth, kList.y1}));
    EXPECT_EQ(plexa::window::rect(m_combo->GetScrollBar()->Handle()), (plexa::rect{kList.x1 - kSideScrollBarWidth, 166, kList.x1, kList.y1}));
    EXPECT_FALSE(m_combo->IsOpen());
    EXPECT_FALSE(ScrollBarShown());
}

TEST_F(ComboBoxTest, ScrollRangeFollowsTheEntriesAndTheBarShowsOnlyWhenTheOpenListOverflows)
{
    struct Case {
        int entries;
        std::tuple<int, int, int, int> range;
        bool shownWhenOpen;
    };
    // max is the number of entries and page is the three rows. The bar shows only when the entries
    // outnumber the page: 5 entries over 3 rows show it, 2 do not.
    const Case cases[] = {{5, {0, 5, 3, 0}, true}, {2, {0, 2, 3, 0}, false}};
    for (const Case& c : cases) {
        // Each case builds a fresh box, which replaces and releases the one before it.
        Make();
        Fill(c.entries);
        EXPECT_EQ(ScrollRange(), c.range);
        EXPECT_FALSE(ScrollBarShown()) << "hidden while the list is closed";
        OpenByCaption();
        EXPECT_TRUE(m_combo->IsOpen());
        EXPECT_EQ(ScrollBarShown(), c.shownWhenOpen);
    }
}

TEST_F(ComboBoxTest, TapOnAnEntryHighlightsOnPenDownAndAppliesOnPenUp)
{
    Make();
    Fill(5);
    OpenByCaption();
    ASSERT_TRUE(m_combo->IsOpen());
    EXPECT_TRUE(plexa::window::has_focus(m_combo->GetList()->Handle()));
    const plexa::point p = RowPoint(1);
    // Pen-down moves only the model's highlight. The box's chosen index and caption wait for
    // pen-up.
    PenDown(p.x, p.y);
    EXPECT_EQ(m_combo->ListModel().Selected(), 1);
    EXPECT_TRUE(std::next(m_combo->Rows().begin())->get()->Item().highlighted);
    EXPECT_EQ(m_combo->SelectedIndex(), 0) << "not applied before pen-up";
    PenUp(p.x, p.y);
    EXPECT_FALSE(m_combo->IsOpen());
    EXPECT_EQ(m_combo->SelectedIndex(), 1);
    EXPECT_EQ(CaptionText(), u"e1");
    // One pen-up applies the entry once, though every row hears it.
    EXPECT_EQ(m_reported, (std::vector<int>{1}));
}

TEST_F(ComboBoxTest, OwnerMayReleaseTheBoxWhenAnEntryIsApplied)
{
    Make();
    Fill(3);
    // The callback releases the box from inside its own notification. m_combo being null
    // afterwards, and the frame painting without trouble, show the box does nothing further with
    // itself once the callback returns.
    m_combo->SetSelectionCallback([this](int index) {
        m_reported.push_back(index);
        m_combo.reset();
    });
    OpenByCaption();
    const plexa::point p = RowPoint(2);
    PenDown(p.x, p.y);
    PenUp(p.x, p.y);
    EXPECT_EQ(m_combo, nullptr);
    EXPECT_EQ(m_reported, (std::vector<int>{2}));
    PaintFrame();
}

TEST_F(ComboBoxTest, TapOutsideTheOpenListClosesItWithoutApplying)
{
    Make();
    Fill(5);
    OpenByCaption();
    ASSERT_TRUE(m_combo->IsOpen());
    // While the list is open the click area is enabled to catch taps outside it. After it closes,
    // the click area is disabled again.
    EXPECT_TRUE(plexa::window::is_enabled(m_combo->GetClickArea()->Handle()));
    // (200, 40) lies outside both the caption and the list.
    Tap(200, 40);
    EXPECT_FALSE(m_combo->IsOpen());
    EXPECT_TRUE(m_reported.empty());
    EXPECT_EQ(CaptionText(), u"e0");
    EXPECT_FALSE(plexa::window::is_enabled(m_combo->GetClickArea()->Handle()));
}

TEST_F(ComboBoxTest, KeysMoveTheHighlightAndScrollAtTheLastShownRow)
{
    Make();
    Fill(5);
    OpenByCaption();
    struct Step {
        unsigned key;
        int selected;
        int top;
    };
    // There are three rows and five entries. Down moves the highlight until it would leave the
    // last shown row, and only then scrolls: selecting 3 makes the top 1, and selecting 4 makes it
    // 2. A Down at entry 4 changes nothing. Up keeps the top while the highlight is still shown,
    // and scrolls back only when the highlight reaches 1. The scroll position follows the top each
    // time.
    const Step steps[] = {{host::VK_DOWN, 1, 0}, {host::VK_DOWN, 2, 0}, {host::VK_DOWN, 3, 1},
                          {host::VK_DOWN, 4, 2}, {host::VK_DOWN, 4, 2}, {host::VK_UP, 3, 2},
                          {host::VK_UP, 2, 2},   {host::VK_UP, 1, 1}};
    for (const Step& s : steps) {
        KeyDown(s.key);
        EXPECT_EQ(m_combo->ListModel().Selected(), s.selected);
        EXPECT_EQ(m_combo->ListModel().Top(), s.top);
        EXPECT_EQ(std::get<3>(ScrollRange()), s.top);
    }
    // After scrolling to a top of 1, the first row shows the second entry.
    EXPECT_EQ(m_combo->Rows().front()->Item().text ? *m_combo->Rows().front()->Item().text : u"", u"e1");
}

// Before the mend a kept highlight past the entries made Up and Down throw "Index out of range.", and
// emptying a scrolled list threw from inside the owner's own notification.
TEST_F(ComboBoxTest, ShrinkingTheEntriesPullsTheHighlightAndTopRowBackInside)
{
    struct Case {
        int before, presses, after;
        unsigned key;
        int top, selected;
    };
    // Worked case: with 10 entries, 9 Downs leave the highlight at 9 and the top at 7. Shrinking
    // to 3 entries pulls them back to 2 and 0, so Up then gives 1 and Down stays at 2. Shrinking
    // to 0 leaves no highlight (-1) and a top of 0. With 5 entries and 2 Downs the highlight sits
    // at 2 and the top at 0. Shrinking to 2 pulls the highlight to 1, so Down stays at 1 and Up
    // gives 0.
    const Case cases[] = {
        {10, 9, 3, host::VK_UP, 0, 1},   {10, 9, 3, host::VK_DOWN, 0, 2},  {10, 9, 5, host::VK_UP, 2, 3},
        {10, 9, 5, host::VK_DOWN, 2, 4}, {10, 9, 0, host::VK_UP, 0, -1}, {10, 9, 0, host::VK_DOWN, 0, -1},
        {5, 2, 2, host::VK_DOWN, 0, 1},  {5, 2, 2, host::VK_UP, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " entries, " << c.presses << " down, " << c.after
                                        << " entries, key " << c.key);
        Make();
        Fill(c.before);
        OpenByCaption();
        // The Downs run while the list is open, so they move the highlight and not the chosen
        // entry.
        for (int i = 0; i < c.presses; ++i) KeyDown(host::VK_DOWN);
        ListBoxModel& list = m_combo->ListModel();
        // The entries are cut in place and the owner then notifies, as an owner would.
        list.Entries().resize(static_cast<std::size_t>(c.after));
        EXPECT_NO_THROW(list.Notify());
        EXPECT_NO_THROW(KeyDown(c.key));
        EXPECT_EQ(list.Top(), c.top);
        EXPECT_EQ(list.Selected(), c.selected);
        EXPECT_EQ(std::get<3>(ScrollRange()), c.top);
    }
}

TEST_F(ComboBoxTest, LeftAndRightMoveTheFocusAndTheListThatLosesItClosesWithoutApplying)
{
    Make();
    Fill(5);
    const plexa::window& list = m_combo->GetList()->Handle();
    // The lambda puts the box back into the state under test before each key is checked: open,
    // focused, and with row 1 highlighted.
    ExpectLeftAndRightMoveTheFocus(list.get()->m_focus_group, [this] {
        OpenByCaption();
        KeyDown(host::VK_DOWN);
        ASSERT_TRUE(m_combo->IsOpen());
        ASSERT_TRUE(plexa::window::has_focus(m_combo->GetList()->Handle()));
    });
    EXPECT_FALSE(m_combo->IsOpen());
    EXPECT_FALSE(ScrollBarShown());
    EXPECT_FALSE(plexa::window::is_enabled(m_combo->GetClickArea()->Handle()));
    EXPECT_TRUE(m_reported.empty());
    EXPECT_EQ(CaptionText(), u"e0");

    // However the focus goes.
    Window other(0u);
    OpenByCaption();
    ASSERT_TRUE(ScrollBarShown());
    plexa::window::set_focus(other.Handle());
    EXPECT_FALSE(m_combo->IsOpen());
    EXPECT_FALSE(ScrollBarShown());
    EXPECT_FALSE(plexa::window::is_enabled(m_combo->GetClickArea()->Handle()));
    EXPECT_EQ(m_combo->SelectedIndex(), 0);
}

TEST_F(ComboBoxTest, TheOpenListFollowsItsOwnScrollBar)
{
    Make();
    Fill(5);
    OpenByCaption();
    const auto firstRowText = [this] {
        const auto& text = m_combo->Rows().front()->Item().text;
        return text ? *text : u"";
    };
    // The bar's bottom arrow, then its track above the thumb. The bar spans the list's whole rows,
    // not the whole item.
    const plexa::rect bar = plexa::window::rect(m_combo->GetScrollBar()->Handle());
    // The x is the middle of the bar's column. In these coordinates the bar's y0 is its lower
    // edge, so the first tap lands on the bottom arrow and scrolls down one row.
    const int x = bar.x1 - kSideScrollBarWidth / 2;
    Tap(x, bar.y0 + kSideScrollBarWidth / 2);
    EXPECT_EQ(m_combo->ListModel().Top(), 1);
    EXPECT_EQ(firstRowText(), u"e1");
    Tap(x, bar.y1 - kSideScrollBarWidth - 2);
    EXPECT_EQ(m_combo->ListModel().Top(), 0);
    EXPECT_EQ(firstRowText(), u"e0");
    EXPECT_TRUE(m_combo->IsOpen()) << "the bar keeps the list open";
    EXPECT_TRUE(m_reported.empty());
}

TEST_F(ComboBoxTest, ReturnClosesTheOpenListWithoutApplyingAndItsKeyUpDoesNotReopen)
{
    Make();
    Fill(5);
    OpenByCaption();
    KeyDown(host::VK_DOWN);
    // Return closes the list without applying the highlight. The key-up that follows must not open
    // it again.
    KeyDown(host::VK_RETURN);
    EXPECT_FALSE(m_combo->IsOpen());
    KeyUp(host::VK_RETURN);
    EXPECT_FALSE(m_combo->IsOpen());
    EXPECT_EQ(m_combo->SelectedIndex(), 0);
    EXPECT_EQ(CaptionText(), u"e0");
    // Return on the focused caption still opens it, and the highlight is where it was left.
    plexa::window::set_focus(m_combo->GetCaption()->Handle());
    Press(host::VK_RETURN);
    EXPECT_TRUE(m_combo->IsOpen());
    // The highlight left at 1 by the earlier Down is kept across closing and opening.
    EXPECT_EQ(m_combo->ListModel().Selected(), 1);
}

TEST_F(ComboBoxTest, UpAndDownOnTheClosedCaptionApplyTheNeighbouringEntry)
{
    Make();
    Fill(3);
    plexa::window::set_focus(m_combo->GetCaption()->Handle());
    // On the closed caption, Down applies the next entry and stops at the last one, and Up applies
    // the one before. The list never opens, and the last Up leaves entry 1 chosen.
    const std::vector<std::pair<unsigned, std::u16string>> steps = {
        {host::VK_DOWN, u"e1"}, {host::VK_DOWN, u"e2"}, {host::VK_DOWN, u"e2"}, {host::VK_UP, u"e1"}};
    for (const auto& [key, caption] : steps) {
        Press(key);
        EXPECT_EQ(CaptionText(), caption);
        EXPECT_FALSE(m_combo->IsOpen());
    }
    EXPECT_EQ(m_combo->SelectedIndex(), 1);
}

TEST_F(ComboBoxTest, DropButtonPaintsItsPressedLookWhileHeld)
{
    Make();
    Fill(3);
    PaintFrame();
    // The button lies at (132, 250), 28 x 26: its square left edge, then the arrow in its middle.
    const std::uint32_t body = Over(kUntouched, 0xF0F0F0, 255);
    EXPECT_TRUE(near_pixel(Pixel(134, 262), body));
    EXPECT_TRUE(near_pixel(Pixel(146, 265), Over(body, 0x000073, 200)));
    PenDown(134, 262);
    PaintFrame();
    // While the pen is held, the button body paints in its pressed grey instead of its usual fill.
    EXPECT_TRUE(near_pixel(Pixel(134, 262), Over(kUntouched, 0xA8A8A8, 255)));
    PenUp(134, 262);
    PaintFrame();
    EXPECT_TRUE(near_pixel(Pixel(134, 262), body));
    EXPECT_TRUE(m_combo->IsOpen()) << "the drop button's click opens the list";
}

TEST_F(ComboBoxTest, CaptionAndRowsPaintInTheirColoursAndInsets)
{
    Make();
    Fill(5);
    OpenByCaption();
    PaintFrame();
    // Caption window (20, 250)-(134, 276); its body inset by one pixel, opaque.
    EXPECT_EQ(Pixel(120, 262), 0xFFE1E1E1u);
    EXPECT_EQ(Pixel(21, 251), kUntouched) << "left corners rounded";
    EXPECT_NE(Pixel(131, 251), kUntouched) << "right corners square";
    EXPECT_EQ(Pixel(131, 252), 0xFFE1E1E1u) << "the body's right corners squared off";
    // The outline's colour (b < r < g) over the opaque body.
    const std::uint32_t edge = Pixel(21, 262);
    // The pixel is read as 0xAARRGGBB: the low byte is blue, the next byte green and bits 16-23
    // red.
    EXPECT_LT(edge & 0xFF, edge >> 16 & 0xFF);
    EXPECT_LT(edge >> 16 & 0xFF, edge >> 8 & 0xFF);

    // Row 0 is (21, 222)-(145, 250); its highlight fills (22, 223)-(142, 249), corners inclusive. The
    // list is opaque: nothing behind it shows through.
    const std::uint32_t under = Over(kUntouched, palette::kDropListFill.colour, palette::kDropListFill.alpha);
    ASSERT_EQ(under >> 24, 0xFFu);
    const std::uint32_t list = Over(under, palette::kListFill.colour, palette::kListFill.alpha);
    // The highlight is black at alpha 40 over the list fill.
    const std::uint32_t highlight = Over(list, 0x000000, 40);
    EXPECT_TRUE(near_pixel(Pixel(142, 236), highlight));
    EXPECT_TRUE(near_pixel(Pixel(141, 223), highlight));
    EXPECT_TRUE(near_pixel(Pixel(143, 236), list)) << "three pixels off the right edge";
    EXPECT_TRUE(near_pixel(Pixel(141, 222), list)) << "one pixel off the bottom edge";
    EXPECT_TRUE(near_pixel(Pixel(141, 208), list)) << "row 1 is not highlighted";
}

TEST_F(ComboBoxTest, ListLowerThanOneRowHasNoPageAndIgnoresKeys)
{
    // A list 20 pixels tall is lower than one 28-pixel row, so the box builds no rows at all. Keys
    // then leave the top at 0, and painting the frame with no rows must still work.
    Make({20, 230, 160, 250});
    EXPECT_TRUE(m_combo->Rows().empty());
    Fill(1);
    m_combo->ListModel().SetSelected(ListBoxModel::kNone);
    OpenByCaption();
    KeyDown(host::VK_DOWN);
    KeyDown(host::VK_DOWN);
    EXPECT_EQ(m_combo->ListModel().Top(), 0);
    PaintFrame();
}

} // namespace
} // namespace gui_test
