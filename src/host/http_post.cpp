// The POST over libcurl, with our own headers only: an exact Content-Type and no "Expect".
#include "host/http_post.h"

#include <curl/curl.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>

namespace host {

namespace {

constexpr int kMaxPort = 65535;
constexpr const char* kUserAgent = "InetURL/1.0";
// The score server may be on this machine; a proxy from the environment must not catch it.
constexpr const char* kLoopbackHosts = "localhost,127.0.0.1,::1";

// One deleter for both libcurl types, so each unique_ptr below frees its object the right way.
struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

struct ReplySink {
    std::string body;
    std::size_t maxBytes = 0;
    bool overflowed = false;
};

// libcurl's write callback: it keeps the reply in memory up to maxBytes.
std::size_t AppendReply(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& sink = *static_cast<ReplySink*>(user);
    const std::size_t bytes = size * count;
    // body.size() never exceeds maxBytes, because data is appended only when it fits, so the
    // subtraction cannot wrap. With maxBytes 1048576 and 1048000 already held, a 1000-byte chunk
    // overflows, since 576 bytes are left.
    if (bytes > sink.maxBytes - sink.body.size()) {
        sink.overflowed = true;
        return 0; // anything but `bytes` ends the transfer
    }
    sink.body.append(data, bytes);
    return bytes;
}

bool IsHostNameChar(char c)
{
    // The cast to unsigned char keeps std::isalnum defined for bytes above 0x7F.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
}

bool IsIpv6Char(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
}

// The host as it goes into the URL, or empty when it is no plain host name or address: a configured host
// cannot smuggle a path, credentials or another scheme into the request.
std::string UrlHost(const std::string& host)
{
    if (host.empty()) return {};
    bool name = true;
    // Only text containing a colon can count as IPv6. So "::1" fails as a name but passes as IPv6
    // and becomes "[::1]", while "a@b" passes neither test and is refused.
    bool ipv6 = host.find(':') != std::string::npos;
    for (char c : host) {
        name = name && IsHostNameChar(c);
        ipv6 = ipv6 && IsIpv6Char(c);
    }
    if (name) return host;
    if (ipv6) return "[" + host + "]";
    return {};
}

bool IsPlainPath(const std::string& path)
{
    if (path.empty() || path.front() != '/') return false;
    for (char c : path) {
        // Rejects spaces, control characters and DEL, so a path cannot split the request line or
        // add a header. Bytes from 0x80 up pass.
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) return false;
    }
    return true;
}

std::string NoProxyList()
{
    std::string list = kLoopbackHosts;
    // Both spellings are added if set; the loopback hosts always stay in the list.
    for (const char* name : {"no_proxy", "NO_PROXY"}) {
        if (const char* value = std::getenv(name); value && *value) list += std::string(",") + value;
    }
    return list;
}

bool InitialiseCurl()
{
    // The static makes curl_global_init run once, even from several threads; every later call
    // returns that first result, a failure included.
    static const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
    return code == CURLE_OK;
}

template <typename Value>
void SetOption(CURL* curl, CURLoption option, Value value)
{
    // Throws rather than returning; PostHttp turns the exception into a failed result.
    if (curl_easy_setopt(curl, option, value) != CURLE_OK) throw std::runtime_error("libcurl option refused");
}

bool Post(const HttpPostRequest& request, HttpPostResult& result)
{
    const std::string host = UrlHost(request.server.host);
    if (host.empty() || request.server.port < 1 || request.server.port > kMaxPort || !IsPlainPath(request.path)) {
        result.error = "bad server address or path";
        return false;
    }
    if (!InitialiseCurl()) {
        result.error = "libcurl unavailable";
        return false;
    }
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        result.error = "libcurl unavailable";
        return false;
    }
    // "Expect:" with no value keeps libcurl from adding one.
    std::unique_ptr<curl_slist, CurlDeleter> headers;
    // curl_slist_append returns the list's head, which after the first append is the pointer
    // already held. release() comes before reset() because resetting to the same pointer would
    // free the list just extended. If the append fails, the old list is still owned and gets
    // freed.
    for (const std::string& header : {"Content-Type: " + request.contentType, std::string("Expect:")}) {
        curl_slist* list = curl_slist_append(headers.get(), header.c_str());
        if (!list) throw std::bad_alloc();
        headers.release();
        headers.reset(list);
    }

    const std::string url = "http://" + host + ":" + std::to_string(request.server.port) + request.path;
    const std::string noProxy = NoProxyList();
    const HttpLimits& limits = request.limits;
    ReplySink sink;
    sink.maxBytes = limits.maxReplyBytes;
    // Zeroed, so an empty buffer at the end means libcurl wrote no message.
    char errorText[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    SetOption(c, CURLOPT_ERRORBUFFER, errorText);
    SetOption(c, CURLOPT_URL, url.c_str());
    // Only http is allowed, which also bars any other scheme from the transfer.
    SetOption(c, CURLOPT_PROTOCOLS_STR, "http");
    SetOption(c, CURLOPT_NOPROXY, noProxy.c_str());
    SetOption(c, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    SetOption(c, CURLOPT_USERAGENT, kUserAgent);
    SetOption(c, CURLOPT_POST, 1L);
    SetOption(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    // libcurl keeps this pointer without copying it; request.body stays alive until this function
    // returns.
    SetOption(c, CURLOPT_POSTFIELDS, request.body.data());
    SetOption(c, CURLOPT_HTTPHEADER, headers.get());
    // Credentials are set only when one of them is given, so an anonymous server gets no
    // authentication.
    if (!request.server.user.empty() || !request.server.password.empty()) {
        SetOption(c, CURLOPT_USERNAME, request.server.user.c_str());
        SetOption(c, CURLOPT_PASSWORD, request.server.password.c_str());
    }
    SetOption(c, CURLOPT_FOLLOWLOCATION, 0L);
    // Time-outs must not raise signals in a program with other threads.
    SetOption(c, CURLOPT_NOSIGNAL, 1L);
    SetOption(c, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    SetOption(c, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    SetOption(c, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytesPerSecond);
    SetOption(c, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedSeconds);
    // libcurl stops early when the reply announces a length above the limit; AppendReply enforces
    // the limit when none is announced.
    SetOption(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxReplyBytes));
    SetOption(c, CURLOPT_WRITEFUNCTION, &AppendReply);
    SetOption(c, CURLOPT_WRITEDATA, &sink);

    const CURLcode code = curl_easy_perform(c);
    curl_off_t uploaded = 0;
    // sent is worked out even when the transfer failed, so a caller can tell a request that went
    // out from one that did not.
    if (curl_easy_getinfo(c, CURLINFO_SIZE_UPLOAD_T, &uploaded) == CURLE_OK)
        result.sent = uploaded == static_cast<curl_off_t>(request.body.size());
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.status);
    if (code != CURLE_OK) {
        // A reply over the limit is reported as such first. Otherwise libcurl's own message is
        // used, then the generic text for the code.
        result.error = sink.overflowed || code == CURLE_FILESIZE_EXCEEDED ? "reply too long"
                       : errorText[0]                                    ? errorText
                                                                         : curl_easy_strerror(code);
        return false;
    }
    // A reply outside 2xx is a failure even though it arrived whole; its body is not handed back.
    if (result.status < 200 || result.status > 299) {
        result.error = "HTTP status " + std::to_string(result.status);
        return false;
    }
    result.body = std::move(sink.body);
    return true;
}

} // namespace

bool PostHttp(const HttpPostRequest& request, HttpPostResult& result)
{
    // Reset first, so nothing from an earlier call survives in the result.
    result = HttpPostResult{};
    try {
        return Post(request, result);
    } catch (const std::exception& e) {
        // Clears any body on an exception; the message of the exception becomes the error.
        result.body.clear();
        result.error = e.what();
        return false;
    }
}

} // namespace host
