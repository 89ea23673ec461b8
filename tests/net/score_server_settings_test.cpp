// "score_server.conf": what it accepts, what makes it unusable.
#include "app/net/score_server_settings.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

// The parser accepts CRLF endings, spaces around keys and values, blank lines and '#' comment
// lines. A value is everything after the first '=', trimmed, so "password = =b#" gives "=b#": a
// second '=' or a '#' inside a value is kept. The last line needs no newline.
TEST(ScoreServerSettingsTest, ReadsKeysCommentsAndBlanks)
{
    const auto settings = ParseScoreServerSettings("# the score server\r\n"
                                                   "  host =  scores.example.org \r\n"
                                                   "\n"
                                                   "port=8080\n"
                                                   "user = a\n"
                                                   "password = =b#\n"
                                                   "total_timeout_ms = 1500\n"
                                                   "max_reply_bytes = 4096");
    ScoreServerSettings expected;
    // The server fields go in the order host, port, user, password.
    expected.server = {"scores.example.org", 8080, "a", "=b#"};
    expected.limits.totalTimeoutMs = 1500;
    expected.limits.maxReplyBytes = 4096;
    EXPECT_EQ(settings, expected);

    // Only the host is required. Every other field keeps its default, and the port's default is
    // 80.
    ScoreServerSettings defaults;
    defaults.server.host = "10.0.0.1";
    EXPECT_EQ(ParseScoreServerSettings("host = 10.0.0.1"), defaults);
    EXPECT_EQ(defaults.server.port, 80);
}

TEST(ScoreServerSettingsTest, UnusableFiles)
{
    // Each text here must be refused. They cover: no host, an empty host, port 0 or 65536, a port
    // with trailing letters, an unknown key, a line without '=', a negative timeout, a zero reply
    // limit, a timeout too large to hold, a byte-order mark that does not open the file, and a
    // doubled mark.
    for (const char* text : {"", "# nothing\n", "port = 80\n", "host =\n", "host = h\nport = 0\n",
                             "host = h\nport = 65536\n", "host = h\nport = 80x\n", "host = h\nprt = 80\n",
                             "host = h\njust words\n", "host = h\ntotal_timeout_ms = -5\n",
                             "host = h\nmax_reply_bytes = 0\n", "host = h\nconnect_timeout_ms = 99999999999999\n",
                             "host = h\n\xEF\xBB\xBFport = 80\n", "\xEF\xBB\xBF\xEF\xBB\xBFhost = h\n"}) {
        // The result tests false when the file is unusable. Printing the text names the failing
        // case.
        EXPECT_FALSE(ParseScoreServerSettings(text)) << text;
    }
}

// What is wrong, for the diagnostic: the line and the key when it is one of ours, never a value.
TEST(ScoreServerSettingsTest, AnUnusableFileSaysWhyWithoutItsValues)
{
    const struct {
        const char* text;
        const char* problem;
    } cases[] = {
        {"# nothing\n", "score_server.conf names no host"},
        {"host = h\n\nport = 80x\n", "line 3 of score_server.conf has an unusable port"},
        {"host = h\nsecret-pass = 1\n", "line 2 of score_server.conf has an unknown key"},
        {"host = h\npassword secret-pass\n", "line 2 of score_server.conf is not \"key = value\""},
        {"host =\n", "line 1 of score_server.conf has an unusable host"},
    };
    for (const auto& c : cases) {
        std::string problem;
        // On failure the explanation is written into the string passed as the second argument.
        EXPECT_FALSE(ParseScoreServerSettings(c.text, &problem)) << c.text;
        EXPECT_EQ(problem, c.problem) << c.text;
    }
}

// As an editor saves it with a UTF-8 byte-order mark.
TEST(ScoreServerSettingsTest, AFileLedByAByteOrderMarkIsRead)
{
    // LoadScoreServerSettings reads score_server.conf from the settings folder that the temporary
    // folder writes into.
    test_support::TempFolder folder;
    const std::string text = "host = scores.example.org\r\nport = 8080\r\n";
    folder.WriteSetting("score_server.conf", "\xEF\xBB\xBF" + text);
    const auto settings = LoadScoreServerSettings();
    ASSERT_TRUE(settings);
    // Loading a file led by the mark gives the same settings as parsing the text without it, so
    // the mark is removed before parsing.
    EXPECT_EQ(settings, ParseScoreServerSettings(text));
    EXPECT_EQ(settings->server.host, "scores.example.org");

    std::string problem;
    // With the file gone, the load fails with a fixed message instead of a parse error.
    folder.ClearSettings();
    EXPECT_FALSE(LoadScoreServerSettings(&problem));
    EXPECT_EQ(problem, "no score_server.conf in the settings folder");
}

TEST(ScoreServerSettingsTest, WrittenTextReadsBack)
{
    // Every field is set away from its default, with a "::1" host that contains colons and a zero
    // low-speed rate. Parsing the written text must give back an equal value, so no field is lost
    // or changed on the way.
    ScoreServerSettings settings;
    settings.server = {"::1", 8123, "x", "y"};
    settings.limits.connectTimeoutMs = 7;
    settings.limits.totalTimeoutMs = 8;
    settings.limits.lowSpeedBytesPerSecond = 0;
    settings.limits.lowSpeedSeconds = 9;
    settings.limits.maxReplyBytes = 10;
    EXPECT_EQ(ParseScoreServerSettings(ScoreServerSettingsText(settings)), settings);
}

} // namespace
