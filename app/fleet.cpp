/*
 * Folds one round of counter readings into a single summed delta and leaves on each Machine what
 * the next round needs. A stale reading changes nothing, a failed one drops the baseline, and a
 * good one becomes the new baseline after its delta against the old one is added. The failure text
 * kept on a Machine serves twice: the next round compares against it to report changes, and
 * fleet_status shows it.
 */
#include "app/fleet.h"

#include <algorithm>

namespace {

bool went_backwards(const CpuSample& prev, const CpuSample& now) {
    // The delta is thrown away; cpu_delta's return value is the answer, and take_round computes
    // the delta again for a machine it keeps.
    CpuCounters delta{};
    return cpu_delta(prev.total, now.total, delta);
}

// The note's words for the machines left out of a frame.
std::string left_out_note(const std::vector<std::string>& failed, const std::vector<std::string>& restarted) {
    std::string note;
    auto add = [&note](const std::string& part) { note += (note.empty() ? "" : "; ") + part; };
    if (!failed.empty()) {
        std::string list;
        for (const std::string& f : failed) list += (list.empty() ? "" : ", ") + f;
        add("left out: " + list);
    }
    for (const std::string& name : restarted) add(name + " restarted (its counters went back); left out of this frame");
    return note;
}

// A machine that gave no reading: it keeps no baseline, so that its next
// delta does not span the gap.
void take_failure(Machine& m, const PageReading& r, const std::string& now, RoundOutcome& out,
                  std::vector<std::string>& failed) {
    // Compared by text: the same error round after round is reported once, a different one again,
    // while failing_since stays at the first failure.
    if (m.failure != r.error) out.changes.push_back(m.name + ": " + r.error);
    if (m.failure.empty()) m.failing_since = now;
    m.failure = r.error;
    m.has_baseline = false;
    failed.push_back(m.name + " since " + m.failing_since + " (" + m.failure + ")");
}

}  // namespace

RoundOutcome take_round(std::vector<Machine>& machines, const std::vector<PageReading>& readings,
                        const std::string& now) {
    RoundOutcome out;
    std::vector<std::string> failed, restarted;
    // Readings are matched to machines by index, so `readings` needs an entry for each machine.
    for (size_t i = 0; i < machines.size(); ++i) {
        Machine& m = machines[i];
        const PageReading& r = readings[i];
        if (r.stale) continue;  // nothing new: left out, its baseline kept
        if (!r.ok) {
            take_failure(m, r, now, out, failed);
            continue;
        }
        if (!m.failure.empty()) out.changes.push_back(m.name + ": answering again");
        m.failure.clear();
        // The id is the index in `machines`, so failures leave gaps: with machine 1 of 0 to 2
        // failing, the ids are 0 and 2.
        out.hosts.push_back(CpuLine{int(i), {}});
        std::copy(r.sample.total, r.sample.total + kCpuCounterCount, out.hosts.back().counters);
        if (m.has_baseline && went_backwards(m.prev, r.sample)) {
            restarted.push_back(m.name);
        } else if (m.has_baseline) {
            CpuCounters delta{};
            cpu_delta(m.prev.total, r.sample.total, delta);
            for (int k = 0; k < kCpuCounterCount; ++k) out.delta[k] += delta[k];
            out.frame = true;
        }
        if (machines.size() == 1) out.cpus = r.sample.cpus;
        // A restarted machine gets its new baseline here too, so it can give a delta again next
        // round.
        m.prev = r.sample;
        m.has_baseline = true;
    }
    out.note = left_out_note(failed, restarted);
    return out;
}

std::string fleet_status(const std::vector<Machine>& machines) {
    std::string status = machines.size() == 1 ? "watching " + machines[0].name + "..."
                                              : "watching " + std::to_string(machines.size()) + " machines...";
    auto failing = std::find_if(machines.begin(), machines.end(), [](const Machine& m) { return !m.failure.empty(); });
    if (failing == machines.end()) return status;
    status += machines.size() == 1 ? " " + failing->failure : " " + failing->name + ": " + failing->failure;
    // Counts from after the first failing machine, which is already named: three failures give
    // "(and 2 more)".
    long others = std::count_if(failing + 1, machines.end(), [](const Machine& m) { return !m.failure.empty(); });
    if (others > 0) status += " (and " + std::to_string(others) + " more)";
    return status;
}
