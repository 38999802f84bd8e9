#include "app/page_fetch.h"

#include <algorithm>
#include <vector>

#include "app/exporter_page.h"
#include "app/exposition.h"

namespace {

// OpenMetrics first, as Prometheus asks; the text format is what most
// exporters send.
const char kAccept[] = "application/openmetrics-text;version=1.0.0,text/plain;version=0.0.4;q=0.5,*/*;q=0.1";

// node_exporter and windows_exporter run only the collectors a request
// names: asked for the CPU alone, they send a page a tenth the size or
// less. A URL with a query of its own is left as it is.
KpUrl cpu_only(const KpUrl& url) {
    if (url.path.find('?') != std::string::npos) return url;
    KpUrl only = url;
    only.path += "?collect%5B%5D=cpu";
    only.text += "?collect%5B%5D=cpu";
    return only;
}

}  // namespace

PageReading read_exporter_page(KpHttpClient& client, const KpUrl& url, double timeout_s) {
    PageReading r;
    KpHttpLimits limits;
    limits.timeout_s = timeout_s;
    const KpHttpResponse& response = client.get(cpu_only(url), kAccept, limits);
    if (response.failure != KpHttpFailure::kNone) {
        r.error = kp_http_failure_text(response, limits);
        return r;
    }
    thread_local std::vector<ExpoSample> samples;  // kept: its strings are reused page after page
    ExpoResult page = parse_exposition(response.body, expo_format_of(response.content_type), samples, is_cpu_metric);
    if (!page.error.empty()) {
        r.error = "not a readable metrics page (" + page.error + ")";
        return r;
    }
    r.ok = cpu_sample_from_page(samples, r.sample, r.error);
    return r;
}

namespace {

// One GET of a Prometheus API path; the body, or why there is none.
bool api_get(KpHttpClient& client, const KpUrl& server, const std::string& path, double timeout_s, std::string& body,
             std::string& error) {
    KpUrl url = server;
    url.path = path;
    url.text = server.text.substr(0, server.text.size() - server.path.size()) + path;
    KpHttpLimits limits;
    limits.timeout_s = timeout_s;
    const KpHttpResponse& r = client.get(url, "application/json", limits);
    // The API answers a bad query with HTTP 400 and a JSON reason.
    if (r.failure != KpHttpFailure::kNone && !(r.status == 400 || r.status == 422)) {
        error = kp_http_failure_text(r, limits);
        return false;
    }
    body = r.body;
    return true;
}

}  // namespace

PageReading read_prometheus(KpHttpClient& client, const KpUrl& server, const std::string& selector, double timeout_s,
                            double interval_s, int history_steps) {
    PageReading r;
    std::string body;
    if (!api_get(client, server, instant_query_path(server, selector), timeout_s, body, r.error) ||
        !members_from_vector(body, r.members, r.error))
        return r;
    std::string times = scrape_time_query(selector);
    if (!api_get(client, server, instant_query_path(server, times), timeout_s, body, r.error) ||
        !scrape_times_from_vector(body, r.members, r.error))
        return r;
    if (history_steps > 0) {
        double now = 0;
        for (const FleetMember& m : r.members) now = std::max(now, m.newest);
        std::string path = range_query_path(server, selector, now, interval_s, history_steps);
        if (!api_get(client, server, path, timeout_s, body, r.error) || !members_from_matrix(body, r.history, r.error))
            return r;
    }
    r.ok = true;
    return r;
}

PageFetcher::PageFetcher(SourceReader read) : read_(std::move(read)), thread_([this] { run(); }) {}

PageFetcher::~PageFetcher() {
    {
        std::lock_guard<std::mutex> lock(mu_);
        quit_ = true;
    }
    wake_.notify_one();
    // A fetch under way ends by its time-out, at most 10 s.
    thread_.join();
}

bool PageFetcher::request(long round, double timeout_s) {
    {
        std::lock_guard<std::mutex> lock(mu_);
        if (busy_) return false;
        busy_ = true;
        wanted_ = round;
        timeout_s_ = timeout_s;
    }
    wake_.notify_one();
    return true;
}

bool PageFetcher::ready(long round) {
    std::lock_guard<std::mutex> lock(mu_);
    return !busy_ && reading_.round == round;
}

bool PageFetcher::take(long round, PageReading& out) {
    std::lock_guard<std::mutex> lock(mu_);
    if (busy_ || reading_.round != round) return false;
    out = reading_;
    return true;
}

void PageFetcher::run() {
    KpHttpClient client;
    std::unique_lock<std::mutex> lock(mu_);
    for (;;) {
        wake_.wait(lock, [this] { return quit_ || (busy_ && reading_.round != wanted_); });
        if (quit_) return;
        long round = wanted_;
        double timeout_s = timeout_s_;
        lock.unlock();
        PageReading r = read_(client, timeout_s, round);
        r.round = round;
        lock.lock();
        reading_ = std::move(r);
        busy_ = false;
    }
}
