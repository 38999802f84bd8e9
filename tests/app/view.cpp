/*
 * Feeds frames of known shares to record_frame and compares the texts, series, zoom and selection
 * of the window's widgets with what those frames should give. The tests read the widgets straight
 * after recording, so record_frame has to bring the view up to date by itself; a flag changed
 * between frames shows only after refresh_view. The interval entry is read as each frame is
 * recorded, so its text must be set beforehand. Histories and widgets are globals, which is why a
 * test with several independent cases resets the run state between them.
 */
#include "layout_fixture.h"

#include <cstdio>

using View = AppWindow;

namespace {

// Fills the shares in table order, with steal seventh and idle last; those not passed are 0.
void record(double user, double system, double idle, double steal = 0.0) {
    double pct[kShareCount] = {user, 0, system, 0, 0, 0, steal, 0, idle};
    record_frame(pct, "[..]");
}

}  // namespace

// Every row and series must exist from the start, and refreshing has to cope with empty histories.
TEST_F(View, BeforeAnyFrame) {
    refresh_view();
    set_bar_label();
    set_note_label();
    ASSERT_EQ(g_table->rows.size(), 9u);
    const char* names[9] = {"user", "nice", "system", "iowait", "irq", "softirq", "steal", "guest", "idle"};
    for (int i = 0; i < 9; ++i) {
        ASSERT_EQ(g_table->rows[i].size(), 2u);
        EXPECT_EQ(g_table->rows[i][0], names[i]);
        EXPECT_EQ(g_table->rows[i][1], "0.0%");
    }
    ASSERT_EQ(g_graph->series.size(), 3u);
    EXPECT_EQ(g_graph->series[0].name, "user %");
    EXPECT_EQ(g_graph->series[1].name, "system %");
    EXPECT_EQ(g_graph->series[2].name, "idle %");
    EXPECT_EQ(g_graph->series[1].color.r, 200);
    for (const auto& s : g_graph->series) EXPECT_TRUE(s.values.empty());
    EXPECT_TRUE(g_graph->x_labels.empty());
    EXPECT_EQ(g_bar_label->text, "");
    EXPECT_EQ(g_note_label->text, "");
    EXPECT_EQ(g_summary_label->text, "(no frames yet)");
}

// The table and summary show the latest frame only, while the graph keeps both: 12.5 stays its
// first user value after 20 has replaced it in the table.
TEST_F(View, RowsSeriesAndSummaryFollowTheFrames) {
    g_live = true;
    record(12.5, 7.25, 80.25);
    record(20, 10, 70);
    EXPECT_EQ(g_table->rows[0][1], "20.0%");
    EXPECT_EQ(g_table->rows[2][1], "10.0%");
    EXPECT_EQ(g_table->rows[8][1], "70.0%");
    ASSERT_EQ(g_graph->series[0].values.size(), 2u);
    EXPECT_EQ(g_graph->series[0].values[0], 12.5);
    EXPECT_EQ(g_graph->series[2].values[1], 70.0);
    EXPECT_EQ(g_summary_label->text, "live: 2 frames; user 20.0%, system 10.0%, idle 70.0% (latest)");
    g_live = false;
    refresh_view();
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix.
    EXPECT_EQ(g_summary_label->text.rfind("example: 2 frames;", 0), 0u) << g_summary_label->text;
}

// New frames keep the user's zoom (on the newest frames here), pan and
// list selection; Refresh starts them afresh.
TEST_F(View, ZoomPanAndSelectionLastUntilRefresh) {
    for (int i = 0; i < 30; ++i) record(1, 2, 97);
    // With 30 frames, a view of ten from 20 ends at the newest one. After 40 more, 60 of the 70
    // are kept and the newest ten start at 50, so the view has moved along with the data.
    g_graph->view_start = 20;
    g_graph->view_count = 10;
    g_graph->auto_y = true;
    g_table->selected = 4;
    g_table->first_visible = 1;
    for (int i = 0; i < 40; ++i) record(1, 2, 97);
    EXPECT_EQ(g_graph->view_start, 50.0) << "the newest ten of the 60 kept";
    EXPECT_EQ(g_graph->view_count, 10.0);
    // Automatic y scaling is not among the settings that last: a new frame switches it off.
    EXPECT_FALSE(g_graph->auto_y);
    EXPECT_EQ(g_table->selected, 4);
    EXPECT_EQ(g_table->first_visible, 1);
    stdout_of(do_track);
    EXPECT_EQ(g_graph->view_start, 0.0);
    EXPECT_EQ(g_graph->view_count, 0.0);
    EXPECT_EQ(g_table->selected, 0);
    EXPECT_EQ(g_table->first_visible, 0);
    // Tracking is a global flag and is put back so that it does not outlast the test.
    g_tracking = false;
}

// 10 frames at 1 s, then 10 at 0.5 s and 50 at 2 s: every label counts the
// intervals its frames came at, also once the oldest have gone.
TEST_F(View, TimeLabelsCountEachFramesOwnInterval) {
    const std::pair<const char*, int> runs[] = {{"1", 10}, {"0.5", 10}, {"2", 50}};
    for (const auto& run : runs) {
        g_interval_entry->set_text(run.first);
        for (int i = 0; i < run.second; ++i) record(1, 1, 98);
        // Checked while no frame has been dropped yet: ten frames of 1 s give 10 s, and ten more
        // of 0.5 s give 15 s.
        if (run.second == 10 && std::string(run.first) == "0.5") {
            EXPECT_EQ(g_graph->x_labels[9], "10s");
            EXPECT_EQ(g_graph->x_labels[19], "15s");
        }
    }
    ASSERT_EQ(g_graph->x_labels.size(), 60u);  // the first 10 gone: 10 at 0.5 s, 50 at 2 s
    // Time counts from the oldest frame kept, so the ten dropped seconds are gone: 10 x 0.5 = 5,
    // then 5 + 10 x 2 = 25 and 5 + 50 x 2 = 105.
    EXPECT_EQ(g_graph->x_labels[9], "5s");
    EXPECT_EQ(g_graph->x_labels[19], "25s");
    EXPECT_EQ(g_graph->x_labels[59], "105s");
}

// The entry's text passes through the same limits as the schedule: "abc" counts as 1 s and "120"
// as 60 s, hence 600s at the tenth frame. Of 75 frames 60 remain, and the last label reads 60s,
// not 75s.
TEST_F(View, TimeLabelsEveryTenthEntryAtTheEntrysInterval) {
    struct Case {
        const char* interval;
        int frames;
        std::vector<std::pair<int, const char*>> labelled;  // 1-based position, text
    };
    const Case cases[] = {
        {"1.0", 12, {{10, "10s"}}},
        {"0.5", 25, {{10, "5s"}, {20, "10s"}}},
        {"abc", 10, {{10, "10s"}}},
        {"120", 20, {{10, "600s"}, {20, "1200s"}}},
        {"1", 75, {{10, "10s"}, {20, "20s"}, {30, "30s"}, {40, "40s"}, {50, "50s"}, {60, "60s"}}},
    };
    for (const Case& c : cases) {
        reset_run_state();
        g_interval_entry->set_text(c.interval);
        for (int i = 0; i < c.frames; ++i) record(1, 1, 98);
        // Starts with empty texts, so the comparison also demands that positions without a label
        // stay blank.
        std::vector<std::string> expected(g_user_hist.size());
        for (const auto& l : c.labelled) expected[size_t(l.first - 1)] = l.second;
        EXPECT_EQ(g_graph->x_labels, expected) << c.interval << ", " << c.frames << " frames";
    }
}

TEST_F(View, StealNoteOnlyAboveATenthOfAPercent) {
    const std::pair<double, const char*> cases[] = {
        {0.0, ""},
        {0.1, ""},
        {0.2, "note: steal time 0.2% -- this VM is sharing its host CPU"},
        {15.0, "note: steal time 15.0% -- this VM is sharing its host CPU"},
    };
    for (const auto& c : cases) {
        // A selection is set before each frame because a range from the old text may not fit the
        // new one. It must be dropped even when the note stays empty.
        g_note_label->sel_start = 0;
        g_note_label->sel_end = 3;
        // Idle gives up what steal takes, which keeps the shares at 100: 10 + 10 + 65 + 15.
        record(10, 10, 80 - c.first, c.first);
        EXPECT_EQ(g_note_label->text, c.second) << c.first;
        EXPECT_EQ(g_note_label->sel_start, -1);
        EXPECT_EQ(g_note_label->sel_end, -1);
    }
}
