// Benchmark, not a test: under Wine, procslice.exe tracking at 1 s with its
// standard output to a file, a pipe and the null device (a character device,
// as a console is), against a trivial Win32 program with a window of the
// same size that repaints once a second, beside xosview at 1 Hz at its
// lightest, each with an X server of its own (the wineservers are not
// counted). Runs only with PROCSLICE_BENCH=1 and a Windows build;
// PROCSLICE_BENCH_SECONDS sets the span (30 s). Prints figures and asserts
// nothing about them.
#include "app_harness.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "bench_subjects.h"

using namespace apptest;
using namespace benchtest;

namespace {

// `b` with its standard output sent to `path` instead of the test's pipe.
Build writing_to(const Build& b, const std::string& path) {
    Build r = b;
    r.prefix = {"/bin/sh", "-c", "exec \"$@\" >" + path, "sh"};
    r.prefix.insert(r.prefix.end(), b.prefix.begin(), b.prefix.end());
    return r;
}

}  // namespace

TEST(AppWineBench, ProcsliceAboveATrivialWin32Window) {
    SKIP_UNLESS_BENCH();
    std::vector<Build> builds = procslice_builds();
    if (builds.size() < 2) GTEST_SKIP() << "no Windows build";
    const Build& win = builds[1];
    double seconds = bench_seconds(30);
    std::string file = std::string(PROCSLICE_BINARY_DIR) + "/wine-bench-stdout.txt";
    std::vector<std::unique_ptr<Subject>> exes;
    exes.push_back(std::make_unique<Subject>("procslice.exe at 1 s, stdout a file", writing_to(win, file),
                                             std::vector<std::string>{}));
    exes.push_back(std::make_unique<Subject>("procslice.exe at 1 s, stdout a pipe", win, std::vector<std::string>{}));
    exes.push_back(std::make_unique<Subject>("procslice.exe at 1 s, stdout NUL (/dev/null)",
                                             writing_to(win, "/dev/null"), std::vector<std::string>{}));
    Subject idle("trivial Win32 window, 1 paint/s", build_program(win, "helper_bench_idle_window_win32"), {});
    std::unique_ptr<Subject> cpu_meter = xosview("xosview CPU meter at 1 Hz", 1, Meters::cpu);
    std::unique_ptr<Subject> defaults = xosview("xosview default meters at 1 Hz", 1, Meters::defaults);
    for (auto& e : exes) ASSERT_NE(e->find_window(kTitle, 60), 0u) << e->name();
    ASSERT_NE(idle.find_window("bench-idle-window", 60), 0u);
    ASSERT_NE(cpu_meter->find_window(cpu_meter->name(), 20), 0u);
    ASSERT_NE(defaults->find_window(defaults->name(), 20), 0u);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    std::vector<Subject*> all = {exes[0].get(), exes[1].get(), exes[2].get(), &idle, cpu_meter.get(), defaults.get()};
    for (Subject* s : all) s->mark();
    pause_reading(all, seconds);
    std::printf("CPU under Wine over %.0f s, each program with its own X server:\n", seconds);
    std::vector<double> both;
    for (Subject* s : all) {
        both.push_back(100.0 * (s->client_seconds() + s->server_seconds()) / seconds);
        std::printf("  %-46s client %6.3f%%  X server %6.3f%%  together %6.3f%%\n", s->name().c_str(),
                    100.0 * s->client_seconds() / seconds, 100.0 * s->server_seconds() / seconds, both.back());
    }
    for (size_t i = 0; i < exes.size(); ++i)
        std::printf("  %s: %.3f%% of a core above the trivial window\n", exes[i]->name().c_str(), both[i] - both[3]);
    std::printf("  xosview at 1 Hz: CPU meter %.3f%%, default meters %.3f%%\n", both[4], both[5]);
    std::fflush(stdout);
    std::remove(file.c_str());
}
