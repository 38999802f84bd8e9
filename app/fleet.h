// The machines watched through their exporters, and how one round of their
// readings becomes one frame. Each machine's delta is taken against its own
// previous reading only, so no frame mixes one machine's new counters with
// another's old ones; a machine without a fresh reading, or whose counters
// went backwards (a reboot), is left out of that frame.
#pragma once
#include <string>
#include <vector>

#include "app/page_fetch.h"
#include "app/sampling.h"

struct Machine {
    std::string name;           // "host:port", credentials never
    bool has_baseline = false;
    CpuSample prev;             // the reading the next delta is taken against
    std::string failure;        // why the latest round had no reading; empty when it had one
    std::string failing_since;  // the wall-clock time it began, "HH:MM:SS"
};

// What a round of readings gave.
struct RoundOutcome {
    bool frame = false;          // at least one machine gave a delta
    CpuCounters delta{};         // their sum
    std::vector<CpuLine> cpus;   // the one machine's CPUs, when there is one machine
    std::vector<CpuLine> hosts;  // one line per machine that read, its total counters, id = its index
    std::vector<std::string> changes;  // "name: what" for each machine whose state changed
    std::string note;            // which machines were left out and why; empty when none
};

// Takes one round: `readings[i]` is machine i's, ok or not (an unanswered
// one carries the error "timed out"). `now` is the wall-clock time for a
// failure's "since".
RoundOutcome take_round(std::vector<Machine>& machines, const std::vector<PageReading>& readings,
                        const std::string& now);

// "watching node1:9100..." or "watching 3 machines...", with the first
// failing machine's name and failure after it.
std::string fleet_status(const std::vector<Machine>& machines);
