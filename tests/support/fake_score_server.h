// A fake score server for tests: HTTP on 127.0.0.1 at an ephemeral port, served from a thread of its own
// for as long as the object lives. It reads the multipart form of each POST, serves tables (by
// "difficulty_id") and replays (by "palyer_id"), records uploads and answers them "ok\n", and can answer
// badly: an error status, a trickle, an oversized body or nothing at all.
//
// Use: with a test_support::TempFolder alive, construct the server, call WriteSettings() so that
// "score_server.conf" points at it, then call the client.
#pragma once

#include "host/http_post.h"

#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace test_support {

// One request as the server received it.
struct ReceivedRequest {
    std::string method;
    std::string path;
    std::string version;
    // In the order sent, names as sent.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // The form's parts in the order sent: name and value.
    std::vector<std::pair<std::string, std::string>> parts;
    // Each part's header lines as sent (the Content-Disposition line and any other).
    std::vector<std::string> partHeaders;
    // The body was a whole multipart form ending in the closing delimiter with nothing after it.
    bool isWellFormedForm = false;

    // Case-insensitive; null when missing.
    const std::string* Header(std::string_view name) const;
    const std::string* Part(std::string_view name) const;
};

// An upload's three parts.
struct ReceivedUpload {
    std::string replay;
    std::string gameMap;
    std::string gameInfo;
};

class FakeScoreServer {
public:
    // The credentials WriteSettings configures.
    static constexpr const char* kUser = "u";
    static constexpr const char* kPassword = "p";

    FakeScoreServer();
    ~FakeScoreServer();
    FakeScoreServer(const FakeScoreServer&) = delete;
    FakeScoreServer& operator=(const FakeScoreServer&) = delete;

    int Port() const { return m_port; }
    // Limits that end a bad exchange in a fraction of a second and leave a good one ample time.
    static host::HttpLimits QuickLimits();
    // Writes "score_server.conf" into the current settings folder, pointing at this server.
    void WriteSettings(const host::HttpLimits& limits = QuickLimits()) const;

    // What the normal answers serve. A kind or replay id without content is answered with an empty body.
    void SetTable(int kind, std::string document);
    void SetReplay(int id, std::string text);
    // The answer to an upload, "ok\n" unless set.
    void SetUploadReply(std::string reply);

    // How every following request is answered.
    void AnswerNormally();
    void AnswerWithStatus(int status, std::string body);
    // A 200 status, then the body one byte at a time, slowly, for as long as the client listens.
    void AnswerTrickling();
    // A 200 status and this many bytes, with or without a Content-Length announcing them.
    void AnswerOversized(std::size_t bytes, bool announceLength);
    // Reads the request, then keeps the connection open without a byte of answer.
    void AnswerNothing();

    std::vector<ReceivedRequest> Requests() const;
    std::vector<ReceivedUpload> Uploads() const;

private:
    enum class Mode { Normal, Status, Trickle, Oversized, Silent };
    struct Answer {
        int status = 200;
        std::string body;
    };

    void Serve();
    void HandleConnection(int socket);
    Answer NormalAnswer(const ReceivedRequest& request);
    void SetMode(Mode mode);

    int m_listener = -1;
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
    int m_port = 0;
    std::thread m_thread;

    mutable std::mutex m_mutex;
    Mode m_mode = Mode::Normal;
    int m_status = 200;
    std::string m_statusBody;
    std::size_t m_oversizedBytes = 0;
    bool m_announceLength = false;
    std::map<int, std::string> m_tables;
    std::map<int, std::string> m_replays;
    std::string m_uploadReply = "ok\n";
    std::vector<ReceivedRequest> m_requests;
    std::vector<ReceivedUpload> m_uploads;
};

} // namespace test_support
