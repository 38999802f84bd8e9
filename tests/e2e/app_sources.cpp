// --source on both builds against the real node_exporter, reading a /proc of
// the test's own, and against pages of the test's own in windows_exporter's
// format or broken: exact frames, several machines summed, the per-host
// view, a reboot, machines that fail, hang and come back, bad URLs, and
// credentials that never show.
#include "exporters.h"

#include <atomic>
#include <iomanip>

#include "app_harness.h"
#include "common_e2e.h"
#include "example_output.h"


using namespace apptest;

namespace {

const Counters kRow0 = {100, 0, 50, 850, 0, 0, 0, 0, 0, 0};
const Counters kRow2 = {400, 0, 100, 300, 20, 0, 30, 150, 0, 0};
const Counters kBase = {1000, 0, 500, 8500, 0, 0, 0, 0, 0, 0};
const Counters kIdleCpu = {5, 5, 5, 5, 0, 0, 0, 0, 0, 0};

// windows_exporter's page after `k` steps: each step is 3 s user, 2 s
// privileged (0.1 s of it interrupt, 0.4 s DPC) and no idle, which the
// program counts as user 300, system 150, irq 10, softirq 40.
std::string windows_page(int k) {
    const char* modes[] = {"dpc", "idle", "interrupt", "privileged", "user"};
    const double base[] = {1, 100, 1, 20, 50}, step[] = {0.4, 0, 0.1, 2, 3};
    std::ostringstream s;
    s << std::setprecision(12)
      << "# HELP windows_cpu_time_total Time that processor spent in different modes (dpc, idle, interrupt, "
         "privileged, user)\n# TYPE windows_cpu_time_total counter\n";
    for (int m = 0; m < 5; ++m) s << "windows_cpu_time_total{core=\"0,0\",mode=\"" << modes[m] << "\"} " << base[m] + k * step[m] << "\n";
    return s.str();
}
// What node_exporter adds each step beside it, so that the two sum to the
// example data's second frame.
const Counters kBesideWindows = {300, 50, 50, 50, 50, 0, 0, 0, 0, 0};

// A windows_exporter page that steps at each request, or hangs while told to.
class WindowsExporter {
public:
    WindowsExporter()
        : server_([this](const std::string&) {
              if (hang_) return WebReply{"", true};
              return web_reply(200, windows_page(steps_++));
          }) {}
    std::string url() const { return server_.url(); }
    std::string name() const { return "127.0.0.1:" + std::to_string(server_.port()); }
    void hang(bool on) { hang_ = on; }
    int requests() const { return server_.requests(); }

private:
    std::atomic<bool> hang_{false};
    std::atomic<int> steps_{0};
    PageServer server_;
};

std::string refused_url() { return "http://127.0.0.1:" + std::to_string(free_port()) + "/metrics"; }

TEST(AppSources, ExactFramesFromNodeExporterAndAReboot) {
    FOR_EACH_BUILD(b) {
        NodeExporter node(stat_of({kBase, kIdleCpu}));
        ASSERT_TRUE(node.ready()) << b.name;
        App app(b, {"--source", node.url()});
        ASSERT_TRUE(app.window()) << b.name;
        ASSERT_TRUE(node.wait_served(1, 10)) << b.name;  // the baseline
        node.write(stat_of({plus(kBase, kRow0), kIdleCpu}));
        ASSERT_TRUE(app.wait_frames(1, 5)) << b.name;
        node.write(stat_of({plus(plus(kBase, kRow0), kRow2), kIdleCpu}));
        ASSERT_TRUE(app.wait_frames(2, 5)) << b.name;
        const Counters rebooted = {10, 0, 10, 10, 0, 0, 0, 0, 0, 0};
        node.write(stat_of({rebooted, kIdleCpu}));
        ASSERT_TRUE(node.wait_served(4, 5)) << b.name;  // that round: no frame
        node.write(stat_of({plus(rebooted, kRow0), kIdleCpu}));
        ASSERT_TRUE(app.wait_frames(3, 5)) << b.name;
        pause_s(0.3);
        EXPECT_EQ(app.out(), example_frame(0) + example_frame(2) + example_frame(0)) << b.name;
        std::vector<uint32_t> watching = status_reference(b, "watching " + node.name() + "...");
        EXPECT_EQ(status_when(app, watching), watching) << b.name;
        EXPECT_EQ(app.proc().err(), "") << b.name;
    }
}

// Six machines, four of which fail each its own way: the frames are the sum
// of the two that answer, the status and stderr name each failure, and the
// per-host view shows every machine, those that fail with "--".
TEST(AppSources, SeveralMachinesSummedFailuresNamedAndThePerHostView) {
    FOR_EACH_BUILD(b) {
        NodeExporter node(stat_of({kBase}));
        ASSERT_TRUE(node.ready()) << b.name;
        WindowsExporter windows;
        PageServer missing([](const std::string&) { return web_reply(404, "404 page not found\n"); });
        PageServer no_cpu([](const std::string&) { return web_reply(200, "go_goroutines 7\n"); });
        PageServer garbage([](const std::string&) { return web_reply(200, "<html><body>hello</body></html>\n"); });
        std::string refused = refused_url();
        App app(b, {"--source", refused, "--source", node.url(), "--source=" + windows.url(), "--source",
                    missing.url(), "--source", no_cpu.url(), "--source", garbage.url()});
        ASSERT_TRUE(app.window()) << b.name;
        ASSERT_TRUE(node.wait_served(1, 10)) << b.name;
        for (int k = 1; k <= 2; ++k) {
            Counters now = kBase;
            for (int i = 0; i < k; ++i) now = plus(now, kBesideWindows);
            node.write(stat_of({now}));
            ASSERT_TRUE(app.wait_frames(k, 5)) << b.name;
        }
        ASSERT_TRUE(app.click(kStop)) << b.name;  // before the next round: the rows stay those of frame 2
        ASSERT_TRUE(app.wait_count("stopped after 2 frames", 1, 5)) << b.name;
        EXPECT_EQ(app.out(), example_frame(1) + example_frame(1) +
                                 "procslice: stopped after 2 frames; user 60.0%, system 20.0%, idle 5.0% (latest)\n")
            << b.name;
        std::string host = refused.substr(7, refused.find("/metrics") - 7);
        std::string p = "procslice: 127.0.0.1:";
        EXPECT_EQ(app.proc().err(),
                  "procslice: " + host + ": connection refused\n" + p + std::to_string(missing.port()) +
                      ": not found (HTTP 404)\n" + p + std::to_string(no_cpu.port()) +
                      ": not an exporter page (no CPU metrics on it)\n" + p + std::to_string(garbage.port()) +
                      ": not a readable metrics page (line 1: a line that is neither a sample nor a comment)\n")
            << b.name;
        std::vector<uint32_t> stopped = status_reference(b, "stopped");
        EXPECT_EQ(status_when(app, stopped), stopped) << b.name;
        std::vector<uint32_t> split_button = app.screen().pixels(app.window(), kPerCpu.x, kPerCpu.y, kPerCpu.w, kPerCpu.h);
        ASSERT_TRUE(app.click(kPerCpu)) << b.name;
        EXPECT_NE(pixels_other_than(app, kPerCpu, split_button), split_button);
        // node: 400 of 500 busy, 300 user, 50 system, 50 nice; windows: all of 500 busy, 300 user,
        // 150 system, 50 irq and softirq.
        Screen& s = app.screen();
        std::vector<uint32_t> rows = s.pixels(app.window(), 22, 124, 356, 200);
        auto failing = [](const std::string& name) { return name + "|--|--|--|--"; };
        Process probe(build_program(b, "helper_app_table_probe"),
                      {"Host:70|Busy:70|User:70|System:70|Other:70", "0", failing(host),
                       node.name() + "|80.0%|60.0%|10.0%|10.0%", windows.name() + "|100.0%|60.0%|30.0%|10.0%",
                       failing("127.0.0.1:" + std::to_string(missing.port())),
                       failing("127.0.0.1:" + std::to_string(no_cpu.port()))});
        Screen ps;
        unsigned long w = ps.find_window("procslice-table-probe", b.windows ? 60 : 20, b.windows ? probe.pid() : 0);
        ASSERT_TRUE(w && probe.wait_stdout("drawn", 20)) << b.name;
        pause_s(0.2);
        EXPECT_EQ(rows, ps.pixels(w, 22, 64, 356, 200)) << b.name;
        probe.finish(0);
    }
}

// A machine that stops answering is left out and its fetch holds nobody
// up: the other machine's frames keep coming, each exactly its own, and a
// click is answered; when it answers again it is back after one baseline.
TEST(AppSources, AHungMachineIsLeftOutAndComesBack) {
    FOR_EACH_BUILD(b) {
        NodeExporter node(stat_of({kBase}));
        ASSERT_TRUE(node.ready()) << b.name;
        WindowsExporter windows;
        App app(b, {"--source", node.url(), "--source", windows.url()});
        ASSERT_TRUE(app.window()) << b.name;
        ASSERT_TRUE(node.wait_served(1, 10)) << b.name;
        Counters now = kBase;
        auto step = [&](const Counters& row, int frames) {
            now = plus(now, row);
            node.write(stat_of({now}));
            return app.wait_frames(frames, 5);
        };
        ASSERT_TRUE(step(kBesideWindows, 1)) << b.name;
        windows.hang(true);
        ASSERT_TRUE(step(kRow0, 2)) << b.name;
        ASSERT_TRUE(step(kRow2, 3)) << b.name;
        ASSERT_TRUE(app.proc().wait_stderr("procslice: " + windows.name() + ": timed out\n", 5)) << b.name;
        windows.hang(false);
        // Its hung fetch may still run out its time first; then it reads its
        // baseline again, in a frame of node_exporter's alone.
        std::string expected = example_frame(1) + example_frame(0) + example_frame(2);
        int frames = 3;
        while (app.proc().err().find("answering again") == std::string::npos && frames < 8) {
            ASSERT_TRUE(step(kRow0, ++frames)) << b.name;
            expected += example_frame(0);
        }
        ASSERT_TRUE(step(kBesideWindows, ++frames)) << b.name;
        expected += example_frame(1);
        ASSERT_TRUE(app.click(kStop)) << b.name;
        std::string stopped = "procslice: stopped after " + std::to_string(frames) + " frames";
        ASSERT_TRUE(app.wait_count(stopped, 1, 5)) << b.name;
        EXPECT_EQ(app.out(), expected + stopped + "; user 60.0%, system 20.0%, idle 5.0% (latest)\n") << b.name;
        EXPECT_EQ(app.proc().err(), "procslice: " + windows.name() + ": timed out\nprocslice: " + windows.name() +
                                        ": answering again\n")
            << b.name;
    }
}

// The log's rows carry the watched machines' counters, summed, not this
// machine's.
TEST(AppSources, TheLogCarriesTheMachinesCounters) {
    FOR_EACH_BUILD(b) {
        NodeExporter node(stat_of({kBase, kIdleCpu}));
        ASSERT_TRUE(node.ready()) << b.name;
        WindowsExporter windows;
        char dir[] = "/tmp/procslice-log-XXXXXX";
        std::string log = std::string(mkdtemp(dir)) + "/fleet.csv";
        {
            App app(b, {"--source", node.url(), "--source", windows.url(), "--logging", log, "--interval", "0.3"});
            ASSERT_TRUE(app.window()) << b.name;
            ASSERT_TRUE(app.wait_frames(1, 5)) << b.name;
            pause_s(0.8);
            app.close_request();
            EXPECT_EQ(app.finish(20).status, 0) << b.name;
        }
        std::vector<std::string> rows = file_lines(log);
        ASSERT_GE(rows.size(), 3u) << b.name;
        // node: user 1005, system 505, idle 8505; windows at its first
        // steps: user 5000 + 300 a step, system 1800 + 150, idle 10000.
        std::string last;
        for (const std::string& row : rows)
            if (row.find(",sample,") != std::string::npos) last = row;
        std::string values = last.substr(last.find(",sample,") + 8);
        bool known = values == "6305,2455,18505,0" || values == "6605,2605,18505,0" || values == "6905,2755,18505,0";
        EXPECT_TRUE(known) << b.name << ": " << last;
        std::system(("rm -rf " + std::string(dir)).c_str());
    }
}

TEST(AppSources, BadUrlsAreRefusedAndCredentialsNeverShow) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--source", "ftp://user:secret@127.0.0.1/metrics"}, "error: --source: only http:// and https:// URLs can be read\n"},
        {{"--source=file:///etc/passwd"}, "error: --source: only http:// and https:// URLs can be read\n"},
        {{"--source", "http://user:secret@:9100/"}, "error: --source: a URL without a valid host and port\n"},
        {{"--source"}, "error: --source needs a URL (http://HOST:PORT/metrics)\n"},
    };
    FOR_EACH_BUILD(b) {
        for (const Case& c : cases) {
            Result r = run(b, c.args, {}, 60);
            EXPECT_EQ(r.status, 2) << b.name << " " << c.args[0];
            EXPECT_EQ(r.err, c.error) << b.name << " " << c.args[0];
            EXPECT_EQ(r.out, "") << b.name;
        }
        std::string refused = refused_url();
        std::string with_secret = "http://admin:s3cr3t@" + refused.substr(7);
        {
            NodeExporter tls(stat_of({kBase}), true);
            ASSERT_TRUE(tls.ready()) << b.name;
            App untrusted(b, {"--source", "https://" + tls.name() + "/metrics"});
            ASSERT_TRUE(untrusted.window()) << b.name;
            // Wine's WinHTTP fails the handshake itself, before it would
            // say why; either way no page of it is read.
            std::string refusal = b.windows ? ": TLS handshake failed\n" : ": TLS certificate not trusted\n";
            EXPECT_TRUE(untrusted.proc().wait_stderr("procslice: " + tls.name() + refusal, 10))
                << b.name << ": " << untrusted.proc().err();
            EXPECT_EQ(untrusted.out(), "") << b.name;
        }
        App app(b, {"--source", with_secret});
        ASSERT_TRUE(app.window()) << b.name;
        std::string host = refused.substr(7, refused.find("/metrics") - 7);
        ASSERT_TRUE(app.proc().wait_stderr(": connection refused\n", 10)) << b.name;
        pause_s(0.3);
        EXPECT_EQ(app.proc().err(), "procslice: " + host + ": connection refused\n") << b.name;
        std::vector<uint32_t> refused_status = status_reference(b, "watching " + host + "... connection refused");
        EXPECT_EQ(status_when(app, refused_status), refused_status) << b.name;
        EXPECT_EQ(app.out().find("s3cr3t"), std::string::npos) << b.name;
    }
}

}  // namespace
