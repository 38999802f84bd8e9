#include "layout_fixture.h"

#include <cstdio>

using View = AppWindow;

namespace {

void record(double user, double system, double idle, double steal = 0.0) {
    double pct[9] = {user, 0, system, 0, 0, 0, steal, 0, idle};
    record_frame(pct, "[..]");
}

XExposeEvent expose(int x, int y, int w, int h) {
    XExposeEvent ev{};
    ev.type = Expose;
    ev.window = g_window;
    ev.x = x;
    ev.y = y;
    ev.width = w;
    ev.height = h;
    return ev;
}

}  // namespace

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
    EXPECT_EQ(g_summary_label->text.rfind("mock: 2 frames;", 0), 0u) << g_summary_label->text;
}

// New frames keep the user's zoom (on the newest frames here), pan and
// list selection; Refresh starts them afresh.
TEST_F(View, ZoomPanAndSelectionLastUntilRefresh) {
    for (int i = 0; i < 30; ++i) record(1, 2, 97);
    g_graph->view_start = 20;
    g_graph->view_count = 10;
    g_graph->auto_y = true;
    g_table->selected = 4;
    g_table->first_visible = 1;
    for (int i = 0; i < 40; ++i) record(1, 2, 97);
    EXPECT_EQ(g_graph->view_start, 50.0) << "the newest ten of the 60 kept";
    EXPECT_EQ(g_graph->view_count, 10.0);
    EXPECT_FALSE(g_graph->auto_y);
    EXPECT_EQ(g_table->selected, 4);
    EXPECT_EQ(g_table->first_visible, 1);
    stdout_of(do_track);
    EXPECT_EQ(g_graph->view_start, 0.0);
    EXPECT_EQ(g_graph->view_count, 0.0);
    EXPECT_EQ(g_table->selected, 0);
    EXPECT_EQ(g_table->first_visible, 0);
    g_tracking = false;
}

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
        std::vector<std::string> expected(g_user_hist.size());
        for (const auto& l : c.labelled) expected[size_t(l.first - 1)] = l.second;
        EXPECT_EQ(g_graph->x_labels, expected) << c.interval << ", " << c.frames << " frames";
    }
}

TEST_F(View, IntervalTextRules) {
    const std::pair<const char*, double> cases[] = {
        {"1.0", 1.0}, {"abc", 1.0}, {"", 1.0}, {"0", 1.0}, {"-3", 1.0}, {"0.05", 0.1},
        {"0.1", 0.1}, {"120", 60.0}, {"60", 60.0}, {"2.5", 2.5}, {"0.2", 0.2}, {"7x", 7.0},
        {"nan", 1.0}, {"-nan", 1.0}, {"NaN", 1.0}, {"inf", 1.0}, {"-inf", 1.0}, {"infinity", 1.0},
        {"1e999", 1.0}, {"nan(1)", 1.0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(interval_seconds(c.first), c.second) << '"' << c.first << '"';
}

TEST_F(View, StealNoteOnlyAboveATenthOfAPercent) {
    const std::pair<double, const char*> cases[] = {
        {0.0, ""},
        {0.1, ""},
        {0.2, "note: steal time 0.2% -- this VM is sharing its host CPU"},
        {15.0, "note: steal time 15.0% -- this VM is sharing its host CPU"},
    };
    for (const auto& c : cases) {
        g_note_label->sel_start = 0;
        g_note_label->sel_end = 3;
        record(10, 10, 80 - c.first, c.first);
        EXPECT_EQ(g_note_label->text, c.second) << c.first;
        EXPECT_EQ(g_note_label->sel_start, -1);
        EXPECT_EQ(g_note_label->sel_end, -1);
    }
}

TEST_F(View, ImmediateModeNeverMakesAPixmap) {
    xf::render_mode_state() = 0;
    repaint_exposed(expose(0, 0, 960, 680));
    draw_all();
    EXPECT_TRUE(xf::retained_scene().exposed);
    EXPECT_EQ(xf::retained_scene().pixmap, Pixmap(0));
    EXPECT_FALSE(xf::retained_scene().valid);
}

TEST_F(View, CaptureStartsOnlyAfterTheFirstExpose) {
    xf::render_mode_state() = 2;
    draw_all();
    EXPECT_EQ(xf::retained_scene().pixmap, Pixmap(0));
    repaint_exposed(expose(0, 0, 960, 680));
    const xf::RetainedScene& scene = xf::retained_scene();
    EXPECT_NE(scene.pixmap, Pixmap(0));
    EXPECT_TRUE(scene.valid);
    EXPECT_EQ(scene.window, g_window);
    EXPECT_EQ(scene.width, 960);
    EXPECT_EQ(scene.height, 680);
}

// The graph's draw chooses its left margin afresh, so a planted value shows
// whether the widgets were drawn.
TEST_F(View, RetainedExposeRepaintsFromThePixmapWithoutDrawing) {
    xf::render_mode_state() = 2;
    repaint_exposed(expose(0, 0, 960, 680));
    uint32_t list_outline = pixel_at(20, 300);
    XSetForeground(g_display, g_gc, 0x000000);
    XFillRectangle(g_display, g_window, g_gc, 0, 0, 960, 680);
    g_graph->left = 999;
    repaint_exposed(expose(10, 10, 5, 5));
    EXPECT_EQ(g_graph->left, 999);
    EXPECT_EQ(pixel_at(20, 300), list_outline);
    EXPECT_EQ(pixel_at(700, 650), 0xffffffu);
}

TEST_F(View, DirtyExposeCopiesOnlyTheExposedRectangle) {
    xf::render_mode_state() = 1;
    repaint_exposed(expose(0, 0, 960, 680));
    XSetForeground(g_display, g_gc, 0x000000);
    XFillRectangle(g_display, g_window, g_gc, 0, 0, 960, 680);
    g_graph->left = 999;
    repaint_exposed(expose(900, 640, 100, 100));  // clipped to the scene
    EXPECT_EQ(g_graph->left, 999);
    EXPECT_EQ(pixel_at(950, 670), 0xffffffu);
    EXPECT_EQ(pixel_at(899, 670), 0x000000u);
    EXPECT_EQ(pixel_at(950, 639), 0x000000u);
    repaint_exposed(expose(0, 0, 0, 0));  // no area: the whole scene
    EXPECT_EQ(pixel_at(700, 650), 0xffffffu);
}

TEST_F(View, ImmediateExposeDrawsTheWidgets) {
    xf::render_mode_state() = 0;
    g_graph->left = 999;
    repaint_exposed(expose(0, 0, 960, 680));
    EXPECT_NE(g_graph->left, 999);
}

TEST_F(View, ResizeMakesANewPixmapAndExposeBeforeItDraws) {
    xf::render_mode_state() = 2;
    repaint_exposed(expose(0, 0, 960, 680));
    XResizeWindow(g_display, g_window, 900, 600);
    XSync(g_display, False);
    g_graph->left = 999;
    repaint_exposed(expose(0, 0, 900, 600));  // scene of the old size: drawn
    EXPECT_NE(g_graph->left, 999);
    EXPECT_EQ(xf::retained_scene().width, 900);
    EXPECT_EQ(xf::retained_scene().height, 600);
    EXPECT_TRUE(xf::retained_scene().valid);
    XResizeWindow(g_display, g_window, 960, 680);
    XSync(g_display, False);
}

// Cards blend their shadows over the window's pixels, so a redraw must start
// from the background there: the fifth redraw looks exactly like the first.
TEST_F(View, RedrawingAThemedWindowLeavesItAsItWas) {
    const KpTheme* theme = kp_find_theme("github-light");
    ASSERT_NE(theme, nullptr);
    xf::Design saved = xf::design_ref();
    kp_apply_design(theme);
    rebuild(theme);
    XClearWindow(g_display, g_window);
    record(30, 10, 60);
    refresh_view();
    draw_all();
    std::vector<uint32_t> first = read_pixels(0, 0, 960, 680);
    for (int i = 0; i < 4; ++i) draw_all();
    std::vector<uint32_t> fifth = read_pixels(0, 0, 960, 680);
    xf::design_ref() = saved;
    ASSERT_TRUE(xf::rounded_enabled() == saved.enabled);
    size_t differing = 0;
    for (size_t i = 0; i < first.size(); ++i) differing += first[i] != fifth[i];
    EXPECT_EQ(differing, 0u) << "pixels that changed between the first and the fifth redraw";
}
