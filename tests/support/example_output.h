// What "Show example data" prints: the three built-in frames, worked out by
// hand from their counter deltas (each sums to 1000).
#pragma once
#include <string>

namespace testsupport {

inline const char* const kExampleOutput =
    "example: starting synthetic share sequence (3 frames, interval 1.0s)\n"
    "[#####===..........................................]\n"
    "  user     10.0%\n"
    "  nice      0.0%\n"
    "  system    5.0%\n"
    "  iowait    0.0%\n"
    "  irq       0.0%\n"
    "  softirq   0.0%\n"
    "  steal     0.0%\n"
    "  guest     0.0%\n"
    "  idle     85.0%\n"
    "[##############################nnn==========wwiss..]\n"
    "  user     60.0%\n"
    "  nice      5.0%\n"
    "  system   20.0%\n"
    "  iowait    5.0%\n"
    "  irq       1.0%\n"
    "  softirq   4.0%\n"
    "  steal     0.0%\n"
    "  guest     0.0%\n"
    "  idle      5.0%\n"
    "[####################=====wssSSSSSSS...............]\n"
    "  user     40.0%\n"
    "  nice      0.0%\n"
    "  system   10.0%\n"
    "  iowait    2.0%\n"
    "  irq       0.0%\n"
    "  softirq   3.0%\n"
    "  steal    15.0%\n"
    "  guest     0.0%\n"
    "  idle     30.0%\n"
    "note: steal time 15.0% -- this VM is sharing its host CPU\n"
    "example: ok (3 frames, steal peak 15.0%)\n";

// The k-th frame (0-based) of the example output: a bar, nine shares and
// perhaps the steal note.
inline std::string example_frame(int k) {
    std::string all = kExampleOutput;
    size_t at = 0;
    for (int i = 0; i <= k; ++i) at = all.find("\n[", at) + 1;
    size_t end = all.find("\n[", at);
    if (end == std::string::npos) end = all.find("\nexample: ok");
    return all.substr(at, end + 1 - at);
}

}  // namespace testsupport
