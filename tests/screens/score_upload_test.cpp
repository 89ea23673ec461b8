// What an uploaded result carries: the replay file as stored, the tower map and the ten lines of game
// information, with names and groups that cannot break out of their line.
#include "app/profile/high_score_table.h"
#include "base/platform.h"
#include "game/world/game_world.h"
#include "game/world/simulation_reset.h"
#include "screens/results/score_submission.h"
#include "support/fake_score_server.h"
#include "support/temp_folder.h"
#include "game_results.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr PixelRect kPortraitBoard{0, 26, 240, 294};
constexpr PixelRect kLandscapeBoard{0, 0, 272, 240};

// Splits on CRLF only, so a bare line feed stays inside its line. A text ending in CRLF yields a
// trailing empty element, and an empty text yields one empty line. For example, "a\r\nb" gives
// {"a", "b"} and "a\r\n" gives {"a", ""}.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", from)) {
        lines.push_back(text.substr(from, at - from));
        from = at + 2;
    }
    lines.push_back(text.substr(from));
    return lines;
}

class ScoreUploadTest : public testing::Test {
protected:
    // The world is global: clearing it after each test leaves the next test with no world until it
    // resets one, which the first check of the field-shape test relies on.
    void TearDown() override { ClearSimulation(); }

    static std::vector<FormPart> Parts(const HighScoreRecord& record) { return BuildUploadParts(record); }
    // Assumes the third part is the game information and that at least three parts come back.
    static std::vector<std::string> GameInfo(const HighScoreRecord& record) { return Lines(Parts(record)[2].value); }

    // Settings such as remote.dat and the replay files are written here, where the upload reads
    // them.
    test_support::TempFolder m_folder;
};

TEST_F(ScoreUploadTest, ThreePartsInOrderWithTheGameInformationsTenLines)
{
    ResetSimulation({kLandscapeBoard, {}, SkinMetrics{}, 1});
    // Only the first word up to the space reaches the sixth line, as the expected
    // "1234-5678-Windows" shows.
    m_folder.WriteSetting("remote.dat", "1234-5678-Windows Mobile 6-2010/3/7");
    const std::vector<FormPart> parts = Parts(HighScoreRecord(u"Ada", u"Owls", PlacedResult()));
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].name, "replay");
    EXPECT_EQ(parts[0].fileName, "replay.txt");
    EXPECT_EQ(parts[1].name, "game_map");
    EXPECT_EQ(parts[1].fileName, "game_map.txt");
    EXPECT_EQ(parts[2].name, "game_info");
    EXPECT_EQ(parts[2].fileName, "game_info.txt");
    const std::vector<std::string> expected = {
        "2", "185", "Ada", "Owls", "1", GetOsName(), "1234-5678-Windows", "1", "6", GetOsVersionString(),
    };
    EXPECT_EQ(Lines(parts[2].value), expected);
    // A trailing CRLF would make Lines return an eleventh, empty element.
    EXPECT_NE(parts[2].value.substr(parts[2].value.size() - 2), "\r\n") << "the tenth line has no line end";
}

TEST_F(ScoreUploadTest, NamesAndGroupsAreUtf8OrADashAndCannotAddLinesOrParts)
{
    // An empty nameLine stands for the dash, which the check below expects in its place.
    struct Case {
        std::u16string name;
        std::u16string group;
        std::string nameLine;
        std::string groupLine;
    };
    // The fourth name expects nothing left once the sequence is taken out (taking out the inner
    // copy rejoins the outer one), so it falls back to the dash. In the last case, 29 units plus a
    // two-unit character make 31, over the limit of thirty, so the whole character is dropped.
    const Case cases[] = {
        {u"", u"", "-", "-"},
        {u"Ada", u"Gr\u00FCne Eule \U0001F989", "Ada", "Gr\xC3\xBCne Eule \xF0\x9F\xA6\x89"},
        // A part boundary at the start of a line would end the part; line ends would add lines.
        {u"Ada\r\n--913114112\r\n", u"x\r\n--913114112--\r\nContent-Disposition", "Ada--", "x----Content-Disposition"},
        {u"913114913114112112", u"\r\n", "", "-"},
        // At most thirty units of group, never half a character; a lone surrogate half is replaced.
        {u"\xD800", std::u16string(29, u'g') + u"\U0001F989", "\xEF\xBF\xBD", std::string(29, 'g')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nameLine);
        const std::vector<std::string> lines = GameInfo(HighScoreRecord(c.name, c.group, PlacedResult()));
        // A line end that slipped through would add lines and stop the test here.
        ASSERT_EQ(lines.size(), 10u);
        EXPECT_EQ(lines[2], c.nameLine.empty() ? "-" : c.nameLine);
        EXPECT_EQ(lines[3], c.groupLine);
    }
}

TEST_F(ScoreUploadTest, TheFieldsShapeAndTheInstallIdentifierLines)
{
    const HighScoreRecord record(u"Ada", u"Owls", PlacedResult());
    // With no world there is no field shape, so the line reads "0".
    EXPECT_EQ(GameInfo(record)[4], "0") << "no world";
    // The world's field is as wide as the board has cells down: the portrait board's field is wider
    // than high.
    GameWorld& portrait = ResetSimulation({kPortraitBoard, {}, SkinMetrics{}, 1});
    EXPECT_GT(portrait.Layout().Width(), portrait.Layout().Height());
    EXPECT_EQ(GameInfo(record)[4], "0");
    GameWorld& landscape = ResetSimulation({kLandscapeBoard, {}, SkinMetrics{}, 1});
    EXPECT_LT(landscape.Layout().Width(), landscape.Layout().Height());
    // Portrait gives "0" and landscape "1": the line is "1" where the field is narrower than high.
    EXPECT_EQ(GameInfo(record)[4], "1");

    struct Case {
        const char* file;
        const char* word;
    };
    // The null case must run first: it writes nothing, and every later case leaves its file
    // behind. Leading blanks are skipped and the word ends at the first blank or line end; a file
    // that is absent, empty or all blanks gives "00000".
    for (const Case c : {Case{nullptr, "00000"}, Case{"", "00000"}, Case{" \r\n\t ", "00000"},
                         Case{"  12-34-Linux-2026/3/7\r\nmore", "12-34-Linux-2026/3/7"},
                         Case{"--913114112", "--"}}) {
        SCOPED_TRACE(c.word);
        if (c.file) m_folder.WriteSetting("remote.dat", c.file);
        EXPECT_EQ(GameInfo(record)[6], c.word);
    }
}

TEST_F(ScoreUploadTest, TheTowerMapIsTabIndentedWithOneLinePerTower)
{
    // Tower rows and columns are field cells that include the border; the map subtracts it, so
    // border + 3 becomes row 3.
    GameWorld& world = ResetSimulation({kPortraitBoard, {}, SkinMetrics{}, 1});
    const int border = world.Layout().Border();
    GameResult result = PlacedResult();
    // With no towers the record collapses to one self-closing line; the map uses bare line feeds,
    // unlike the game information.
    EXPECT_EQ(Parts(HighScoreRecord(u"Ada", u"", result))[1].value, "<record />\n");

    result.towers = {{border + 3, border + 5, 2, 4}, {border, border + 1, 0, 0}};
    EXPECT_EQ(Parts(HighScoreRecord(u"Ada", u"", result))[1].value,
              "<record>\n"
              "\t<tower row=\"3\" col=\"5\" type=\"2\" upgrade=\"4\" />\n"
              "\t<tower row=\"0\" col=\"1\" type=\"0\" upgrade=\"0\" />\n"
              "</record>\n");
}

TEST_F(ScoreUploadTest, TheReplayIsTheLocalFileAsItIsStored)
{
    const GameResult result = PlacedResult();
    const HighScoreRecord record(u"Ada", u"", result);
    // No replay file exists yet, so the part is empty but is still sent.
    EXPECT_EQ(Parts(record)[0].value, "") << "a missing replay still uploads";

    constexpr char kStored[] = "b 0 26 240 294\r\ns 77\n\n\0\xFF w\r\n";
    // sizeof − 1 drops only the literal's terminator and keeps the embedded NUL, which a
    // pointer-only string constructor would stop at.
    const std::string bytes(kStored, sizeof kStored - 1);
    m_folder.WriteSetting("replay_2_4.txt", bytes);
    // Guards the test itself: the file written above must be the one the record looks up.
    ASSERT_EQ(ReplayFileName(result.fileIndex, result.mode), u"replay_2_4.txt");
    EXPECT_EQ(Parts(record)[0].value, bytes);
}

TEST_F(ScoreUploadTest, SentOnlyWhenTheServerAnswersExactlyOk)
{
    ResetSimulation({kPortraitBoard, {}, SkinMetrics{}, 1});
    test_support::FakeScoreServer server;
    server.WriteSettings();
    struct Case {
        std::string reply;
        bool sent;
    };
    // Only the exact reply "ok\n" counts; a missing or extra line end, CRLF, capitals, a leading
    // space or an empty body all fail.
    for (const Case& c : {Case{"ok\n", true}, Case{"ok", false}, Case{"ok\n\n", false}, Case{"ok\r\n", false},
                          Case{"OK\n", false}, Case{"", false}, Case{" ok\n", false}}) {
        SCOPED_TRACE(c.reply);
        server.SetUploadReply(c.reply);
        HighScoreRecord record(u"Ada", u"Owls", PlacedResult());
        // Stderr is captured around the upload alone, so any diagnostic comes from that call.
        testing::internal::CaptureStderr();
        UploadScore(record);
        const std::string diagnostic = testing::internal::GetCapturedStderr();
        EXPECT_EQ(record.sent, c.sent);
        // Whoever sets up the server learns why nothing was stored.
        EXPECT_EQ(diagnostic.empty(), c.sent) << diagnostic;
        if (!c.sent) {
            EXPECT_NE(diagnostic.find("the upload was not stored"), std::string::npos) << diagnostic;
        }
    }
    // The reply body is right, yet the error status alone must make it fail.
    server.AnswerWithStatus(500, "ok\n");
    HighScoreRecord refused(u"Ada", u"Owls", PlacedResult());
    UploadScore(refused);
    EXPECT_FALSE(refused.sent) << "an error status is a failed request";
}

TEST_F(ScoreUploadTest, TheServerReceivesTheThreePartsAsBuilt)
{
    ResetSimulation({kPortraitBoard, {}, SkinMetrics{}, 1});
    test_support::FakeScoreServer server;
    server.WriteSettings();
    GameResult result = PlacedResult();
    result.towers = {{4, 5, 1, 2}};
    m_folder.WriteSetting("replay_2_4.txt", "b 0 26 240 294\r\ns 77\r\n");
    // The name carries a line end and boundary-like text, to show that what is sent matches what
    // is built.
    HighScoreRecord record(u"Ada\r\n--913114112", u"Owls", result);
    UploadScore(record);
    EXPECT_TRUE(record.sent);

    const std::vector<test_support::ReceivedRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // The injected text must not break the form apart.
    EXPECT_TRUE(requests[0].isWellFormedForm);
    std::vector<std::pair<std::string, std::string>> expected;
    // Rebuilding the parts from the same record gives the expected names and values.
    for (const FormPart& part : BuildUploadParts(record)) expected.emplace_back(part.name, part.value);
    EXPECT_EQ(requests[0].parts, expected);
    EXPECT_EQ(Lines(requests[0].parts[2].second)[2], "Ada--");
}

} // namespace
