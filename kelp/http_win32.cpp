#include "kelp/http.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <winsock2.h>
#include <windows.h>
#include <winhttp.h>

#include "kelp/utf16.h"

namespace {

// Closes a WinHTTP handle at the end of its scope.
struct Handle {
    HINTERNET h = nullptr;
    explicit Handle(HINTERNET handle) : h(handle) {}
    ~Handle() {
        if (h) WinHttpCloseHandle(h);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
};

// A URL's parts are checked ASCII-free of controls; anything not UTF-8
// becomes empty and fails the request.
std::wstring wide(const std::string& utf8) {
    std::wstring out;
    kp_utf16(utf8, out);
    return out;
}

KpHttpFailure failure_of(DWORD error) {
    switch (error) {
    // Wine passes some socket errors through as they are.
    case ERROR_WINHTTP_CANNOT_CONNECT:
    case WSAECONNREFUSED: return KpHttpFailure::kRefused;
    case ERROR_WINHTTP_CONNECTION_ERROR: return KpHttpFailure::kNoConnection;
    case ERROR_WINHTTP_TIMEOUT:
    case WSAETIMEDOUT: return KpHttpFailure::kTimedOut;
    case ERROR_WINHTTP_NAME_NOT_RESOLVED: return KpHttpFailure::kNoHost;
    case ERROR_WINHTTP_SECURE_FAILURE:
    case ERROR_WINHTTP_SECURE_INVALID_CA:
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID: return KpHttpFailure::kUntrusted;
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR: return KpHttpFailure::kTls;  // Wine's answer to a self-signed one too
    case ERROR_WINHTTP_REDIRECT_FAILED: return KpHttpFailure::kBadRedirect;
    default: return KpHttpFailure::kOther;
    }
}

// The percent escapes of a URL's user information undone.
std::string unescaped(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned v = 0;
        if (s[i] == '%' && i + 2 < s.size() && std::sscanf(s.c_str() + i + 1, "%2x", &v) == 1) {
            out.push_back(char(v));
            i += 2;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

std::string base64(const std::string& in) {
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3) {
        unsigned v = unsigned((unsigned char)in[i]) << 16;
        if (i + 1 < in.size()) v |= unsigned((unsigned char)in[i + 1]) << 8;
        if (i + 2 < in.size()) v |= unsigned((unsigned char)in[i + 2]);
        out += kDigits[(v >> 18) & 63];
        out += kDigits[(v >> 12) & 63];
        out += i + 1 < in.size() ? kDigits[(v >> 6) & 63] : '=';
        out += i + 2 < in.size() ? kDigits[v & 63] : '=';
    }
    return out;
}

std::wstring headers_for(const KpUrl& url, const char* accept) {
    std::string text = std::string("Accept: ") + accept + "\r\n";
    if (!url.userinfo.empty()) text += "Authorization: Basic " + base64(unescaped(url.userinfo)) + "\r\n";
    return wide(text);
}

std::string header_text(HINTERNET request, DWORD which) {
    wchar_t buffer[256];
    DWORD bytes = sizeof buffer;
    if (!WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, buffer, &bytes, WINHTTP_NO_HEADER_INDEX))
        return "";
    return kp_utf8(std::wstring(buffer, bytes / sizeof(wchar_t)));
}

// The body into `r`, up to the cap and the time left.
void read_body(HINTERNET request, const KpHttpLimits& limits, std::chrono::steady_clock::time_point end,
               KpHttpResponse& r) {
    std::vector<char> chunk(64 * 1024);
    for (;;) {
        if (std::chrono::steady_clock::now() > end) return void(r.failure = KpHttpFailure::kTimedOut);
        DWORD got = 0;
        if (!WinHttpReadData(request, chunk.data(), DWORD(chunk.size()), &got))
            return void(r.failure = failure_of(GetLastError()));
        if (got == 0) return;
        size_t room = limits.max_bytes - r.body.size();
        r.body.append(chunk.data(), std::min<size_t>(got, room));
        if (got > room) return void(r.failure = KpHttpFailure::kTooLarge);
    }
}

}  // namespace

struct KpHttpClient::Impl {
    HINTERNET session = nullptr;
};

KpHttpClient::KpHttpClient() : impl_(new Impl) {
    impl_->session = WinHttpOpen(L"procslice", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                 WINHTTP_NO_PROXY_BYPASS, 0);
}

KpHttpClient::~KpHttpClient() {
    if (impl_->session) WinHttpCloseHandle(impl_->session);
}

namespace {

// Where a redirect's Location leads from `from`: an absolute http(s) URL, or
// a path on the same server. Credentials go only to the server they were
// given for.
bool redirect_target(const KpUrl& from, const std::string& location, KpUrl& to) {
    std::string error;
    if (location.rfind("http://", 0) == 0 || location.rfind("https://", 0) == 0) {
        if (!kp_parse_url(location, to, error)) return false;
        if (to.userinfo.empty() && kp_url_host(to) == kp_url_host(from) && to.https == from.https)
            to.userinfo = from.userinfo;
        return true;
    }
    if (location.find("://") != std::string::npos || location.empty()) return false;
    to = from;
    if (location[0] == '/') to.path = location;
    else to.path = from.path.substr(0, from.path.rfind('/') + 1) + location;
    return true;
}

// One request, no redirect followed, into `r`: the response's status, type
// and body, or why there is none; `location` gets a redirect's target.
void get_once(HINTERNET session, const KpUrl& url, const char* accept, const KpHttpLimits& limits,
              std::chrono::steady_clock::time_point end, std::string& location, KpHttpResponse& r) {
    kp_http_clear(r);
    r.failure = KpHttpFailure::kOther;
    int ms = int(std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
    if (ms <= 0) return void(r.failure = KpHttpFailure::kTimedOut);
    Handle connection(WinHttpConnect(session, wide(url.host).c_str(), INTERNET_PORT(url.port), 0));
    if (!connection.h) return void(r.failure = failure_of(GetLastError()));
    Handle request(WinHttpOpenRequest(connection.h, L"GET", wide(url.path).c_str(), nullptr, WINHTTP_NO_REFERER,
                                      WINHTTP_DEFAULT_ACCEPT_TYPES, url.https ? WINHTTP_FLAG_SECURE : 0));
    if (!request.h || !WinHttpSetTimeouts(request.h, ms, ms, ms, ms)) return void(r.failure = failure_of(GetLastError()));
    // Waiting for the response head has a time-out of its own.
    DWORD wait_ms = DWORD(ms);
    WinHttpSetOption(request.h, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &wait_ms, sizeof wait_ms);
    DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    WinHttpSetOption(request.h, WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof policy);
    std::wstring headers = headers_for(url, accept);
    if (!WinHttpSendRequest(request.h, headers.c_str(), DWORD(headers.size()), WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
        !WinHttpReceiveResponse(request.h, nullptr))
        return void(r.failure = failure_of(GetLastError()));
    DWORD status = 0, size = sizeof status;
    WinHttpQueryHeaders(request.h, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX,
                        &status, &size, WINHTTP_NO_HEADER_INDEX);
    r.status = long(status);
    r.content_type = header_text(request.h, WINHTTP_QUERY_CONTENT_TYPE);
    location = header_text(request.h, WINHTTP_QUERY_LOCATION);
    r.failure = KpHttpFailure::kNone;
    read_body(request.h, limits, end, r);
    if (r.failure == KpHttpFailure::kNone) r.failure = kp_http_status_failure(r.status);
}

}  // namespace

// Redirects are followed here, not by WinHTTP, so that they keep the same
// rules as on Linux: http and https only, at most the limit's number.
const KpHttpResponse& KpHttpClient::get(const KpUrl& url, const char* accept, const KpHttpLimits& limits) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(long(limits.timeout_s * 1000));
    KpHttpResponse& r = response_;
    kp_http_clear(r);
    r.failure = KpHttpFailure::kOther;
    if (!impl_->session) return r;
    KpUrl at = url;
    for (int redirects = 0;; ++redirects) {
        std::string location;
        get_once(impl_->session, at, accept, limits, end, location, r);
        if (r.failure != KpHttpFailure::kRedirects || location.empty()) return r;
        if (redirects == limits.max_redirects) return r;
        KpUrl next;
        if (!redirect_target(at, location, next)) return r.failure = KpHttpFailure::kBadRedirect, r;
        at = next;
    }
}
