/*
 * Defines the figures shared during a run and empties them together; g_prev_cpu, g_tracking and
 * g_live keep their values through a reset.
 */
#include "app/run_state.h"

#include "app/percpu.h"

CpuCounters g_prev_cpu = {};
double g_pct[kShareCount] = {};
char g_bar[kBarLength + 1] = "";
std::vector<double> g_user_hist;
std::vector<double> g_sys_hist;
std::vector<double> g_idle_hist;
std::vector<double> g_interval_hist;
int g_snap_index = 0;
bool g_tracking = false;
bool g_live = false;
std::string g_frame_warning;

void reset_run_state() {
    for (double& p : g_pct) p = 0.0;
    g_bar[0] = '\0';
    g_user_hist.clear();
    g_sys_hist.clear();
    g_idle_hist.clear();
    g_interval_hist.clear();
    g_snap_index = 0;
    g_frame_warning.clear();
    // With no CPUs as the baseline, the per-CPU histories and legend colours go as well.
    percpu_start({});
}
