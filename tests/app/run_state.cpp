// The run state at start-up and after a reset.
#include <cstring>

#include <gtest/gtest.h>

#include "app/run_state.h"

namespace {

// Covers just what both tests expect alike. The previous counters and the two flags are left to
// the tests, because a reset must not touch them.
void expect_cleared_frame() {
    EXPECT_TRUE(g_user_hist.empty());
    EXPECT_TRUE(g_sys_hist.empty());
    EXPECT_TRUE(g_idle_hist.empty());
    EXPECT_EQ(g_snap_index, 0);
    EXPECT_STREQ(g_bar, "");
    for (double p : g_pct) EXPECT_EQ(p, 0.0);
}

// Must stay the first test: it sees the state as the program starts with it.
TEST(RunState, StartsEmptyWithBothFlagsOff) {
    expect_cleared_frame();
    for (std::uint64_t c : g_prev_cpu) EXPECT_EQ(c, 0u);
    EXPECT_FALSE(g_tracking);
    EXPECT_FALSE(g_live);
}

TEST(RunState, ResetAfter75FramesKeepsBaselineAndFlags) {
    for (int i = 0; i < 75; ++i) {
        g_pct[kUserShare] = i;
        // The three histories grow and shrink together, so the size of one decides for all. After
        // 75 frames g_snap_index has reached 75, while the histories hold kHistoryLength entries.
        if (g_user_hist.size() == kHistoryLength) {
            g_user_hist.erase(g_user_hist.begin());
            g_sys_hist.erase(g_sys_hist.begin());
            g_idle_hist.erase(g_idle_hist.begin());
        }
        g_user_hist.push_back(i);
        g_sys_hist.push_back(1);
        g_idle_hist.push_back(2);
        ++g_snap_index;
    }
    for (double& p : g_pct) p = 11.1;
    std::strcpy(g_bar, "[##########..................]");
    // Set to values unlike the start-up ones, so that a reset clearing too much would show.
    g_prev_cpu[kIdleCounter] = 12345;
    g_tracking = g_live = true;

    reset_run_state();

    expect_cleared_frame();
    EXPECT_EQ(g_prev_cpu[kIdleCounter], 12345u);
    EXPECT_TRUE(g_tracking);
    EXPECT_TRUE(g_live);
}

}  // namespace
