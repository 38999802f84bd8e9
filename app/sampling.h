// CPU counter samples from /proc/stat and the share frames made from them.
#pragma once
#include <cstdint>

#include "app/cpu_counters.h"

// Shares in display order: idle moves to the end; guest is listed but is
// neither part of the total nor drawn in the bar.
enum Share {
    kUserShare,
    kNiceShare,
    kSystemShare,
    kIowaitShare,
    kIrqShare,
    kSoftirqShare,
    kStealShare,
    kGuestShare,
    kIdleShare,
    kShareCount
};
constexpr int kBarCells = 50;
constexpr int kBarLength = kBarCells + 2;   // "[" cells "]"
extern const char* const SEGNM[kShareCount];
extern const char SEGCH[kShareCount];       // "#n=wisSg." without terminator

// One computed frame: the nine shares and the text bar.
struct ShareFrame {
    double pct[kShareCount];
    char bar[kBarLength + 1];  // compute_frame never writes more than this
};

// Fills `out` from the aggregate line of /proc/stat; 0 on success, -1 on failure.
// Counters the line does not supply keep their values. Where /proc/stat
// cannot be opened at all, the system's own counters stand in (app/cpu_source.h).
int read_cpu(std::uint64_t* out);
// The same, from any file.
int read_cpu_from(const char* path, std::uint64_t* out);
// The aggregate and the CPU lines of /proc/stat in one read (the system's
// counters where it cannot be opened); 0 on success, -1 when the aggregate
// line is missing or short. Aggregate counters the line
// does not supply keep their values; `cpus` is replaced.
int read_cpu_sample(CpuSample& out);
int read_cpu_sample_from(const char* path, CpuSample& out);

// delta = cur - prev per position, 0 where a counter went backwards; true
// when any did.
bool cpu_delta(const std::uint64_t* prev, const std::uint64_t* cur, std::uint64_t* delta);
// Nine shares of `delta` into `pct`.
void compute_shares(const std::uint64_t* delta, double* pct);
// Nine shares of `delta` into `pct` and the text bar into `bar` (at least
// kBarLength + 1 bytes; callers usually give 64).
// The bar is always exactly kBarLength characters, whatever the delta.
void compute_frame(const std::uint64_t* delta, double* pct, char* bar);
