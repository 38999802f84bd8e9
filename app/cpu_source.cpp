#include "app/cpu_source.h"

#include <algorithm>
#include <string>

#include "kelp/fileio.h"

namespace {

constexpr std::uint64_t kTicksPerUserHz = 100000;  // 100 ns ticks in 1/100 s

enum Counter { kUser = 0, kSystem = 2, kIdle = 3, kIrq = 5, kSoftirq = 6 };

}  // namespace

void counters_from_times(const ProcessorTimes& t, std::uint64_t* out) {
    std::fill(out, out + kCpuCounterCount, std::uint64_t(0));
    std::uint64_t not_system = t.idle + t.interrupt + t.dpc;
    out[kUser] = t.user / kTicksPerUserHz;
    out[kSystem] = t.kernel > not_system ? (t.kernel - not_system) / kTicksPerUserHz : 0;
    out[kIdle] = t.idle / kTicksPerUserHz;
    out[kIrq] = t.interrupt / kTicksPerUserHz;
    out[kSoftirq] = t.dpc / kTicksPerUserHz;
}

int read_system_total(std::uint64_t* out) {
    CpuSample sample{};
    if (!read_system_cpu(sample)) return -1;
    std::copy(sample.total, sample.total + kCpuCounterCount, out);
    return 0;
}

// Without waiting: a FIFO at the path opens at once, to be found unreadable.
bool proc_stat_opens() {
    KpFile file;
    std::string reason;
    return file.open_read("/proc/stat", reason);
}
