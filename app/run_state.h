// What the window shows and the run actions change; event-loop thread only.
#pragma once
#include <string>
#include <vector>
#include "app/sampling.h"

constexpr int kHistoryLength = 60;  // most entries the three histories keep

extern CpuCounters g_prev_cpu;      // baseline of live tracking
extern double g_pct[kShareCount];   // shares of the latest recorded frame
extern char g_bar[kBarLength + 1];  // its text bar, NUL-terminated
extern std::vector<double> g_user_hist;  // oldest first, same length as the others
extern std::vector<double> g_sys_hist;
extern std::vector<double> g_idle_hist;
extern std::vector<double> g_interval_hist;  // the interval in force when each frame came, seconds
extern int g_snap_index;            // frames recorded since the last reset
extern bool g_tracking;             // live tracking is on
extern bool g_live;                 // frames came from live counters, not examples
extern std::string g_frame_warning; // why the latest frame cannot be trusted; empty if it can

// Clears the frame, its warning, the histories (the per-CPU ones too) and the
// count; keeps the baseline and both flags.
void reset_run_state();
