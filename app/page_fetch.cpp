#include "app/page_fetch.h"

#include <vector>

#include "app/exporter_page.h"
#include "app/exposition.h"

namespace {

// OpenMetrics first, as Prometheus asks; the text format is what most
// exporters send.
const char kAccept[] = "application/openmetrics-text;version=1.0.0,text/plain;version=0.0.4;q=0.5,*/*;q=0.1";

}  // namespace

PageReading read_exporter_page(KpHttpClient& client, const KpUrl& url, double timeout_s) {
    PageReading r;
    KpHttpLimits limits;
    limits.timeout_s = timeout_s;
    KpHttpResponse response = client.get(url, kAccept, limits);
    if (response.failure != KpHttpFailure::kNone) {
        r.error = kp_http_failure_text(response, limits);
        return r;
    }
    std::vector<ExpoSample> samples;
    ExpoResult page = parse_exposition(response.body, expo_format_of(response.content_type), samples, is_cpu_metric);
    if (!page.error.empty()) {
        r.error = "not a readable metrics page (" + page.error + ")";
        return r;
    }
    r.ok = cpu_sample_from_page(samples, r.sample, r.error);
    return r;
}

PageFetcher::PageFetcher(const KpUrl& url) : url_(url), thread_([this] { run(); }) {}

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
        PageReading r = read_exporter_page(client, url_, timeout_s);
        r.round = round;
        lock.lock();
        reading_ = std::move(r);
        busy_ = false;
    }
}
