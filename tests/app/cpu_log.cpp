// The CSV log's row: its columns, and the counters of each row read from
// /proc/stat or, only where that file is missing, from the system's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "app/cpu_log.h"
#include "app/sampling.h"

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

namespace {

// The tests below write made-up stat files, or inject a system counter source, and compare the
// four strings that cpu_log_values_from picks. This directory is relative, so it lands wherever
// the test binary runs. One file in it, named stat, is rewritten for each case.
const std::string kDir = "cpu_log_test_files";

// Consecutive values make each result show its index: 11, 13, 14 and 15 are counters 0, 2, 3 and
// 4, so a row that took nice by mistake would show 12. Returning 0 reports success.
int fake_counters(std::uint64_t* c) {
    const std::uint64_t v[kCpuCounterCount] = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    std::copy(v, v + kCpuCounterCount, c);
    return 0;
}

// Leaves the array untouched, so the zeros expected with this source must come from the caller's
// handling of the nonzero result.
int failing_counters(std::uint64_t*) { return -1; }

TEST(CpuLog, TheRowIsTheProgramAndFourRawCounters) {
    const KpLogRow& row = cpu_log_row();
    EXPECT_EQ(row.app, "procslice");
    EXPECT_EQ(row.columns, (Strings{"cpu_user_jiffies", "cpu_system_jiffies", "cpu_idle_jiffies", "cpu_iowait_jiffies"}));
}

TEST(CpuLog, RawCountersOfTheAggregateLineOrZeros) {
    fs::create_directories(kDir);
    // Expected values skip the second counter, nice: "10 20 30 40 50" gives 10, 30, 40, 50. With
    // four counters iowait is absent and reads 0, but with two the whole line is dropped, and cpu0
    // does not stand in for it.
    struct Case {
        const char* name;
        const char* stat;  // null: no such file
        Strings values;    // user, system, idle, iowait
    } cases[] = {
        {"missing file", nullptr, {"0", "0", "0", "0"}},
        {"empty file", "", {"0", "0", "0", "0"}},
        {"full line", "cpu  10 20 30 40 50 60 70 80 90 100\ncpu0 1 2 3 4 5\n", {"10", "30", "40", "50"}},
        {"four counters", "cpu 7 8 9 10\n", {"7", "9", "10", "0"}},
        {"too short a line is none", "cpu 7 8\ncpu0 1 2 3 4 5\n", {"0", "0", "0", "0"}},
        {"largest counter", "cpu 18446744073709551615 0 1 2 3\n", {"18446744073709551615", "1", "2", "3"}},
        {"past 64 bits stays the largest", "cpu 99999999999999999999 0 1 2 3\n",
         {"18446744073709551615", "1", "2", "3"}},
        {"no aggregate line", "intr 5 6 7 8 9\ncpu0 1 2 3 4 5\n", {"0", "0", "0", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = kDir + "/stat";
        // The missing-file case needs this, since an earlier run may have left its last file
        // behind.
        fs::remove(path);
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // it is read back.
        if (c.stat) std::ofstream(path, std::ios::binary) << c.stat;
        EXPECT_EQ(cpu_log_values_from(path.c_str(), nullptr), c.values);
    }
}

TEST(CpuLog, TheSystemCountersStandInOnlyWithoutTheFile) {
    struct Case {
        const char* name;
        int (*system_total)(std::uint64_t*);
        const char* path;
        Strings values;  // user system idle iowait
    } cases[] = {
        {"no file, no system counters", nullptr, "/no/such/stat", {"0", "0", "0", "0"}},
        {"no file, system counters", fake_counters, "/no/such/stat", {"11", "13", "14", "15"}},
        {"no file, system counters fail", failing_counters, "/no/such/stat", {"0", "0", "0", "0"}},
        {"a file without counters keeps its zeros", fake_counters, PROCSLICE_SOURCE_DIR "/README.md",
         {"0", "0", "0", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cpu_log_values_from(c.path, c.system_total), c.values);
    }
}

TEST(CpuLog, LiveCountersAreDecimalNumbers) {
    if (!fs::exists("/proc/stat")) GTEST_SKIP() << "no /proc/stat here: the system counters are covered above";
    Strings values = cpu_log_row().values();
    ASSERT_EQ(values.size(), 4u);
    // The match covers the whole string, so an empty value, a sign or a leading zero fails.
    for (const std::string& v : values) EXPECT_TRUE(std::regex_match(v, std::regex("0|[1-9][0-9]*"))) << v;
    EXPECT_NE(values[2], "0");  // idle time has accumulated on any running system
}

}  // namespace
