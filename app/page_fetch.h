// One machine's exporter page, fetched and read on a thread of its own, so
// that a slow or silent machine holds up neither the window nor the others.
// The event loop asks for a reading and later looks whether it has come.
#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "app/prometheus.h"
#include "app/sampling.h"
#include "kelp/http.h"

// What one fetch of a page gave.
struct PageReading {
    long round = -1;     // the request it answers
    bool ok = false;
    CpuSample sample{};  // the page's CPUs and their sum, when ok
    std::string error;   // why not, in a user's words, when not ok
    bool stale = false;  // Prometheus has nothing newer than the previous reading
    std::vector<FleetMember> members;                // a Prometheus server's machines
    std::vector<std::vector<FleetMember>> history;   // their past, oldest first, when asked for
};

// How a fetcher's thread reads its source: with its client and a time-out,
// for a round whose number it is given.
using SourceReader = std::function<PageReading(KpHttpClient& client, double timeout_s, long round)>;

// The fetch and read of one page: the HTTP client's failure, the reader's
// error or the CPU counters.
PageReading read_exporter_page(KpHttpClient& client, const KpUrl& url, double timeout_s);
// A Prometheus server's machines matched by `selector`, and in round 0 the
// last `history_steps` intervals of their past too.
PageReading read_prometheus(KpHttpClient& client, const KpUrl& server, const std::string& selector, double timeout_s,
                            double interval_s, int history_steps);

class PageFetcher {
public:
    explicit PageFetcher(SourceReader read);
    ~PageFetcher();
    PageFetcher(const PageFetcher&) = delete;
    PageFetcher& operator=(const PageFetcher&) = delete;

    // Asks for a reading for `round`; false while the previous one is still
    // being fetched (it is then not asked again).
    bool request(long round, double timeout_s);
    // Whether the reading for `round` has come.
    bool ready(long round);
    // The reading for `round` into `out` once it has come.
    bool take(long round, PageReading& out);

private:
    void run();
    SourceReader read_;
    std::mutex mu_;
    std::condition_variable wake_;
    bool busy_ = false, quit_ = false;
    long wanted_ = -1;
    double timeout_s_ = 1;
    PageReading reading_;
    std::thread thread_;
};
