#include "app/sampling.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/cpu_source.h"

const char* const SEGNM[kShareCount] = {"user",    "nice",  "system", "iowait", "irq",
                                        "softirq", "steal", "guest",  "idle"};
const char SEGCH[kShareCount] = {'#', 'n', '=', 'w', 'i', 's', 'S', 'g', '.'};

namespace {

// Counter position feeding each share: idle moves to the end.
const int kShareCounter[kShareCount] = {0, 1, 2, 4, 5, 6, 7, 8, 3};
// Shares that form the total and the bar, in bar order (guest left out).
const int kBarShares[] = {0, 1, 2, 3, 4, 5, 6, 8};
constexpr int kTotalCounters = 8;  // user through steal
constexpr int kLineBuffer = 512;

// Reads up to the next line feed, in buffer-sized pieces, and reports
// whether `line` starts a line, so a long line's tail never passes for one.
bool next_line_start(FILE* f, char* line, bool& at_line_start) {
    while (std::fgets(line, kLineBuffer, f)) {
        bool started_here = at_line_start;
        at_line_start = std::strchr(line, '\n') != nullptr;
        if (started_here) return true;
    }
    return false;
}

// The counters after the line's first word into `out`; how many there were.
// strtoull rather than sscanf: a sample reads a line per CPU.
int parse_counters(const char* line, std::uint64_t* out) {
    const char* p = line + std::strcspn(line, " \t\n");
    int n = 0;
    while (n < kCpuCounterCount) {
        while (*p == ' ' || *p == '\t') ++p;
        if (!std::isdigit(static_cast<unsigned char>(*p))) break;
        char* end = nullptr;
        out[n++] = std::strtoull(p, &end, 10);
        p = end;
    }
    return n;
}

int parse_aggregate(const char* line, std::uint64_t* out) {
    std::uint64_t v[kCpuCounterCount];
    int n = parse_counters(line, v);
    if (n < 4) return -1;
    std::copy(v, v + n, out);
    return 0;
}

bool is_cpu_line(const char* line) {
    return std::strncmp(line, "cpu", 3) == 0 && std::isdigit(static_cast<unsigned char>(line[3]));
}

// A "cpuN" line with at least four counters; others are left out.
bool parse_cpu_line(const char* line, CpuLine& out) {
    out = CpuLine{std::atoi(line + 3), {}};
    return parse_counters(line, out.counters) >= 4;
}

// Cells of the bar up to a cumulative share, rounded half up; never past
// the end of the bar, which wrapped counters could otherwise reach.
int cells_up_to(double share_sum) {
    double cells = share_sum / 100.0 * 50.0 + 0.5;
    return static_cast<int>(std::min(cells, static_cast<double>(kBarCells)));
}

}  // namespace

namespace {

// The aggregate line and, when asked, the CPU lines. The kernel lists those
// right after the aggregate one; the long interrupt lines after them are not
// read.
int read_counters(const char* path, CpuSample& out, bool cpu_lines) {
    out.cpus.clear();
    FILE* f = std::fopen(path, "r");
    if (!f) return -1;
    char line[kLineBuffer];
    bool at_line_start = true, seen_aggregate = false;
    int result = -1;
    while (next_line_start(f, line, at_line_start)) {
        CpuLine cpu;
        if (!seen_aggregate && std::strncmp(line, "cpu ", 4) == 0) {
            seen_aggregate = true;
            result = parse_aggregate(line, out.total);
            if (!cpu_lines) break;
        } else if (is_cpu_line(line)) {
            if (cpu_lines && parse_cpu_line(line, cpu)) out.cpus.push_back(cpu);
        } else if (seen_aggregate) {
            break;
        }
    }
    std::fclose(f);
    return result;
}

}  // namespace

int read_cpu_sample_from(const char* path, CpuSample& out) { return read_counters(path, out, true); }

int read_cpu_from(const char* path, std::uint64_t* out) {
    CpuSample sample;
    std::copy(out, out + kCpuCounterCount, sample.total);
    int result = read_counters(path, sample, false);
    if (result == 0) std::copy(sample.total, sample.total + kCpuCounterCount, out);
    return result;
}

// A /proc/stat without a usable line stays a failure; only a system without
// the file at all (Windows) reads its own counters instead.
int read_cpu_sample(CpuSample& out) {
    if (read_cpu_sample_from("/proc/stat", out) == 0) return 0;
    return proc_stat_opens() || !read_system_cpu(out) ? -1 : 0;
}

int read_cpu(std::uint64_t* out) {
    if (read_cpu_from("/proc/stat", out) == 0) return 0;
    return proc_stat_opens() || read_system_total(out) != 0 ? -1 : 0;
}

bool cpu_delta(const std::uint64_t* prev, const std::uint64_t* cur, std::uint64_t* delta) {
    bool backwards = false;
    for (int i = 0; i < kCpuCounterCount; ++i) {
        delta[i] = cur[i] > prev[i] ? cur[i] - prev[i] : 0;
        backwards = backwards || cur[i] < prev[i];
    }
    return backwards;
}

void compute_shares(const std::uint64_t* delta, double* pct) {
    std::uint64_t total = 0;
    for (int i = 0; i < kTotalCounters; ++i) total += delta[i];
    if (total == 0) total = 1;
    double total_d = static_cast<double>(total);
    for (int s = 0; s < kShareCount; ++s)
        pct[s] = static_cast<double>(delta[kShareCounter[s]]) * 100.0 / total_d;
}

void compute_frame(const std::uint64_t* delta, double* pct, char* bar) {
    compute_shares(delta, pct);

    int p = 0;
    bar[p++] = '[';
    double sum = 0.0;
    for (int s : kBarShares) {
        double next = sum + pct[s];
        int cells = cells_up_to(next) - cells_up_to(sum);
        for (int k = 0; k < cells; ++k) bar[p++] = SEGCH[s];
        sum = next;
    }
    for (int k = cells_up_to(sum); k < kBarCells; ++k) bar[p++] = '.';
    bar[p++] = ']';
    bar[p] = '\0';
}

void print_frame(const double* pct, const char* bar) {
    std::printf("%s\n", bar);
    for (int s = 0; s < kShareCount; ++s) std::printf("  %-7s %5.1f%%\n", SEGNM[s], pct[s]);
    if (pct[kStealShare] > 0.1)
        std::printf("note: steal time %.1f%% -- this VM is sharing its host CPU\n",
                    pct[kStealShare]);
    std::fflush(stdout);
}
