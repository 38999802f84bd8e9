/*
 * Carries out the run actions and keeps the stored frame and histories in step with what is drawn.
 * For live and example data, a counter delta goes through frame_of to shares and a bar, which
 * record_frame stores in the shared globals and draws. Outside a fleet run, live tracking depends
 * on order: do_track stores a baseline in g_prev_cpu and starts the schedule, and do_live_step
 * measures from that baseline and then replaces it. The self-test prints its frame without
 * recording it, so the histories stay as they were.
 */
#include "app/actions.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <iterator>
#include <thread>
#include <vector>

#include "app/cpu_source.h"
#include "app/fleet_run.h"
#include "app/frame_text.h"
#include "app/frame_warning.h"
#include "app/layout.h"
#include "app/percpu.h"
#include "app/percpu_view.h"
#include "app/run_state.h"
#include "app/schedule.h"
#include "app/view.h"
#include "kelp/console.h"

// With a sum of 1000, one unit is 0.1%: the third row's steal of 150 is the 15.0% peak that
// do_show_example puts in its status text.
const CpuCounters EXAMPLE_DELTAS[3] = {
    {100, 0, 50, 850, 0, 0, 0, 0, 0, 0},
    {600, 50, 200, 50, 50, 10, 40, 0, 0, 0},
    {400, 0, 100, 300, 20, 0, 30, 150, 0, 0},
};

namespace {

void push_history(std::vector<double>& hist, double value) {
    // A full history loses its oldest value before the append, so its length stays the same.
    if (hist.size() >= size_t(kHistoryLength)) hist.erase(hist.begin());
    hist.push_back(value);
}

void update_view() {
    set_bar_label();
    set_note_label();
    refresh_view();
    draw_all();
}

// A computed frame; compute_frame is always given a 64-byte bar buffer.
struct Frame {
    double pct[kShareCount];
    char bar[64];
};

// Statuses of frames from live counters name their source when it is not /proc/stat.
std::string with_source(const char* status) {
    const char* source = cpu_source_name();
    return source ? std::string(status) + " (" + source + ")" : status;
}

Frame frame_of(const CpuCounters& delta) {
    Frame f{};
    compute_frame(delta, f.pct, f.bar);
    return f;
}

}  // namespace

void record_frame(const double* pct, const char* bar) {
    std::memcpy(g_pct, pct, sizeof g_pct);
    std::strncpy(g_bar, bar, sizeof g_bar - 1);  // g_bar's last byte stays the NUL
    push_history(g_user_hist, pct[kUserShare]);
    push_history(g_sys_hist, pct[kSystemShare]);
    push_history(g_idle_hist, pct[kIdleShare]);
    push_history(g_interval_hist, entry_interval());
    ++g_snap_index;
    update_view();
}

void do_track() {
    reset_run_state();
    reset_view();
    // A fleet run returns early, so the local baseline, the sample schedule and g_live are not set
    // below.
    if (fleet_active()) {
        fleet_start();
        update_view();
        return;
    }
    CpuSample sample;
    // Gives the totals defined values before the read; g_prev_cpu itself is replaced only once the
    // read has succeeded.
    std::memcpy(sample.total, g_prev_cpu, sizeof g_prev_cpu);
    if (read_cpu_sample(sample) != 0) {
        kp_printf("procslice: /proc/stat unreadable; nothing to graph\n");
        g_tracking = false;
        set_label_text(g_status_label, "/proc/stat not available");
    } else {
        std::memcpy(g_prev_cpu, sample.total, sizeof g_prev_cpu);
        g_sample_schedule.start(SampleSchedule::Clock::now(), entry_interval());
        percpu_start(sample.cpus);
        g_live = true;
        g_tracking = true;
        set_label_text(g_status_label, with_source("watching live...").c_str());
    }
    update_view();
}

bool do_live_step() {
    static CpuSample now;  // kept, so that its CPU lines keep their room from sample to sample
    // The static sample still holds the previous totals; without this, a counter that the read
    // does not supply would keep its old value.
    std::fill(std::begin(now.total), std::end(now.total), std::uint64_t(0));
    if (read_cpu_sample(now) != 0) {
        kp_printf("procslice: lost /proc/stat; stopping\n");
        g_tracking = false;
        set_label_text(g_status_label, "/proc/stat went away");
        refresh_view();
        return false;
    }
    // A counter that went backwards (VM migration, CPU hotplug, iowait under
    // NO_HZ) counts as no time rather than wrapping to a huge share, and the
    // note line says so.
    CpuCounters delta{};
    bool backwards = cpu_delta(g_prev_cpu, now.total, delta);
    // percpu_record stands first in the || so that it runs even when the aggregate already went
    // backwards; the other order would skip this step's per-CPU lines.
    backwards = percpu_record(now.cpus) || backwards;
    std::memcpy(g_prev_cpu, now.total, sizeof g_prev_cpu);
    // Set before the frame is recorded, because recording it also sets the note label, through
    // update_view.
    g_frame_warning = frame_warning(backwards, g_sample_schedule.lateness());
    record_live_frame(delta);
    return true;
}

void record_live_frame(const CpuCounters& delta) {
    Frame f = frame_of(delta);
    print_frame(f.pct, f.bar);
    record_frame(f.pct, f.bar);
}

void do_stop() {
    if (!g_tracking) return;
    g_tracking = false;
    std::string text = "procslice: stopped after " + latest_shares_text(g_snap_index, g_pct);
    kp_printf("%s\n", text.c_str());
    refresh_view();
    set_bar_label();
    set_note_label();
    set_label_text(g_status_label, "stopped");
    set_label_text(g_summary_label, text.c_str());
    draw_all();
}

void do_show_example() {
    // The example is of the aggregate's split, which only the split view shows.
    if (g_percpu_view) do_switch_view();
    g_tracking = false;
    g_live = false;
    reset_run_state();
    kp_printf("example: starting synthetic share sequence (3 frames, interval 1.0s)\n");
    double steal_peak = 0.0;
    for (const CpuCounters& delta : EXAMPLE_DELTAS) {
        Frame f = frame_of(delta);
        if (f.pct[kStealShare] > steal_peak) steal_peak = f.pct[kStealShare];
        print_frame(f.pct, f.bar);
        record_frame(f.pct, f.bar);
    }
    kp_printf("example: ok (3 frames, steal peak %.1f%%)\n", steal_peak);
    // The loop has already drawn each frame, but this text is set after the last of them, so
    // update_view follows once more.
    set_label_text(g_status_label, "example data (3 frames, steal peak 15.0%)");
    update_view();
}

// Takes two readings 200 ms apart and works on their difference, since the counters are
// cumulative. The wait holds up the calling thread. The readings stay in locals and g_prev_cpu is
// not written, so a track in progress keeps its baseline.
void do_selftest() {
    CpuCounters first{}, second{};
    bool ok = read_cpu(first) == 0;
    if (ok) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ok = read_cpu(second) == 0;
    }
    if (!ok) {
        std::fprintf(stderr, "procslice: cannot read /proc/stat\n");
        std::fflush(stderr);
        set_label_text(g_status_label, "selftest: FAIL (see stdout)");
    } else {
        CpuCounters delta{};
        cpu_delta(first, second, delta);
        Frame f = frame_of(delta);
        print_frame(f.pct, f.bar);
        kp_printf("selftest: ok (one stacked-bar frame drawn)\n");
        set_label_text(g_status_label, with_source("selftest: PASS").c_str());
    }
    draw_all();
}

void do_switch_view() {
    switch_percpu_view();
    refresh_view();
    draw_all();
}

void bind_buttons() {
    // The button pointers are dereferenced here, so the buttons must exist before this is called.
    g_refresh_button->on_click = do_track;
    g_stop_button->on_click = do_stop;
    g_example_button->on_click = do_show_example;
    g_selftest_button->on_click = do_selftest;
    g_percpu_button->on_click = do_switch_view;
}
