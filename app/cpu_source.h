// The system's own CPU counters, for where /proc/stat cannot be opened
// (Windows): read, turned into /proc/stat's ten counters and unit, and named
// for the status line.
#pragma once
#include <cstdint>

#include "app/cpu_counters.h"

// One read of the system's per-processor counters: one line per processor
// (ids 0..n-1) and their sum as the total. False where the system has none
// (Linux has /proc/stat only) or the read fails; where only machine-wide
// times exist, the total alone with no lines.
bool read_system_cpu(CpuSample& out);
// The total of read_system_cpu into `out`; 0 on success, -1 on failure.
int read_system_total(std::uint64_t* out);

// Processor times as Windows counts them, in 100 ns units. Kernel time
// includes the idle, interrupt and DPC time.
struct ProcessorTimes {
    std::uint64_t idle, kernel, user, dpc, interrupt;
};
// Into the ten counters in /proc/stat's unit (USER_HZ, 1/100 s): user;
// system = kernel minus idle, interrupt and DPC time (never below 0); irq =
// interrupt; softirq = DPC; idle; the others 0.
void counters_from_times(const ProcessorTimes& t, std::uint64_t* out);

// Where the counters come from, in a user's words, for the status line:
// null while /proc/stat can be opened, else the system source's name.
const char* cpu_source_name();
// The same test read_cpu makes before it falls back.
bool proc_stat_opens();
// Whether `path` can be opened for reading: a file that opens but holds no
// counters is no reason to use the system's own.
bool file_opens(const char* path);
