// "score_server.conf": what it accepts, what makes it unusable.
#include "app/net/score_server_settings.h"

#include <gtest/gtest.h>

namespace {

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
    expected.server = {"scores.example.org", 8080, "a", "=b#"};
    expected.limits.totalTimeoutMs = 1500;
    expected.limits.maxReplyBytes = 4096;
    EXPECT_EQ(settings, expected);

    ScoreServerSettings defaults;
    defaults.server.host = "10.0.0.1";
    EXPECT_EQ(ParseScoreServerSettings("host = 10.0.0.1"), defaults);
    EXPECT_EQ(defaults.server.port, 80);
}

TEST(ScoreServerSettingsTest, UnusableFiles)
{
    for (const char* text : {"", "# nothing\n", "port = 80\n", "host =\n", "host = h\nport = 0\n",
                             "host = h\nport = 65536\n", "host = h\nport = 80x\n", "host = h\nprt = 80\n",
                             "host = h\njust words\n", "host = h\ntotal_timeout_ms = -5\n",
                             "host = h\nmax_reply_bytes = 0\n", "host = h\nconnect_timeout_ms = 99999999999999\n"}) {
        EXPECT_FALSE(ParseScoreServerSettings(text)) << text;
    }
}

TEST(ScoreServerSettingsTest, WrittenTextReadsBack)
{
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
