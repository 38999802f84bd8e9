// Benchmark, not a test: what one sample at the default 1 s costs with 64
// CPUs, in the split view and in the per-CPU view, against reading the
// aggregate line alone as the program did before it read the CPU lines; the
// difference per second is the share of a core the per-CPU view adds.
// Times are wall time around the work and XSync, so on Linux they include
// the X server's drawing too: an upper bound. Runs only with
// PROCSLICE_BENCH=1; prints figures, asserts nothing.
#include "layout_fixture.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>

#include "app/percpu.h"
#include "bench.h"

namespace {

constexpr int kCpus = 64;

// A /proc/stat of 64 CPUs after `f` frames, with the kernel's long lines
// after them; every CPU counts 100 jiffies a frame, its busy share changing
// from frame to frame.
std::string stat_text(int f) {
    std::uint64_t u = 0, i = 0;
    std::ostringstream lines;
    for (int k = 0; k < kCpus; ++k) {
        std::uint64_t user = 0, idle = 0;
        for (int g = 1; g <= f; ++g) {
            std::uint64_t busy = 5 + std::uint64_t(k * 13 + g * 7) % 61;
            user += busy;
            idle += 100 - busy;
        }
        lines << "cpu" << k << ' ' << user << " 0 0 " << idle << " 0 0 0 0 0 0\n";
        u += user;
        i += idle;
    }
    std::ostringstream s;
    s << "cpu  " << u << " 0 0 " << i << " 0 0 0 0 0 0\n" << lines.str() << "intr";
    for (int k = 0; k < 400; ++k) s << " 0";
    s << "\nctxt 0\nbtime 0\n";
    return s.str();
}

// One file per frame, written before the timing starts.
struct StatFiles {
    std::vector<std::string> paths;
    explicit StatFiles(int frames) {
        for (int f = 1; f <= frames; ++f) {
            paths.push_back(testing::TempDir() + "procslice_percpu_bench_" + std::to_string(f));
            FILE* file = std::fopen(paths.back().c_str(), "wb");
            std::string text = stat_text(f);
            std::fwrite(text.data(), 1, text.size(), file);
            std::fclose(file);
        }
    }
    ~StatFiles() {
        for (const std::string& p : paths) std::remove(p.c_str());
    }
};

// One sample as the live step takes it, read either way, then shown.
void step(const std::string& path, bool cpu_lines) {
    CpuSample now{};
    if (cpu_lines) {
        read_cpu_sample_from(path.c_str(), now);
    } else {
        read_cpu_from(path.c_str(), now.total);
    }
    CpuCounters delta{};
    cpu_delta(g_prev_cpu, now.total, delta);
    if (cpu_lines) percpu_record(now.cpus);
    std::copy(now.total, now.total + kCpuCounterCount, g_prev_cpu);
    double pct[kShareCount];
    char bar[64];
    compute_frame(delta, pct, bar);
    record_frame(pct, bar);
}

// Wall and process CPU time of one sample, in milliseconds.
struct Cost {
    double wall_ms, cpu_ms;
};

// Per sample over the files after the first 61, which fill the history.
Cost per_sample(const StatFiles& files, bool cpu_lines) {
    std::fill(g_prev_cpu, g_prev_cpu + kCpuCounterCount, 0);
    for (int i = 0; i < 61; ++i) step(files.paths[size_t(i)], cpu_lines);
    XSync(g_display, False);
    auto start = std::chrono::steady_clock::now();
    std::clock_t cpu_start = std::clock();
    for (size_t i = 61; i < files.paths.size(); ++i) step(files.paths[i], cpu_lines);
    XSync(g_display, False);
    std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - start;
    double cpu = double(std::clock() - cpu_start) * 1000.0 / CLOCKS_PER_SEC;
    double samples = double(files.paths.size() - 61);
    return {wall.count() / samples, cpu / samples};
}

}  // namespace

using PerCpuBench = AppWindow;

// The three runs alternate, so that a busy machine weighs on all of them alike.
TEST_F(PerCpuBench, SixtyFourCpusAtOneSecond) {
    SKIP_UNLESS_BENCH();
    const int rounds = 5;
    StatFiles files(61 + 100);
    Cost before{}, split{}, percpu{};
    auto add = [&](Cost& sum, Cost c) {
        sum.wall_ms += c.wall_ms / rounds;
        sum.cpu_ms += c.cpu_ms / rounds;
    };
    for (int r = 0; r < rounds; ++r) {
        reset_run_state();
        add(before, per_sample(files, false));
        reset_run_state();
        add(split, per_sample(files, true));
        do_switch_view();
        reset_run_state();
        add(percpu, per_sample(files, true));
        do_switch_view();
    }
    const struct {
        const char* what;
        Cost c;
    } rows[] = {{"aggregate line only, split view", before}, {"64 CPU lines read, split view", split},
                {"64 CPU lines read, per-CPU view", percpu}};
    for (const auto& row : rows)
        std::printf("one sample, %-32s %7.3f ms CPU %7.3f ms wall\n", row.what, row.c.cpu_ms, row.c.wall_ms);
    // At one sample a second, a millisecond per sample is 0.1 % of a core.
    std::printf("at 1 s: reading 64 CPUs adds %.4f %% of a core; reading and showing them %.4f %% (CPU time)\n",
                (split.cpu_ms - before.cpu_ms) / 10.0, (percpu.cpu_ms - before.cpu_ms) / 10.0);
    std::fflush(stdout);
}
