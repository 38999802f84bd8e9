#include "app/sampling.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/cpu_source.h"
#include "kelp/fileio.h"

const char* const SEGNM[kShareCount] = {"user",    "nice",  "system", "iowait", "irq",
                                        "softirq", "steal", "guest",  "idle"};
const char SEGCH[kShareCount] = {'#', 'n', '=', 'w', 'i', 's', 'S', 'g', '.'};

namespace {

// Counter position feeding each share, in share order.
const CpuCounter kShareCounter[kShareCount] = {kUserCounter,    kNiceCounter,  kSystemCounter,
                                               kIowaitCounter,  kIrqCounter,   kSoftirqCounter,
                                               kStealCounter,   kGuestCounter, kIdleCounter};
// Shares that form the total and the bar, in bar order (guest left out).
const Share kBarShares[] = {kUserShare, kNiceShare,    kSystemShare, kIowaitShare,
                            kIrqShare,  kSoftirqShare, kStealShare,  kIdleShare};
constexpr int kTotalCounters = kStealCounter + 1;  // user through steal
constexpr size_t kFirstRead = 4096;  // the aggregate and the CPU lines of up to about 60 CPUs
// The most of the file a sample reads. The largest machines Linux runs on
// have 8192 CPUs (NR_CPUS at its top); a CPU line is at most "cpu8191" and
// ten counters of 20 digits, 218 bytes, so the lines wanted take at most
// 1.8 MB. A file that has not given them by 2 MiB is no /proc/stat.
constexpr size_t kMostRead = 2u << 20;

// The decimal counter at p, as strtoull reads it (one past 64 bits is the
// largest value); p moves past its digits. A sample reads ten of them per
// CPU, and strtoull's locale and sign handling cost more than the rest of
// the parse.
std::uint64_t read_counter(const char*& p) {
    constexpr std::uint64_t kMost = ~std::uint64_t(0);
    std::uint64_t v = 0;
    bool over = false;
    for (; *p >= '0' && *p <= '9'; ++p) {
        unsigned digit = unsigned(*p - '0');
        over = over || v > (kMost - digit) / 10;
        v = v * 10 + digit;
    }
    return over ? kMost : v;
}

// The counters after the line's first word into `out`; how many there were.
int parse_counters(const char* line, std::uint64_t* out) {
    const char* p = line + std::strcspn(line, " \t\n");
    int n = 0;
    while (n < kCpuCounterCount) {
        while (*p == ' ' || *p == '\t') ++p;
        if (!std::isdigit(static_cast<unsigned char>(*p))) break;
        out[n++] = read_counter(p);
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

// Where a read of the counters has got to, line by line.
struct LineScan {
    bool seen_aggregate = false;
    bool done = false;  // nothing after this line is wanted
    int result = -1;
};

// A line, ended by a line feed or the text's NUL. The kernel lists the CPU
// lines right after the aggregate one; the long interrupt lines after them
// are not wanted.
void take_line(const char* line, std::uint64_t* total, std::vector<CpuLine>* cpus, LineScan& scan) {
    CpuLine cpu;
    if (!scan.seen_aggregate && std::strncmp(line, "cpu ", 4) == 0) {
        scan.seen_aggregate = true;
        scan.result = parse_aggregate(line, total);
        scan.done = !cpus;
    } else if (is_cpu_line(line)) {
        if (cpus && parse_cpu_line(line, cpu)) cpus->push_back(cpu);
    } else if (scan.seen_aggregate) {
        scan.done = true;
    }
}

// Whether a line after the aggregate one, of which `len` bytes are known,
// is past the CPU lines; false while too little of it is known to tell.
bool past_cpu_lines(const char* line, size_t len) {
    for (size_t i = 0; i < 3; ++i) {
        if (i == len) return false;
        if (line[i] != "cpu"[i]) return true;
    }
    return len > 3 && !std::isdigit(static_cast<unsigned char>(line[3]));
}

// The text read so far; kept, so that a sample allocates nothing. One per
// thread: the log's thread reads the counters too.
std::vector<char>& read_buffer() {
    static thread_local std::vector<char> text;
    return text;
}

// Reads the file from its start, each read as long as all before it (the
// kernel makes a /proc file's text anew for every read), until the lines
// wanted are in, and at most kMostRead bytes; `cpus` null for the aggregate
// line alone. Each byte is looked at for its line end once.
int read_counters(const KpFile& file, std::uint64_t* total, std::vector<CpuLine>* cpus) {
    if (cpus) cpus->clear();
    std::vector<char>& text = read_buffer();
    LineScan scan;
    size_t filled = 0, next = 0, scanned = 0;
    for (bool at_end = false; !scan.done && !at_end;) {
        if (filled == kMostRead) return -1;
        size_t want = std::min(std::max(kFirstRead, filled), kMostRead - filled);
        if (text.size() < filled + want + 1) text.resize(filled + want + 1);
        size_t got = file.read_at((long long)filled, text.data() + filled, want);
        filled += got;
        text[filled] = '\0';
        at_end = got < want;
        while (!scan.done && next < filled) {
            const char* line = text.data() + next;
            const char* feed = static_cast<const char*>(std::memchr(text.data() + scanned, '\n', filled - scanned));
            size_t len = feed ? size_t(feed - line) : filled - next;
            if (!feed && !at_end) {  // the line goes on past what was read
                scanned = filled;
                scan.done = scan.seen_aggregate && past_cpu_lines(line, len);
                break;
            }
            take_line(line, total, cpus, scan);
            next += len + 1;
            scanned = next;
        }
    }
    return scan.result;
}

// Only a regular file is read: a FIFO or a device (/dev/zero) is unreadable.
bool open_regular(KpFile& file, const char* path) {
    std::string reason;
    if (file.open_read(path, reason) && file.is_regular()) return true;
    file.close(reason);
    return false;
}

int read_counters_from(const char* path, std::uint64_t* total, std::vector<CpuLine>* cpus) {
    if (cpus) cpus->clear();
    KpFile file;
    return open_regular(file, path) ? read_counters(file, total, cpus) : -1;
}

// /proc/stat stays open, and each sample reads it again from its start: the
// kernel makes its text anew for every read from the start, and the program
// is spared an open and a close per sample. A read that fails opens the file
// anew once, so that one put back in its place meanwhile is found.
int read_proc_stat(std::uint64_t* total, std::vector<CpuLine>* cpus) {
    static KpFile file;
    std::string reason;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!file.is_open() && !open_regular(file, "/proc/stat")) break;
        if (read_counters(file, total, cpus) == 0) return 0;
        file.close(reason);
    }
    if (cpus) cpus->clear();
    return -1;
}

}  // namespace

int read_cpu_sample_from(const char* path, CpuSample& out) { return read_counters_from(path, out.total, &out.cpus); }

int read_cpu_from(const char* path, std::uint64_t* out) { return read_counters_from(path, out, nullptr); }

// A /proc/stat without a usable line stays a failure; only a system without
// the file at all (Windows) reads its own counters instead.
int read_cpu_sample(CpuSample& out) {
    if (read_proc_stat(out.total, &out.cpus) == 0) return 0;
    return proc_stat_opens() || !read_system_cpu(out) ? -1 : 0;
}

int read_cpu(std::uint64_t* out) {
    if (read_proc_stat(out, nullptr) == 0) return 0;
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
