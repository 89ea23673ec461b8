// The high-score list on the shipped content: the rows of a local table, opening at a request, the
// kind selector, the toggle to the on-line table and its notice, the activation of a row, and how the
// screen looks at every size set.
#include "score_screens_fixture.h"

#include "app/dialogs/notice_box.h"
#include "app/net/score_client.h"
#include "app/resources/resource_manager.h"
#include "base/utf.h"
#include "gui/look/painters.h"
#include "host/window_messages.h"
#include "plexa/plexa_fixture.h"
#include "support/fake_score_server.h"
#include "support/screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace score_screens_test;

class HighScoreListTest : public ScoreScreensTestAt<240, 320> {
protected:
    // The local table of the kind, saved as the game over would: (name, score, file index) in
    // insertion order.
    struct Entry {
        std::u16string name;
        int score;
        int fileIndex;
    };
    void SaveTable(int kind, const std::vector<Entry>& entries)
    {
        HighScoreTable table(kind);
        for (const Entry& e : entries) {
            HighScoreEntry entry;
            entry.name = e.name;
            entry.score = e.score;
            entry.file_index = e.fileIndex;
            table.Insert(entry);
        }
        ASSERT_TRUE(table.Save(World().Layout().Border()));
    }

    HighScoreListScreen& List() { return *Current<HighScoreListScreen>(); }
    ListBoxModel& Model() { return List().list->List(); }
    // Each row's place and name, in list order.
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        for (const auto& entry : Model().Entries()) {
            const auto& row = static_cast<const HighScoreRow&>(*entry);
            rows.push_back(std::to_string(row.place) + " " + ToUtf8(row.entry.name));
        }
        return rows;
    }
    static std::u16string Caption(int index) {
        return ResourceManager::Instance().GetItemText(high_score_list_item::kGroup, index);
    }
    // Once a notice is up: the pixels of its text line, then it is closed.
    void ThenReadNotice(std::vector<uint32_t>& text)
    {
        dialog_test::Script().push_back(WhenShown(kNoticeOkItem, std::make_shared<int>(0), [this, &text] {
            const ItemConfig& line = LookupItemConfig(kNoticeTextItem.group, kNoticeTextItem.index);
            const auto screen = plexa::screen_surface();
            for (int y = line.y0; y < line.y1; ++y)
                for (int x = line.x0; x < line.x1; ++x) text.push_back(screen->pixel(x, y));
            Tap(kNoticeOkItem);
        }));
    }
    std::u16string TitleText() { return List().title->ModelAs<LabelModel>().Text(); }
    std::u16string ToggleText() { return List().toggle->ModelAs<ButtonModel>().Text(); }
    std::u16string KindCaption() { return List().kindSelector->GetCaption()->Label().Text(); }
};

TEST_F(HighScoreListTest, OpensTheLocalTableOfTheRequestedKindAtTheRequestedRow)
{
    SaveTable(2, {{u"Cy", 40, 0}, {u"Ada", 90, 1}, {u"Bo", 60, 2}});
    SaveTable(0, {{u"Di", 10, 0}});

    ShowHighScoreListScreen({0, 2});
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1 Ada", "2 Bo", "3 Cy"}));
    EXPECT_EQ(Model().Selected(), 0);
    EXPECT_TRUE(List().list->Rows()[0]->Item().highlighted);
    EXPECT_EQ(KindCaption(), ResourceManager::Instance().GetText(206));
    EXPECT_EQ(List().CurrentKind(), 2);
    EXPECT_FALSE(List().online);
    EXPECT_EQ(TitleText(), Caption(high_score_list_item::kTitle));
    EXPECT_TRUE(List().back->Handle().get()->m_focused);

    ShowHighScoreListScreen({HighScoreListRequest::kNoEntry, 0});
    EXPECT_EQ(Rows(), std::vector<std::string>{"1 Di"});
    EXPECT_EQ(Model().Selected(), ListBoxModel::kNone);
    EXPECT_EQ(KindCaption(), ResourceManager::Instance().GetText(204));

    // Past the table's end: nothing selected; kind 4 names no table and no kind.
    ShowHighScoreListScreen({3, 2});
    EXPECT_EQ(Model().Selected(), ListBoxModel::kNone);
    ShowHighScoreListScreen({0, HighScoreListScreen::kNoKind});
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(KindCaption(), u"");
}

// A damaged table shows the records before the fault and is kept as a copy at once, before a game
// over replaces it; the notice says so.
TEST_F(HighScoreListTest, ADamagedTableShowsItsReadableRowsKeepsACopyAndTellsSo)
{
    SaveTable(0, {{u"Ada", 90, 0}, {u"Bo", 60, 1}, {u"Cy", 40, 2}});
    const std::string whole = m_folder.ReadSetting("hiscore_0.xml");
    const std::string damaged = whole.substr(0, whole.find("Cy"));
    m_folder.WriteSetting("hiscore_0.xml", damaged);

    std::vector<uint32_t> told;
    ThenReadNotice(told);
    ShowHighScoreListScreen({HighScoreListRequest::kNoEntry, 0});
    EXPECT_TRUE(dialog_test::Script().empty()) << "no notice came up";
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1 Ada", "2 Bo"}));
    EXPECT_EQ(m_folder.ReadSetting("hiscore_0.xml.damaged"), damaged);
    EXPECT_EQ(m_folder.ReadSetting("hiscore_0.xml"), damaged) << "the list writes no table";

    // The notice's text, against the kept-scores notice and another one drawn over the same list.
    std::vector<uint32_t> kept;
    ThenReadNotice(kept);
    ShowTextNotice(storage_text::kHighScoresKept);
    std::vector<uint32_t> other;
    ThenReadNotice(other);
    ShowTextNotice(storage_text::kScoreNotSaved);
    ASSERT_FALSE(kept.empty());
    EXPECT_NE(kept, other);
    EXPECT_EQ(told, kept) << "the notice is not text " << storage_text::kHighScoresKept;
}

TEST_F(HighScoreListTest, EqualScoresKeepTheirStoredOrderAndAFarRowIsSelectedWithoutScrolling)
{
    std::vector<Entry> entries;
    for (int i = 0; i < 10; ++i) entries.push_back({std::u16string(1, char16_t(u'a' + i)), 50, i});
    SaveTable(1, entries);

    ShowHighScoreListScreen({7, 1});
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1 a", "2 b", "3 c", "4 d", "5 e", "6 f", "7 g", "8 h", "9 i",
                                                "10 j"}));
    ASSERT_LT(List().list->Rows().size(), 8u) << "row 7 lies below the visible rows";
    EXPECT_EQ(Model().Selected(), 7);
    EXPECT_EQ(Model().Top(), 0);
}

TEST_F(HighScoreListTest, ChoosingTheKindShownReloadsNothing)
{
    SaveTable(2, {{u"Ada", 90, 0}});
    SaveTable(1, {{u"Bo", 30, 0}});
    ShowHighScoreListScreen({HighScoreListRequest::kNoEntry, 2});
    SaveTable(2, {{u"Ada", 90, 0}, {u"Zed", 99, 1}});

    List().kindSelector->Select(2);
    EXPECT_EQ(Rows(), std::vector<std::string>{"1 Ada"}) << "the file is not read again";
    List().kindSelector->Select(1);
    EXPECT_EQ(Rows(), std::vector<std::string>{"1 Bo"});
    EXPECT_EQ(List().CurrentKind(), 1);
    List().kindSelector->Select(2);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1 Zed", "2 Ada"}));

    // A list scrolled down starts again at its top with a shorter table.
    std::vector<Entry> many;
    for (int i = 0; i < 9; ++i) many.push_back({u"P", 10 * i, i});
    SaveTable(0, many);
    List().kindSelector->Select(0);
    Model().SetTop(4);
    Model().SetSelected(6);
    List().kindSelector->Select(1);
    EXPECT_EQ(Model().Top(), 0);
    EXPECT_EQ(Model().Selected(), ListBoxModel::kNone);
    EXPECT_EQ(Rows(), std::vector<std::string>{"1 Bo"});
}

TEST_F(HighScoreListTest, TheToggleSwapsTheCaptionsAndAFailedFetchShowsTheNoticeOverTheWaitOverlay)
{
    SaveTable(3, {{u"Ada", 90, 0}});
    ShowHighScoreListScreen({0, 3});
    ASSERT_NE(Caption(high_score_list_item::kTitle), Caption(high_score_list_item::kToggle));
    EXPECT_EQ(ToggleText(), Caption(high_score_list_item::kToggle));

    bool notice = false;
    ThenDismissNotice(true, notice);
    TapWidget(*List().toggle);
    EXPECT_TRUE(notice);
    EXPECT_TRUE(dialog_test::Script().empty());
    EXPECT_TRUE(List().online);
    EXPECT_EQ(TitleText(), Caption(high_score_list_item::kToggle));
    EXPECT_EQ(ToggleText(), Caption(high_score_list_item::kTitle));
    EXPECT_TRUE(Rows().empty()) << "nothing came from the server";
    EXPECT_EQ(List().CurrentKind(), 3);

    TapWidget(*List().toggle);
    EXPECT_FALSE(List().online);
    EXPECT_EQ(TitleText(), Caption(high_score_list_item::kTitle));
    EXPECT_EQ(ToggleText(), Caption(high_score_list_item::kToggle));
    EXPECT_EQ(Rows(), std::vector<std::string>{"1 Ada"}) << "the local table is read again";
}

TEST_F(HighScoreListTest, OnLineTheServersTableOfTheKindShownIsListedAndItsRowsOpenOnLineReplays)
{
    test_support::FakeScoreServer server;
    server.WriteSettings();
    server.SetTable(1, "<root version=\"2\"><record name=\"Zoe\" score=\"500\" file_index=\"42\" os=\"Pocket PC\"/>"
                       "<record name=\"Max\" score=\"700\" file_index=\"43\"/></root>");
    SaveTable(1, {{u"Ada", 90, 0}});
    ShowHighScoreListScreen({0, 1});

    TapWidget(*List().toggle);
    ASSERT_EQ(server.Requests().size(), 1u);
    const test_support::ReceivedRequest request = server.Requests()[0];
    EXPECT_EQ(request.path, kHighScoresPath);
    ASSERT_EQ(request.parts.size(), 1u);
    EXPECT_EQ(request.parts[0], (std::pair<std::string, std::string>{kDifficultyPart, "1"}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1 Max", "2 Zoe"}));
    EXPECT_EQ(static_cast<const HighScoreRow&>(*Model().Entries()[1]).entry.os, u"Pocket PC");
    EXPECT_EQ(Model().Selected(), ListBoxModel::kNone) << "the refilled list starts without a selection";

    List().OnRowActivate(1);
    auto replay = TakePosted<PlayReplayCommand>();
    ASSERT_TRUE(replay);
    EXPECT_EQ(replay->GetPayload().recordId, 42);
    EXPECT_EQ(replay->GetPayload().row, 1);
    EXPECT_TRUE(replay->GetPayload().online);
    EXPECT_EQ(replay->GetPayload().kind, 1);

    // Another kind is fetched in turn; the kind shown is not fetched again.
    List().kindSelector->Select(1);
    EXPECT_EQ(server.Requests().size(), 1u);
    bool notice = false;
    ThenDismissNotice(true, notice);
    List().kindSelector->Select(3);
    EXPECT_TRUE(notice) << "the server has no table of kind 3";
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(server.Requests()[1].parts[0].second, "3");
}

TEST_F(HighScoreListTest, ActivatingARowPostsItsReplayAndBackPostsTheMainMenu)
{
    SaveTable(1, {{u"Ada", 90, 4}, {u"Bo", 60, 7}});
    ShowHighScoreListScreen({HighScoreListRequest::kNoEntry, 1});

    // The rows are regions of the list panel's window: the middle of the second one.
    const plexa::rect panel = plexa::window::rect(List().list->Panel().Handle());
    const int rowHeight = List().list->RowHeight();
    TapAt((panel.x0 + panel.x1) / 2, panel.y1 - rowHeight - rowHeight / 2);
    auto tapped = TakePosted<PlayReplayCommand>();
    ASSERT_TRUE(tapped);
    const ReplayRequest& request = tapped->GetPayload();
    EXPECT_EQ(request.recordId, 7);
    EXPECT_EQ(request.row, 1);
    EXPECT_FALSE(request.online);
    EXPECT_EQ(request.kind, 1);

    // Return on the list activates the selected row.
    plexa::window::set_focus(List().list->Panel().Handle());
    Model().SetSelected(0);
    this->m_host.KeyDown(host::VK_RETURN);
    plexa::step();
    auto keyed = TakePosted<PlayReplayCommand>();
    ASSERT_TRUE(keyed);
    EXPECT_EQ(keyed->GetPayload().recordId, 4);
    EXPECT_EQ(keyed->GetPayload().row, 0);

    // No row or a row past the entries opens nothing.
    for (int index : {-1, 2, 5000}) {
        List().OnRowActivate(index);
        EXPECT_FALSE(PendingSceneCommand()) << index;
    }

    TapWidget(*List().back);
    EXPECT_TRUE(TakePosted<ShowMainMenuCommand>());
}

// A row in screen pixels (y upward): the play box at its lower right, the player's name centred on
// the middle line or, above a system text, in the upper half.
TEST_F(HighScoreListTest, ARowShowsTheNameAboveASystemTextOrOnTheMiddleLine)
{
    const plexa::rect row{10, 100, 210, 140};
    // m = 14, l = 106, o = 206, h = 136, d = 30, mid = 121; the texts start 2 w right of m.
    const int w = FontSet::Instance().SmallFont()->PixelHeight() + 1;
    const plexa::rect lowerBand{14 + 2 * w, 106, 14 + 2 * w + 30, 110};
    const plexa::rect playBox{210 - 15 - 7, 102, 210 - 7, 117};
    const auto paint = [&](const std::u16string& os, bool highlighted) {
        auto screen = plexa::screen_surface();
        std::memset(screen->pixels(), 0xE1, screen->byte_count());
        HighScoreEntry entry;
        entry.name = u"Ada";
        entry.score = 900;
        entry.os = os;
        const HighScoreRow shown(entry, 1);
        plexa::paint_clip(*screen, 0, 0, screen->width() - 1, screen->height() - 1);
        PaintScoreRow(row, highlighted, &shown);
    };
    const auto ink = [](const plexa::rect& r) {
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x)
                if (plexa::screen_surface()->pixel(x, y) != 0xE1E1E1E1u) return true;
        return false;
    };

    paint(u"Pocket PC", false);
    EXPECT_TRUE(ink(lowerBand)) << "the system text in the lower half";
    EXPECT_TRUE(ink({playBox.x0 + 4, playBox.y0 + 4, playBox.x1 - 4, playBox.y1 - 4})) << "the play glyph";
    paint(u"", false);
    EXPECT_FALSE(ink(lowerBand)) << "the name alone stays on the middle line";
    EXPECT_TRUE(ink({14 + 2 * w, 118, 14 + 2 * w + 20, 124}));
    paint(u"", true);
    EXPECT_TRUE(plexa_test::near_pixel(plexa::screen_surface()->pixel(12, 105), 0xFFDFEFD4u)) << "highlight fill";
}

// The screen cleared for one paint.
void ClearScreen()
{
    auto screen = plexa::screen_surface();
    std::memset(screen->pixels(), 0xE1, screen->byte_count());
    plexa::paint_clip(*screen, 0, 0, screen->width() - 1, screen->height() - 1);
}

// The row's pixels, row by row.
std::vector<uint32_t> RowPixels(const plexa::rect& row)
{
    auto screen = plexa::screen_surface();
    std::vector<uint32_t> pixels;
    for (int y = row.y0; y <= row.y1; ++y)
        for (int x = row.x0; x <= row.x1; ++x) pixels.push_back(screen->pixel(x, y));
    return pixels;
}

// The row painted on a cleared screen: its pixels, row by row.
std::vector<uint32_t> PaintedRow(const plexa::rect& row, const std::u16string& name, const std::u16string& os,
                                 int place = 1)
{
    ClearScreen();
    HighScoreEntry entry;
    entry.name = name;
    entry.os = os;
    entry.score = 900;
    const HighScoreRow shown(entry, place);
    PaintScoreRow(row, false, &shown);
    return RowPixels(row);
}

// Whether two paints of the row agree in the columns x0..x1 - 1 of the lines y0..y1 - 1.
bool SameIn(const plexa::rect& row, const plexa::rect& area, const std::vector<uint32_t>& a,
            const std::vector<uint32_t>& b)
{
    const int width = row.x1 - row.x0 + 1;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const int x = row.x0 + static_cast<int>(i) % width;
        const int y = row.y0 + static_cast<int>(i) / width;
        if (x >= area.x0 && x < area.x1 && y >= area.y0 && y < area.y1 && a[i] != b[i]) return false;
    }
    return true;
}

// Whether two paints of the row agree in the columns from x on.
bool SameFrom(const plexa::rect& row, int x, const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    return SameIn(row, {x, row.y0, row.x1 + 1, row.y1 + 1}, a, b);
}

// A server's names and system texts keep to their cells: a long name stops before the score (and, on the
// middle line, before the play box), a long system text before the play box; control characters show
// nothing at all.
TEST_F(HighScoreListTest, AServersTextsKeepToTheirCellsAndShowNoControlCharacters)
{
    const plexa::rect row{10, 100, 210, 140};
    // o = 206, the play box from x = 188; the score "900" ends at o.
    const int scoreLeft = 206 - FontSet::Instance().SmallFont()->TextWidth(u"900");
    const int playBoxLeft = 210 - 15 - 7;
    const std::u16string longName(100000, u'W');
    const std::u16string longOs = u"Windows Mobile " + std::u16string(100000, u'6');
    const struct {
        const char* name;
        std::u16string name1, os1, name2, os2;
        int from;
    } cases[] = {
        {"long name on the middle line", longName, u"", u"", u"", std::min(scoreLeft, playBoxLeft)},
        {"long name above a system text", longName, u"X", u"", u"X", scoreLeft},
        {"long system text", u"Ada", longOs, u"Ada", u"X", playBoxLeft},
        {"control characters", u"A\u0001d\ta\r\n\u007F\u0085\u009F!", u"P\u0002C\u001B", u"Ada!", u"PC", row.x0},
    };
    for (const auto& c : cases) {
        const std::vector<uint32_t> shown = PaintedRow(row, c.name1, c.os1);
        const std::vector<uint32_t> plain = PaintedRow(row, c.name2, c.os2);
        EXPECT_TRUE(SameFrom(row, c.from, shown, plain)) << c.name;
        EXPECT_FALSE(SameFrom(row, row.x0, shown, PaintedRow(row, u"", u""))) << c.name << ": the text is drawn";
    }
}

// An on-line place of three or four digits is drawn whole where a short one stands, and the name,
// however long, starts clear of it.
TEST_F(HighScoreListTest, AnOnLinePlaceIsDrawnWholeAndTheNameKeepsClearOfIt)
{
    const plexa::rect row{10, 100, 210, 140};
    // The place's box: m = 14, l = 106, o = 206, h = 136.
    const plexa::rect placeBox{14, 106, 206, 136};
    Font* font = FontSet::Instance().SmallFont();
    const std::u16string longName(1000, u'W');
    for (int place : {100, 999, static_cast<int>(kOnlineTableMaxEntries)}) {
        SCOPED_TRACE(place);
        const std::u16string digits = DecimalText(place);
        ClearScreen();
        DrawScreenText(font, digits, placeBox, text_align::kLeft);
        const std::vector<uint32_t> placeAlone = RowPixels(row);
        const std::vector<uint32_t> bare = PaintedRow(row, u"", u"", place);
        const std::vector<uint32_t> named = PaintedRow(row, longName, u"", place);
        const plexa::rect placeCells{row.x0, placeBox.y0, placeBox.x0 + font->TextWidth(digits), placeBox.y1};
        EXPECT_TRUE(SameIn(row, placeCells, placeAlone, bare)) << "the place is cut";
        EXPECT_TRUE(SameIn(row, placeCells, bare, named)) << "the name runs into the place";
        EXPECT_FALSE(SameFrom(row, placeCells.x1, bare, named)) << "the name is drawn";
    }
}

// While the frame opens, its clip narrows every row's drawing.
TEST_F(HighScoreListTest, RowsPaintInsideTheFramesOpening)
{
    SaveTable(1, {{u"Ada", 90, 0}});
    ShowHighScoreListScreen({0, 1});
    ListRow& first = *List().list->Rows()[0];
    const plexa::rect panel = plexa::window::rect(List().list->Panel().Handle());
    const plexa::rect clip = first.Panel()->ClipRect();
    const plexa::rect row{panel.x0 + clip.x0, panel.y0 + clip.y0, panel.x0 + clip.x1, panel.y0 + clip.y1};
    const int middle = (row.x0 + row.x1) / 2;

    auto screen = plexa::screen_surface();
    std::memset(screen->pixels(), 0xE1, screen->byte_count());
    plexa::paint_clip(*screen, 0, 0, screen->width() - 1, screen->height() - 1);
    SetFrameClipRect({0, 0, middle, screen->height()});
    plexa::paint_event paint;
    paint.origin_x = panel.x0;
    paint.origin_y = panel.y0;
    paint.bounds = clip;
    paint.update = clip;
    first.SendOwnEvent(plexa::event(paint));
    bool inside = false;
    bool outside = false;
    for (int y = row.y0; y <= row.y1; ++y) {
        for (int x = row.x0; x <= row.x1; ++x) {
            const bool ink = screen->pixel(x, y) != 0xE1E1E1E1u;
            (x <= middle ? inside : outside) |= ink;
        }
    }
    EXPECT_TRUE(inside);
    EXPECT_FALSE(outside) << "drawn right of the frame's opening";
}

// ---- layout at every size set ----

template <class Size>
class HighScoreListLayoutTest : public ScoreScreensTestAt<Size::kWidth, Size::kHeight> {};

TYPED_TEST_SUITE(HighScoreListLayoutTest, test_support::TypedSizeSets);

// Every part lies inside the frame and apart from the others (the kind selector's list opens over the
// rows only while it is open), the captions fit, and the list shows whole rows. KORVANE_SHOTS names a
// folder to write the list, with an on-line entry among the local ones, and its open kind selector to.
TYPED_TEST(HighScoreListLayoutTest, LaysOutInsideTheFrameWithoutOverlap)
{
    HighScoreTable table(0);
    for (int i = 0; i < 12; ++i) {
        HighScoreEntry entry;
        entry.name = u"Player " + std::u16string(1, char16_t(u'A' + i));
        entry.score = 12000 - 700 * i;
        entry.file_index = i;
        table.Insert(entry);
    }
    ASSERT_TRUE(table.Save(this->World().Layout().Border()));
    ShowHighScoreListScreen({1, 0});
    auto& screen = *this->template Current<HighScoreListScreen>();
    HighScoreEntry online;
    online.name = u"Remote player";
    online.os = u"Windows Mobile 6.1";
    online.score = 11500;
    screen.list->List().Entries()[2] = std::make_shared<HighScoreRow>(online, 3);
    screen.list->List().Notify();
    for (int i = 0; i < 12; ++i) this->Frame();

    const plexa::rect frame = plexa::window::rect(screen.frame.Handle());
    const plexa::rect list{plexa::window::rect(screen.list->Panel().Handle()).x0,
                           plexa::window::rect(screen.list->Panel().Handle()).y0,
                           plexa::window::rect(screen.list->Bar().Handle()).x1,
                           plexa::window::rect(screen.list->Panel().Handle()).y1};
    // The combo box's caption and drop button overlap by design: one part.
    const plexa::rect caption = plexa::window::rect(screen.kindSelector->GetCaption()->Handle());
    const plexa::rect kindCaption{caption.x0, caption.y0,
                                  plexa::window::rect(screen.kindSelector->GetDropButton()->Handle()).x1, caption.y1};
    const plexa::rect parts[] = {
        plexa::window::rect(screen.title->Handle()),      plexa::window::rect(screen.back->Handle()),
        plexa::window::rect(screen.toggle->Handle()),     list,
        plexa::window::rect(screen.columnLabel->Handle()), kindCaption,
    };
    for (std::size_t i = 0; i < std::size(parts); ++i) {
        EXPECT_TRUE(Inside(parts[i], frame)) << "part " << i;
        for (std::size_t j = 0; j < i; ++j) EXPECT_TRUE(Apart(parts[i], parts[j])) << i << " overlaps " << j;
    }
    EXPECT_TRUE(Inside(plexa::window::rect(screen.kindSelector->GetList()->Handle()), frame));
    EXPECT_GE(screen.list->Rows().size(), 4u);
    Font* font = FontSet::Instance().UiFont();
    ASSERT_NE(font, nullptr);
    // The toggle shows either table's name.
    const std::pair<const TextButton*, int> captions[] = {
        {screen.back.get(), high_score_list_item::kBack},
        {screen.toggle.get(), high_score_list_item::kToggle},
        {screen.toggle.get(), high_score_list_item::kTitle},
    };
    for (const auto& [button, caption] : captions) {
        const plexa::rect r = plexa::window::rect(button->Handle());
        const std::u16string text = ResourceManager::Instance().GetItemText(high_score_list_item::kGroup, caption);
        EXPECT_LT(font->TextWidth(text), r.x1 - r.x0) << "caption " << caption << " fits its button";
    }
    test_support::WriteScreenShot("high_score_list");

    screen.kindSelector->Open();
    this->Frame();
    test_support::WriteScreenShot("high_score_list_kinds");
    screen.kindSelector->Close({1, 0, 0});

    // The notice's one line holds text 252 (no server is configured, so the fetch fails).
    Canvas device;
    const ItemConfig& line = LookupItemConfig(kNoticeTextItem.group, kNoticeTextItem.index);
    const std::u16string& text = ResourceManager::Instance().GetText(kNotLoadedTextId);
    EXPECT_LT(plexa::measure_text(device.Device(), text).width, line.x1 - line.x0 - 2 * kCaptionInset);
    dialog_test::Script().push_back(this->WhenShown(kNoticeOkItem, std::make_shared<int>(0), [this] {
        test_support::WriteScreenShot("high_score_list_notice");
        this->Tap(kNoticeOkItem);
    }));
    this->TapWidget(*screen.toggle);
    EXPECT_TRUE(dialog_test::Script().empty());

    // The same list in every other language, to look at.
    for (const test_support::ShippedLanguage& language : test_support::ShippedLanguages(dialog_test::kRuntime)) {
        if (language.code == "en") continue;
        this->LoadLanguage(language.code);
        ShowHighScoreListScreen({1, 0});
        for (int i = 0; i < 12; ++i) this->Frame();
        test_support::WriteScreenShot("high_score_list-" + language.code);
        this->template Current<HighScoreListScreen>()->kindSelector->Open();
        this->Frame();
        test_support::WriteScreenShot("high_score_list_kinds-" + language.code);
    }
    this->LoadLanguage("en");
}

// A long on-line table scrolled to its end: places up to the cap, a name longer than its row, one with
// control characters and long system texts. KORVANE_SHOTS names a folder to write it to.
TYPED_TEST(HighScoreListLayoutTest, AServersLongTableShowsEachTextInItsCell)
{
    ShowHighScoreListScreen({HighScoreListRequest::kNoEntry, 0});
    auto& screen = *this->template Current<HighScoreListScreen>();
    ListBoxModel& model = screen.list->List();
    const int rows = static_cast<int>(kOnlineTableMaxEntries);
    for (int place = 1; place <= rows; ++place) {
        HighScoreEntry entry;
        entry.score = 2000000 - place;
        entry.name = u"Player " + DecimalText(place);
        entry.os = place % 2 ? u"Windows Mobile 6.1" : u"";
        if (place == rows - 3) entry.name = std::u16string(100000, u'W');
        if (place == rows - 2) entry.name = u"Tab\there\r\nbell\u0007 esc\u001B del\u007F c1\u0085!";
        if (place == rows - 1) entry.os = u"Pocket PC " + std::u16string(1000, u'9');
        model.Entries().push_back(std::make_shared<HighScoreRow>(entry, place));
    }
    model.SetTop(rows - static_cast<int>(screen.list->Rows().size()));
    model.SetSelected(rows - 2);
    model.Notify();
    for (int i = 0; i < 12; ++i) this->Frame();
    test_support::WriteScreenShot("high_score_list_online_long");
}

} // namespace
