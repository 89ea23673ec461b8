// Help documents: what a document's elements become, which elements and pictures are refused, how the
// items are laid out and painted, and scrolling the rich-text box with its scroll bar.
#include "graphics/bmp_file.h"
#include "gui/core/key_codes.h"
#include "gui/models/list_models.h"
#include "gui/text/rich_text_box.h"
#include "gui/text/text_box.h"
#include "paint_fixture.h"

#include <ios>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace gui_test {
namespace {

// Every character 6 pixels wide, so wrapping does not depend on the font.
constexpr int kCharWidth = 6;
plexa::size MeasureByChars(const std::u16string& text)
{
    return {static_cast<int>(text.size()) * kCharWidth, 10};
}

class RichTextTest : public PaintTest {
protected:
    void SetUp() override
    {
        PaintTest::SetUp();
        SetFrameClipRect({0, 0, 240, 320});
    }

    // "name" in the resources folder: the elements inside a root element.
    void WriteDocument(const std::string& name, const std::string& elements)
    {
        m_folder.WriteResource(name, "<?xml version=\"1.0\"?>\n<help>\n" + elements + "\n</help>\n");
    }
    // A one-colour picture in the game's BMP layout.
    void WritePicture(const std::string& name, int width, int height, ColorBytes colour = {200, 30, 30, 255})
    {
        Surface picture(width, height);
        picture.Clear(colour);
        m_folder.WriteResource(name, EncodeBmp(picture));
    }
    // Loads and builds the elements with the fixed-width measure, wrapping at the width.
    const std::vector<RichTextItem>& Build(const std::string& elements, int wrapWidth = 600)
    {
        WriteDocument("doc.xml", elements);
        EXPECT_TRUE(m_document.TryLoad(u"doc.xml"));
        m_document.Build(wrapWidth, MeasureByChars);
        return m_document.Items();
    }

    static std::vector<std::u16string> Texts(const std::vector<RichTextItem>& items)
    {
        std::vector<std::u16string> texts;
        for (const RichTextItem& item : items) texts.push_back(item.text);
        return texts;
    }

    RichTextDocument m_document;
};

using Kind = RichTextItemKind;

TEST_F(RichTextTest, ParagraphsBreaksAndPicturesFollowInDocumentOrderEachAtItsHeight)
{
    WritePicture("pic.bmp", 20, 35);
    const auto& items = Build("<p>one two</p><br/><img src=\"pic.bmp\" alt=\"A picture\"/><img src=\"pic.bmp\"/>"
                              "<p>three</p><p></p><p><b>bold</b> is not read</p>");
    ASSERT_EQ(items.size(), 5u) << "a paragraph without text as its first child adds nothing";
    EXPECT_EQ(Texts(items), (std::vector<std::u16string>{u"one two", u"", u"A picture", u"", u"three"}));
    const Kind kinds[] = {Kind::TextLine, Kind::Break, Kind::Picture, Kind::Picture, Kind::TextLine};
    for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].kind, kinds[i]) << i;
    ASSERT_TRUE(items[2].picture);
    EXPECT_EQ((std::tuple{items[2].picture->Width(), items[2].picture->Height()}), (std::tuple{20, 35}));
    EXPECT_EQ(items[2].picture->Working(), items[2].picture->Source()) << "the picture is drawn as loaded";

    // A picture advances what follows by its own height, not by whole lines.
    m_document.SetLineHeight(10);
    std::vector<int> bottoms;
    for (const RichTextItem& item : items) bottoms.push_back(item.bottom);
    EXPECT_EQ(bottoms, (std::vector<int>{10, 20, 55, 90, 100}));
    EXPECT_EQ(m_document.TotalHeight(), 100);
    EXPECT_EQ(m_document.LineCount(), 11);
}

TEST_F(RichTextTest, AParagraphWrapsToTheWidthAtItsLineBreaksAndKeepsItsRunsOfSpaces)
{
    // 60 pixels hold nine characters; the document's line break is CR LF, as the help texts write it.
    const auto& items = Build("<p>aa  bb cccc dddd eeee\r\nf</p><p>wordwiderthanthebox</p>", 60);
    EXPECT_EQ(Texts(items),
              (std::vector<std::u16string>{u"aa  bb ", u"cccc dddd", u"eeee", u"f", u"wordwiderthanthebox"}));
}

TEST_F(RichTextTest, AnyElementButPImgAndBrIsRefused)
{
    for (const char* element : {"<IMG src=\"pic.bmp\"/>", "<P>text</P>", "<Br/>", "<div>text</div>", "<h1>x</h1>"}) {
        SCOPED_TRACE(element);
        WriteDocument("doc.xml", std::string("<p>before</p>") + element);
        ASSERT_TRUE(m_document.TryLoad(u"doc.xml"));
        try {
            m_document.Build(600, MeasureByChars);
            ADD_FAILURE() << "accepted";
        } catch (const char* text) {
            EXPECT_STREQ(text, rich_text_errors::kUnknownTag);
        }
    }
}

TEST_F(RichTextTest, PicturesComeOnlyFromTheResourcesFolder)
{
    WritePicture("pic.bmp", 4, 4);
    for (const char* src : {"/tmp/pic.bmp", "../pic.bmp", "sub/../../pic.bmp", "..\\pic.bmp", "\\pic.bmp", "C:pic.bmp"}) {
        SCOPED_TRACE(src);
        EXPECT_FALSE(IsResourceRelativePath(src));
        WriteDocument("doc.xml", std::string("<img src=\"") + src + "\"/>");
        ASSERT_TRUE(m_document.TryLoad(u"doc.xml"));
        EXPECT_THROW(m_document.Build(600, MeasureByChars), std::runtime_error);
    }
    for (const char* src : {"pic.bmp", "help/pic.bmp", "a..b.bmp"}) EXPECT_TRUE(IsResourceRelativePath(src)) << src;

    // A missing file is the resource loader's failure; a file that is not a BMP, or no "src", adds nothing.
    WriteDocument("doc.xml", "<img src=\"missing.bmp\"/>");
    ASSERT_TRUE(m_document.TryLoad(u"doc.xml"));
    EXPECT_THROW(m_document.Build(600, MeasureByChars), std::ios_base::failure);
    m_folder.WriteResource("text.bmp", "not a picture");
    EXPECT_TRUE(Build("<img src=\"text.bmp\" alt=\"x\"/><img alt=\"no source\"/>").empty());
}

TEST_F(RichTextTest, LoadingReportsAMalformedDocumentAndThrowsForAMissingOne)
{
    const std::pair<const char*, bool> cases[] = {
        {"<help><p>fine</p></help>", true},
        {"<help><p>unclosed</help>", false},
        {"", false},
        {"<help><p>\xC3\x28</p></help>", false}, // not UTF-8
    };
    for (const auto& [text, parses] : cases) {
        m_folder.WriteResource("doc.xml", text);
        EXPECT_EQ(m_document.TryLoad(u"doc.xml"), parses) << text;
    }
    EXPECT_THROW(static_cast<void>(m_document.TryLoad(u"missing.xml")), std::ios_base::failure);
}

TEST_F(RichTextTest, TheFirstLineStaysBelowTheLineCount)
{
    Build("<p>a</p><p>b</p><p>c</p>");
    m_document.SetLineHeight(10);
    ASSERT_EQ(m_document.LineCount(), 4);
    m_document.SetFirstLine(3);
    EXPECT_EQ(m_document.FirstLine(), 3u);
    try {
        m_document.SetFirstLine(4);
        ADD_FAILURE() << "no exception";
    } catch (const std::range_error& e) {
        EXPECT_STREQ(e.what(), list_errors::kIndexOutOfRange);
    }
    EXPECT_EQ(m_document.FirstLine(), 3u);
}

// A rich-text panel at (20, 40), its box 120 pixels wide, on the test's level.
class RichTextPanelTest : public RichTextTest {
protected:
    static constexpr int kX0 = 20;
    static constexpr int kY0 = 40;
    static constexpr int kBoxWidth = 120;

    void SetUp() override
    {
        RichTextTest::SetUp();
        Canvas screen;
        m_lineHeight = plexa::measure_text(screen.Device(), kLineHeightSample).height;
    }
    void TearDown() override
    {
        m_panel.reset();
        RichTextTest::TearDown();
    }

    // A panel of the height showing the elements.
    void Show(int height, const std::string& elements)
    {
        m_height = height;
        m_panel.reset();
        m_panel = std::make_unique<RichTextPanel>(
            nullptr, plexa::rect{kX0, kY0, kX0 + kBoxWidth + kSideScrollBarWidth, kY0 + height});
        WriteDocument("doc.xml", elements);
        ASSERT_TRUE(m_panel->Document().TryLoad(u"doc.xml"));
        m_panel->GetBox()->NotifyModelChanged();
    }
    // n one-word paragraphs in a panel of the rows: the lines one text height apart.
    void ShowLines(int rows, int n)
    {
        std::string elements;
        for (int i = 0; i < n; ++i) elements += "<p>line" + std::to_string(i) + "</p>";
        Show(rows * m_lineHeight + RichTextTopMargin(m_lineHeight), elements);
    }

    unsigned First() const { return m_panel->Document().FirstLine(); }
    const Range& ScrollRange() const { return m_panel->GetScrollBar()->GetRange(); }
    void Press(unsigned virtualKey)
    {
        KeyDown(virtualKey);
        KeyUp(virtualKey);
    }
    void FocusBox() { plexa::window::set_focus(m_panel->GetBox()->Handle()); }
    // The document's top on the screen: the box's top edge less the margin under it.
    int Top() const { return kY0 + m_height - RichTextTopMargin(m_lineHeight); }

    std::unique_ptr<RichTextPanel> m_panel;
    int m_lineHeight = 0;
    int m_height = 0;
};

TEST_F(RichTextPanelTest, FortyLinesInTenRowsScrollByKeysUntilTheLastPage)
{
    ShowLines(10, 40);
    // The page counts the lines the box shows, so the last page ends at the document's end.
    EXPECT_EQ(m_panel->Rows(), 10);
    EXPECT_EQ((std::tuple{ScrollRange().min, ScrollRange().max, ScrollRange().page, ScrollRange().pos}),
              (std::tuple{0, 41, 10, 0}));
    EXPECT_TRUE(plexa::window::is_visible(m_panel->GetScrollBar()->Handle()));
    FocusBox();
    for (int i = 0; i < 40; ++i) Press(host::VK_DOWN);
    EXPECT_EQ(First(), 31u) << "Down stops once the first line and the page reach the count";
    EXPECT_EQ(ScrollRange().pos, 31);
    Press(host::VK_UP);
    EXPECT_EQ(First(), 30u);
    EXPECT_EQ(ScrollRange().pos, 30);
}

TEST_F(RichTextPanelTest, DraggingUpByWholeLineHeightsShowsTheDocumentThatManyLinesOn)
{
    ShowLines(5, 7); // first lines 0 to 3
    const int x = kX0 + 10;
    const int y = kY0 + 2;
    PenDown(x, y);
    PenMove(x, y + m_lineHeight - 1);
    EXPECT_EQ(First(), 0u) << "less than one line height does nothing";
    PenMove(x, y + 2 * m_lineHeight);
    EXPECT_EQ(First(), 2u);
    EXPECT_EQ(ScrollRange().pos, 2);
    PenMove(x, y + 4 * m_lineHeight);
    EXPECT_EQ(First(), 3u) << "clamped to the last page";
    PenUp(x, y);
    PenMove(x, y + 2 * m_lineHeight);
    EXPECT_EQ(First(), 3u) << "no drag after pen-up";
}

TEST_F(RichTextPanelTest, TheScrollBarsArrowMovesTheDocument)
{
    ShowLines(4, 12);
    const int x = kX0 + kBoxWidth + kSideScrollBarWidth / 2;
    PenDown(x, kY0 + 8);
    PenUp(x, kY0 + 8);
    EXPECT_EQ(ScrollRange().pos, 1);
    EXPECT_EQ(First(), 1u);
}

TEST_F(RichTextPanelTest, LeftAndRightMoveTheFocusOnUpAndDownScroll)
{
    ShowLines(4, 12);
    ButtonKind other(nullptr, 0);
    plexa::window::set_focus_group(other.Handle(), 1);
    FocusBox();
    Press(host::VK_DOWN);
    EXPECT_EQ(First(), 1u);
    Press(host::VK_RIGHT);
    EXPECT_TRUE(plexa::window::has_focus(other.Handle()));
    EXPECT_FALSE(plexa::window::has_focus(m_panel->GetScrollBar()->Handle()));
}

// Before the mend a box lower than one row had a page of 0, and Down or a drag asked for a first line
// past the end: "Index out of range.".
TEST_F(RichTextPanelTest, ABoxLowerThanOneRowHasNoPageAndIgnoresDownAndDrags)
{
    Show(m_lineHeight - 1, "<p>a</p><p>b</p><p>c</p><p>d</p><p>e</p>");
    EXPECT_EQ(m_panel->Rows(), 0);
    FocusBox();
    for (int i = 0; i < 8; ++i) EXPECT_NO_THROW(Press(host::VK_DOWN));
    EXPECT_NO_THROW(PenDown(kX0 + 10, kY0 + 2));
    EXPECT_NO_THROW(PenMove(kX0 + 10, kY0 + 2 + 9 * m_lineHeight));
    EXPECT_NO_THROW(PenUp(kX0 + 10, kY0 + 2 + 9 * m_lineHeight));
    EXPECT_EQ(First(), 0u);
    EXPECT_EQ(ScrollRange().pos, 0);
    PaintFrame();
}

TEST_F(RichTextPanelTest, PicturesAndTextArePaintedAtTheirPlacesAndCutByTheBoxWhenScrolled)
{
    // A picture two lines high after an empty line, its alt text beside it, then a text line.
    const int side = 2 * m_lineHeight;
    WritePicture("pic.bmp", side, side);
    Show(4 * m_lineHeight + RichTextTopMargin(m_lineHeight), "<br/><img src=\"pic.bmp\" alt=\"Alt\"/><p>after</p><p>more</p>");
    const std::uint32_t fill = Over(kUntouched, 0xC2CBB9, 216);
    const int left = kX0 + kTextInset;
    auto isPicture = [](std::uint32_t p) { return (p >> 16 & 0xFF) > 150 && (p & 0xFF) < 80; };

    PaintFrame();
    const int pictureTop = Top() - m_lineHeight;
    EXPECT_TRUE(isPicture(Pixel(left + side / 2, pictureTop - side / 2)));
    EXPECT_TRUE(isPicture(Pixel(left, pictureTop - 1)));
    EXPECT_FALSE(isPicture(Pixel(left + 1, pictureTop + 1))) << "the empty line above stays empty";
    EXPECT_FALSE(HasInk({left + side + 1, pictureTop, kX0 + kBoxWidth - 1, Top() - 1}, fill))
        << "the alt text stays beside the picture, not in the line above it";
    EXPECT_TRUE(HasInk({left + side + 1, pictureTop - side, kX0 + kBoxWidth - 1, pictureTop}, fill));
    EXPECT_TRUE(HasInk({left, pictureTop - side - m_lineHeight, kX0 + kBoxWidth - 1, pictureTop - side}, fill))
        << "the text line right under the picture";

    // Two lines on, the picture's top half is above the box: its lower half shows at the top.
    FocusBox();
    Press(host::VK_DOWN);
    Press(host::VK_DOWN);
    ClearScreen();
    PaintFrame();
    EXPECT_EQ(First(), 2u);
    EXPECT_TRUE(isPicture(Pixel(left + side / 2, Top() - 2)));
    EXPECT_FALSE(isPicture(Pixel(left + side / 2, Top() - m_lineHeight - 2)));
    EXPECT_TRUE(HasInk({left, Top() - 2 * m_lineHeight, kX0 + kBoxWidth - 1, Top() - m_lineHeight}, fill))
        << "the text line follows the picture's true place";
    EXPECT_FALSE(HasInk({kX0, kY0 + m_height + 1, kX0 + kBoxWidth, kY0 + m_height + side})) << "nothing above the box";
}

// A picture of one and a half lines puts the lines after it between the scroll steps: the line the top
// edge cuts is left out rather than shown by half its letters.
TEST_F(RichTextPanelTest, ALineCutByTheTopEdgeIsNotDrawn)
{
    const int side = m_lineHeight + m_lineHeight / 2;
    WritePicture("pic.bmp", side, side);
    Show(4 * m_lineHeight + RichTextTopMargin(m_lineHeight), "<img src=\"pic.bmp\"/><p>cut</p><p>whole</p><p>c</p><p>d</p><p>e</p>");
    const std::uint32_t fill = Over(kUntouched, 0xC2CBB9, 216);
    FocusBox();
    Press(host::VK_DOWN);
    Press(host::VK_DOWN);
    ClearScreen();
    PaintFrame();
    ASSERT_EQ(First(), 2u);
    // "cut" lies half a line above the band's top; "whole" follows it.
    const int half = side + m_lineHeight - 2 * m_lineHeight; // the part of "cut" in sight
    EXPECT_FALSE(HasInk({kX0 + 1, Top() - half + 1, kX0 + kBoxWidth - 1, kY0 + m_height - 1}, fill)) << "no half line";
    EXPECT_TRUE(HasInk({kX0 + 1, Top() - half - m_lineHeight, kX0 + kBoxWidth - 1, Top() - half}, fill)) << "the next line";
}

// The margin keeps the first line off the box's top edge, and a picture cut by that edge keeps its alt
// text in sight beside its visible part.
TEST_F(RichTextPanelTest, TheFirstLineStandsClearOfTheTopAndACutPictureKeepsItsLabel)
{
    const int side = 3 * m_lineHeight;
    WritePicture("pic.bmp", side, side);
    Show(4 * m_lineHeight + RichTextTopMargin(m_lineHeight), "<p>first</p><img src=\"pic.bmp\" alt=\"Alt\"/><p>a</p><p>b</p>");
    const std::uint32_t fill = Over(kUntouched, 0xC2CBB9, 216);
    const int boxTop = kY0 + m_height;
    EXPECT_GT(RichTextTopMargin(m_lineHeight), 1);
    PaintFrame();
    EXPECT_FALSE(HasInk({kX0 + 1, boxTop - RichTextTopMargin(m_lineHeight) + 1, kX0 + kBoxWidth - 1, boxTop - 1}, fill))
        << "nothing in the margin";

    // Three lines on, two thirds of the picture are above the box.
    FocusBox();
    for (int i = 0; i < 3; ++i) Press(host::VK_DOWN);
    ClearScreen();
    PaintFrame();
    EXPECT_EQ(First(), 3u);
    EXPECT_TRUE(HasInk({kX0 + kTextInset + side + 1, Top() - m_lineHeight, kX0 + kBoxWidth - 1, boxTop - 1}, fill))
        << "the label beside the picture's visible third";
}

} // namespace
} // namespace gui_test
