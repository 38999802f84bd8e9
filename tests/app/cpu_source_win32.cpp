// One read of the live system's per-processor counters (under Wine they
// come from the host's /proc/stat lines).
#include <gtest/gtest.h>

#include "app/cpu_source.h"

namespace {

TEST(CpuSourceWin32, ReadsEachProcessorAndTheirSum) {
    CpuSample sample{};
    ASSERT_TRUE(read_system_cpu(sample));
    ASSERT_FALSE(sample.cpus.empty());
    std::uint64_t sum[kCpuCounterCount] = {};
    for (size_t i = 0; i < sample.cpus.size(); ++i) {
        EXPECT_EQ(sample.cpus[i].id, int(i));
        for (int k = 0; k < kCpuCounterCount; ++k) sum[k] += sample.cpus[i].counters[k];
    }
    for (int k = 0; k < kCpuCounterCount; ++k) EXPECT_EQ(sample.total[k], sum[k]) << k;
    EXPECT_GT(sample.total[kIdleCounter], 0u) << "a running machine has idle time";
    std::uint64_t total[kCpuCounterCount] = {};
    ASSERT_EQ(read_system_total(total), 0);
    EXPECT_GE(total[kIdleCounter], sample.total[kIdleCounter]) << "counters only grow";
}

}  // namespace
