// Web pages over HTTP and HTTPS, for reading other machines' counters. One
// small interface over the platform's client: libcurl on Linux
// (http_posix.cpp), WinHTTP on Windows (http_win32.cpp). Every fetch keeps
// the same limits: http and https only, certificates always verified, a
// time-out, a size cap and a redirect cap. A URL's credentials are used for
// the request but never shown: messages name a URL by kp_url_shown only.
#pragma once
#include <cstddef>
#include <memory>
#include <string>

struct KpUrl {
    std::string text;      // as given, credentials included: for the request only
    bool https = false;
    std::string userinfo;  // "user:password", percent escapes kept
    std::string host;      // without the brackets of an IPv6 address
    int port = 0;          // 80 or 443 when the URL names none
    std::string path;      // from the first "/" on, the query included; "/metrics" when none
};

// Splits an http:// or https:// URL; false with a message without the URL's
// credentials for any other scheme or a URL that is not whole.
bool kp_parse_url(const std::string& text, KpUrl& out, std::string& error);
// "host:port" (or "[v6]:port"), the name of a machine in the window.
std::string kp_url_host(const KpUrl& url);
// The URL without its credentials.
std::string kp_url_shown(const KpUrl& url);

struct KpHttpLimits {
    double timeout_s = 10;                 // the whole fetch, connecting included
    std::size_t max_bytes = 16u << 20;     // of the body, after any decompression
    int max_redirects = 5;
};

// Why a fetch gave no page.
enum class KpHttpFailure { kNone, kRefused, kNoConnection, kTimedOut, kNoHost, kUntrusted, kTls,
                           kTooLarge, kRedirects, kBadRedirect, kStatus, kOther };

struct KpHttpResponse {
    KpHttpFailure failure = KpHttpFailure::kNone;
    long status = 0;           // the HTTP status, when one came
    std::string content_type;
    std::string body;          // the page; cut at the cap for kTooLarge
};

// What went wrong, in a user's words ("connection refused", "not found
// (HTTP 404)"); empty for a page that came.
std::string kp_http_failure_text(const KpHttpResponse& r, const KpHttpLimits& limits);
// Empties a response for the next fetch, its room kept.
void kp_http_clear(KpHttpResponse& r);
// The failure of a complete response by its status: none for 2xx.
KpHttpFailure kp_http_status_failure(long status);

// One client per thread that fetches; it keeps its connections between
// fetches of the same server, and the room of the latest page.
class KpHttpClient {
public:
    KpHttpClient();
    ~KpHttpClient();
    KpHttpClient(const KpHttpClient&) = delete;
    KpHttpClient& operator=(const KpHttpClient&) = delete;

    // GET with `accept` as the Accept header. The response is the client's
    // until the next get, which writes over it: a page read every interval
    // is not allocated anew each time.
    const KpHttpResponse& get(const KpUrl& url, const char* accept, const KpHttpLimits& limits);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    KpHttpResponse response_;
};
