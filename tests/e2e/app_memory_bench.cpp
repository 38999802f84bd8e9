// Benchmark, not a test: how the program's memory (resident set) moves
// under a long stretch of input, both builds side by side. The program
// tracks at 0.1 s (ten frames a second, each with a new summary line) while
// keys are typed into the interval entry and taken back (1, BackSpace), in
// bursts with a pause after each: input restarts the interval, so the
// frames come in the pauses.
// After a warm-up the resident set is read, then again after every block of
// keys. Runs only with PROCSLICE_BENCH=1; PROCSLICE_BENCH_KEYS sets the
// number of keys (default 36,000: an hour of typing at ten keys a second).
// A second run reads a /proc/stat whose first line is 64 MiB long on every
// Refresh: the reader's bound keeps the resident set where it was.
// Prints figures and asserts nothing about them.
#include "app_harness.h"
#include "bench.h"
#include "fake_procstat.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

using namespace apptest;

namespace {

// VmRSS of a process in KiB; under Wine the process of that id is the program.
long rss_kib(int pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(f, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

bool type_pairs(int pairs) {
    std::vector<std::string> args = {"key", "--delay", "2"};
    for (int i = 0; i < pairs; ++i) {
        args.push_back("1");
        args.push_back("BackSpace");
    }
    return xdotool(args);
}

}  // namespace

TEST(AppMemoryBench, ResidentSetUnderKeysAndFrames) {
    SKIP_UNLESS_BENCH();
    const char* count = std::getenv("PROCSLICE_BENCH_KEYS");
    const int keys = count ? std::atoi(count) : 36000;
    const int blocks = 6, pairs_per_call = 250;
    for (const Build& b : procslice_builds()) {
        App app(b);
        ASSERT_NE(app.window(), 0u) << b.name;
        ASSERT_TRUE(app.click(kEntry));
        ASSERT_TRUE(press_keys({"ctrl+a"}));
        ASSERT_TRUE(type_text("0.1"));
        type_pairs(1000);  // warm-up: caches and pools fill
        pause_s(2.0);
        const int pid = app.proc().pid();
        const long settled = rss_kib(pid);
        const int frames_before = app.frames();
        const double started = now_seconds();
        std::printf("%-7s settled at %ld KiB\n", b.name.c_str(), settled);
        for (int block = 1, typed = 0; block <= blocks; ++block) {
            for (; typed < keys * block / blocks; typed += 2 * pairs_per_call) {
                type_pairs(pairs_per_call);
                pause_s(0.5);
            }
            std::printf("%-7s after %6d keys, %5d frames: %ld KiB (%+ld KiB)\n", b.name.c_str(), typed,
                        app.frames() - frames_before, rss_kib(pid), rss_kib(pid) - settled);
            std::fflush(stdout);
        }
        std::printf("%-7s %.0f s of input\n", b.name.c_str(), now_seconds() - started);
    }
}

TEST(AppMemoryBench, ResidentSetOverAHugeStatLine) {
    SKIP_UNLESS_BENCH();
    if (!have_namespaces()) GTEST_SKIP() << "needs root and unshare -m";
    const int refreshes = 50;
    for (const Build& b : procslice_builds()) {
        NamespacedApp run(b, std::string(size_t(64) << 20, '7'), "memory_bench");
        ASSERT_TRUE(run.app && run.app->window()) << b.name;
        App& app = *run.app;
        ASSERT_TRUE(app.wait_count("unreadable", 1, 20)) << b.name;
        const int pid = app.proc().pid();
        const long settled = rss_kib(pid);
        const double started = now_seconds();
        for (int i = 0; i < refreshes; ++i) {
            ASSERT_TRUE(app.click(kRefresh));
            pause_s(0.1);
        }
        app.wait_count("unreadable", refreshes + 1, 20);
        std::printf("%-7s %d reads of a 64 MiB line in %.1f s: %ld KiB, then %ld KiB (%+ld KiB)\n", b.name.c_str(),
                    refreshes, now_seconds() - started, settled, rss_kib(pid), rss_kib(pid) - settled);
        std::fflush(stdout);
    }
}
