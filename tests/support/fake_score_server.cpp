// The fake score server: plain POSIX sockets, one connection at a time, every wait bounded or
// broken off by the stop signal, so a test never hangs on it.
#include "support/fake_score_server.h"

#include "app/net/score_client.h"
#include "app/net/score_server_settings.h"
#include "base/files.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <stdexcept>

namespace test_support {

namespace {

constexpr int kBacklog = 8;
// ReadRequest gives up when 64 KiB have arrived without the blank line that ends the headers.
constexpr std::size_t kMaxHeaderBytes = 64 * 1024;
// A Content-Length above 16 MiB rejects the request before any body is read.
constexpr std::size_t kMaxBodyBytes = 16 * 1024 * 1024;
// How long the server waits for a client that has stopped sending before it drops the connection.
constexpr int kClientWaitMs = 5000;
// In trickle mode, after each byte the server waits this long for the peer to close, so roughly 20
// bytes a second go out.
constexpr int kTrickleIntervalMs = 50;
// Oversized bodies go out in slices of this size, all cut from one buffer of 'x'.
constexpr std::size_t kOversizedChunk = 16 * 1024;
// Ends both the HTTP headers and the headers of each multipart part.
constexpr const char* kHeaderEnd = "\r\n\r\n";

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    // The four-iterator std::equal also compares lengths, so a prefix never matches. The unsigned
    // char cast keeps tolower defined for bytes above 127.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// Waits until the socket is ready for `events`, the wake pipe is signalled or the time is up.
// True only when the socket is ready.
bool WaitFor(int socket, short events, int wakeFd, int timeoutMs)
{
    // The wake pipe is polled beside the socket, so the destructor's byte ends any wait at once.
    pollfd fds[2] = {{socket, events, 0}, {wakeFd, POLLIN, 0}};
    int ready = ::poll(fds, 2, timeoutMs);
    // A timeout or poll error yields false, and a stop signal wins even when the socket is also
    // ready.
    if (ready <= 0 || (fds[1].revents & POLLIN)) return false;
    // Hangup or error counts as ready, so the following send or recv runs and reports the failure
    // instead of waiting again.
    return (fds[0].revents & (events | POLLHUP | POLLERR)) != 0;
}

bool SendAll(int socket, std::string_view bytes, int wakeFd)
{
    while (!bytes.empty()) {
        // Each slice gets its own full wait, because send may accept only part of the bytes.
        if (!WaitFor(socket, POLLOUT, wakeFd, kClientWaitMs)) return false;
        // MSG_NOSIGNAL makes a write to a closed peer return an error instead of raising SIGPIPE
        // in the test process.
        ssize_t sent = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// True when the peer has closed (or the stop signal came) within the time.
bool PeerClosedWithin(int socket, int wakeFd, int timeoutMs)
{
    pollfd fds[2] = {{socket, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    int ready = ::poll(fds, 2, timeoutMs);
    // Poll errors and the stop signal count as closed, so the callers' loops end.
    if (ready < 0 || (fds[1].revents & POLLIN)) return true;
    if (ready == 0) return false;
    char scratch[512];
    // Arriving data is read and dropped. A return of 0 (orderly close) or an error means closed;
    // more bytes mean the peer is still there.
    return ::recv(socket, scratch, sizeof scratch, 0) <= 0;
}

std::string StatusLine(int status, std::optional<std::size_t> length)
{
    // Any status below 300 reads " OK" and every other " Failed", e.g. 404 gives "HTTP/1.0 404
    // Failed".
    std::string head = "HTTP/1.0 " + std::to_string(status) + (status < 300 ? " OK" : " Failed") + "\r\n";
    head += "Content-Type: text/plain\r\n";
    // Without a length, an HTTP/1.0 body ends only when the connection closes, which the trickle
    // and unannounced oversized answers rely on.
    if (length) head += "Content-Length: " + std::to_string(*length) + "\r\n";
    return head + "\r\n";
}

std::string_view Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    // All-blank text trims to an empty view.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Splits a multipart body by the boundary into (name, value) parts; false when it is not a whole form.
bool ParseForm(const std::string& body, const std::string& boundary, ReceivedRequest& request)
{
    // Example with boundary "b": "--b\r\nContent-Disposition: form-data;
    // name=\"x\"\r\n\r\n1\r\n--b--" yields the part ("x","1"). After the value, pos lands on
    // "--b", and the closing "--" must be the last bytes. Parts found before a failure stay in the
    // request.
    const std::string delimiter = "--" + boundary;
    std::size_t pos = 0;
    while (true) {
        if (body.compare(pos, delimiter.size(), delimiter) != 0) return false;
        pos += delimiter.size();
        // Even a trailing CRLF after the closing delimiter makes the form not whole.
        if (body.compare(pos, 2, "--") == 0) return pos + 2 == body.size();
        if (body.compare(pos, 2, "\r\n") != 0) return false;
        pos += 2;
        const std::size_t headersEnd = body.find(kHeaderEnd, pos);
        if (headersEnd == std::string::npos) return false;
        std::string headers = body.substr(pos, headersEnd - pos);
        const std::size_t valueStart = headersEnd + 4;
        const std::size_t valueEnd = body.find("\r\n" + delimiter, valueStart);
        if (valueEnd == std::string::npos) return false;
        std::string name;
        const std::string nameKey = "name=\"";
        if (auto at = headers.find(nameKey); at != std::string::npos) {
            const std::size_t start = at + nameKey.size();
            // Without a name attribute the part's name is empty.
            name = headers.substr(start, headers.find('"', start) - start);
        }
        request.partHeaders.push_back(std::move(headers));
        request.parts.emplace_back(std::move(name), body.substr(valueStart, valueEnd - valueStart));
        // Skips only the CRLF, so the next round finds the delimiter at pos.
        pos = valueEnd + 2;
    }
}

std::optional<ReceivedRequest> ReadRequest(int socket, int wakeFd)
{
    std::string bytes;
    std::size_t headersEnd = std::string::npos;
    char buffer[4096];
    // The reads may pull in part of the body; the bytes after the blank line are kept as its
    // start.
    while ((headersEnd = bytes.find(kHeaderEnd)) == std::string::npos) {
        // The size is checked before each read, so the headers can pass the limit by up to one
        // buffer before the request is dropped.
        if (bytes.size() > kMaxHeaderBytes || !WaitFor(socket, POLLIN, wakeFd, kClientWaitMs)) return std::nullopt;
        ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
        if (got <= 0) return std::nullopt;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ReceivedRequest request;
    std::string_view head(bytes.data(), headersEnd);
    std::string_view requestLine = head.substr(0, head.find("\r\n"));
    const auto firstSpace = requestLine.find(' ');
    const auto lastSpace = requestLine.rfind(' ');
    // The request line needs two distinct spaces, so "GET /" is refused. The path is everything
    // between the first and last space.
    if (firstSpace == std::string_view::npos || lastSpace == firstSpace) return std::nullopt;
    request.method = requestLine.substr(0, firstSpace);
    request.path = requestLine.substr(firstSpace + 1, lastSpace - firstSpace - 1);
    request.version = requestLine.substr(lastSpace + 1);
    // Walks the lines after the request line. The last line runs to the end of head, which
    // excludes the blank line. Lines without a colon are skipped.
    for (std::size_t at = head.find("\r\n"); at != std::string_view::npos;) {
        const std::size_t start = at + 2;
        at = head.find("\r\n", start);
        std::string_view line = head.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        request.headers.emplace_back(std::string(line.substr(0, colon)), std::string(Trim(line.substr(colon + 1))));
    }
    // With no Content-Length the body is whatever came with the headers, and it is never cut to
    // the announced length.
    std::size_t length = 0;
    if (const std::string* value = request.Header("Content-Length")) {
        auto [end, ec] = std::from_chars(value->data(), value->data() + value->size(), length);
        if (ec != std::errc() || length > kMaxBodyBytes) return std::nullopt;
    }
    request.body = bytes.substr(headersEnd + 4);
    while (request.body.size() < length) {
        if (!WaitFor(socket, POLLIN, wakeFd, kClientWaitMs)) return std::nullopt;
        ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
        if (got <= 0) return std::nullopt;
        request.body.append(buffer, static_cast<std::size_t>(got));
    }
    if (const std::string* type = request.Header("Content-Type")) {
        const std::string key = "boundary=";
        // The boundary is the rest of the Content-Type after "boundary=". Without one,
        // isWellFormedForm stays false.
        if (auto at = type->find(key); at != std::string::npos)
            request.isWellFormedForm = ParseForm(request.body, type->substr(at + key.size()), request);
    }
    return request;
}

std::optional<int> ReadDecimal(const std::string* text)
{
    int value = 0;
    if (!text) return std::nullopt;
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    // The whole text must parse, so "" or "3 " gives no value.
    if (ec != std::errc() || end != text->data() + text->size()) return std::nullopt;
    return value;
}

} // namespace

const std::string* ReceivedRequest::Header(std::string_view name) const
{
    for (const auto& [key, value] : headers) {
        // Among repeated headers the first wins.
        if (EqualsIgnoringCase(key, name)) return &value;
    }
    return nullptr;
}

const std::string* ReceivedRequest::Part(std::string_view name) const
{
    for (const auto& [key, value] : parts) {
        // Part names compare case-sensitively, and the first match wins.
        if (key == name) return &value;
    }
    return nullptr;
}

FakeScoreServer::FakeScoreServer()
{
    int wake[2];
    // The pipe is made first, so a failure to listen can close it before throwing.
    if (::pipe2(wake, O_CLOEXEC) != 0) throw std::runtime_error("fake score server: no pipe");
    m_wakeRead = wake[0];
    m_wakeWrite = wake[1];
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port, which getsockname reads back.
    address.sin_port = 0;
    socklen_t size = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, kBacklog) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        if (m_listener >= 0) ::close(m_listener);
        ::close(m_wakeRead);
        ::close(m_wakeWrite);
        throw std::runtime_error("fake score server: cannot listen");
    }
    m_port = ntohs(address.sin_port);
    // The thread starts last, once every member Serve reads is set.
    m_thread = std::thread([this] { Serve(); });
}

FakeScoreServer::~FakeScoreServer()
{
    const char stop = 1;
    // The byte is never read, so the pipe stays readable. Every later wait in the thread then
    // returns at once, breaking out of any handler and the accept loop before join.
    [[maybe_unused]] ssize_t written = ::write(m_wakeWrite, &stop, 1);
    m_thread.join();
    ::close(m_listener);
    ::close(m_wakeRead);
    ::close(m_wakeWrite);
}

host::HttpLimits FakeScoreServer::QuickLimits()
{
    host::HttpLimits limits;
    // These limits give a good exchange ample time and end a bad one within the total timeout.
    limits.connectTimeoutMs = 5000;
    limits.totalTimeoutMs = 10000;
    limits.maxReplyBytes = 64 * 1024;
    return limits;
}

void FakeScoreServer::WriteSettings(const host::HttpLimits& limits) const
{
    ScoreServerSettings settings;
    // Points the client at the loopback address and this port, with kUser and kPassword.
    settings.server = {"127.0.0.1", m_port, kUser, kPassword};
    settings.limits = limits;
    if (!WriteSettingsFile(kScoreServerSettingsFileName, ScoreServerSettingsText(settings)))
        throw std::runtime_error("fake score server: cannot write the settings");
}

void FakeScoreServer::SetTable(int kind, std::string document)
{
    // The setters lock because the serving thread reads these fields while it answers.
    std::lock_guard lock(m_mutex);
    m_tables[kind] = std::move(document);
}

void FakeScoreServer::SetReplay(int id, std::string text)
{
    std::lock_guard lock(m_mutex);
    m_replays[id] = std::move(text);
}

void FakeScoreServer::SetUploadReply(std::string reply)
{
    std::lock_guard lock(m_mutex);
    m_uploadReply = std::move(reply);
}

void FakeScoreServer::SetMode(Mode mode)
{
    std::lock_guard lock(m_mutex);
    m_mode = mode;
}

void FakeScoreServer::AnswerNormally()
{
    SetMode(Mode::Normal);
}

void FakeScoreServer::AnswerWithStatus(int status, std::string body)
{
    std::lock_guard lock(m_mutex);
    m_mode = Mode::Status;
    m_status = status;
    m_statusBody = std::move(body);
}

void FakeScoreServer::AnswerTrickling()
{
    SetMode(Mode::Trickle);
}

void FakeScoreServer::AnswerOversized(std::size_t bytes, bool announceLength)
{
    std::lock_guard lock(m_mutex);
    m_mode = Mode::Oversized;
    m_oversizedBytes = bytes;
    m_announceLength = announceLength;
}

void FakeScoreServer::AnswerNothing()
{
    SetMode(Mode::Silent);
}

std::vector<ReceivedRequest> FakeScoreServer::Requests() const
{
    std::lock_guard lock(m_mutex);
    // Returns a copy made under the lock, a snapshot the test can read while the thread appends.
    return m_requests;
}

std::vector<ReceivedUpload> FakeScoreServer::Uploads() const
{
    std::lock_guard lock(m_mutex);
    return m_uploads;
}

void FakeScoreServer::Serve()
{
    // Waits without a time limit for a connection or the stop signal. Connections are handled one
    // at a time, so a second client waits in the backlog while a slow answer runs.
    while (WaitFor(m_listener, POLLIN, m_wakeRead, -1)) {
        int socket = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0) continue;
        HandleConnection(socket);
        ::close(socket);
    }
}

FakeScoreServer::Answer FakeScoreServer::NormalAnswer(const ReceivedRequest& request)
{
    auto served = [](const std::map<int, std::string>& contents, std::optional<int> key) {
        auto it = key ? contents.find(*key) : contents.end();
        return Answer{200, it == contents.end() ? std::string() : it->second};
    };
    if (request.path == kHighScoresPath) {
        if (request.Part(kDifficultyPart)) return served(m_tables, ReadDecimal(request.Part(kDifficultyPart)));
        return served(m_replays, ReadDecimal(request.Part(kReplayIdPart)));
    }
    if (request.path == kUploadPath) {
        auto part = [&request](const char* name) {
            const std::string* value = request.Part(name);
            return value ? *value : std::string();
        };
        m_uploads.push_back({part(kReplayPart), part(kGameMapPart), part(kGameInfoPart)});
        return Answer{200, m_uploadReply};
    }
    return Answer{404, "not found\n"};
}

void FakeScoreServer::HandleConnection(int socket)
{
    // A request that cannot be read is dropped and never recorded.
    std::optional<ReceivedRequest> request = ReadRequest(socket, m_wakeRead);
    if (!request) return;
    Mode mode;
    Answer answer;
    std::size_t oversizedBytes = 0;
    bool announceLength = false;
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(*request);
        mode = m_mode;
        if (mode == Mode::Normal) answer = NormalAnswer(*request);
        if (mode == Mode::Status) answer = Answer{m_status, m_statusBody};
        oversizedBytes = m_oversizedBytes;
        announceLength = m_announceLength;
    }
    switch (mode) {
    case Mode::Normal:
    case Mode::Status:
        SendAll(socket, StatusLine(answer.status, answer.body.size()) + answer.body, m_wakeRead);
        return;
    case Mode::Trickle:
        if (!SendAll(socket, StatusLine(200, std::nullopt), m_wakeRead)) return;
        // Each byte is followed by a 50 ms wait for the peer to close. The loop ends when a send
        // fails, the peer closes or the stop signal comes.
        while (SendAll(socket, "x", m_wakeRead) && !PeerClosedWithin(socket, m_wakeRead, kTrickleIntervalMs)) {
        }
        return;
    case Mode::Oversized: {
        std::optional<std::size_t> length;
        if (announceLength) length = oversizedBytes;
        if (!SendAll(socket, StatusLine(200, length), m_wakeRead)) return;
        const std::string chunk(kOversizedChunk, 'x');
        // Sends exactly the set count; 40000 bytes go out as 16384, 16384 and 7232.
        for (std::size_t left = oversizedBytes; left > 0;) {
            const std::size_t n = std::min(left, chunk.size());
            if (!SendAll(socket, std::string_view(chunk).substr(0, n), m_wakeRead)) return;
            left -= n;
        }
        return;
    }
    case Mode::Silent:
        // Waits in 5-second rounds until the peer closes or the stop signal comes; Serve then
        // closes the socket.
        while (!PeerClosedWithin(socket, m_wakeRead, kClientWaitMs)) {
        }
        return;
    }
}

} // namespace test_support
