// The high-score tables: placing, replay numbers, the file's layout and lenient reading.
#include "app/profile/high_score_table.h"

#include "app/profile/stored_xml.h"
#include "support/online_table.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

namespace {

// The name defaults to "P" and the tower list to empty, so most tests only choose a score and a
// file index.
HighScoreEntry Entry(int score, int fileIndex, std::u16string name = u"P", std::vector<TowerRecord> towers = {})
{
    HighScoreEntry entry;
    entry.score = score;
    entry.file_index = fileIndex;
    entry.name = std::move(name);
    entry.towers = std::move(towers);
    return entry;
}

// (score, file index, name) in table order.
std::vector<std::tuple<int, int, std::u16string>> Rows(const HighScoreTable& table)
{
    std::vector<std::tuple<int, int, std::u16string>> rows;
    // GetEntries yields (score, entry) pairs in table order, best score first.
    for (const auto& [score, entry] : table.GetEntries()) rows.emplace_back(score, entry.file_index, entry.name);
    return rows;
}

class HighScoreTableTest : public testing::Test {
protected:
    // The tables' Save and Load go through this temporary folder, and the file checks read the
    // results back from it.
    test_support::TempFolder m_folder;
};

TEST_F(HighScoreTableTest, PlacesCountFromTheBestAndTiesKeepInsertionOrder)
{
    HighScoreTable table(1);
    // Insert returns the 0-based place. Equal scores go after those already present: a=100 takes
    // 0, b=100 takes 1, c=300 takes 0, d=100 lands after c, a and b at 3, and e=50 takes 4.
    EXPECT_EQ(table.Insert(Entry(100, 0, u"a")), 0);
    EXPECT_EQ(table.Insert(Entry(100, 1, u"b")), 1);
    EXPECT_EQ(table.Insert(Entry(300, 2, u"c")), 0);
    EXPECT_EQ(table.Insert(Entry(100, 3, u"d")), 3);
    EXPECT_EQ(table.Insert(Entry(50, 4, u"e")), 4);
    EXPECT_EQ(Rows(table), (std::vector<std::tuple<int, int, std::u16string>>{
                               {300, 2, u"c"}, {100, 0, u"a"}, {100, 1, u"b"}, {100, 3, u"d"}, {50, 4, u"e"}}));
}

TEST_F(HighScoreTableTest, EleventhEntryDoesNotPlaceAndOnlyTenAreSaved)
{
    HighScoreTable table(0);
    // kHighScorePlaces is ten here: scores 1000 down to 910 take places 0 to 9.
    for (int i = 0; i < kHighScorePlaces; ++i) EXPECT_EQ(table.Insert(Entry(1000 - i * 10, i)), i);
    EXPECT_EQ(table.Insert(Entry(1, 10)), -1);
    // Score 910 ties the tenth entry, so it would land at place 10 and returns -1.
    EXPECT_EQ(table.Insert(Entry(910, 11)), -1) << "tying the tenth entry does not place";
    // Entries that did not place are still kept in memory, giving 12 in all.
    EXPECT_EQ(table.GetEntries().size(), 12u);
    ASSERT_TRUE(table.Save(1));

    HighScoreTable loaded(0);
    ASSERT_TRUE(loaded.Load(1));
    ASSERT_EQ(loaded.GetEntries().size(), 10u);
    // Save writes only the first ten entries, so the last one loaded is file index 9.
    EXPECT_EQ(std::prev(loaded.GetEntries().end())->second.file_index, 9);
}

// Every insert's place and the rows kept, in every order of scores, with and without a limit, against
// the rule itself: a new entry goes after every entry whose score is at least its own, and a limited
// table keeps what the whole table would hold first.
TEST_F(HighScoreTableTest, PlacesAndRowsFollowTheRuleInEveryScoreOrder)
{
    using test_support::ScoreOrder;
    constexpr int kRows = 400;
    constexpr std::size_t kLimit = 25;
    for (ScoreOrder order : {ScoreOrder::Falling, ScoreOrder::Equal, ScoreOrder::Rising, ScoreOrder::Shuffled,
                             ScoreOrder::FewValues}) {
        for (bool limited : {false, true}) {
            SCOPED_TRACE(std::string(test_support::ScoreOrderName(order)) + (limited ? ", limited" : ""));
            const std::vector<int> scores = test_support::OnlineScores(order, kRows);
            HighScoreTable table(0);
            if (limited) table.LimitEntries(kLimit);
            for (int i = 0; i < kRows; ++i) {
                const int score = scores[static_cast<std::size_t>(i)];
                // The expected place is the number of earlier scores that are at least this one. A
                // place of ten or more must return -1.
                const auto ahead = std::count_if(scores.begin(), scores.begin() + i, [score](int s) { return s >= score; });
                ASSERT_EQ(table.Insert(Entry(score, i)), ahead < kHighScorePlaces ? ahead : -1) << "row " << i;
            }
            std::vector<int> rows(kRows);
            for (int i = 0; i < kRows; ++i) rows[static_cast<std::size_t>(i)] = i;
            // A stable sort by falling score keeps insertion order among equal scores, matching
            // the table's tie rule.
            std::stable_sort(rows.begin(), rows.end(), [&scores](int a, int b) {
                return scores[static_cast<std::size_t>(a)] > scores[static_cast<std::size_t>(b)];
            });
            // A limited table must hold exactly the first kLimit rows the unlimited table would
            // hold.
            if (limited) rows.resize(kLimit);
            std::vector<std::tuple<int, int, std::u16string>> expected;
            for (int row : rows) expected.emplace_back(scores[static_cast<std::size_t>(row)], row, u"P");
            EXPECT_EQ(Rows(table), expected);
        }
    }
}

TEST_F(HighScoreTableTest, LimitCutsAFullerTableAtOnce)
{
    HighScoreTable table(0);
    // Scores for i = 0..5 are 0, 10, 20, 0, 10, 20.
    for (int i = 0; i < 6; ++i) table.Insert(Entry(10 * (i % 3), i));
    // The limit drops the two zeros at once, keeping 20(2), 20(5), 10(1) and 10(4).
    table.LimitEntries(4);
    EXPECT_EQ(Rows(table), (std::vector<std::tuple<int, int, std::u16string>>{
                               {20, 2, u"P"}, {20, 5, u"P"}, {10, 1, u"P"}, {10, 4, u"P"}}));
    // Score 30 goes first and pushes 10(4) out. Then 10(7) would land after 10(1), in fifth place,
    // so it is not kept.
    table.Insert(Entry(30, 6));
    table.Insert(Entry(10, 7));
    EXPECT_EQ(Rows(table), (std::vector<std::tuple<int, int, std::u16string>>{
                               {30, 6, u"P"}, {20, 2, u"P"}, {20, 5, u"P"}, {10, 1, u"P"}}));
}

// The numbers the entries use, and those taken elsewhere (replay files on disk), are passed over.
TEST_F(HighScoreTableTest, FirstFreeFileIndex)
{
    struct Case {
        std::vector<int> used;
        std::vector<int> taken;
        int expected;
    };
    // Examples: {0, 1, 3} gives the gap 2; {5, -1, 40} gives 0 because 0 is unused; {0, 0, 0}
    // gives 1; used {0, 2} with taken {1, 3, 0} gives 4.
    const Case cases[] = {{{}, {}, 0},
                          {{0, 1, 3}, {}, 2},
                          {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {}, 10},
                          {{3, 1, 0, 2}, {}, 4},
                          {{5, -1, 40}, {}, 0},
                          {{0, 0, 0}, {}, 1},
                          {{0, 1, 2}, {3, 4, 5, 6, 7, 8, 9}, 10},
                          {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 12}, 11},
                          {{0, 2}, {1, 3, 0}, 4}};
    for (const Case& c : cases) {
        HighScoreTable table(0);
        // Scores of index * 7 let equal indices, as in {0, 0, 0}, go in as equal scores.
        for (int index : c.used) table.Insert(Entry(index * 7, index));
        const auto taken = [&c](int index) { return std::find(c.taken.begin(), c.taken.end(), index) != c.taken.end(); };
        EXPECT_EQ(table.FirstFreeFileIndex(taken), c.expected)
            << testing::PrintToString(c.used) << " " << testing::PrintToString(c.taken);
        if (c.taken.empty()) {
            // With nothing taken elsewhere, the call without a predicate must give the same
            // number.
            EXPECT_EQ(table.FirstFreeFileIndex(), c.expected);
        }
    }
}

TEST_F(HighScoreTableTest, FileLayoutAndTowerOffset)
{
    HighScoreTable table(2);
    table.Insert(Entry(500, 3, u"J\u00F6rg", {{5, 7, 2, 1}, {2, 2, 0, 0}}));
    HighScoreEntry withOs = Entry(200, 0, u"Bo");
    withOs.os = u"Windows Mobile 6";
    table.Insert(withOs);
    // Save writes the non-ASCII name as UTF-8 bytes. A record without towers is self-closed, and
    // the os text is not written.
    ASSERT_TRUE(table.Save(2));
    // The written tower row and col differ from the values in memory, yet the loaded towers
    // compare equal below, so the offset is undone on load.
    EXPECT_EQ(m_folder.ReadSetting("hiscore_2.xml"),
              "<root version=\"2\"><record name=\"J\xC3\xB6rg\" score=\"500\" file_index=\"3\">"
              "<tower row=\"3\" col=\"5\" type=\"2\" upgrade=\"1\" /><tower row=\"0\" col=\"0\" type=\"0\" upgrade=\"0\" />"
              "</record><record name=\"Bo\" score=\"200\" file_index=\"0\" /></root>");

    HighScoreTable loaded(2);
    ASSERT_TRUE(loaded.Load(2));
    ASSERT_EQ(Rows(loaded), Rows(table));
    auto original = table.GetEntries().begin();
    for (const auto& [score, entry] : loaded.GetEntries()) {
        EXPECT_TRUE(entry.towers == original->second.towers);
        EXPECT_TRUE(entry.os.empty()) << "the system text is not stored locally";
        ++original;
    }
}

TEST_F(HighScoreTableTest, ReadingKeepsEveryGoodRecord)
{
    const std::string file =
        "<root version=\"2\">"
        "<entry name=\"A\" score=\"30\" file_index=\"1\" os=\"X\"><t row=\"1\" col=\"2\" type=\"3\" upgrade=\"4\" /></entry>"
        "<record name=\"NoIndex\" score=\"25\" />"
        "<record name=\"BadTower\" score=\"24\" file_index=\"2\"><tower row=\"1\" col=\"x\" type=\"0\" upgrade=\"0\" /></record>"
        "<record name=\"Bad\xC3\" score=\"23\" file_index=\"3\" />"
        "<record name=\"Far\" score=\"22\" file_index=\"4\"><tower row=\"2147483647\" col=\"0\" type=\"0\" upgrade=\"0\" /></record>"
        "<record name=\"B\" score=\"20\" file_index=\"5\" />"
        "</root>";
    m_folder.WriteSetting("hiscore_0.xml", file);
    HighScoreTable table(0);
    // Load reports failure when any record is bad, but it still keeps the records that read well.
    EXPECT_FALSE(table.Load(1));
    // Only A and B survive. NoIndex lacks file_index, BadTower has a non-numeric col, Bad has a
    // broken UTF-8 name, and Far has a row of 2147483647.
    EXPECT_EQ(Rows(table), (std::vector<std::tuple<int, int, std::u16string>>{{30, 1, u"A"}, {20, 5, u"B"}}));
    const HighScoreEntry& first = table.GetEntries().begin()->second;
    // The first record uses the entry and t element names and carries an os attribute; both are
    // still read.
    EXPECT_EQ(first.os, u"X");
    // The tower written as row 1, col 2, type 3, upgrade 4 loads as {2, 3, 3, 4}.
    EXPECT_TRUE((first.towers == std::vector<TowerRecord>{{2, 3, 3, 4}}));
}

// The tables' numbers read as a string stream reads them: white space before, one sign, anything after
// the digits; nothing out of range.
TEST_F(HighScoreTableTest, NumbersReadAsAStreamReadsThem)
{
    for (const char* text : {"12", "-7", "+5", "007", " \t\n\v\f\r42", "12abc", "12 ", "-0", "2147483647",
                             "-2147483648", "2147483648", "-2147483649", "99999999999999999999", "", " ", "+",
                             "-", "+-5", "-+5", "--5", "++5", "- 5", "x1", "0x10", "1e3", "\xC2\xA0" "3"}) {
        std::istringstream stream(text);
        int expected = 0;
        // The stream's result is the reference. When it reads, ReadIntAttribute must return true
        // with the same value; otherwise it must leave read at -99.
        const bool readable = static_cast<bool>(stream >> expected);
        TiXmlElement element("record");
        element.SetAttribute("score", text);
        int read = -99;
        EXPECT_EQ(ReadIntAttribute(element, "score", read), readable) << '"' << text << '"';
        EXPECT_EQ(read, readable ? expected : -99) << '"' << text << '"';
    }
}

TEST_F(HighScoreTableTest, UnreadableInputGivesAnEmptyTable)
{
    // Nesting this deep would overflow the stack inside the XML parser.
    std::string deep = "<root>";
    // 200000 nested records that are never closed.
    for (int i = 0; i < 200000; ++i) deep += "<record name=\"x\" score=\"1\" file_index=\"0\">";
    for (const std::string& bytes : {std::string(), std::string("not xml"), std::string("<root><record"), deep}) {
        HighScoreTable table(3);
        auto stream = StreamHandle(new std::stringstream(bytes));
        // Empty, non-XML, truncated and deeply nested input each give false and leave the table
        // empty.
        EXPECT_FALSE(table.LoadFromStream(1, stream));
        EXPECT_TRUE(table.GetEntries().empty());
    }
    HighScoreTable missing(3);
    // A table whose file does not exist loads nothing and reports false.
    EXPECT_FALSE(missing.Load(1));
    EXPECT_TRUE(missing.GetEntries().empty());
}

TEST_F(HighScoreTableTest, FileNames)
{
    EXPECT_EQ(HighScoreFileName(3), u"hiscore_3.xml");
    // The second argument comes first in the replay name: (10, 2) gives replay_2_10.txt.
    EXPECT_EQ(ReplayFileName(10, 2), u"replay_2_10.txt");
}

} // namespace
