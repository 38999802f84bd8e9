// CPU counters from both exporters' pages: node_exporter's seconds become
// /proc/stat's counters exactly, windows_exporter's modes are split as the
// Windows counter source splits them, and pages that cannot be trusted are
// refused with a reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/exporter_page.h"

namespace {

// Small exporter pages go through the exposition parser and then through the conversion to CPU
// counters, and the tests check the counters or the refusal that comes out. One helper runs both
// steps and returns the verdict, the sample and the reason together in this struct. Exporter times
// are in seconds and the counters are hundredths of a second, so 40 becomes 4000. The sample is
// worth checking only after the verdict is true, which is why the tests of good pages assert it
// first.
struct Read {
    bool ok;
    CpuSample sample;
    std::string error;
};

Read read_page(const std::string& page) {
    std::vector<ExpoSample> samples;
    // Each page here must parse, even those refused later, so an expected refusal comes from the
    // conversion and not from the parser. The filter keeps only CPU metrics, which is how a page
    // with just go_goroutines reaches the conversion with no samples.
    ExpoResult r = parse_exposition(page, ExpoFormat::kText, samples, is_cpu_metric);
    EXPECT_EQ(r.error, "") << page;
    Read out{};
    out.ok = cpu_sample_from_page(samples, out.sample, out.error);
    return out;
}

// Copies the array into a vector so that EXPECT_EQ compares elements and prints them on failure;
// the pointer must lead to kCpuCounterCount values.
std::vector<std::uint64_t> counters(const std::uint64_t* c) { return {c, c + kCpuCounterCount}; }

// The lines node_exporter 1.5 writes for the /proc/stat lines
// "cpu0 600 1 300 4000 10 2 3 4 7 5" and "cpu10 400 0 200 4500 0 0 0 0 0 0",
// in its order (CPUs sorted as text, so 10 before 2).
TEST(ExporterPage, NodeExporterSecondsBecomeProcStatCounters) {
    std::string page = "# TYPE node_cpu_guest_seconds_total counter\n";
    // The value arrays run parallel to this one, in alphabetical order of mode, while the counters
    // start with user, nice, system, idle. The conversion therefore has to place values by mode
    // name and not by position.
    const char* modes[] = {"idle", "iowait", "irq", "nice", "softirq", "steal", "system", "user"};
    const char* cpu0[] = {"40", "0.1", "0.02", "0.01", "0.03", "0.04", "3", "6"};
    const char* cpu10[] = {"45", "0", "0", "0", "0", "0", "2", "4"};
    // Guest times have a metric of their own whose modes repeat user and nice. They must land in
    // the last two counters, 0.07 as 7 and 0.05 as 5, without touching the ordinary user and nice.
    // CPU 10 has no guest nice line, and that counter stays 0.
    page += "node_cpu_guest_seconds_total{cpu=\"0\",mode=\"nice\"} 0.05\n"
            "node_cpu_guest_seconds_total{cpu=\"0\",mode=\"user\"} 0.07\n"
            "node_cpu_guest_seconds_total{cpu=\"10\",mode=\"user\"} 0\n";
    for (int m = 0; m < 8; ++m)
        page += std::string("node_cpu_seconds_total{cpu=\"0\",mode=\"") + modes[m] + "\"} " + cpu0[m] + "\n";
    for (int m = 0; m < 8; ++m)
        page += std::string("node_cpu_seconds_total{cpu=\"10\",mode=\"") + modes[m] + "\"} " + cpu10[m] + "\n";
    // A mode without a counter must be passed over; if its 99 seconds were added somewhere, one of
    // the counters below would be 9900 too high.
    page += "node_cpu_seconds_total{cpu=\"0\",mode=\"unknown_mode\"} 99\nprocess_open_fds 11\n";
    Read r = read_page(page);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.sample.cpus.size(), 2u);
    EXPECT_EQ(r.sample.cpus[0].id, 0);
    // The id comes from the label and not from the position in the vector, so CPU numbers may have
    // gaps.
    EXPECT_EQ(r.sample.cpus[1].id, 10);
    EXPECT_EQ(counters(r.sample.cpus[0].counters), (std::vector<std::uint64_t>{600, 1, 300, 4000, 10, 2, 3, 4, 7, 5}));
    EXPECT_EQ(counters(r.sample.cpus[1].counters), (std::vector<std::uint64_t>{400, 0, 200, 4500, 0, 0, 0, 0, 0, 0}));
    // The total is the sum over the CPUs, counter by counter: user is 600 + 400 and idle is 4000 +
    // 4500.
    EXPECT_EQ(counters(r.sample.total), (std::vector<std::uint64_t>{1000, 1, 500, 8500, 10, 2, 3, 4, 7, 5}));
}

// system = privileged - dpc - interrupt, irq = interrupt, softirq = dpc.
TEST(ExporterPage, WindowsExporterModesSplitAsTheWindowsCounters) {
    Read r = read_page(
        "windows_cpu_time_total{core=\"0,0\",mode=\"dpc\"} 1.5\n"
        "windows_cpu_time_total{core=\"0,0\",mode=\"idle\"} 100\n"
        "windows_cpu_time_total{core=\"0,0\",mode=\"interrupt\"} 0.25\n"
        "windows_cpu_time_total{core=\"0,0\",mode=\"privileged\"} 20.75\n"
        "windows_cpu_time_total{core=\"0,0\",mode=\"user\"} 30\n"
        "windows_cpu_time_total{core=\"0,1\",mode=\"idle\"} 50\n"
        "windows_cpu_time_total{core=\"0,1\",mode=\"privileged\"} 1\n");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.sample.cpus.size(), 2u);
    // Privileged time includes the other two kernel modes: 20.75 - 1.5 - 0.25 leaves 19 seconds,
    // or 1900, with 25 for interrupts and 150 for DPCs.
    EXPECT_EQ(counters(r.sample.cpus[0].counters), (std::vector<std::uint64_t>{3000, 0, 1900, 10000, 0, 25, 150, 0, 0, 0}));
    // Modes missing from the page count as zero, so the whole privileged second becomes system
    // time.
    EXPECT_EQ(counters(r.sample.cpus[1].counters), (std::vector<std::uint64_t>{0, 0, 100, 5000, 0, 0, 0, 0, 0, 0}));
}

TEST(ExporterPage, RefusesPagesThatCannotBeTrusted) {
    // A sample with a non-numeric CPU or no mode is ignored, and the page is refused only because
    // nothing else is left. The duplicate is found although its labels are in the other order.
    // 1e300 is a finite number, yet it is refused like NaN, infinity and negative times.
    struct Case {
        const char* page;
        const char* error;
    } cases[] = {
        {"go_goroutines 7\n", "not an exporter page (no CPU metrics on it)"},
        {"", "not an exporter page (no CPU metrics on it)"},
        {"node_cpu_seconds_total{cpu=\"x\",mode=\"user\"} 1\n", "not an exporter page (no CPU metrics on it)"},
        {"node_cpu_seconds_total{cpu=\"0\"} 1\n", "not an exporter page (no CPU metrics on it)"},
        {"node_cpu_seconds_total{cpu=\"0\",mode=\"user\"} 1\nnode_cpu_seconds_total{mode=\"user\",cpu=\"0\"} 2\n",
         "a CPU time given twice (node_cpu_seconds_total)"},
        {"node_cpu_seconds_total{cpu=\"0\",mode=\"user\"} NaN\n",
         "a CPU time that is not a number of seconds (node_cpu_seconds_total)"},
        {"node_cpu_seconds_total{cpu=\"0\",mode=\"user\"} -1\n",
         "a CPU time that is not a number of seconds (node_cpu_seconds_total)"},
        {"node_cpu_seconds_total{cpu=\"0\",mode=\"user\"} +Inf\n",
         "a CPU time that is not a number of seconds (node_cpu_seconds_total)"},
        {"node_cpu_seconds_total{cpu=\"0\",mode=\"user\"} 1e300\n",
         "a CPU time that is not a number of seconds (node_cpu_seconds_total)"},
        {"node_cpu_seconds_total{cpu=\"99999999\",mode=\"user\"} 1\n", "a CPU number beyond 8191"},
        {"windows_cpu_time_total{core=\"0,0\",mode=\"user\"} 1\nnode_cpu_seconds_total{cpu=\"0\",mode=\"user\"} 1\n",
         "a page with both node_exporter and windows_exporter CPU times"},
    };
    for (const Case& c : cases) {
        Read r = read_page(c.page);
        EXPECT_FALSE(r.ok) << c.page;
        EXPECT_EQ(r.error, c.error) << c.page;
    }
}

}  // namespace
