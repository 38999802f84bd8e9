/*
 * Checks what the window's actions print and leave behind: tracking flags, frame count, share
 * histories and label texts. Frames enter in two ways, as made-up shares passed straight to
 * record_frame or as real counter differences taken by do_live_step after do_track. stdout_of runs
 * an action and returns its printed text, so one test can compare both the output and the globals.
 * Several tests first put the globals into the opposite state, so that a check cannot pass on a
 * value that was there already.
 */
#include "layout_fixture.h"

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "example_output.h"

using Actions = AppWindow;

namespace {

// Splits 100% between the user and system shares and leaves the rest, idle included, at zero:
// record_user(12.5) gives system 87.5.
void record_user(double user) {
    double pct[kShareCount] = {user, 0, 100 - user, 0, 0, 0, 0, 0, 0};
    record_frame(pct, "[##]");
}

// The share lines ("  name    12.5%") of printed frames that read above 100%
// or below 0%.
std::vector<std::string> impossible_shares(const std::string& out) {
    std::vector<std::string> bad;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        // The length test keeps the read at offset 10 inside the line; the bar's own line starts
        // with "[" and is skipped.
        if (line.rfind("  ", 0) != 0 || line.size() < 11 || line.back() != '%') continue;
        // Offset 10 lies past the name column: in "  iowait    0.0%" atof skips the two blanks
        // left, reads 0.0 and stops at the percent sign.
        double v = std::atof(line.c_str() + 10);
        if (v > 100.0 || v < 0.0) bad.push_back(line);
    }
    return bad;
}

}  // namespace

TEST_F(Actions, ExampleSequencePrintsRecordsAndStopsTracking) {
    g_tracking = true;
    g_live = true;
    // An earlier frame, so that a count of 3 below shows the example starts afresh; adding to the
    // history would give 4.
    record_user(50);
    std::string out = stdout_of(do_show_example);
    EXPECT_EQ(out, testsupport::kExampleOutput);
    EXPECT_FALSE(g_tracking);
    EXPECT_FALSE(g_live);
    EXPECT_EQ(g_snap_index, 3);
    EXPECT_EQ(g_user_hist, (std::vector<double>{10, 60, 40}));
    EXPECT_EQ(g_sys_hist, (std::vector<double>{5, 20, 10}));
    EXPECT_EQ(g_idle_hist, (std::vector<double>{85, 5, 30}));
    EXPECT_EQ(g_pct[kStealShare], 15.0);
    EXPECT_EQ(g_status_label->text, "example data (3 frames, steal peak 15.0%)");
    EXPECT_EQ(g_summary_label->text, "example: 3 frames; user 40.0%, system 10.0%, idle 30.0% (latest)");
    // Fifty cells of 2% each between the brackets: user 40% fills 20, system 10% fills 5, idle 30%
    // fills 15. Steal at 15% would be 7.5 cells and gets 7.
    EXPECT_EQ(g_bar_label->text, "[####################=====wssSSSSSSS...............]");
    EXPECT_EQ(g_note_label->text, "note: steal time 15.0% -- this VM is sharing its host CPU");
}

TEST_F(Actions, HistoryKeepsTheLatestSixtyFrames) {
    // One frame more than the history holds: frame 1 drops out, so the front is user 2 with system
    // 98, while the frame count goes on to 61.
    for (int i = 1; i <= 61; ++i) record_user(i);
    EXPECT_EQ(g_snap_index, 61);
    ASSERT_EQ(g_user_hist.size(), 60u);
    EXPECT_EQ(g_sys_hist.size(), 60u);
    EXPECT_EQ(g_idle_hist.size(), 60u);
    EXPECT_EQ(g_user_hist.front(), 2.0);
    EXPECT_EQ(g_user_hist.back(), 61.0);
    EXPECT_EQ(g_sys_hist.front(), 98.0);
}

TEST_F(Actions, RecordedBarIsCutToItsBuffer) {
    std::string long_bar(80, '#');
    double pct[kShareCount] = {};
    record_frame(pct, long_bar.c_str());
    // 52 characters are a whole bar, 50 cells and two brackets; the label must show the same cut
    // text.
    EXPECT_EQ(std::string(g_bar), long_bar.substr(0, 52));
    EXPECT_EQ(g_bar_label->text, long_bar.substr(0, 52));
}

TEST_F(Actions, StopPrintsOnceWithCountAndLatestShares) {
    g_tracking = true;
    g_live = true;
    // The last frame differs from the others, so the summary can match only if it takes the latest
    // shares and not a mean.
    for (double user : {5.0, 6.0, 7.0, 8.0, 12.5}) record_user(user);
    std::string first = stdout_of(do_stop);
    const char* line = "procslice: stopped after 5 frames; user 12.5%, system 87.5%, idle 0.0% (latest)";
    EXPECT_EQ(first, std::string(line) + "\n");
    EXPECT_FALSE(g_tracking);
    EXPECT_EQ(g_status_label->text, "stopped");
    EXPECT_EQ(g_summary_label->text, line);
    // Tracking is already off here, so a second stop prints nothing and keeps the summary.
    EXPECT_EQ(stdout_of(do_stop), "");
    EXPECT_EQ(g_summary_label->text, line);
}

TEST_F(Actions, StopBeforeTheFirstFrame) {
    g_tracking = true;
    EXPECT_EQ(stdout_of(do_stop),
              "procslice: stopped after 0 frames; user 0.0%, system 0.0%, idle 0.0% (latest)\n");
}

TEST_F(Actions, TrackStartsFromAnEmptyHistoryWithoutAFrame) {
    record_user(30);
    record_user(40);
    std::string out = stdout_of(do_track);
    EXPECT_EQ(out, "");
    EXPECT_TRUE(g_tracking);
    EXPECT_TRUE(g_live);
    EXPECT_EQ(g_snap_index, 0);
    EXPECT_TRUE(g_user_hist.empty());
    EXPECT_EQ(g_status_label->text, "watching live...");
    EXPECT_EQ(g_summary_label->text, "(no frames yet)");
    // Shares come from the difference between two readings, so tracking starts with a baseline and
    // no frame.
    EXPECT_NE(g_prev_cpu[kIdleCounter], 0u) << "a baseline was read";
}

TEST_F(Actions, LiveStepPrintsAndRecordsAFrame) {
    do_track();
    // Lets the CPU counters move on from the baseline do_track has just read.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    std::string out = stdout_of([] { EXPECT_TRUE(do_live_step()); });
    EXPECT_EQ(out.rfind("[", 0), 0u) << out;
    EXPECT_NE(out.find("  idle   "), std::string::npos);
    EXPECT_EQ(g_snap_index, 1);
    EXPECT_EQ(g_user_hist.size(), 1u);
    EXPECT_TRUE(impossible_shares(out).empty()) << out;
}

// A counter that went backwards between two samples (VM migration, CPU
// hotplug, iowait under NO_HZ) counts as no time: no share above 100%.
TEST_F(Actions, CounterGoingBackwardsGivesNoImpossibleShare) {
    do_track();
    // Must follow do_track, which reads the baseline anew. With the stored value 10^12 too high,
    // the next reading is lower, and a plain unsigned difference would wrap to a huge number.
    g_prev_cpu[kUserCounter] += 1000000000000ull;  // user now looks as if it went backwards
    g_prev_cpu[kIowaitCounter] += 1000000000000ull;  // and iowait
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    std::string out = stdout_of([] { EXPECT_TRUE(do_live_step()); });
    EXPECT_TRUE(impossible_shares(out).empty()) << out;
    EXPECT_NE(out.find("  user      0.0%\n"), std::string::npos) << out;
    EXPECT_NE(out.find("  iowait    0.0%\n"), std::string::npos) << out;
    // The bar keeps its full width even when two counters are left out.
    EXPECT_EQ(std::string(g_bar).size(), 52u);
    EXPECT_EQ(g_pct[kUserShare], 0.0);
}

TEST_F(Actions, SelftestPrintsAFrameAndLeavesTheCountAlone) {
    g_live = true;
    record_user(10);
    record_user(20);
    // Copies, since g_bar is a buffer that a recorded frame overwrites; the selftest must draw its
    // frame without recording it.
    std::string bar = g_bar;
    std::string summary = g_summary_label->text;
    std::string out = stdout_of(do_selftest);
    EXPECT_EQ(out.rfind("[", 0), 0u) << out;
    size_t ok = out.find("selftest: ok (one stacked-bar frame drawn)\n");
    EXPECT_NE(ok, std::string::npos) << out;
    // The ok line must end the output, with nothing printed after it.
    EXPECT_EQ(ok + std::string("selftest: ok (one stacked-bar frame drawn)\n").size(), out.size());
    EXPECT_TRUE(impossible_shares(out).empty()) << out;
    EXPECT_EQ(g_snap_index, 2);
    EXPECT_EQ(g_user_hist.size(), 2u);
    EXPECT_EQ(std::string(g_bar), bar);
    EXPECT_EQ(g_summary_label->text, summary);
    EXPECT_EQ(g_status_label->text, "selftest: PASS");
}

// The order matters: the example's 3 frames make the refresh's reset to 0 visible, and the refresh
// turns on the tracking that stop then clears.
TEST_F(Actions, ButtonsAreBoundToTheirActions) {
    stdout_of([] { g_example_button->on_click(); });
    EXPECT_EQ(g_snap_index, 3);
    stdout_of([] { g_refresh_button->on_click(); });
    EXPECT_EQ(g_snap_index, 0);
    EXPECT_TRUE(g_tracking);
    stdout_of([] { g_stop_button->on_click(); });
    EXPECT_FALSE(g_tracking);
    stdout_of([] { g_selftest_button->on_click(); });
    EXPECT_EQ(g_status_label->text, "selftest: PASS");
}
