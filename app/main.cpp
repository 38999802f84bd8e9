// Interim entry until the window exists: the common command line, then one
// live frame from two samples a second apart.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "app/sampling.h"
#include "kelp/options.h"

int main(int argc, char** argv) {
    const std::vector<std::string> log_columns = {"cpu_user_jiffies", "cpu_system_jiffies",
                                                  "cpu_idle_jiffies", "cpu_iowait_jiffies"};
    int parsed = kp_options_parse(argc, argv, "procslice", "1.0.0",
                                  "app options: none (GUI app; common options above)", {},
                                  log_columns, g_opts);
    if (parsed == 1) return 0;
    if (parsed == 2) return 2;

    CpuCounters first = {}, second = {}, delta = {};
    bool read = read_cpu(first) == 0;
    if (read) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        read = read_cpu(second) == 0;
    }
    if (!read) {
        std::printf("procslice: /proc/stat unreadable; nothing to graph\n");
        std::fflush(stdout);
        return 0;
    }
    cpu_delta(first, second, delta);
    ShareFrame frame;
    compute_frame(delta, frame.pct, frame.bar);
    print_frame(frame.pct, frame.bar);
    return 0;
}
