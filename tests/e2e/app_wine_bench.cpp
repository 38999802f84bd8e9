// Benchmark, not a test: under Wine, procslice.exe tracking at 1 s against
// a trivial Win32 program with a window of the same size that repaints once
// a second, beside xosview at 1 Hz, each with an X server of its own (the
// wineservers are not counted). Runs only with PROCSLICE_BENCH=1 and a
// Windows build; PROCSLICE_BENCH_SECONDS sets the span (30 s). Prints
// figures and asserts nothing about them.
#include "app_harness.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "bench_subjects.h"

using namespace apptest;
using namespace benchtest;

TEST(AppWineBench, ProcsliceAboveATrivialWin32Window) {
    SKIP_UNLESS_BENCH();
    std::vector<Build> builds = procslice_builds();
    if (builds.size() < 2) GTEST_SKIP() << "no Windows build";
    const Build& win = builds[1];
    double seconds = bench_seconds(30);
    Subject exe("procslice.exe at 1 s", win, {});
    Subject idle("trivial Win32 window, 1 paint/s", build_program(win, "helper_bench_idle_window_win32"), {});
    std::unique_ptr<Subject> reference = xosview("xosview at 1 Hz", 1);
    ASSERT_NE(exe.find_window(kTitle, 60), 0u);
    ASSERT_NE(idle.find_window("bench-idle-window", 60), 0u);
    ASSERT_NE(reference->find_window("xosview at 1 Hz", 20), 0u);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    Subject* all[] = {&exe, &idle, reference.get()};
    for (Subject* s : all) s->mark();
    pause_reading({all[0], all[1], all[2]}, seconds);
    std::printf("CPU under Wine over %.0f s, each program with its own X server:\n", seconds);
    double both[3];
    for (int i = 0; i < 3; ++i) {
        Subject& s = *all[i];
        both[i] = 100.0 * (s.client_seconds() + s.server_seconds()) / seconds;
        std::printf("  %-34s client %6.3f%%  X server %6.3f%%  together %6.3f%%\n", s.name().c_str(),
                    100.0 * s.client_seconds() / seconds, 100.0 * s.server_seconds() / seconds, both[i]);
    }
    std::printf("  procslice.exe above the trivial window: %.3f%% of a core; xosview at 1 Hz: %.3f%%\n",
                both[0] - both[1], both[2]);
    std::fflush(stdout);
}
