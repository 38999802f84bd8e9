// --prometheus on both builds against the real Prometheus from its Debian
// package (a configuration of the test's own, scraping the real
// node_exporter every second, storage in a temporary directory): the
// fleet's frames, the graph filled from the server's history at start, and
// a server that does not answer.
#include "exporters.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "app_harness.h"
#include "example_output.h"

using namespace apptest;

namespace {

// node_exporter's counters grow every 50 ms by 10 user, 5 system and 85
// idle, so that any two of Prometheus' scrapes differ by exactly the
// example data's first frame.
class GrowingNode {
public:
    GrowingNode() : node(stat_of({{1000, 0, 500, 8500, 0, 0, 0, 0, 0, 0}})) {
        thread_ = std::thread([this] {
            for (unsigned long long k = 1; !stop_; ++k) {
                node.write(stat_of({{1000 + 10 * k, 0, 500 + 5 * k, 8500 + 85 * k, 0, 0, 0, 0, 0, 0}}));
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
    }
    ~GrowingNode() {
        stop_ = true;
        thread_.join();
    }
    NodeExporter node;

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class Prometheus {
public:
    explicit Prometheus(int node_port) {
        char dir[] = "/tmp/procslice-prom-XXXXXX";
        dir_ = mkdtemp(dir) ? dir : "";
        std::ofstream(dir_ + "/prometheus.yml")
            << "global:\n  scrape_interval: 1s\n  evaluation_interval: 1s\nscrape_configs:\n"
               "  - job_name: node\n    static_configs:\n      - targets: ['127.0.0.1:"
            << node_port << "']\n";
        port_ = free_port();
        engine_ = std::make_unique<Engine>(
            std::vector<std::string>{"/usr/bin/prometheus", "--config.file=" + dir_ + "/prometheus.yml",
                                     "--storage.tsdb.path=" + dir_ + "/data",
                                     "--web.listen-address=127.0.0.1:" + std::to_string(port_)},
            port_);
    }
    ~Prometheus() {
        engine_.reset();
        std::system(("rm -rf '" + dir_ + "'").c_str());
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // Waits until the server holds `scrapes` scrapes of the node.
    bool wait_scrapes(int scrapes, double timeout_s) {
        return engine_->wait_ready("/api/v1/query?query=count_over_time(up%5B5m%5D)%3E%3D" + std::to_string(scrapes),
                                   "\"value\"", timeout_s);
    }

private:
    std::string dir_;
    int port_ = 0;
    std::unique_ptr<Engine> engine_;
};

// Whether the graph shows `rgb` within a pixel of row y anywhere in columns x0..x1.
bool colour_in(App& app, int x0, int x1, int y, uint32_t rgb) {
    for (uint32_t p : app.screen().pixels(app.window(), x0, y - 1, x1 - x0, 3))
        if (p == rgb) return true;
    return false;
}

const uint32_t kUserLine = 0x1E78C8;
int y_of(int share) { return 106 + 368 * (100 - share) / 100; }

TEST(AppPrometheus, FleetFramesAndTheGraphFilledFromHistory) {
    FOR_EACH_BUILD(b) {
        GrowingNode grow;
        ASSERT_TRUE(grow.node.ready()) << b.name;
        Prometheus prom(grow.node.port());
        ASSERT_TRUE(prom.wait_scrapes(8, 60)) << b.name;
        App app(b, {"--prometheus", prom.url(), "--match", "{job=\"node\"}"});
        ASSERT_TRUE(app.window()) << b.name;
        ASSERT_TRUE(app.wait_frames(2, 10)) << b.name;
        // Before the first live frame the graph already held several
        // seconds of the server's past: the user line reaches far left.
        EXPECT_TRUE(colour_in(app, 700, 860, y_of(10), kUserLine)) << b.name;
        std::string out = app.out();
        int frames = frames_in(out);
        std::string expected;
        for (int k = 0; k < frames; ++k) expected += example_frame(0);
        EXPECT_EQ(out, expected) << b.name;
        std::vector<uint32_t> watching =
            status_reference(b, "watching 127.0.0.1:" + std::to_string(grow.node.port()) + "...");
        EXPECT_EQ(status_when(app, watching), watching) << b.name;
    }
}

TEST(AppPrometheus, AServerThatIsNotThereIsNamed) {
    std::string refused = "http://127.0.0.1:" + std::to_string(free_port());
    PageServer not_api([](const std::string&) { return web_reply(200, "<html>hello</html>", "text/html"); });
    FOR_EACH_BUILD(b) {
        struct Case {
            std::string url, status;
        } cases[] = {
            {refused, "watching " + refused.substr(7) + "... connection refused"},
            {"http://127.0.0.1:" + std::to_string(not_api.port()),
             "watching 127.0.0.1:" + std::to_string(not_api.port()) + "... not an answer of the Prometheus API"},
        };
        for (const Case& c : cases) {
            App app(b, {"--prometheus", c.url});
            ASSERT_TRUE(app.window()) << b.name;
            std::vector<uint32_t> named = status_reference(b, c.status);
            EXPECT_EQ(status_when(app, named), named) << b.name;
            EXPECT_EQ(app.out(), "") << b.name;
        }
        Result r = run(b, {"--match", "{job=\"node\"}"}, {}, 60);
        EXPECT_EQ(r.status, 2) << b.name;
        EXPECT_EQ(r.err, "error: --match needs --prometheus\n") << b.name;
        r = run(b, {"--prometheus", refused, "--match", "job=node"}, {}, 60);
        EXPECT_EQ(r.err, "error: --match wants a label selector such as {job=\"node\"}\n") << b.name;
    }
}

}  // namespace
