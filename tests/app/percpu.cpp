// The per-CPU run state: shares per CPU, histories keyed by CPU id through
// hotplug, and counters that go backwards; the frame warning texts.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/frame_warning.h"
#include "app/percpu.h"
#include "app/run_state.h"

namespace {

// A CPU line whose counters advanced by `busy` user and 100 - busy idle
// jiffies per frame, after `frames` frames.
CpuLine cpu(int id, int busy, int frames) {
    // Widening first keeps the products in 64 bits and lets the braces take them without
    // narrowing. busy must stay within 0 to 100, or 100 - busy goes negative and wraps to a huge
    // idle count.
    std::uint64_t f = std::uint64_t(frames);
    return CpuLine{id, {std::uint64_t(busy) * f, 0, 0, std::uint64_t(100 - busy) * f, 0, 0, 0, 0, 0, 0}};
}

// The busy share follows from the id, 10 * (id + 1) percent, so a history filed under the wrong
// CPU shows at once: cpu0 is 10, cpu2 is 30. Ids above 9 would ask cpu() for more than 100.
std::vector<CpuLine> cpus(const std::vector<int>& ids, int frames) {
    std::vector<CpuLine> out;
    for (int id : ids) out.push_back(cpu(id, 10 * (id + 1), frames));
    return out;
}

// NaN marks a frame without a share. It compares unequal even to itself, so EXPECT_EQ cannot look
// for it.
bool absent(double v) { return std::isnan(v); }

class PerCpu : public testing::Test {
protected:
    // The run state is global; a start on no CPUs keeps one test from building on the CPUs of
    // another.
    void SetUp() override { percpu_start({}); }
};

}  // namespace

TEST_F(PerCpu, SharesOfEachCpu) {
    // With a baseline of all zeros, the counters recorded next are themselves the frame's deltas.
    percpu_start({{0, {}}, {1, {}}});
    // cpu0: user 30, nice 10, system 20, idle 25, iowait 15 (busy 60);
    // cpu1 counted no time at all.
    EXPECT_FALSE(percpu_record({{0, {30, 10, 20, 25, 15, 0, 0, 0, 0, 0}}, {1, {}}}));
    EXPECT_EQ(g_cpu_order, (std::vector<int>{0, 1}));
    EXPECT_DOUBLE_EQ(g_cpu_tracks[0].busy, 60.0);
    EXPECT_DOUBLE_EQ(g_cpu_tracks[0].user, 30.0);
    EXPECT_DOUBLE_EQ(g_cpu_tracks[0].system, 20.0);
    // A frame in which no time was counted gives 0, not the NaN of 0 / 0.
    EXPECT_EQ(g_cpu_tracks[1].busy, 0.0);
    EXPECT_EQ(g_cpu_tracks[0].busy_hist, (std::vector<double>{60.0}));
}

TEST_F(PerCpu, ACpuThatGoesAwayAndComesBackShiftsNoOtherHistory) {
    percpu_start(cpus({0, 1, 2, 3}, 0));
    percpu_record(cpus({0, 1, 2, 3}, 1));
    percpu_record(cpus({0, 1, 3}, 2));  // cpu2 offline
    percpu_record(cpus({0, 1, 3}, 3));
    percpu_record(cpus({0, 1, 2, 3}, 4));  // back: a new baseline, no share yet
    percpu_record(cpus({0, 1, 2, 3}, 5));
    EXPECT_EQ(g_cpu_order, (std::vector<int>{0, 1, 2, 3}));
    for (int id : {0, 1, 3})
        EXPECT_EQ(g_cpu_tracks[id].busy_hist, std::vector<double>(5, 10.0 * (id + 1))) << "cpu" << id;
    const std::vector<double>& h = g_cpu_tracks[2].busy_hist;
    ASSERT_EQ(h.size(), 5u);
    EXPECT_EQ(h[0], 30.0);
    // h[1] and h[2] are the offline frames; h[3] is the frame of the return, which has no earlier
    // sample to subtract.
    EXPECT_TRUE(absent(h[1]) && absent(h[2]) && absent(h[3]));
    EXPECT_EQ(h[4], 30.0);
}

TEST_F(PerCpu, ACpuSeenFirstLaterIsPaddedToTheOthersLength) {
    percpu_start(cpus({0}, 0));
    percpu_record(cpus({0}, 1));
    percpu_record(cpus({0}, 2));
    percpu_record(cpus({0, 1}, 3));
    EXPECT_EQ(g_cpu_order, (std::vector<int>{0, 1}));
    ASSERT_EQ(g_cpu_tracks[1].busy_hist.size(), 3u);
    for (double v : g_cpu_tracks[1].busy_hist) EXPECT_TRUE(absent(v));
    EXPECT_TRUE(absent(g_cpu_tracks[1].busy)) << "no share until its second sample";
}

TEST_F(PerCpu, HistoriesKeepSixtyFramesAndGoneCpusAreForgotten) {
    percpu_start(cpus({0, 1}, 0));
    percpu_record(cpus({0, 1}, 1));
    percpu_record(cpus({0, 1}, 2));
    // cpu1 was last sampled in frame 2. After frame 61 the 60 kept frames are 2 to 61, so one
    // share of it remains; frame 62 pushes that one out.
    for (int f = 3; f <= 61; ++f) percpu_record(cpus({0}, f));
    EXPECT_EQ(g_cpu_tracks[0].busy_hist.size(), size_t(kHistoryLength));
    EXPECT_EQ(g_cpu_tracks.count(1), 1u) << "its frame 2 is still in the history";
    percpu_record(cpus({0}, 62));
    EXPECT_EQ(g_cpu_tracks.count(1), 0u) << "nothing of it left to show";
}

TEST_F(PerCpu, CountersGoingBackwards) {
    percpu_start(cpus({0, 1}, 5));
    // cpu1's user counter falls from 100 to 80 and its idle counter from 400 to 320.
    EXPECT_TRUE(percpu_record({cpu(0, 10, 6), cpu(1, 20, 4)})) << "cpu1 went back";
    EXPECT_EQ(g_cpu_tracks[1].user, 0.0);
    EXPECT_FALSE(percpu_record({cpu(0, 10, 7)}));
    // cpu1 missed the frame before, so its 20 is a new baseline and is not compared with the 80
    // last seen.
    EXPECT_FALSE(percpu_record({cpu(0, 10, 8), cpu(1, 20, 1)})) << "a CPU that comes back starts over";
}

TEST(FrameWarning, Texts) {
    struct Case {
        bool backwards;
        double late;
        const char* text;
    };
    const Case cases[] = {
        {false, 0.0, ""},
        {true, 0.0, "a counter went backwards; counted as 0"},
        {false, 2.04, "sample late by 2.0 s"},
        {true, 1.24, "a counter went backwards; counted as 0 -- sample late by 1.2 s"},
    };
    for (const Case& c : cases) EXPECT_EQ(frame_warning(c.backwards, c.late), c.text);
}
