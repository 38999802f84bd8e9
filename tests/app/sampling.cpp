// Share frames from counter deltas, the printed frame, the bar cap for any
// delta, the saturating delta, and reading crafted /proc/stat files.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/frame_text.h"
#include "app/sampling.h"

namespace {

// The bar has more room than the kBarLength + 1 bytes a frame needs, so that the spare tail can
// show a write past the end.
struct Frame {
    double pct[kShareCount];
    char bar[64];
};

// Delta positions: user nice system idle iowait irq softirq steal guest guest-nice.
Frame frame_of(const CpuCounters& delta) {
    Frame f;
    // 0x7f is neither a NUL nor a bar character. expect_well_formed looks for it behind the
    // terminator, so every frame it checks has to come from here.
    std::memset(f.bar, 0x7f, sizeof f.bar);
    compute_frame(delta, f.pct, f.bar);
    return f;
}

// Each run is a decimal count followed by exactly one cell character. stoi reports how many digits
// it took, which gives the position of that character; the next run starts right after it. A digit
// can therefore not serve as a cell.
std::string cells(const std::string& runs) {  // "5#3=" -> "#####==="
    std::string s;
    for (size_t i = 0; i < runs.size();) {
        size_t used = 0;
        int n = std::stoi(runs.substr(i), &used);
        s.append(n, runs[i + used]);
        i += used + 1;
    }
    return "[" + s + "]";
}

// The two arrays differ in order: idle is fourth among the counters but last among the shares. The
// tenth counter, guest-nice, has no share of its own.
struct FrameCase {
    const char* name;
    CpuCounters delta;
    double pct[kShareCount];  // user nice system iowait irq softirq steal guest idle
    const char* bar_runs;
};

// Cell borders come from the rounded running sum, not from each share rounded alone. In
// "cumulative rounding" the sums 60, 65, 85, 90, 91 and 95 % end at cells 30, 33, 43, 45, 46 and
// 48, which leaves 2 dots. Rounded one by one, the same shares would take 49 cells. A total of
// zero gives zero shares and an all-dot bar. Guest time is measured against the total without
// being part of it: 500 of 1000 is 50 %, and the bar does not show it.
TEST(Sampling, SharesAndBarFromADelta) {
    const FrameCase cases[] = {
        {"all zero", {}, {0, 0, 0, 0, 0, 0, 0, 0, 0}, "50."},
        {"user system idle", {100, 0, 50, 850}, {10, 0, 5, 0, 0, 0, 0, 0, 85}, "5#3=42."},
        {"cumulative rounding", {600, 50, 200, 50, 50, 10, 40},
         {60, 5, 20, 5, 1, 4, 0, 0, 5}, "30#3n10=2w1i2s2."},
        {"steal", {400, 0, 100, 300, 20, 0, 30, 150},
         {40, 0, 10, 2, 0, 3, 15, 0, 30}, "20#5=1w2s7S15."},
        {"guest outside the total", {100, 0, 50, 850, 0, 0, 0, 0, 500, 77},
         {10, 0, 5, 0, 0, 0, 0, 50, 85}, "5#3=42."},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        Frame f = frame_of(c.delta);
        for (int s = 0; s < kShareCount; ++s) EXPECT_DOUBLE_EQ(f.pct[s], c.pct[s]) << SEGNM[s];
        EXPECT_EQ(std::string(f.bar), cells(c.bar_runs));
    }
}

// Capture has to begin before the call, and fetching the text also ends it, so each call gives the
// output of one frame alone.
std::string printed(const Frame& f) {
    testing::internal::CaptureStdout();
    print_frame(f.pct, f.bar);
    return testing::internal::GetCapturedStdout();
}

TEST(Sampling, PrintedFrameWithStealNote) {
    Frame f = frame_of({400, 0, 100, 300, 20, 0, 30, 150});
    EXPECT_EQ(printed(f),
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
              "note: steal time 15.0% -- this VM is sharing its host CPU\n");
}

// The limit applies to the share itself, not to its printed form: 0.1000001 still prints as 0.1%
// but brings the note. The share is overwritten after the frame is computed, since print_frame
// takes it from the array.
TEST(Sampling, StealNoteOnlyAboveOneTenth) {
    Frame f = frame_of({});
    f.pct[kStealShare] = 0.1;
    EXPECT_EQ(printed(f).find("note:"), std::string::npos);
    f.pct[kStealShare] = 0.1000001;
    EXPECT_NE(printed(f).find("note: steal time 0.1% -- this VM is sharing its host CPU\n"),
              std::string::npos);
}

// The bar is "[", 50 cells of the bar characters, "]" and a NUL, and nothing
// past it is written, however the counters wrapped.
void expect_well_formed(const Frame& f) {
    std::string bar(f.bar);
    // An ASSERT, because the checks below take the first and last character and need a bar of the
    // right length.
    ASSERT_EQ(bar.size(), static_cast<size_t>(kBarLength)) << bar;
    EXPECT_EQ(bar.front(), '[');
    EXPECT_EQ(bar.back(), ']');
    EXPECT_EQ(bar.substr(1, kBarCells).find_first_not_of("#n=wisS."), std::string::npos) << bar;
    // Index kBarLength holds the NUL, so the untouched tail begins one byte later.
    for (size_t i = kBarLength + 1; i < sizeof f.bar; ++i)
        ASSERT_EQ(f.bar[i], 0x7f) << "byte " << i << " written past the bar";
}

TEST(Sampling, BarNeverExceedsFiftyCellsForAnyDelta) {
    // A fixed seed makes a failing index name the same delta in every run.
    std::mt19937_64 rng(20261222);
    for (int i = 0; i < 20000; ++i) {
        CpuCounters prev, cur, delta;
        for (int k = 0; k < kCpuCounterCount; ++k) {
            // Shifting by 0 to 63 bits spreads the values over all magnitudes. Unshifted, nearly
            // all of them would be close to the top of the 64-bit range and small counters would
            // hardly occur.
            prev[k] = rng() >> (rng() % 64);
            cur[k] = rng() >> (rng() % 64);
            // Subtracted directly and not through cpu_delta, which would turn the wrapped values
            // into zeros before compute_frame saw them.
            delta[k] = cur[k] - prev[k];  // wraps where a counter went backwards
        }
        SCOPED_TRACE(i);
        expect_well_formed(frame_of(delta));
    }
}

TEST(Sampling, BarOfHandPickedWrappedDeltas) {
    const std::uint64_t wrap = ~0ull;  // one step backwards
    // All sums are taken modulo 2^64. In the first case the total is 2^64 - 1 + 30, which wraps to
    // 29, so the user share is far beyond 100 %. In the third, 2^64 - 5 and five ones give 0, the
    // value that must not be divided by.
    const CpuCounters cases[] = {
        {wrap, 10, 10, 10},                         // user share in the 10^20 %
        {wrap, wrap, wrap, wrap, wrap, wrap, wrap, wrap, wrap, wrap},
        {wrap - 4, 1, 1, 1, 1, 1},                  // total wraps to exactly 0
        {1ull << 63, 1ull << 63, 5},                // total wraps to 5
        {0, 0, 0, 0, 0, 0, 0, wrap},                // a steal counter that went back
    };
    for (const CpuCounters& d : cases) expect_well_formed(frame_of(d));
    Frame f = frame_of(cases[0]);
    // The oversized user share fills all 50 cells and leaves none for the shares after it.
    EXPECT_EQ(std::string(f.bar), cells("50#"));
}

// Idle falls from 9000 to 8950 and steal from 7 to 2; both count as 0 instead of wrapping. The
// return value tells whether any counter fell, and the other positions keep their plain
// difference.
TEST(Sampling, DeltaSaturatesWhereACounterWentBackwards) {
    const CpuCounters prev = {1000, 50, 400, 9000, 30, 0, 5, 7, 0, 0};
    const CpuCounters cur = {1100, 50, 450, 8950, 31, 0, 5, 2, 4, 0};
    CpuCounters delta;
    EXPECT_TRUE(cpu_delta(prev, cur, delta));
    CpuCounters forward;
    EXPECT_FALSE(cpu_delta(prev, prev, forward)) << "equal counters did not go backwards";
    const CpuCounters want = {100, 0, 50, 0, 1, 0, 0, 0, 4, 0};
    for (int k = 0; k < kCpuCounterCount; ++k) EXPECT_EQ(delta[k], want[k]) << "position " << k;

    Frame f = frame_of(delta);  // idle and steal went back: no share beyond 100
    double sum = 0;
    for (int s = 0; s < kShareCount; ++s) {
        EXPECT_LE(f.pct[s], 100.0) << SEGNM[s];
        // The total here is 100 + 50 + 1 = 151. Guest's 4 is outside it, so the remaining shares
        // add up to 100 without guest.
        if (s != kGuestShare) sum += f.pct[s];
    }
    EXPECT_NEAR(sum, 100.0, 1e-9);
    EXPECT_EQ(f.pct[kStealShare], 0.0);
}

// One path per test, made from the test's name, so that tests running side by side do not
// overwrite each other's file. Within a test each call of file() replaces the previous content.
class ReadCpu : public testing::Test {
protected:
    void TearDown() override { std::remove(path_.c_str()); }
    // The pointer belongs to path_ and stays valid as long as the fixture does. Binary mode keeps
    // the line feeds as given on every platform.
    const char* file(const std::string& content) {
        FILE* f = std::fopen(path_.c_str(), "wb");
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
        return path_.c_str();
    }
    std::string path_ = testing::TempDir() + "procslice_read_cpu_" +
                        testing::UnitTest::GetInstance()->current_test_info()->name();
};

struct ReadCase {
    const char* name;
    std::string content;
    int result;
    CpuCounters counters;  // expected, with 99 where the array keeps its value
};

// Four numbers are the least an aggregate line may have. The first such line decides: when it is
// short, the read fails even if a complete one follows, and the array stays as it was. In the long
// "intr" line the text "cpu 9" begins after 511 characters, where a reader that takes long lines
// in pieces could mistake the tail for a new line.
TEST_F(ReadCpu, CraftedFiles) {
    const std::string padding(600, '7');
    const ReadCase cases[] = {
        {"full line", "cpu  1 2 3 4 5 6 7 8 9 10\ncpu0 9 9 9 9\n", 0,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"four numbers keep the rest", "cpu 11 12 13 14\n", 0,
         {11, 12, 13, 14, 99, 99, 99, 99, 99, 99}},
        {"first aggregate line short", "cpu  1 2 3\ncpu  1 2 3 4 5\n", -1,
         {99, 99, 99, 99, 99, 99, 99, 99, 99, 99}},
        {"per-CPU lines only", "cpu0 1 2 3 4 5\ncpu1 6 7 8 9 10\nintr 5\n", -1,
         {99, 99, 99, 99, 99, 99, 99, 99, 99, 99}},
        {"empty", "", -1, {99, 99, 99, 99, 99, 99, 99, 99, 99, 99}},
        {"later line without line feed", "intr 1 2\ncpu 5 6 7 8 9", 0,
         {5, 6, 7, 8, 9, 99, 99, 99, 99, 99}},
        {"aggregate line longer than the buffer", "cpu 1 2 3 4 5 6 7 8 9 10 " + padding + "\n", 0,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"long line whose tail looks like one",
         "intr " + std::string(506, '1') + "cpu 9 9 9 9 9\ncpu 1 2 3 4\n", 0,
         {1, 2, 3, 4, 99, 99, 99, 99, 99, 99}},
        {"counters of 20 digits", "cpu 18446744073709551615 1 2 3\n", 0,
         {18446744073709551615ull, 1, 2, 3, 99, 99, 99, 99, 99, 99}},
        {"counters past 64 bits stop at the largest", "cpu 18446744073709551616 99999999999999999999999 0 7\n", 0,
         {18446744073709551615ull, 18446744073709551615ull, 0, 7, 99, 99, 99, 99, 99, 99}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        CpuCounters got;
        // The 99s make positions the read leaves alone visible; with zeros they would look like
        // counters read as 0.
        for (std::uint64_t& v : got) v = 99;
        EXPECT_EQ(read_cpu_from(file(c.content), got), c.result);
        for (int k = 0; k < kCpuCounterCount; ++k) EXPECT_EQ(got[k], c.counters[k]) << k;
    }
}

TEST_F(ReadCpu, MissingFileFails) {
    CpuCounters got = {};
    EXPECT_EQ(read_cpu_from((path_ + ".missing").c_str(), got), -1);
    CpuSample sample{};
    // A leftover line in the sample shows that a failed read empties the list, so that old CPUs
    // are not taken for new ones.
    sample.cpus.push_back({0, {}});
    EXPECT_EQ(read_cpu_sample_from((path_ + ".missing").c_str(), sample), -1);
    EXPECT_TRUE(sample.cpus.empty());
}

struct SampleCase {
    const char* name;
    std::string content;
    int result;
    std::vector<int> ids;         // of the CPU lines taken, in order
    std::uint64_t first_idle;     // idle counter of the first CPU line taken
};

// The CPU lines of a large machine, followed by an interrupt line longer
// than any read: the read goes on past its first chunk for the former and
// stops at the start of the latter.
std::string many_cpus(int n, std::vector<int>& ids) {
    std::string text = "cpu  10 0 10 80\n";
    for (int id = 0; id < n; ++id) {
        // The idle counter is 1000 plus the id, which ties a line to its CPU: the first one taken
        // must show 1000.
        text += "cpu" + std::to_string(id) + " 123456789 0 123456789 " + std::to_string(1000 + id) + " 0 0 0 0 0 0\n";
        // Ids are appended, so the caller's vector has to be empty at the start.
        ids.push_back(id);
    }
    return text + "intr " + std::string(20000, '1') + "\nctxt 1\n";
}

// A short CPU line is skipped and the reading goes on, but a line that is no CPU line ends the
// list: cpu0 after "cpufreq" is not taken. In the second case the aggregate line starts at byte
// 4091, so a read of 4096 bytes would end after "cpu 1" and the rest has to be joined to it.
TEST_F(ReadCpu, SampleHoldsTheAggregateAndEveryCpuLineInTheKernelsOrder) {
    std::vector<int> ids_256;
    const std::string cpus_256 = many_cpus(256, ids_256);
    const SampleCase cases[] = {
        {"256 CPUs, lines past the first read", cpus_256, 0, ids_256, 1000},
        {"aggregate line across the first read", std::string(4090, 'x') + "\ncpu 1 2 3 4\ncpu7 1 2 3 6\n", 0, {7}, 6},
        {"four CPUs", "cpu  10 0 10 80\ncpu0 1 0 1 8\ncpu1 2 0 2 7\ncpu2 3 0 3 6\ncpu3 4 0 4 5\nintr 1\n", 0,
         {0, 1, 2, 3}, 8},
        {"an offline CPU leaves a hole", "cpu 1 2 3 4\ncpu0 1 2 3 40\ncpu2 1 2 3 4\ncpu3 1 2 3 4\n", 0, {0, 2, 3}, 40},
        {"ids above 99 and the kernel's order", "cpu 1 2 3 4\ncpu127 1 2 3 5\ncpu5 1 2 3 4\n", 0, {127, 5}, 5},
        {"a short CPU line is left out", "cpu 1 2 3 4\ncpu0 1 2 3\ncpu1 1 2 3 9\n", 0, {1}, 9},
        {"no CPU lines", "cpu 1 2 3 4\nintr 1\n", 0, {}, 0},
        {"words that only start like one", "cpu 1 2 3 4\ncpufreq 1 2 3 4\ncpu0 1 2 3 6\n", 0, {}, 0},
    };
    for (const SampleCase& c : cases) {
        SCOPED_TRACE(c.name);
        CpuSample sample{};
        EXPECT_EQ(read_cpu_sample_from(file(c.content), sample), c.result);
        std::vector<int> ids;
        for (const CpuLine& line : sample.cpus) ids.push_back(line.id);
        EXPECT_EQ(ids, c.ids);
        // Guards the index, as some cases expect no CPU lines at all; first_idle is then not
        // looked at.
        if (!sample.cpus.empty()) {
            EXPECT_EQ(sample.cpus[0].counters[3], c.first_idle);
        }
    }
}

// The read stops at 2 MiB: enough for the longest CPU lines (ten 20-digit
// counters) of the largest machine Linux runs on, 8192 CPUs; a file that
// has not given its lines by then (a first line of 3 MiB, 3 MiB of other
// lines first) is unreadable.
TEST_F(ReadCpu, TheReadIsBoundedAndHoldsTheLargestMachine) {
    // Each CPU line takes at most 7 + 210 + 1 = 218 bytes, so 8192 of them need under 1,785,856
    // bytes and fit in the 2,097,152 of the limit.
    std::string counters;
    for (int k = 0; k < kCpuCounterCount; ++k) counters += " 18446744073709551615";
    std::string largest = "cpu " + counters + "\n";
    for (int id = 0; id < 8192; ++id) largest += "cpu" + std::to_string(id) + counters + "\n";
    // Four valid numbers stand at the very start, yet the read must fail: the line has not ended
    // when the limit is reached. A last line cut off by the end of the file is accepted, as
    // CraftedFiles shows.
    const std::string huge_line = "cpu 1 2 3 4" + std::string(size_t(3) << 20, ' ') + "\n";
    std::string lines_first;
    while (lines_first.size() < (size_t(3) << 20)) lines_first += "softirq 1 2 3 4 5 6 7 8 9 10\n";
    lines_first += "cpu 1 2 3 4\n";
    // Holds references to spare copies of texts of megabytes; the strings are locals declared
    // earlier and outlive the array.
    struct Case {
        const char* name;
        const std::string& content;
        int result;
        size_t cpus;
    } cases[] = {{"8192 CPUs of the longest lines", largest, 0, 8192},
                 {"a first line of 3 MiB", huge_line, -1, 0},
                 {"3 MiB of other lines first", lines_first, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CpuSample sample{};
        EXPECT_EQ(read_cpu_sample_from(file(c.content), sample), c.result);
        EXPECT_EQ(sample.cpus.size(), c.cpus);
        CpuCounters aggregate{};
        // Reads the file just written for the sample, so both readers are held to the same limit.
        EXPECT_EQ(read_cpu_from(path_.c_str(), aggregate), c.result);
    }
}

// The two readers treat absent counters differently: read_cpu_from keeps what the array held,
// while a CPU line in a sample has zeros there. The cpu0 line gives five numbers, so its last five
// must be 0.
TEST_F(ReadCpu, SampleAggregateMatchesReadCpuAndCpuCountersStartAtZero) {
    const char* path = file("cpu  1 2 3 4 5 6 7 8 9 10\ncpu0 1 2 3 4 5\n");
    CpuCounters aggregate;
    for (std::uint64_t& v : aggregate) v = 99;
    ASSERT_EQ(read_cpu_from(path, aggregate), 0);
    CpuSample sample{};
    ASSERT_EQ(read_cpu_sample_from(path, sample), 0);
    for (int k = 0; k < kCpuCounterCount; ++k) EXPECT_EQ(sample.total[k], aggregate[k]) << k;
    ASSERT_EQ(sample.cpus.size(), 1u);
    const CpuCounters want = {1, 2, 3, 4, 5, 0, 0, 0, 0, 0};
    for (int k = 0; k < kCpuCounterCount; ++k) EXPECT_EQ(sample.cpus[0].counters[k], want[k]) << k;
}

// /proc/stat stays open between samples: every read must give the counters
// of its own moment, not the text of the first one.
TEST(ReadCpuLive, EverySampleReadsTheCountersAnew) {
    CpuSample first{}, later{};
    ASSERT_EQ(read_cpu_sample(first), 0);
    // The sum of all counters is compared because a single one, such as idle on a busy machine,
    // may stand still.
    std::uint64_t before = 0, after = 0;
    for (std::uint64_t c : first.total) before += c;
    // The counters advance in ticks, so one short wait may show no change. The loop ends at the
    // first growth and gives up after 50 waits of 20 ms, about a second.
    for (int attempt = 0; attempt < 50 && after <= before; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_EQ(read_cpu_sample(later), 0);
        after = 0;
        for (std::uint64_t c : later.total) after += c;
    }
    EXPECT_GT(after, before);
    CpuCounters aggregate{};
    EXPECT_EQ(read_cpu(aggregate), 0);
    // Equality is allowed, as the idle counter need not have moved since the first sample.
    EXPECT_GE(aggregate[3], first.total[3]);
}

}  // namespace
