// Reading and writing "score_server.conf".
#include "app/net/score_server_settings.h"

#include "base/files.h"
#include "base/utf.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace {

// The upper bounds of the numeric settings: 600000 ms is ten minutes, 3600 s an hour, 1 << 20 is
// 1048576 bytes per second and 64LL << 20 is 67108864 bytes of reply.
constexpr long kMaxMilliseconds = 600000;
constexpr long kMaxLowSpeedSeconds = 3600;
constexpr long kMaxLowSpeedBytes = 1 << 20;
constexpr long long kMaxReplyBytes = 64LL << 20;
constexpr int kMaxPort = 65535;

constexpr std::string_view kHost = "host";
constexpr std::string_view kPort = "port";
constexpr std::string_view kUser = "user";
constexpr std::string_view kPassword = "password";
constexpr std::string_view kConnectTimeout = "connect_timeout_ms";
constexpr std::string_view kTotalTimeout = "total_timeout_ms";
constexpr std::string_view kLowSpeedBytes = "low_speed_bytes_per_second";
constexpr std::string_view kLowSpeedSeconds = "low_speed_seconds";
constexpr std::string_view kMaxReply = "max_reply_bytes";
// LineProblem consults this array only to tell a known key from an unknown one, so a new key must
// be added here as well as to ReadSetting and ScoreServerSettingsText.
constexpr std::string_view kKeys[] = {kHost,          kPort,         kUser,          kPassword, kConnectTimeout,
                                      kTotalTimeout, kLowSpeedBytes, kLowSpeedSeconds, kMaxReply};

// Editors on some systems put one before the first key.
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view text)
{
    // '\r' counts as blank so that lines of a file with CRLF endings, split at '\n' only, lose
    // their trailing '\r'; for example, "  port = 80\r" becomes "port = 80".
    constexpr std::string_view blanks = " \t\r";
    const auto first = text.find_first_not_of(blanks);
    // A line of blanks only yields an empty view, which the parse loop skips like an empty line.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// A decimal in [low, high], the whole text and nothing else.
template <typename Number>
bool ReadNumber(std::string_view text, Number low, Number high, Number& value)
{
    Number number{};
    // from_chars takes an optional '-' but no '+' and no blanks, and the end check rejects
    // trailing text, so "80x" or "8 0" fail; value is written only on success.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (ec != std::errc() || end != text.data() + text.size() || number < low || number > high) return false;
    value = number;
    return true;
}

bool ReadSetting(std::string_view key, std::string_view value, ScoreServerSettings& settings)
{
    host::HttpServer& server = settings.server;
    host::HttpLimits& limits = settings.limits;
    // A key given twice keeps its last value; an empty host is stored but makes the line unusable.
    if (key == kHost) {
        server.host = value;
        return !value.empty();
    }
    if (key == kUser) {
        server.user = value;
        return true;
    }
    if (key == kPassword) {
        server.password = value;
        return true;
    }
    // The bounds' types fix Number per key: int for the port, long for the limits, long long for
    // max_reply_bytes, which is range-checked before it is narrowed to size_t.
    if (key == kPort) return ReadNumber(value, 1, kMaxPort, server.port);
    if (key == kConnectTimeout) return ReadNumber(value, 1L, kMaxMilliseconds, limits.connectTimeoutMs);
    if (key == kTotalTimeout) return ReadNumber(value, 1L, kMaxMilliseconds, limits.totalTimeoutMs);
    if (key == kLowSpeedBytes) return ReadNumber(value, 0L, kMaxLowSpeedBytes, limits.lowSpeedBytesPerSecond);
    if (key == kLowSpeedSeconds) return ReadNumber(value, 1L, kMaxLowSpeedSeconds, limits.lowSpeedSeconds);
    if (key == kMaxReply) {
        long long bytes = 0;
        if (!ReadNumber(value, 1LL, kMaxReplyBytes, bytes)) return false;
        limits.maxReplyBytes = static_cast<std::size_t>(bytes);
        return true;
    }
    return false;
}

std::string FileName()
{
    return wide_to_utf8(kScoreServerSettingsFileName);
}

// Why a line is unusable: names a key only when it is one of ours, since a mistyped line may hold a password.
std::string LineProblem(int line, std::string_view key, bool hasEquals)
{
    std::string problem = "line " + std::to_string(line) + " of " + FileName();
    if (!hasEquals) return problem + " is not \"key = value\"";
    if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys)) return problem + " has an unknown key";
    return problem + " has an unusable " + std::string(key);
}

} // namespace

std::optional<ScoreServerSettings> ParseScoreServerSettings(std::string_view text, std::string* problem)
{
    const auto fail = [problem](std::string why) {
        if (problem) *problem = std::move(why);
        return std::nullopt;
    };
    if (text.starts_with(kUtf8ByteOrderMark)) text.remove_prefix(kUtf8ByteOrderMark.size());
    ScoreServerSettings settings;
    // number counts every physical line, blanks and comments included, so the reported line
    // matches the editor's; a final line without '\n' is still read.
    for (int number = 1; !text.empty(); ++number) {
        const auto end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // '#' marks a comment only at the start of a trimmed line; later in a line it belongs to
        // the value.
        if (line.empty() || line.front() == '#') continue;
        // The split is at the first '=', so a value such as a password may itself hold '='.
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) return fail(LineProblem(number, {}, false));
        const std::string_view key = Trim(line.substr(0, equals));
        if (!ReadSetting(key, Trim(line.substr(equals + 1)), settings)) return fail(LineProblem(number, key, true));
    }
    // Keys left out keep the defaults of host::HttpServer and host::HttpLimits; only the host must
    // be given.
    if (settings.server.host.empty()) return fail(FileName() + " names no host");
    return settings;
}

std::optional<ScoreServerSettings> LoadScoreServerSettings(std::string* problem)
{
    std::string text;
    if (!ReadWholeFile(SettingsPath(kScoreServerSettingsFileName), text)) {
        if (problem) *problem = "no " + FileName() + " in the settings folder";
        return std::nullopt;
    }
    return ParseScoreServerSettings(text, problem);
}

std::string ScoreServerSettingsText(const ScoreServerSettings& settings)
{
    std::string text;
    auto line = [&text](std::string_view key, const std::string& value) {
        text.append(key).append(" = ").append(value).append("\n");
    };
    const host::HttpServer& server = settings.server;
    const host::HttpLimits& limits = settings.limits;
    // Every key is written, in kKeys order; an empty user or password gives "user = ", which Trim
    // reads back as empty.
    line(kHost, server.host);
    line(kPort, std::to_string(server.port));
    line(kUser, server.user);
    line(kPassword, server.password);
    line(kConnectTimeout, std::to_string(limits.connectTimeoutMs));
    line(kTotalTimeout, std::to_string(limits.totalTimeoutMs));
    line(kLowSpeedBytes, std::to_string(limits.lowSpeedBytesPerSecond));
    line(kLowSpeedSeconds, std::to_string(limits.lowSpeedSeconds));
    line(kMaxReply, std::to_string(limits.maxReplyBytes));
    return text;
}
