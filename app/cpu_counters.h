// The counters every source of CPU time gives, in /proc/stat's order and
// unit (USER_HZ, 1/100 s): what a sample is, whichever source it came from.
#pragma once
#include <cstdint>
#include <vector>

// The ten counters of the aggregate "cpu" line, in /proc/stat order.
enum CpuCounter {
    kUserCounter,
    kNiceCounter,
    kSystemCounter,
    kIdleCounter,
    kIowaitCounter,
    kIrqCounter,
    kSoftirqCounter,
    kStealCounter,
    kGuestCounter,
    kGuestNiceCounter,
    kCpuCounterCount
};
using CpuCounters = std::uint64_t[kCpuCounterCount];

// One "cpuN" line: N and its counters (those the line does not supply are 0).
struct CpuLine {
    int id;
    CpuCounters counters;
};
// One reading of the counters: the aggregate line and every CPU line, in the
// order the kernel lists them (or the system's own per-processor counters).
struct CpuSample {
    CpuCounters total;
    std::vector<CpuLine> cpus;
};
