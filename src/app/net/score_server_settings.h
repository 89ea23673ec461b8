// Where the score server is: the settings file "score_server.conf" in the settings folder. No address or
// credential is built into the program; without this file every on-line request fails at once.
//
// UTF-8, with or without a byte-order mark. One "key = value" per line; blank lines and lines starting with '#' are ignored; blanks around keys and
// values are dropped. Keys:
//   host      the server's host name or address (required)
//   port      1..65535, default 80
//   user      the connection's user name, default none
//   password  the connection's password, default none
// and, optionally, the limits of an exchange (defaults in host::HttpLimits):
//   connect_timeout_ms, total_timeout_ms, low_speed_bytes_per_second, low_speed_seconds, max_reply_bytes
// An unknown key or a malformed or out-of-range value makes the whole file unusable.
#pragma once

#include "host/http_post.h"

#include <optional>
#include <string>
#include <string_view>

inline constexpr std::u16string_view kScoreServerSettingsFileName = u"score_server.conf";

struct ScoreServerSettings {
    host::HttpServer server;
    host::HttpLimits limits;

    bool operator==(const ScoreServerSettings&) const = default;
};

// Nothing when no host is given or a line is unusable; problem, when given, then says why (the line and
// what is wrong with it, never a value).
std::optional<ScoreServerSettings> ParseScoreServerSettings(std::string_view text, std::string* problem = nullptr);
// Reads the file from the settings folder; nothing when it is missing or unusable, with problem as above.
std::optional<ScoreServerSettings> LoadScoreServerSettings(std::string* problem = nullptr);
// The file's text for these settings (it parses back to them).
std::string ScoreServerSettingsText(const ScoreServerSettings& settings);
