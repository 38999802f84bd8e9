// The system's own counters in /proc/stat's terms: the conversion of
// Windows processor times.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cpu_source.h"

namespace {

constexpr std::uint64_t kHz = 100000;  // 100 ns ticks per 1/100 s

struct TimesCase {
    const char* name;
    ProcessorTimes times;
    std::vector<std::uint64_t> counters;  // user nice system idle iowait irq softirq steal guest guest-nice
};

// The times are given as idle, kernel, user, then the parts that become softirq and irq. Kernel
// time includes the others, so in the second case system is 995 - 850 - 30 - 20 = 95. Where kernel
// is below idle, 400 against 500, an unsigned subtraction would wrap round to a huge number; the
// result has to be 0.
TEST(CpuSource, ProcessorTimesBecomeTheTenCounters) {
    const TimesCase cases[] = {
        {"all zero", {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"kernel time holds idle, interrupts and DPCs",
         {850 * kHz, 995 * kHz, 110 * kHz, 30 * kHz, 20 * kHz}, {110, 0, 95, 850, 0, 20, 30, 0, 0, 0}},
        {"partial ticks are cut, not rounded",
         {kHz - 1, 3 * kHz - 1, 2 * kHz - 1, 0, 0}, {1, 0, 2, 0, 0, 0, 0, 0, 0, 0}},
        {"kernel below idle counts as no system time",
         {500 * kHz, 400 * kHz, 0, 10 * kHz, 10 * kHz}, {0, 0, 0, 500, 0, 10, 10, 0, 0, 0}},
        {"counters past 32 bits", {1ull << 45, (1ull << 45) + (1ull << 41), 1ull << 44, 0, 0},
         {(1ull << 44) / kHz, 0, (1ull << 41) / kHz, (1ull << 45) / kHz, 0, 0, 0, 0, 0, 0}},
    };
    for (const TimesCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint64_t out[kCpuCounterCount];
        // Filled with a value no case expects, so a counter that is left unwritten, even one that
        // should be 0, fails the comparison.
        std::fill(out, out + kCpuCounterCount, 77);
        counters_from_times(c.times, out);
        EXPECT_EQ(std::vector<std::uint64_t>(out, out + kCpuCounterCount), c.counters);
    }
}

}  // namespace
