// Benchmark, not a test: the CPU time the program uses while it tracks at
// the default 1 s interval, both builds side by side for a minute (set
// PROCSLICE_BENCH_SECONDS for another span). Runs only with PROCSLICE_BENCH=1;
// prints figures and asserts nothing about them.
#include "app_harness.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace apptest;

namespace {

// utime + stime of a process, in clock ticks (fields 14 and 15 of its stat).
long cpu_ticks(int pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::istringstream rest(text.substr(text.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::atol(field.c_str());
        if (i == 15) stime = std::atol(field.c_str());
    }
    return utime + stime;
}

}  // namespace

TEST(AppCpuBench, TrackingAtOneSecond) {
    const char* on = std::getenv("PROCSLICE_BENCH");
    if (!on || std::string(on) != "1") GTEST_SKIP() << "benchmark: set PROCSLICE_BENCH=1 to run it";
    const char* span = std::getenv("PROCSLICE_BENCH_SECONDS");
    double seconds = span ? std::atof(span) : 60.0;
    std::vector<std::unique_ptr<App>> apps;
    for (const Build& b : procslice_builds()) {
        apps.push_back(std::make_unique<App>(b));
        ASSERT_NE(apps.back()->window(), 0u) << b.name;
    }
    pause_s(2.0);  // past start-up
    std::vector<long> start, frames;
    for (auto& a : apps) {
        start.push_back(cpu_ticks(a->proc().pid()));
        frames.push_back(a->frames());
    }
    pause_s(seconds);
    long hz = sysconf(_SC_CLK_TCK);
    std::vector<Build> builds = procslice_builds();
    for (size_t i = 0; i < apps.size(); ++i) {
        double cpu_s = double(cpu_ticks(apps[i]->proc().pid()) - start[i]) / double(hz);
        std::printf("tracking at 1 s, %-7s: %.2f s CPU in %.0f s (%.2f%% of one core), %d frames\n",
                    builds[i].name.c_str(), cpu_s, seconds, 100.0 * cpu_s / seconds,
                    apps[i]->frames() - int(frames[i]));
    }
    std::fflush(stdout);
}
