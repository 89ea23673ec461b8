// One HTTP/1.0 POST over libcurl: our stand-in for the pocket computer's internet calls.
// Bounded in time and size, so a slow, silent or hostile server ends as a failure, never a hang.
#pragma once

#include <cstddef>
#include <string>

namespace host {

struct HttpServer {
    std::string host;
    int port = 80;
    // Sent as the connection's credentials; never logged.
    std::string user;
    std::string password;

    bool operator==(const HttpServer&) const = default;
};

struct HttpLimits {
    // The connection set-up may take this long (the pocket computer's connection time-out).
    long connectTimeoutMs = 20000;
    // The whole exchange, connection included.
    long totalTimeoutMs = 60000;
    // Slower than this many bytes a second for lowSpeedSeconds ends the exchange (0 bytes: no such limit).
    long lowSpeedBytesPerSecond = 32;
    long lowSpeedSeconds = 15;
    // A longer reply is a failure.
    std::size_t maxReplyBytes = std::size_t{1} << 20;

    bool operator==(const HttpLimits&) const = default;
};

struct HttpPostRequest {
    HttpServer server;
    // Begins with '/'.
    std::string path;
    std::string contentType;
    std::string body;
    HttpLimits limits;
};

struct HttpPostResult {
    // The whole body went out; the reply may still have failed.
    bool sent = false;
    // The reply's HTTP status, 0 when none came.
    long status = 0;
    // The reply's body when the exchange succeeded, else empty.
    std::string body;
    // Why it failed (diagnostics and tests); never holds the credentials.
    std::string error;
};

// True when the body was sent and a whole reply with a 2xx status came back within the limits.
// Never throws.
bool PostHttp(const HttpPostRequest& request, HttpPostResult& result);

} // namespace host
