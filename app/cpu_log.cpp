/*
 * Builds the CSV log's row: one table pairs each column with its counter, so names and values come
 * out in the same order. The row is made once, but its value function reads the counters afresh on
 * each call, from the watched fleet or from this machine.
 */
#include "app/cpu_log.h"

#include "app/cpu_source.h"
#include "app/fleet_run.h"
#include "app/sampling.h"

namespace {

const struct LoggedCounter {
    const char* column;
    CpuCounter counter;
} kLogged[] = {
    {"cpu_user_jiffies", kUserCounter},
    {"cpu_system_jiffies", kSystemCounter},
    {"cpu_idle_jiffies", kIdleCounter},
    {"cpu_iowait_jiffies", kIowaitCounter},
};

std::vector<std::string> column_names() {
    std::vector<std::string> names;
    for (const LoggedCounter& c : kLogged) names.push_back(c.column);
    return names;
}

std::vector<std::string> values_of(const CpuCounters& counters, bool read) {
    std::vector<std::string> values;
    // A failed read gives "0" in each column, so the row keeps its width and nothing half-read is
    // logged.
    for (const LoggedCounter& c : kLogged) values.push_back(read ? std::to_string(counters[c.counter]) : "0");
    return values;
}

// A watched fleet's rows carry its machines' counters, summed, not this
// machine's; which one it is was settled by the options before the log began.
std::vector<std::string> logged_values() {
    if (!fleet_active()) return cpu_log_values_from("/proc/stat", read_system_total);
    CpuCounters counters{};
    bool read = fleet_log_counters(counters) == 0;
    return values_of(counters, read);
}

}  // namespace

const KpLogRow& cpu_log_row() {
    static const KpLogRow row{"procslice", column_names(), logged_values};
    return row;
}

std::vector<std::string> cpu_log_values_from(const char* stat_path, int (*system_total)(std::uint64_t*)) {
    CpuCounters counters{};
    bool read = read_cpu_from(stat_path, counters) == 0;
    // system_total may be null; a file that cannot be opened then gives zeros too.
    if (!read && !file_opens(stat_path) && system_total) read = system_total(counters) == 0;
    return values_of(counters, read);
}
