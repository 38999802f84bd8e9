#include "app/exporter_page.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "app/cpu_source.h"

namespace {

const std::string_view kNodeSeconds = "node_cpu_seconds_total";
const std::string_view kNodeGuest = "node_cpu_guest_seconds_total";
const std::string_view kWindowsTime = "windows_cpu_time_total";

// node_exporter's modes and the /proc/stat counter each one is.
struct Mode {
    std::string_view metric, mode;
    int counter;
};
const Mode kNodeModes[] = {
    {kNodeSeconds, "user", 0},   {kNodeSeconds, "nice", 1},    {kNodeSeconds, "system", 2},
    {kNodeSeconds, "idle", 3},   {kNodeSeconds, "iowait", 4},  {kNodeSeconds, "irq", 5},
    {kNodeSeconds, "softirq", 6}, {kNodeSeconds, "steal", 7},  {kNodeGuest, "user", 8},
    {kNodeGuest, "nice", 9},
};
// windows_exporter's modes, in the order of ProcessorTimes' members.
const std::string_view kWindowsModes[] = {"idle", "privileged", "user", "dpc", "interrupt"};
constexpr int kWindowsModeCount = 5;

// Seconds beyond this would not fit the counters in 1/100 s or in 100 ns.
constexpr double kMostSeconds = 9.2e11;
// CPUs are kept by number in a table; a page naming more is not a machine's.
constexpr int kMostCpus = 8192;

// Values of one CPU as the page gives them, seconds per mode, and which
// modes were seen, so that a series given twice is caught.
struct CpuSeconds {
    double seconds[kCpuCounterCount] = {};
    unsigned seen = 0;  // one bit per mode; 0 for a CPU the page does not have
};

int mode_index(const ExpoSample& s, const std::string& mode) {
    if (s.name == kWindowsTime) {
        for (int i = 0; i < kWindowsModeCount; ++i)
            if (kWindowsModes[i] == mode) return i;
        return -1;
    }
    for (const Mode& m : kNodeModes)  // the short mode first: most pairs differ in it
        if (m.mode == mode && m.metric == s.name) return m.counter;
    return -1;
}

bool cpu_number(const std::string& text, int& id) {
    const char* end = text.data() + text.size();
    auto [stop, status] = std::from_chars(text.data(), end, id);
    return status == std::errc() && stop == end && id >= 0;
}

// The CPU a sample belongs to: node_exporter numbers them; windows_exporter
// names them "group,number", which are numbered in the order they first come.
bool cpu_of(const ExpoSample& s, std::map<std::string, int>& windows_ids, int& id) {
    if (s.name == kWindowsTime) {
        const std::string* core = s.label("core");
        if (!core) return false;
        auto it = windows_ids.emplace(*core, int(windows_ids.size())).first;
        id = it->second;
        return true;
    }
    const std::string* cpu = s.label("cpu");
    return cpu && cpu_number(*cpu, id);
}

std::uint64_t ticks_of(double seconds, double per_second) { return std::uint64_t(std::llround(seconds * per_second)); }

void counters_of(const CpuSeconds& c, bool windows, std::uint64_t* out) {
    if (!windows) {
        for (int i = 0; i < kCpuCounterCount; ++i) out[i] = ticks_of(c.seconds[i], 100.0);
        return;
    }
    // windows_exporter's privileged time leaves idle out; the kernel time
    // of the system's own counters has it in.
    const double* s = c.seconds;
    ProcessorTimes t{ticks_of(s[0], 1e7), ticks_of(s[1] + s[0], 1e7), ticks_of(s[2], 1e7), ticks_of(s[3], 1e7),
                     ticks_of(s[4], 1e7)};
    counters_from_times(t, out);
}

}  // namespace

bool is_cpu_metric(std::string_view name) { return name == kNodeSeconds || name == kNodeGuest || name == kWindowsTime; }

bool cpu_sample_from_page(const std::vector<ExpoSample>& samples, CpuSample& out, std::string& error) {
    thread_local std::vector<CpuSeconds> cpus;  // by CPU number; its room is kept from page to page
    cpus.clear();
    std::map<std::string, int> windows_ids;
    bool windows = false, node = false;
    for (const ExpoSample& s : samples) {
        const std::string* mode = s.label("mode");
        int id = 0, index = mode ? mode_index(s, *mode) : -1;
        if (index < 0 || !cpu_of(s, windows_ids, id)) continue;
        if (!(s.value >= 0 && s.value <= kMostSeconds))
            return error = "a CPU time that is not a number of seconds (" + s.name + ")", false;
        if (id >= kMostCpus) return error = "a CPU number beyond " + std::to_string(kMostCpus - 1), false;
        if (size_t(id) >= cpus.size()) cpus.resize(size_t(id) + 1);
        CpuSeconds& c = cpus[size_t(id)];
        if (c.seen & (1u << index)) return error = "a CPU time given twice (" + s.name + ")", false;
        c.seen |= 1u << index;
        c.seconds[index] = s.value;
        windows = windows || s.name == kWindowsTime;
        node = node || s.name != kWindowsTime;
    }
    if (windows && node) return error = "a page with both node_exporter and windows_exporter CPU times", false;
    if (!windows && !node) return error = "not an exporter page (no CPU metrics on it)", false;
    out.cpus.clear();
    std::fill(out.total, out.total + kCpuCounterCount, std::uint64_t(0));
    for (size_t id = 0; id < cpus.size(); ++id) {
        if (!cpus[id].seen) continue;
        CpuLine line{int(id), {}};
        counters_of(cpus[id], windows, line.counters);
        for (int i = 0; i < kCpuCounterCount; ++i) out.total[i] += line.counters[i];
        out.cpus.push_back(line);
    }
    return true;
}
