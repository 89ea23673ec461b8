// Text boxes on the headless host: what a paint shows, and scrolling a text box with its scroll bar.
#include "gui/look/painters.h"
#include "gui/text/scroll_text_box.h"
#include "gui/text/text_box.h"
#include "paint_fixture.h"

#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

namespace gui_test {
namespace {

// A text row is the system font's text height and 4 pixels; written out here so that a wrong gap
// in the code shows.
int TextRowPixels(const plexa::device& d)
{
    constexpr int kRowGap = 4;
    return plexa::measure_text(d, u"height").height + kRowGap;
}

class TextBoxTest : public PaintTest {
protected:
    // Framed contents paint inside the frame's opening: here the whole screen.
    void SetUp() override
    {
        PaintTest::SetUp();
        SetFrameClipRect({0, 0, 240, 320});
    }

    static int RowHeight()
    {
        plexa::device d = plexa::create_screen_device();
        return TextRowPixels(d);
    }

    // Whether the rectangle of the box shows anything besides its fill (text), screen coordinates.
    static bool HasText(const plexa::rect& r) { return HasInk(r, Over(kUntouched, 0xC2CBB9, 216)); }

    // Places the box at (20, 40) with the size, wraps the lines "l0".."l4" and paints.
    void ShowFiveLines(TextBox& box, int width, int height, unsigned top)
    {
        plexa::window::move_to(box.Handle(), {20, 40});
        plexa::window::resize(box.Handle(), {width, height}, true);
        TextList& list = box.TextModel().List();
        box.TextModel().SetText(u"l0\r\nl1\r\nl2\r\nl3\r\nl4");
        list.SetWrapWidth(width - 2);
        plexa::device d = plexa::create_screen_device();
        list.Wrap([&d](const std::u16string& s) { return plexa::measure_text(d, s); });
        list.SetTop(top);
        box.Invalidate();
        PaintFrame();
    }
};

TEST_F(TextBoxTest, PaintsTheFrameAndTheRowsThatFitFromTheTopLine)
{
    TextBox box;
    const int h = RowHeight();
    ShowFiveLines(box, 100, 3 * h + h / 2, 1);
    // The list fill over the screen, a darker outline.
    EXPECT_TRUE(near_pixel(Pixel(110, 41), Over(kUntouched, 0xC2CBB9, 216)));
    EXPECT_LT(Pixel(20, 45) >> 16 & 0xFF, (Pixel(110, 41) >> 16 & 0xFF) - 50);
    const int top = 40 + 3 * h + h / 2;
    for (int row = 0; row < 3; ++row) {
        EXPECT_TRUE(HasText({22, top - (row + 1) * h, 60, top - row * h})) << "row " << row;
    }
    // The half row at the bottom stays empty: lines 1 to 3 are shown, not line 4.
    EXPECT_FALSE(HasText({22, 41, 60, top - 3 * h}));

    // Exactly three rows high: the third row, at the bottom, shows its line.
    ClearScreen();
    ShowFiveLines(box, 100, 3 * h, 0);
    EXPECT_TRUE(HasText({22, 41, 60, 40 + h}));
}

TEST_F(TextBoxTest, PaintStaysInsideTheFramesOpening)
{
    SetFrameClipRect({0, 0, 70, 320});
    TextBox box;
    ShowFiveLines(box, 100, 3 * RowHeight(), 0);
    EXPECT_NE(Pixel(60, 41), kUntouched);
    EXPECT_EQ(Pixel(80, 41), kUntouched);
}

TEST_F(TextBoxTest, BoxLowerThanOneRowShowsNoText)
{
    TextBox box;
    ShowFiveLines(box, 100, RowHeight() - 1, 0);
    EXPECT_FALSE(HasText({22, 41, 110, 40 + RowHeight() - 2}));
}

} // namespace
} // namespace gui_test

namespace gui_test {
namespace {

// A scroll text box at (20, 40)-(140, 40 + 3 rows + a half) on the test's level.
class ScrollTextBoxTest : public GuiTest {
protected:
    static constexpr int kX0 = 20;
    static constexpr int kY0 = 40;

    void SetUp() override
    {
        GuiTest::SetUp();
        plexa::device d = plexa::create_screen_device();
        m_rowHeight = TextRowPixels(d);
        m_lineHeight = plexa::measure_text(d, u"height").height;
        Make(3 * m_rowHeight + m_rowHeight / 2);
    }

    void TearDown() override
    {
        m_box.reset();
        GuiTest::TearDown();
    }

    void Make(int height)
    {
        m_box.reset();
        m_box = std::make_unique<ScrollTextBox>(nullptr, plexa::rect{kX0, kY0, kX0 + 120, kY0 + height});
    }

    // n short lines separated by CR LF, as the language files have them.
    void Fill(int n)
    {
        std::u16string text;
        for (int i = 0; i < n; ++i) text += (i ? u"\r\nline" : u"line") + std::u16string(1, u'a' + i);
        m_box->TextModel().SetText(text);
        m_box->TextModel().Notify();
    }

    unsigned Top() const { return m_box->TextModel().List().Top(); }
    const Range& ScrollRange() const { return m_box->GetScrollBar()->GetRange(); }
    bool ScrollBarShown() const { return plexa::window::is_visible(m_box->GetScrollBar()->Handle()); }

    void Press(unsigned virtualKey)
    {
        plexa::window::set_focus(m_box->GetTextBox()->Handle());
        KeyDown(virtualKey);
        KeyUp(virtualKey);
    }

    std::unique_ptr<ScrollTextBox> m_box;
    int m_rowHeight = 0;
    int m_lineHeight = 0;
};

TEST_F(ScrollTextBoxTest, NewTextSetsTheScrollRangeAndShowsTheBarOnlyWhenItDoesNotFit)
{
    Fill(0);
    EXPECT_EQ(m_box->TextModel().List().LineCount(), 0u);
    EXPECT_EQ((std::tuple{ScrollRange().min, ScrollRange().max, ScrollRange().page}), (std::tuple{0, 0, 0}));
    EXPECT_FALSE(ScrollBarShown());

    Fill(10);
    EXPECT_EQ(m_box->Rows(), 3);
    EXPECT_EQ((std::tuple{ScrollRange().min, ScrollRange().max, ScrollRange().page, ScrollRange().pos}),
              (std::tuple{0, 10, 3, 0}));
    EXPECT_TRUE(ScrollBarShown());
    EXPECT_EQ(m_box->TextModel().List().LineText(9), u"linej");
}

TEST_F(ScrollTextBoxTest, UpAndDownKeysMoveTextAndBarTogetherWithinTheLines)
{
    Fill(5); // positions 0 to 2
    struct Step {
        unsigned key;
        unsigned top;
    };
    const Step steps[] = {{host::VK_UP, 0}, {host::VK_DOWN, 1}, {host::VK_DOWN, 2}, {host::VK_DOWN, 2},
                          {host::VK_UP, 1}};
    for (const Step& s : steps) {
        Press(s.key);
        EXPECT_EQ(Top(), s.top);
        EXPECT_EQ(ScrollRange().pos, static_cast<int>(s.top));
    }
}

TEST_F(ScrollTextBoxTest, DraggingMapsWholeLineHeightsFromThePenDownPoint)
{
    Fill(6); // positions 0 to 3
    const int x = kX0 + 10;
    const int y = kY0 + (3 * m_rowHeight + m_rowHeight / 2) / 2;
    struct Step {
        int dy;
        unsigned top;
    };
    // Up by k line heights shows the text k lines further on, counted from where the pen went
    // down; clamped at both ends.
    const std::vector<std::vector<Step>> drags = {
        {{m_lineHeight - 1, 0}, {-m_lineHeight, 0}, {2 * m_lineHeight, 2}},
        {{2 * m_lineHeight, 3}, {-m_lineHeight, 1}},
    };
    for (const auto& drag : drags) {
        PenDown(x, y);
        for (const Step& s : drag) {
            PenMove(x, y + s.dy);
            EXPECT_EQ(Top(), s.top) << s.dy;
            EXPECT_EQ(ScrollRange().pos, static_cast<int>(s.top));
        }
        PenUp(x, y + drag.back().dy);
    }
    PenMove(x, y + 2 * m_lineHeight);
    EXPECT_EQ(Top(), 1u) << "no drag after pen-up";
}

// The pen goes down near the box's bottom on the last page and moves up, inside the box, by more lines
// than are left: the text stays on its last page. Without the clamp the top line went past the end.
TEST_F(ScrollTextBoxTest, ADragFromTheLastPagePastTheEndStaysOnTheLastPage)
{
    Fill(6); // the last page starts at line 3
    for (int i = 0; i < 3; ++i) Press(host::VK_DOWN);
    ASSERT_EQ(Top(), 3u);
    const int x = kX0 + 10;
    const int y = kY0 + 2;
    PenDown(x, y);
    for (const int lines : {1, 2, 3}) {
        EXPECT_NO_THROW(PenMove(x, y + lines * m_lineHeight)) << lines;
        EXPECT_EQ(Top(), 3u) << lines;
        EXPECT_EQ(ScrollRange().pos, 3) << lines;
    }
    PenUp(x, y + 3 * m_lineHeight);
    EXPECT_EQ(Top(), 3u);
}

TEST_F(ScrollTextBoxTest, LeftAndRightMoveTheFocusToTheNeighbouringGroups)
{
    Fill(10);
    const plexa::window& box = m_box->GetTextBox()->Handle();
    ExpectLeftAndRightMoveTheFocus(box.get()->m_focus_group, [&box] { plexa::window::set_focus(box); });
    EXPECT_EQ(Top(), 0u) << "Left and Right do not scroll";
}

TEST_F(ScrollTextBoxTest, ScrollBarArrowMovesTheText)
{
    Fill(10);
    // The bar's bottom arrow: the 16x16 square at the box's lower right.
    const int x = kX0 + 120 - 8;
    PenDown(x, kY0 + 8);
    PenUp(x, kY0 + 8);
    EXPECT_EQ(ScrollRange().pos, 1);
    EXPECT_EQ(Top(), 1u);
}

TEST_F(ScrollTextBoxTest, RefillingAScrolledBoxWithAShorterTextStartsAtTheTop)
{
    Fill(10);
    for (int i = 0; i < 6; ++i) Press(host::VK_DOWN);
    ASSERT_EQ(ScrollRange().pos, 6);
    Fill(4);
    EXPECT_EQ(Top(), 0u);
    EXPECT_EQ((std::tuple{ScrollRange().max, ScrollRange().page, ScrollRange().pos}), (std::tuple{4, 3, 0}));
    Press(host::VK_DOWN);
    EXPECT_EQ(Top(), 1u);
}

TEST_F(ScrollTextBoxTest, BoxLowerThanOneRowIgnoresKeysAndDrags)
{
    Make(m_rowHeight - 1);
    Fill(5);
    EXPECT_EQ(m_box->Rows(), 0);
    Press(host::VK_DOWN);
    PenDown(kX0 + 10, kY0 + 2);
    PenMove(kX0 + 10, kY0 + 2 + 3 * m_lineHeight);
    PenUp(kX0 + 10, kY0 + 2 + 3 * m_lineHeight);
    EXPECT_EQ(Top(), 0u);
    EXPECT_EQ(ScrollRange().pos, 0);
    PaintFrame();
}

} // namespace
} // namespace gui_test
