// The client against the fake score server: what goes over the wire, what comes back, and every way a
// server can fail, each ending quickly in -1.
#include "app/net/score_client.h"

#include "app/net/score_server_settings.h"
#include "app/profile/high_score_table.h"
#include "support/fake_score_server.h"
#include "support/online_table.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

using namespace std::string_literals;
using test_support::FakeScoreServer;

// A reply still holding this text shows the call never touched it, while an empty reply shows it
// was cleared.
constexpr const char* kUntouched = "left as it was";

// A table document of `rows` records, scores descending from 10 * rows, each with one tower at row 3, col 4.
std::string TableDocument(int rows)
{
    // For example, TableDocument(2) lists P0 with score 20 and file_index 100, then P1 with score
    // 10 and file_index 101.
    std::string document = "<root version=\"2\">";
    for (int i = 0; i < rows; ++i) {
        document += "<record name=\"P" + std::to_string(i) + "\" score=\"" + std::to_string(10 * (rows - i)) +
                    "\" file_index=\"" + std::to_string(100 + i) + "\" os=\"16;6;1\">" +
                    "<tower row=\"3\" col=\"4\" type=\"1\" upgrade=\"2\"/></record>";
    }
    return document + "</root>";
}

class ScoreClientTest : public testing::Test {
protected:
    // Each test starts from the fake server's settings; tests that need other limits call
    // WriteSettings again.
    void SetUp() override { m_server.WriteSettings(); }

    // Declared before the server, so the folder is built first and removed last.
    test_support::TempFolder m_folder;
    FakeScoreServer m_server;
};

TEST_F(ScoreClientTest, RequestAsSentOnTheWire)
{
    // Over a kilobyte, where libcurl would otherwise ask "Expect: 100-continue".
    const std::string binary = "a\r\nb\0c\xff--913114112\r\n"s + std::string(3000, 'z');
    const std::vector<FormPart> parts{{"replay", "replay.txt", binary}, {"game_info", "game_info.txt", "1\r\n2"}};
    std::string reply = kUntouched;
    // 0 means the exchange succeeded and reply holds the server's answer.
    ASSERT_EQ(HttpPostForm(kUploadPath, parts, reply), 0);
    EXPECT_EQ(reply, kUploadAccepted);

    const auto requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, kUploadPath);
    // The request goes out as HTTP/1.0, and with no Expect header, even though the body is over a
    // kilobyte.
    EXPECT_EQ(request.version, "HTTP/1.0");
    ASSERT_TRUE(request.Header("Content-Type"));
    EXPECT_EQ(*request.Header("Content-Type"), "multipart/form-data; boundary=913114112");
    EXPECT_FALSE(request.Header("Expect"));
    ASSERT_TRUE(request.Header("Authorization"));
    EXPECT_EQ(*request.Header("Authorization"), "Basic dTpw") << "user \"u\", password \"p\"";
    EXPECT_EQ(request.body, BuildFormBody(parts));
    // The part's file name is never sent.
    EXPECT_EQ(request.body.find("replay.txt"), std::string::npos);
    ASSERT_EQ(m_server.Uploads().size(), 1u);
    EXPECT_EQ(m_server.Uploads()[0].replay, binary);
    EXPECT_EQ(m_server.Uploads()[0].gameInfo, "1\r\n2");
}

TEST_F(ScoreClientTest, EmptyFormSendsOnlyTheClosingDelimiter)
{
    std::string reply;
    ASSERT_EQ(HttpPostForm(kUploadPath, {}, reply), 0);
    ASSERT_EQ(m_server.Requests().size(), 1u);
    EXPECT_EQ(m_server.Requests()[0].body, "--913114112--");
    EXPECT_TRUE(m_server.Requests()[0].isWellFormedForm);
}

TEST_F(ScoreClientTest, LongReplyIsReadWhole)
{
    std::string replay;
    // Builds a replay of at least 20000 bytes, so the reply has to be read in more than one piece.
    for (int i = 0; replay.size() < 20000; ++i) replay += std::to_string(i) + " 1 2 3\n";
    m_server.SetReplay(42, replay);
    std::string reply = kUntouched;
    ASSERT_EQ(HttpPostForm(kHighScoresPath, {{kReplayIdPart, "palyer_id.txt", "42"}}, reply), 0);
    EXPECT_EQ(reply, replay);
    EXPECT_EQ(*m_server.Requests()[0].Part(kReplayIdPart), "42");
}

TEST_F(ScoreClientTest, OnlineTableIsListedWholeWithItsBoardOffset)
{
    m_server.SetTable(0, TableDocument(12));
    m_server.SetTable(3, TableDocument(2));
    for (int kind : {0, 3}) {
        HighScoreTable table(kind);
        ASSERT_EQ(FetchOnlineHighScores(table), 1) << kind;
        const std::size_t rows = kind == 0 ? 12 : 2;
        ASSERT_EQ(table.GetEntries().size(), rows);
        const HighScoreEntry& best = table.GetEntries().begin()->second;
        EXPECT_EQ(best.score, static_cast<int>(10 * rows));
        EXPECT_EQ(best.file_index, 100);
        EXPECT_EQ(best.os, u"16;6;1");
        // The towers at row 3, col 4 come back shifted by 1 for kind 0 and by 2 for kind 3.
        const int offset = kind == 0 ? 1 : 2;
        EXPECT_EQ(best.towers, (std::vector<TowerRecord>{{3 + offset, 4 + offset, 1, 2}}));
    }
    const auto requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // Each fetch sends a single difficulty_id part holding the table's kind.
    EXPECT_EQ(requests[0].parts, (std::vector<std::pair<std::string, std::string>>{{"difficulty_id", "0"}}));
    EXPECT_EQ(requests[1].parts, (std::vector<std::pair<std::string, std::string>>{{"difficulty_id", "3"}}));
}

TEST_F(ScoreClientTest, EmptyOrForeignReplyIsNoTable)
{
    // Empty, HTML, plain text, and bytes before <root: each fetch gives 0 and leaves the table
    // empty.
    for (const std::string& document : {""s, "<html><body>Not here</body></html>"s, "ok\n"s, "\xff\xfe<root"s}) {
        m_server.SetTable(1, document);
        HighScoreTable table(1);
        EXPECT_EQ(FetchOnlineHighScores(table), 0) << document;
        EXPECT_TRUE(table.GetEntries().empty()) << document;
    }
}

TEST_F(ScoreClientTest, OnlineTableIsCappedToItsBestEntries)
{
    // Rows run from score 10 * rows downward, so keeping the cap's best drops the last five. The
    // lowest kept score is 10 * (rows - cap + 1).
    const int rows = static_cast<int>(kOnlineTableMaxEntries) + 5;
    HighScoreTable table(2);
    EXPECT_EQ(ReadOnlineHighScores(table, TableDocument(rows)), 1);
    ASSERT_EQ(table.GetEntries().size(), kOnlineTableMaxEntries);
    EXPECT_EQ(table.GetEntries().begin()->second.score, 10 * rows);
    EXPECT_EQ(std::prev(table.GetEntries().end())->second.score, 10 * (rows - static_cast<int>(kOnlineTableMaxEntries) + 1));
}

// A reply of three times the cap in every order of scores keeps the rows the whole table would list first,
// in its order: highest score first, equal scores as the reply sent them. (bench/net times 24,000 rows.)
TEST_F(ScoreClientTest, LongOnlineTableKeepsItsBestRowsInTableOrderWhateverTheScoreOrder)
{
    using test_support::ScoreOrder;
    constexpr int kRows = 3 * static_cast<int>(kOnlineTableMaxEntries);
    for (ScoreOrder order : {ScoreOrder::Falling, ScoreOrder::Equal, ScoreOrder::Rising, ScoreOrder::Shuffled,
                             ScoreOrder::FewValues}) {
        SCOPED_TRACE(test_support::ScoreOrderName(order));
        const std::vector<int> scores = test_support::OnlineScores(order, kRows);
        HighScoreTable table(2);
        ASSERT_EQ(ReadOnlineHighScores(table, test_support::OnlineTableDocument(scores)), 1);

        std::vector<int> rows(kRows);
        for (int i = 0; i < kRows; ++i) rows[static_cast<std::size_t>(i)] = i;
        // The expected rows come from a stable sort of row numbers by falling score, which keeps
        // equal scores in reply order. The test takes each entry's file_index to be its row number
        // in the reply.
        std::stable_sort(rows.begin(), rows.end(), [&scores](int a, int b) {
            return scores[static_cast<std::size_t>(a)] > scores[static_cast<std::size_t>(b)];
        });
        rows.resize(kOnlineTableMaxEntries);
        std::vector<std::pair<int, int>> expected;
        for (int row : rows) expected.emplace_back(scores[static_cast<std::size_t>(row)], row);
        std::vector<std::pair<int, int>> kept;
        for (const auto& [score, entry] : table.GetEntries()) kept.emplace_back(entry.score, entry.file_index);
        EXPECT_EQ(kept, expected);
    }
}

TEST_F(ScoreClientTest, ErrorStatusIsAFailureAndItsPageIsNeverTheReply)
{
    // None of these statuses is a 2xx code, and each must give -1 even though a valid table is
    // sent with it.
    for (int status : {404, 500, 302, 199}) {
        m_server.AnswerWithStatus(status, TableDocument(3));
        std::string reply = kUntouched;
        EXPECT_EQ(HttpPostForm(kHighScoresPath, {{kDifficultyPart, "", "0"}}, reply), -1) << status;
        EXPECT_EQ(reply, "") << "sent, so cleared: " << status;
        HighScoreTable table(0);
        EXPECT_EQ(FetchOnlineHighScores(table), 0) << status;
        EXPECT_TRUE(table.GetEntries().empty()) << status;
    }
}

TEST_F(ScoreClientTest, SlowSilentOrOversizedServerFails)
{
    const struct {
        const char* name;
        void (*answer)(FakeScoreServer&);
    } cases[] = {
        {"trickle", [](FakeScoreServer& s) { s.AnswerTrickling(); }},
        {"no answer", [](FakeScoreServer& s) { s.AnswerNothing(); }},
        {"oversized, announced", [](FakeScoreServer& s) { s.AnswerOversized(1 << 20, true); }},
        {"oversized, unannounced", [](FakeScoreServer& s) { s.AnswerOversized(1 << 20, false); }},
    };
    // Limits that end a stalled exchange in a fraction of a second.
    host::HttpLimits limits = FakeScoreServer::QuickLimits();
    // With trickling or silent answers, the 300 ms total limit is what ends the exchange.
    limits.totalTimeoutMs = 300;
    m_server.WriteSettings(limits);
    for (const auto& c : cases) {
        c.answer(m_server);
        std::string reply = kUntouched;
        EXPECT_EQ(HttpPostForm(kHighScoresPath, {{kReplayIdPart, "", "1"}}, reply), -1) << c.name;
        EXPECT_EQ(reply, "") << c.name;
    }
    // Every case reached the server, so each failure comes from the answer and not from
    // connecting.
    EXPECT_EQ(m_server.Requests().size(), std::size(cases)) << "each request reached the server";

}

TEST_F(ScoreClientTest, ReplyOfTheSizeLimitIsWholeAndOneByteMoreFails)
{
    host::HttpLimits limits = FakeScoreServer::QuickLimits();
    // A reply of exactly maxReplyBytes is kept whole; one byte more fails and clears the reply,
    // whether or not its length is announced.
    limits.maxReplyBytes = 4096;
    m_server.WriteSettings(limits);
    for (bool announce : {true, false}) {
        m_server.AnswerOversized(limits.maxReplyBytes, announce);
        std::string reply;
        EXPECT_EQ(HttpPostForm(kHighScoresPath, {}, reply), 0) << announce;
        EXPECT_EQ(reply, std::string(limits.maxReplyBytes, 'x'));
        m_server.AnswerOversized(limits.maxReplyBytes + 1, announce);
        EXPECT_EQ(HttpPostForm(kHighScoresPath, {}, reply), -1) << announce;
        EXPECT_EQ(reply, "");
    }
}

// A failed request leaves one line on standard error naming the request and the reason, without the
// connection's user name or password.
TEST_F(ScoreClientTest, AFailureIsReportedOnStandardErrorWithoutTheCredentials)
{
    constexpr const char* kUser = "secret-user";
    constexpr const char* kPassword = "secret-pass";
    // Starting and destroying a server gives a port on which nothing listens.
    std::optional<FakeScoreServer> closed(std::in_place);
    const int closedPort = closed->Port();
    closed.reset();
    // Builds settings text for the given port with the secret user name and password, which must
    // not appear in any diagnostic.
    const auto settingsFor = [&](int port) {
        ScoreServerSettings settings;
        settings.server = {"127.0.0.1", port, kUser, kPassword};
        settings.limits = FakeScoreServer::QuickLimits();
        settings.limits.maxReplyBytes = 4096;
        return ScoreServerSettingsText(settings);
    };
    const struct {
        const char* name;
        std::optional<std::string> file;
        void (*answer)(FakeScoreServer&);
        const char* reason;
    } cases[] = {
        {"error status", settingsFor(m_server.Port()), [](FakeScoreServer& s) { s.AnswerWithStatus(500, "x"); },
         "HTTP status 500"},
        {"reply too long", settingsFor(m_server.Port()), [](FakeScoreServer& s) { s.AnswerOversized(5000, false); },
         "reply too long"},
        {"not a table", settingsFor(m_server.Port()),
         [](FakeScoreServer& s) { s.AnswerWithStatus(200, "<html><body>secret-pass</body></html>"); }, "no high-score table"},
        {"nothing listening", settingsFor(closedPort), [](FakeScoreServer&) {}, ""},
        {"no settings", std::nullopt, [](FakeScoreServer&) {}, "no score_server.conf"},
        {"unusable settings", "host = 127.0.0.1\nuser = secret-user\npassword secret-pass\n",
         [](FakeScoreServer&) {}, "line 3 of score_server.conf"},
    };
    for (const auto& c : cases) {
        m_folder.ClearSettings();
        if (c.file) m_folder.WriteSetting("score_server.conf", *c.file);
        c.answer(m_server);
        HighScoreTable table(0);
        testing::internal::CaptureStderr();
        EXPECT_EQ(FetchOnlineHighScores(table), 0) << c.name;
        const std::string diagnostic = testing::internal::GetCapturedStderr();
        // rfind with position 0 is equal to 0 only when the diagnostic starts with the prefix.
        EXPECT_EQ(diagnostic.rfind(std::string("korvane: score server, ") + kHighScoresPath + ": ", 0), 0u)
            << c.name << ": " << diagnostic;
        EXPECT_NE(diagnostic.find(c.reason), std::string::npos) << c.name << ": " << diagnostic;
        // Exactly one newline: one line for each failed fetch.
        EXPECT_EQ(std::count(diagnostic.begin(), diagnostic.end(), '\n'), 1) << c.name << ": " << diagnostic;
        EXPECT_EQ(diagnostic.find("secret"), std::string::npos) << c.name << ": " << diagnostic;
    }
}

TEST_F(ScoreClientTest, RequestThatNeverWentOutLeavesTheReply)
{
    std::optional<FakeScoreServer> closed(std::in_place);
    const int port = closed->Port();
    closed.reset();
    ScoreServerSettings settings;
    settings.server = {"127.0.0.1", port, "u", "p"};
    settings.limits = FakeScoreServer::QuickLimits();
    const struct {
        const char* name;
        std::optional<std::string> file;
    } cases[] = {
        {"no settings file", std::nullopt},
        {"unusable settings", "host = 127.0.0.1\nport = none\n"},
        {"a host that would smuggle in a path", "host = 127.0.0.1:" + std::to_string(m_server.Port()) + "/x?\n"},
        {"nothing listening", ScoreServerSettingsText(settings)},
    };
    for (const auto& c : cases) {
        m_folder.ClearSettings();
        if (c.file) m_folder.WriteSetting("score_server.conf", *c.file);
        std::string reply = kUntouched;
        EXPECT_EQ(HttpPostForm(kUploadPath, {{kReplayPart, "", "r"}}, reply), -1) << c.name;
        // A request that never went out leaves the reply as it was, unlike a sent one that failed,
        // which clears it.
        EXPECT_EQ(reply, kUntouched) << c.name;
        HighScoreTable table(0);
        EXPECT_EQ(FetchOnlineHighScores(table), 0) << c.name;
    }
    // None of these cases reached the server.
    EXPECT_TRUE(m_server.Requests().empty());
}

} // namespace
