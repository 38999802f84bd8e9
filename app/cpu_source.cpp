/*
 * Converts processor times counted in 100 ns ticks to /proc/stat's counters, and tests whether a
 * path can be opened for reading.
 */
#include "app/cpu_source.h"

#include <algorithm>
#include <string>

#include "kelp/fileio.h"

namespace {

constexpr std::uint64_t kTicksPerUserHz = 100000;  // 100 ns ticks in 1/100 s

}  // namespace

void counters_from_times(const ProcessorTimes& t, std::uint64_t* out) {
    std::fill(out, out + kCpuCounterCount, std::uint64_t(0));
    std::uint64_t not_system = t.idle + t.interrupt + t.dpc;
    out[kUserCounter] = t.user / kTicksPerUserHz;
    // The values are unsigned, so the comparison keeps a small kernel time from wrapping. With
    // kernel 500000, idle 200000, DPC 100000 and no interrupt time, 200000 ticks remain, which
    // gives 2.
    out[kSystemCounter] = t.kernel > not_system ? (t.kernel - not_system) / kTicksPerUserHz : 0;
    out[kIdleCounter] = t.idle / kTicksPerUserHz;
    out[kIrqCounter] = t.interrupt / kTicksPerUserHz;
    out[kSoftirqCounter] = t.dpc / kTicksPerUserHz;
}

int read_system_total(std::uint64_t* out) {
    CpuSample sample{};
    // On failure `out` is left as it was.
    if (!read_system_cpu(sample)) return -1;
    std::copy(sample.total, sample.total + kCpuCounterCount, out);
    return 0;
}

// Without waiting: a FIFO at the path opens at once, to be found unreadable.
bool file_opens(const char* path) {
    KpFile file;
    std::string reason;
    return file.open_read(path, reason);
}

bool proc_stat_opens() { return file_opens("/proc/stat"); }
