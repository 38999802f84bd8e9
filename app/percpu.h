// The per-CPU run state: one track per CPU id, so that a CPU that goes
// offline or comes back moves no other CPU's history.
#pragma once
#include <map>
#include <vector>

#include "app/sampling.h"

struct CpuTrack {
    CpuCounters prev{};             // baseline of the next delta
    bool present = false;           // listed in the latest sample
    bool was_present = false;       // listed in the one before (while recording a frame)
    // Shares of the latest frame, NaN before the first one and just after a
    // return; other is the rest of busy (nice, irq, softirq and steal).
    double busy = 0, user = 0, system = 0, other = 0;
    std::vector<double> busy_hist;  // one entry per recorded frame, oldest first; NaN while absent
};

extern std::map<int, CpuTrack> g_cpu_tracks;
extern std::vector<int> g_cpu_order;  // the CPUs of the latest sample, in the kernel's order
// The colour (0 the first) each CPU named in the legend has: a CPU keeps its
// colour while it stays among the named, so its whole line keeps it.
extern std::map<int, int> g_cpu_colour_slots;

// Busy share of a delta's shares: everything but idle and iowait (0 when the
// CPU counted no time at all).
double busy_share(const double* pct);

// Forgets every CPU (and their colours) and takes `cpus` as the new baseline.
void percpu_start(const std::vector<CpuLine>& cpus);
// Appends one frame for every known CPU. A CPU that was absent gets a new
// baseline and no share this frame. True when a counter of a CPU that was
// present went backwards.
bool percpu_record(const std::vector<CpuLine>& cpus);
