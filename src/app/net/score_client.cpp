// The score-server client: the multipart body built byte for byte, sent through the host's HTTP post.
#include "app/net/score_client.h"

#include "app/net/score_server_settings.h"
#include "app/profile/high_score_table.h"
#include "host/http_post.h"

#include <cstdio>
#include <optional>

namespace {

// The server stores on-line towers relative to the border of the board their game kind is played on.
constexpr int kQuickGameBoardOffset = 1;
constexpr int kOtherBoardOffset = 2;

} // namespace

void ReportScoreServerProblem(const std::string& path, const std::string& reason)
{
    std::fprintf(stderr, "korvane: score server, %s: %s\n", path.c_str(), reason.c_str());
}

std::string FormContentType()
{
    return std::string("multipart/form-data; boundary=") + kFormBoundary;
}

std::string BuildFormBody(const std::vector<FormPart>& parts)
{
    const std::string delimiter = std::string("--") + kFormBoundary;
    std::string body;
    for (const FormPart& part : parts) {
        body += delimiter + "\r\n";
        body += "Content-Disposition: form-data; name=\"" + part.name + "\";\r\n\r\n";
        body += part.value;
        body += "\r\n";
    }
    body += delimiter + "--";
    return body;
}

int HttpPostForm(const std::string& path, const std::vector<FormPart>& parts, std::string& reply)
{
    try {
        std::string problem;
        const std::optional<ScoreServerSettings> settings = LoadScoreServerSettings(&problem);
        if (!settings) {
            ReportScoreServerProblem(path, problem);
            return -1;
        }
        host::HttpPostRequest request{settings->server, path, FormContentType(), BuildFormBody(parts),
                                      settings->limits};
        host::HttpPostResult result;
        const bool answered = host::PostHttp(request, result);
        if (result.sent) reply.clear();
        if (!answered) {
            ReportScoreServerProblem(path, result.error);
            return -1;
        }
        reply = std::move(result.body);
        return 0;
    } catch (const std::exception& e) {
        ReportScoreServerProblem(path, e.what());
        return -1;
    } catch (...) {
        return -1;
    }
}

int ReadOnlineHighScores(HighScoreTable& table, const std::string& reply)
{
    if (reply.empty()) return 0;
    const int boardOffset = table.Kind() == 0 ? kQuickGameBoardOffset : kOtherBoardOffset;
    // Capped while reading: a long reply never holds more than the cap in memory.
    table.LimitEntries(kOnlineTableMaxEntries);
    return table.LoadFromBytes(boardOffset, reply) ? 1 : 0;
}

int FetchOnlineHighScores(HighScoreTable& table)
{
    const std::vector<FormPart> parts{{kDifficultyPart, std::string(kDifficultyPart) + ".txt",
                                       std::to_string(table.Kind())}};
    std::string reply;
    // A failed request leaves the reply empty, which reads as no table.
    const bool answered = HttpPostForm(kHighScoresPath, parts, reply) == 0;
    const int read = ReadOnlineHighScores(table, reply);
    if (answered && read == 0) {
        ReportScoreServerProblem(kHighScoresPath, reply.empty() ? "an empty reply, no table"
                                                                : "the reply is no high-score table, or not all of one");
    }
    return read;
}
