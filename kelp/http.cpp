/*
 * Splits http and https URLs into the parts a fetch needs, and puts the outcome of a fetch into
 * words. kp_parse_url settles the scheme first, since parse_authority takes the default port from
 * it, then cuts off path and credentials and builds the request text anew from the parts. The
 * response helpers keep no state of their own; the platform clients share them.
 */
#include "kelp/http.h"

#include <charconv>

namespace {

// Sets length even when the answer is false; after a match it is the offset of what follows the
// prefix.
bool starts_with(const std::string& s, const char* prefix, size_t& length) {
    length = std::char_traits<char>::length(prefix);
    return s.compare(0, length, prefix) == 0;
}

// The cast keeps bytes from 0x80 up, as in UTF-8, from counting as below the blank where char is
// signed.
bool unsafe_char(char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7f || c == '\\'; }

// "host", "host:port", "[v6]" or "[v6]:port" into the URL.
bool parse_authority(const std::string& authority, KpUrl& out) {
    std::string host = authority, port;
    // For "[::1]:9100" close is 4, which gives the port "9100" and the host "::1".
    if (!host.empty() && host[0] == '[') {
        size_t close = host.find(']');
        if (close == std::string::npos) return false;
        if (close + 1 < host.size() && host[close + 1] != ':') return false;
        port = close + 1 < host.size() ? host.substr(close + 2) : "";
        host = host.substr(1, close - 1);
        if (host.empty() || host.find_first_not_of("0123456789abcdefABCDEF:.") != std::string::npos) return false;
    } else if (size_t colon = host.find(':'); colon != std::string::npos) {
        // The first colon splits, so an IPv6 address without brackets fails: "fe80::1" leaves the
        // port ":1", which is no number.
        port = host.substr(colon + 1);
        host = host.substr(0, colon);
        if (port.empty()) return false;
    }
    if (host.empty() || host.find_first_of("/?#@[]") != std::string::npos) return false;
    out.host = host;
    out.port = out.https ? 443 : 80;
    if (port.empty()) return true;
    int n = 0;
    auto [end, status] = std::from_chars(port.data(), port.data() + port.size(), n);
    // The number must fill the whole port: "80x" stops early, and "70000" is out of range.
    if (status != std::errc() || end != port.data() + port.size() || n < 1 || n > 65535) return false;
    out.port = n;
    return true;
}

}  // namespace

bool kp_parse_url(const std::string& text, KpUrl& out, std::string& error) {
    out = KpUrl{};
    size_t scheme = 0;
    if (starts_with(text, "https://", scheme)) out.https = true;
    else if (!starts_with(text, "http://", scheme)) {
        error = "only http:// and https:// URLs can be read";
        return false;
    }
    for (char c : text)
        if (unsafe_char(c)) return error = "a URL with a blank, a backslash or a control character", false;
    size_t path = text.find_first_of("/?#", scheme);
    std::string authority = text.substr(scheme, path == std::string::npos ? std::string::npos : path - scheme);
    // The last @ ends the credentials, so a password may hold one itself.
    if (size_t at = authority.rfind('@'); at != std::string::npos) {
        out.userinfo = authority.substr(0, at);
        authority = authority.substr(at + 1);
    }
    if (!parse_authority(authority, out)) {
        error = "a URL without a valid host and port";
        return false;
    }
    out.path = path == std::string::npos ? "/metrics" : text.substr(path);
    // A query or fragment right behind the host gets the default path: "?a=1" becomes
    // "/metrics?a=1".
    if (out.path[0] != '/') out.path.insert(0, "/metrics");
    if (size_t hash = out.path.find('#'); hash != std::string::npos) out.path.resize(hash);
    out.text = kp_url_shown(out);
    // kp_url_shown leaves the credentials out, so they go back in behind the scheme, 8 characters
    // for https and 7 for http.
    if (!out.userinfo.empty())
        out.text.insert(out.https ? 8 : 7, out.userinfo + "@");
    return true;
}

std::string kp_url_host(const KpUrl& url) {
    // The host is stored without brackets; a colon in it marks an IPv6 address, which needs them
    // again before the port.
    bool v6 = url.host.find(':') != std::string::npos;
    return (v6 ? "[" + url.host + "]" : url.host) + ":" + std::to_string(url.port);
}

std::string kp_url_shown(const KpUrl& url) {
    return std::string(url.https ? "https://" : "http://") + kp_url_host(url) + url.path;
}

void kp_http_clear(KpHttpResponse& r) {
    r.failure = KpHttpFailure::kNone;
    r.status = 0;
    r.content_type.clear();
    r.body.clear();
}

KpHttpFailure kp_http_status_failure(long status) {
    if (status >= 200 && status < 300) return KpHttpFailure::kNone;
    if (status >= 300 && status < 400) return KpHttpFailure::kRedirects;
    // Statuses below 200, 0 included, land here along with those from 400 up.
    return KpHttpFailure::kStatus;
}

std::string kp_http_failure_text(const KpHttpResponse& r, const KpHttpLimits& limits) {
    std::string code = " (HTTP " + std::to_string(r.status) + ")";
    switch (r.failure) {
    case KpHttpFailure::kNone: return "";
    case KpHttpFailure::kRefused: return "connection refused";
    case KpHttpFailure::kNoConnection: return "cannot connect";
    case KpHttpFailure::kTimedOut: return "timed out";
    case KpHttpFailure::kNoHost: return "host not found";
    case KpHttpFailure::kUntrusted: return "TLS certificate not trusted";
    case KpHttpFailure::kTls: return "TLS handshake failed";
    case KpHttpFailure::kTooLarge: return "page larger than " + std::to_string(limits.max_bytes >> 20) + " MiB, cut off";
    case KpHttpFailure::kRedirects: return "more than " + std::to_string(limits.max_redirects) + " redirects";
    case KpHttpFailure::kBadRedirect: return "redirected to a URL that is not http or https";
    case KpHttpFailure::kStatus:
        if (r.status == 404) return "not found" + code;
        if (r.status == 401 || r.status == 403) return "not allowed" + code;
        return (r.status >= 500 ? "server error" : "refused by the server") + code;
    case KpHttpFailure::kOther: break;
    }
    return "the fetch failed";
}
