// Benchmarks, not tests: what watching other machines costs. Reading a full
// default node_exporter page of a 64-CPU machine (this machine's own page
// with its CPU series replaced by 64 CPUs'), and the CPU time of procslice
// tracking 10 sources of 64 CPUs at 1 s beside procslice tracking this
// machine, in the same run, each on an X server of its own: 10 such full
// pages (an exporter that sends every collector whatever it is asked), and
// 10 real node_exporters, which send the CPU collector's page alone. Only
// with PROCSLICE_BENCH=1; PROCSLICE_BENCH_SECONDS sets the span (30 s);
// PROCSLICE_BENCH_BASELINE may name an older Linux build, which then tracks
// both fleets too, in rows of its own. Figures only, no assertions about
// them.
#include "exporters.h"

#include <chrono>
#include <cstdio>
#include <sstream>

#include "app/exporter_page.h"
#include "app_harness.h"
#include "bench_subjects.h"

using namespace apptest;
using namespace benchtest;

namespace {

// node_exporter's CPU series for `cpus` CPUs, in its format and order.
std::string cpu_series(int cpus) {
    const char* modes[] = {"idle", "iowait", "irq", "nice", "softirq", "steal", "system", "user"};
    std::ostringstream s;
    s << "# HELP node_cpu_guest_seconds_total Seconds the CPUs spent in guests (VMs) for each mode.\n"
         "# TYPE node_cpu_guest_seconds_total counter\n";
    for (int c = 0; c < cpus; ++c)
        for (const char* m : {"nice", "user"})
            s << "node_cpu_guest_seconds_total{cpu=\"" << c << "\",mode=\"" << m << "\"} " << 12.34 * c << "\n";
    s << "# HELP node_cpu_seconds_total Seconds the CPUs spent in each mode.\n# TYPE node_cpu_seconds_total counter\n";
    for (int c = 0; c < cpus; ++c)
        for (int m = 0; m < 8; ++m)
            s << "node_cpu_seconds_total{cpu=\"" << c << "\",mode=\"" << modes[m] << "\"} " << 123456.78 + 17.5 * c * m
              << "\n";
    return s.str();
}

// The default page of a real node_exporter on this machine, its CPU lines
// replaced by 64 CPUs'.
std::string default_page_of_64_cpus() {
    int port = free_port();
    Engine node({"/usr/bin/prometheus-node-exporter", "--web.listen-address=127.0.0.1:" + std::to_string(port)}, port);
    if (!node.wait_ready("/metrics", "node_cpu_seconds_total", 20)) return "";
    std::istringstream page(local_get(port, "/metrics"));
    std::string out, line;
    while (std::getline(page, line))
        if (line.find("node_cpu_seconds_total") == std::string::npos &&
            line.find("node_cpu_guest_seconds_total") == std::string::npos)
            out += line + "\n";
    return out + cpu_series(64);
}

double seconds_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

TEST(AppSourcesBench, ReadingAFullPageOf64Cpus) {
    if (!bench_enabled()) GTEST_SKIP() << "benchmark: set PROCSLICE_BENCH=1 to run it";
    std::string page = default_page_of_64_cpus();
    ASSERT_FALSE(page.empty());
    const int rounds = 2000;
    std::vector<ExpoSample> samples;
    CpuSample cpu;
    std::string error;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        ExpoResult r = parse_exposition(page, ExpoFormat::kText, samples, is_cpu_metric);
        ASSERT_EQ(r.error, "");
        ASSERT_TRUE(cpu_sample_from_page(samples, cpu, error)) << error;
    }
    double each = seconds_since(start) / rounds;
    std::printf("a default node_exporter page of 64 CPUs (%zu bytes, %zu CPU samples): %.1f us a page\n",
                page.size(), samples.size(), each * 1e6);
}

TEST(AppSourcesBench, TrackingTenSourcesBesideThisMachine) {
    if (!bench_enabled()) GTEST_SKIP() << "benchmark: set PROCSLICE_BENCH=1 to run it";
    double seconds = bench_seconds(30);
    std::string page = default_page_of_64_cpus();
    ASSERT_FALSE(page.empty());
    std::vector<std::unique_ptr<PageServer>> servers;
    std::vector<std::string> args;
    for (int i = 0; i < 10; ++i) {
        servers.push_back(std::make_unique<PageServer>([&page](const std::string&) { return web_reply(200, page); }));
        args.insert(args.end(), {"--source", servers.back()->url()});
    }
    std::vector<Counters> cpus(64, Counters{123456, 10, 23456, 987654, 12, 3, 4, 5, 6, 0});
    std::vector<std::unique_ptr<NodeExporter>> nodes;
    std::vector<std::string> node_args;
    for (int i = 0; i < 10; ++i) {
        nodes.push_back(std::make_unique<NodeExporter>(stat_of(cpus)));
        ASSERT_TRUE(nodes.back()->ready());
        node_args.insert(node_args.end(), {"--source", nodes.back()->url()});
    }
    std::vector<std::unique_ptr<Subject>> owned;
    auto add = [&](const std::string& name, const Build& b, const std::vector<std::string>& a) {
        owned.push_back(std::make_unique<Subject>(name, b, a));
    };
    add("procslice, 10 full pages of 64 CPUs at 1 s", procslice_builds()[0], args);
    add("procslice, 10 node_exporters of 64 CPUs at 1 s", procslice_builds()[0], node_args);
    Build old;
    if (bench_baseline(old)) {
        add("baseline, 10 full pages of 64 CPUs at 1 s", old, args);
        add("baseline, 10 node_exporters of 64 CPUs at 1 s", old, node_args);
    }
    add("procslice, this machine at 1 s", procslice_builds()[0], {});
    std::vector<Subject*> all;
    for (auto& s : owned) all.push_back(s.get());
    for (Subject* s : all) ASSERT_NE(s->find_window(kTitle, 20), 0u) << s->name();
    pause_reading(all, 3);
    for (Subject* s : all) s->mark();
    int requests0 = 0;
    for (auto& s : servers) requests0 += s->requests();
    pause_reading(all, seconds);
    int requests = -requests0;
    for (auto& s : servers) requests += s->requests();
    std::printf("CPU over %.0f s (%d full pages fetched):\n", seconds, requests);
    for (Subject* s : all) {
        CpuTime c = s->client(), x = s->server();
        std::printf("  %-48s client %5.2f %% of a core, X server %5.2f %%  [%s, %s]\n", s->name().c_str(),
                    100 * c.seconds / seconds, 100 * x.seconds / seconds, cpu_basis(c).c_str(), cpu_basis(x).c_str());
    }
    std::fflush(stdout);
}

}  // namespace
