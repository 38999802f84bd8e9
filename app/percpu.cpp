/*
 * Turns successive per-CPU counter readings into shares of time and a history of the busy share.
 * percpu_start wipes all state and stores a baseline; each percpu_record then measures against the
 * counters stored by the call before. All histories keep one length, with NaN for frames where a
 * CPU gave no share, so equal positions mean the same frame.
 */
#include "app/percpu.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "app/run_state.h"

std::map<int, CpuTrack> g_cpu_tracks;
std::vector<int> g_cpu_order;
std::map<int, int> g_cpu_colour_slots;

namespace {

const double kAbsent = std::numeric_limits<double>::quiet_NaN();
int g_percpu_frames = 0;  // entries every track's history holds

void push_capped(std::vector<double>& hist, double value) {
    if (hist.size() >= size_t(kHistoryLength)) hist.erase(hist.begin());
    hist.push_back(value);
}

// Shares of one CPU line against its track; true when a counter went backwards.
bool take_shares(CpuTrack& t, const CpuLine& line) {
    CpuCounters delta{};
    bool backwards = cpu_delta(t.prev, line.counters, delta);
    double pct[kShareCount];
    compute_shares(delta, pct);
    t.busy = busy_share(pct);
    t.user = pct[kUserShare];
    t.system = pct[kSystemShare];
    // What is busy beyond user and system: busy 60, user 40, system 15 leaves 5. The clamp keeps
    // rounding from giving a negative share.
    t.other = std::max(0.0, t.busy - t.user - t.system);
    return backwards;
}

// Tracks with no value left in their history belong to CPUs gone for good.
void drop_vanished() {
    // erase returns the next iterator, so removal during the walk is valid. A present CPU stays
    // even when its history is all NaN.
    for (auto it = g_cpu_tracks.begin(); it != g_cpu_tracks.end();) {
        const std::vector<double>& h = it->second.busy_hist;
        bool vanished = !it->second.present &&
                        std::none_of(h.begin(), h.end(), [](double v) { return std::isfinite(v); });
        it = vanished ? g_cpu_tracks.erase(it) : std::next(it);
    }
}

}  // namespace

double busy_share(const double* pct) {
    double busy = 0;
    for (int s = 0; s < kShareCount; ++s)
        if (s != kIdleShare && s != kIowaitShare && s != kGuestShare) busy += pct[s];
    return busy;
}

void percpu_start(const std::vector<CpuLine>& cpus) {
    g_cpu_tracks.clear();
    g_cpu_order.clear();
    g_cpu_colour_slots.clear();
    g_percpu_frames = 0;
    for (const CpuLine& line : cpus) {
        CpuTrack& t = g_cpu_tracks[line.id];
        if (t.present) continue;  // a repeated line counts once
        std::copy(line.counters, line.counters + kCpuCounterCount, t.prev);
        t.present = true;
        t.busy = t.user = t.system = t.other = kAbsent;  // no share until the first frame
        g_cpu_order.push_back(line.id);
    }
}

bool percpu_record(const std::vector<CpuLine>& cpus) {
    for (auto& entry : g_cpu_tracks) {
        entry.second.was_present = entry.second.present;
        entry.second.present = false;
    }
    bool backwards = false;
    g_cpu_order.clear();
    for (const CpuLine& line : cpus) {
        CpuTrack& t = g_cpu_tracks[line.id];
        if (t.present) continue;
        // A CPU first seen after 5 frames gets 5 NaN entries, then this frame's, matching the 6 of
        // the others.
        if (t.busy_hist.empty()) t.busy_hist.assign(size_t(g_percpu_frames), kAbsent);
        bool returning = !t.was_present;
        // Counters from before an absence would span several frames, so a returning CPU only sets
        // a new baseline. Otherwise take_shares stands left of the ||, so it runs even once
        // backwards is true.
        if (returning) t.busy = t.user = t.system = t.other = kAbsent;
        else backwards = take_shares(t, line) || backwards;
        // Must follow take_shares, which still needs the old counters.
        std::copy(line.counters, line.counters + kCpuCounterCount, t.prev);
        t.present = true;
        g_cpu_order.push_back(line.id);
        push_capped(t.busy_hist, returning ? kAbsent : t.busy);
    }
    for (auto& [id, t] : g_cpu_tracks)
        if (!t.present) push_capped(t.busy_hist, kAbsent);
    g_percpu_frames = std::min(g_percpu_frames + 1, kHistoryLength);
    drop_vanished();
    return backwards;
}
