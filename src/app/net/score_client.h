// The score-server client: one HTTP operation (a multipart POST to the server named in
// "score_server.conf", see score_server_settings.h) and the fetch of an on-line table.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class HighScoreTable;

// One form field. fileName travels with the part but is never sent.
struct FormPart {
    std::string name, fileName, value;
};

// The server's two paths.
inline constexpr char kHighScoresPath[] = "/products/korvane/get_hiscore.php";
inline constexpr char kUploadPath[] = "/products/korvane/hiscore_record.php";
// The form parts of the three requests, spelt as the server reads them.
inline constexpr char kDifficultyPart[] = "difficulty_id";
inline constexpr char kReplayIdPart[] = "palyer_id";
inline constexpr char kReplayPart[] = "replay";
inline constexpr char kGameMapPart[] = "game_map";
inline constexpr char kGameInfoPart[] = "game_info";
// The server's answer to a stored upload.
inline constexpr std::string_view kUploadAccepted = "ok\n";

inline constexpr char kFormBoundary[] = "913114112";
// An on-line table keeps at most this many entries (the best ones); a server cannot flood the list.
inline constexpr std::size_t kOnlineTableMaxEntries = 1000;

// "multipart/form-data; boundary=913114112".
std::string FormContentType();
// The request body: per part "--913114112\r\n", the Content-Disposition line naming the part, an empty line,
// the value unchanged and "\r\n"; then "--913114112--" with nothing after it.
std::string BuildFormBody(const std::vector<FormPart>& parts);

// One line on standard error for whoever sets up the server: the request's path and why it failed.
// The reasons never hold the credentials.
void ReportScoreServerProblem(const std::string& path, const std::string& reason);

// Posts the parts as a multipart form to the score server's path. 0 when the request was sent and a 2xx reply
// read whole (reply then holds exactly its body), -1 on any failure (no server configured, no connection, an
// error status, a reply too slow or too long), whose reason goes to standard error. reply is cleared only
// once the request was sent, so a request that never went out leaves it as it was. Never throws.
int HttpPostForm(const std::string& path, const std::vector<FormPart>& parts, std::string& reply);

// Fills a table constructed for game kind k with the server's table of kind k. 1 when the reply read as a
// high-score document, 0 otherwise (also for an empty reply or a failed request; what was read is kept). An
// answer that does not read as a table is reported on standard error.
int FetchOnlineHighScores(HighScoreTable& table);
// The reading half of FetchOnlineHighScores: the server's reply into the table, at most
// kOnlineTableMaxEntries entries kept.
int ReadOnlineHighScores(HighScoreTable& table, const std::string& reply);
