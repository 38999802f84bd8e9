/*
 * Fetches a page with libcurl, on one easy handle that each client keeps for its lifetime. A get
 * empties the response, sets every option anew and runs the transfer, during which take_body fills
 * the body through a Sink on the stack. Afterwards the cap, the transfer's result and the HTTP
 * status decide the failure, in that order.
 */
#include "kelp/http.h"

#include <cerrno>
#include <mutex>

#include <curl/curl.h>

namespace {

// What the body callback keeps: the page so far and whether the cap cut it.
struct Sink {
    std::string* body;
    std::size_t max_bytes;
    bool too_large = false;
};

size_t take_body(char* data, size_t size, size_t count, void* user) {
    Sink& sink = *static_cast<Sink*>(user);
    size_t n = size * count;
    // Cannot wrap below zero: the body starts empty and no append goes past the cap. With a cap of
    // 100 and 90 bytes held, 16 more leave room for 10, which are kept before the transfer ends; a
    // page of exactly 100 passes.
    size_t room = sink.max_bytes - sink.body->size();
    if (n > room) {
        sink.body->append(data, room);
        sink.too_large = true;
        return 0;  // ends the transfer
    }
    sink.body->append(data, n);
    return n;
}

KpHttpFailure failure_of(CURLcode code, CURL* curl) {
    long os_error = 0;
    switch (code) {
    case CURLE_OK: return KpHttpFailure::kNone;
    case CURLE_COULDNT_CONNECT:
        // libcurl has one code for every failed connect; the system's errno tells a refusal from
        // the rest.
        curl_easy_getinfo(curl, CURLINFO_OS_ERRNO, &os_error);
        return os_error == ECONNREFUSED ? KpHttpFailure::kRefused : KpHttpFailure::kNoConnection;
    case CURLE_OPERATION_TIMEDOUT: return KpHttpFailure::kTimedOut;
    case CURLE_COULDNT_RESOLVE_HOST: return KpHttpFailure::kNoHost;
    case CURLE_PEER_FAILED_VERIFICATION: return KpHttpFailure::kUntrusted;
    case CURLE_SSL_CONNECT_ERROR: return KpHttpFailure::kTls;
    case CURLE_TOO_MANY_REDIRECTS: return KpHttpFailure::kRedirects;
    case CURLE_UNSUPPORTED_PROTOCOL: return KpHttpFailure::kBadRedirect;
    case CURLE_FILESIZE_EXCEEDED: return KpHttpFailure::kTooLarge;
    default: return KpHttpFailure::kOther;
    }
}

// libcurl's global set-up is not safe to run on two threads at once.
void init_curl_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

struct KpHttpClient::Impl {
    CURL* curl = nullptr;
};

KpHttpClient::KpHttpClient() : impl_(new Impl) {
    // Must come before curl_easy_init, which would otherwise run the global set-up itself, outside
    // the once_flag.
    init_curl_once();
    impl_->curl = curl_easy_init();
}

KpHttpClient::~KpHttpClient() {
    if (impl_->curl) curl_easy_cleanup(impl_->curl);
}

const KpHttpResponse& KpHttpClient::get(const KpUrl& url, const char* accept, const KpHttpLimits& limits) {
    KpHttpResponse& r = response_;
    kp_http_clear(r);
    CURL* curl = impl_->curl;
    // The handle is null when curl_easy_init failed; each get then reports kOther.
    if (!curl) return r.failure = KpHttpFailure::kOther, r;
    curl_easy_reset(curl);  // connections stay, options go
    Sink sink{&r.body, limits.max_bytes};
    std::string accept_header = std::string("Accept: ") + accept;
    curl_slist* headers = curl_slist_append(nullptr, accept_header.c_str());
    long timeout_ms = long(limits.timeout_s * 1000);
    curl_easy_setopt(curl, CURLOPT_URL, url.text.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, long(limits.max_redirects));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeout_ms);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeout_ms);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // fetches run on threads of their own
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");  // exporters gzip their pages
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, take_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    CURLcode code = curl_easy_perform(curl);
    // libcurl does not copy the header list, so it can be freed only once the transfer is over.
    curl_slist_free_all(headers);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    char* type = nullptr;
    // The string belongs to the handle, so it is copied here; it is null when the server sent no
    // type.
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) r.content_type = type;
    // The cap is asked first: take_body's 0 makes libcurl report a write error, which failure_of
    // would turn into kOther.
    r.failure = sink.too_large ? KpHttpFailure::kTooLarge : failure_of(code, curl);
    // A finished transfer may still be an error page, such as a 404; its body stays in the
    // response.
    if (r.failure == KpHttpFailure::kNone) r.failure = kp_http_status_failure(r.status);
    return r;
}
