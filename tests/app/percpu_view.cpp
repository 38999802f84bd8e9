// The fifth button's two views of the same table and graph, and the note
// line of a frame that cannot be trusted.
#include "layout_fixture.h"

#include "app/percpu.h"
#include "kelp/colour_math.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <cstdio>

using PerCpuView = AppWindow;

namespace {

// `n` CPUs after one frame; cpuK was busy (K * 37) % 101 % of the time,
// half of it user and a quarter system.
void one_frame_of(int n) {
    // Records one frame of 400 jiffies per CPU. cpu1 is busy 37 %, which is 148 jiffies: 74 user,
    // 37 nice, 37 system, and 252 idle.
    std::vector<CpuLine> start, now;
    for (int id = 0; id < n; ++id) {
        // The percentage times 4 is the count out of 400, so a half and two quarters of it are
        // whole numbers and add up to busy again.
        std::uint64_t busy = std::uint64_t(id * 37 % 101) * 4;
        start.push_back({id, {}});
        now.push_back({id, {busy / 2, busy / 4, busy / 4, 400 - busy, 0, 0, 0, 0, 0, 0}});
    }
    // The start is all zeros, so the counters in now are the frame's deltas, whatever was recorded
    // before.
    percpu_start(start);
    percpu_record(now);
}

// What a switch to the other view and back must restore: the selected row and the zoomed part of
// the graph.
struct ViewMarks {
    int selected;
    double view_start, view_count;
};

// The names come in series order, so the tests can check the ranking as well as the choice of
// names.
std::vector<std::string> legend(const XGraph& g) {
    std::vector<std::string> names;
    for (const XGraph::Series& s : g.series)
        if (s.in_legend) names.push_back(s.name);
    return names;
}

}  // namespace

TEST_F(PerCpuView, FifthButtonSwitchesTheTableAndItsCaption) {
    one_frame_of(4);
    EXPECT_EQ(g_percpu_button->text, "Per CPU");
    // The action is called directly; getting a mouse click to the button is the matter of the
    // routing tests.
    g_percpu_button->on_click();
    EXPECT_EQ(g_percpu_button->text, "Split");
    ASSERT_EQ(g_table->columns.size(), 5u);
    EXPECT_EQ(g_table->columns[0].title, "CPU");
    EXPECT_EQ(g_table->columns[1].title, "Busy");
    EXPECT_EQ(g_table->columns[2].title, "User");
    EXPECT_EQ(g_table->columns[3].title, "System");
    EXPECT_EQ(g_table->columns[4].title, "Other");
    // cpu1 busy 37 %: user 18.5 (74 / 4 jiffies of 400), system 9.25 and
    // nice, the rest of busy, 9.25.
    ASSERT_EQ(g_table->rows.size(), 4u);
    EXPECT_EQ(g_table->rows[0], (std::vector<std::string>{"cpu0", "0.0%", "0.0%", "0.0%", "0.0%"}));
    // 9.25 has two decimals and the table shows one, so it appears as 9.2; the printed parts
    // therefore need not add up to the printed 37.0.
    EXPECT_EQ(g_table->rows[1], (std::vector<std::string>{"cpu1", "37.0%", "18.5%", "9.2%", "9.2%"}));
    EXPECT_EQ(g_table->rows[3][0], "cpu3");
    g_percpu_button->on_click();
    EXPECT_EQ(g_percpu_button->text, "Per CPU");
    EXPECT_EQ(g_table->rows.size(), 9u);
    EXPECT_EQ(g_table->columns[0].title, "Segment");
    EXPECT_EQ(g_table->columns[0].width, 180);
    EXPECT_EQ(g_table->columns[1].width, 170);
}

// Below the title: the Windows build's smoothed title text, drawn again over
// itself at every redraw, darkens a little each time.
TEST_F(PerCpuView, SwitchingBackShowsTheSplitExactlyAsBefore) {
    // Three frames, so that the view set below, two frames from index 1, is a true part of the
    // history and not all of it.
    for (double u : {10.0, 20.0, 30.0}) {
        double pct[kShareCount] = {u, 0, 5, 0, 0, 0, 0, 0, 95 - u};
        record_frame(pct, "[#]");
    }
    // Twelve CPUs are more than the table shows at once, so selecting the last one below has to
    // scroll it.
    one_frame_of(12);
    g_table->selected = 4;
    g_graph->view_start = 1;
    g_graph->view_count = 2;
    refresh_view();  // whatever a refresh keeps of them
    ViewMarks before{g_table->selected, g_graph->view_start, g_graph->view_count};
    draw_all();
    std::vector<uint32_t> split = read_pixels(0, 40, 960, 500);
    g_percpu_button->on_click();
    g_table->selected = 11;  // scrolled to the last CPU
    g_table->keep_selection_visible();
    refresh_view();
    EXPECT_GT(g_table->first_visible, 0);
    // Row n must still be cpu n after scrolling, or the selection would point at another CPU.
    EXPECT_EQ(g_table->rows[size_t(g_table->first_visible)][0], "cpu" + std::to_string(g_table->first_visible));
    draw_all();
    // Without this check the equality at the end would also pass if the button changed nothing on
    // the screen.
    EXPECT_NE(read_pixels(0, 40, 960, 500), split);
    g_percpu_button->on_click();
    // The selection was moved to 11 in the per-CPU view, so getting 4 back shows that the two
    // views do not share one selection.
    EXPECT_EQ(g_table->selected, before.selected);
    EXPECT_EQ(g_graph->view_start, before.view_start);
    EXPECT_EQ(g_graph->view_count, before.view_count);
    draw_all();
    EXPECT_EQ(read_pixels(0, 40, 960, 500), split);
    g_percpu_button->on_click();
    EXPECT_EQ(g_table->selected, 11) << "and the per-CPU view as it was left";
}

TEST_F(PerCpuView, RowsShowNoShareBeforeTheFirstFrame) {
    g_percpu_button->on_click();
    // A start gives the CPUs a baseline but no frame, so they have rows and no shares yet.
    percpu_start({{0, {}}, {1, {}}});
    refresh_view();
    ASSERT_EQ(g_table->rows.size(), 2u);
    for (const std::vector<std::string>& row : g_table->rows)
        EXPECT_EQ(row, (std::vector<std::string>{row[0], "--", "--", "--", "--"}));
    // A CPU without a share is not named in the legend; both are counted in the entry for the
    // rest.
    EXPECT_EQ(legend(*g_graph), std::vector<std::string>{"2 more CPUs"});
    one_frame_of(5);
    refresh_view();
    // Four of the five are named, which leaves one and needs the singular.
    EXPECT_EQ(legend(*g_graph).back(), "1 more CPU");
}

namespace {

// The colour (its red) of each named line, by CPU name.
std::map<std::string, int> named_reds(const XGraph& g) {
    // Red alone tells the four line colours apart: 30, 200, 60 and 150 in the order they are given
    // out. The legend entry that counts the other CPUs has no values and is left out of the map.
    std::map<std::string, int> reds;
    for (const XGraph::Series& s : g.series)
        if (s.in_legend && !s.values.empty()) reds[s.name] = s.color.r;
    return reds;
}

// One more frame in which cpuK counts busy[K] of 100 jiffies.
void next_frame(std::vector<CpuLine>& now, const std::vector<std::uint64_t>& busy) {
    // Counters are running totals, so the frame is added to what now already holds, and the caller
    // passes the same vector each time. Index 0 is user and 3 is idle; a busy above 100 would wrap
    // the idle part.
    for (size_t k = 0; k < now.size(); ++k) {
        now[k].counters[0] += busy[k];
        now[k].counters[3] += 100 - busy[k];
    }
    percpu_record(now);
    refresh_view();
}

}  // namespace

// cpu0 and cpu1 swap ranks and keep their colours; cpu4 takes the colour
// cpu3 left; after Refresh the ranks give the colours again.
TEST_F(PerCpuView, ANamedCpuKeepsItsColourWhileItStaysNamed) {
    g_percpu_button->on_click();
    std::vector<CpuLine> now;
    for (int id = 0; id < 5; ++id) now.push_back({id, {}});
    percpu_start(now);
    // The ranks follow the ids here, so cpu0 to cpu3 get the four colours in order and cpu4 stays
    // unnamed.
    next_frame(now, {90, 80, 70, 60, 10});
    const std::map<std::string, int> first = {
        {"cpu0 busy %", 30}, {"cpu1 busy %", 200}, {"cpu2 busy %", 60}, {"cpu3 busy %", 150}};
    EXPECT_EQ(named_reds(*g_graph), first);
    // The ranking becomes cpu1, cpu0, cpu2, cpu4. cpu3 drops out at 5 %, which frees its 150 for
    // cpu4, while the others hold their colours although two of them changed rank.
    next_frame(now, {80, 90, 70, 5, 60});
    EXPECT_EQ(legend(*g_graph).front(), "cpu1 busy %") << "the busiest first in the legend";
    const std::map<std::string, int> then = {
        {"cpu0 busy %", 30}, {"cpu1 busy %", 200}, {"cpu2 busy %", 60}, {"cpu4 busy %", 150}};
    EXPECT_EQ(named_reds(*g_graph), then);
    // Starting again from the current counters forgets the colours held so far, so cpu1, now the
    // busiest at 90, gets 30 instead of its former 200.
    percpu_start(now);
    next_frame(now, {10, 90, 80, 70, 60});
    const std::map<std::string, int> again = {
        {"cpu1 busy %", 30}, {"cpu2 busy %", 200}, {"cpu3 busy %", 60}, {"cpu4 busy %", 150}};
    EXPECT_EQ(named_reds(*g_graph), again);
}

// In every theme the unnamed CPUs' lines are quieter on the plot than any
// named one: less contrast with its background.
TEST_F(PerCpuView, UnnamedLinesAreTheQuietestInEveryTheme) {
    for (const KpTheme& theme : kKpThemes) {
        rebuild(&theme);
        g_percpu_button->on_click();
        // Eight CPUs give four named and four unnamed lines, so both sides of the comparison have
        // members.
        one_frame_of(8);
        refresh_view();
        Srgb plot = g_graph->plot_bg;
        // Contrast ratios run from 1 to 21. Each bound starts at the far end, so the first line of
        // its kind replaces it.
        double quietest_named = 21, loudest_unnamed = 1;
        for (const XGraph::Series& s : g_graph->series) {
            // The legend entry for the rest has no line on the plot, and its colour must not count
            // among the named ones.
            if (s.values.empty()) continue;
            double c = xf::contrast(s.color, plot);
            if (s.in_legend) quietest_named = std::min(quietest_named, c);
            else loudest_unnamed = std::max(loudest_unnamed, c);
        }
        EXPECT_LT(loudest_unnamed, quietest_named) << theme.key;
        // The button toggles, so each round ends in the split view for the next round's click to
        // lead into the per-CPU view.
        do_switch_view();
    }
}

TEST_F(PerCpuView, ExampleDataSwitchesBackToTheSplit) {
    g_percpu_button->on_click();
    ASSERT_TRUE(g_percpu_view);
    g_example_button->on_click();
    EXPECT_FALSE(g_percpu_view);
    EXPECT_EQ(g_percpu_button->text, "Per CPU");
    ASSERT_EQ(g_table->rows.size(), 9u);
    EXPECT_EQ(g_table->rows[0][0], "user");
    EXPECT_EQ(g_table->columns[0].title, "Segment");
}

TEST_F(PerCpuView, LegendNamesTheBusiestFewAndMutesTheRest) {
    struct Case {
        int cpus;
        std::vector<std::string> legend;
    };
    // Busy shares: cpu1 37, cpu2 74, cpu3 10, ...; of 64: cpu30 100, cpu60 99, cpu19 97, cpu49 96.
    const Case cases[] = {
        {1, {"cpu0 busy %"}},
        {4, {"cpu2 busy %", "cpu1 busy %", "cpu3 busy %", "cpu0 busy %"}},
        {64, {"cpu30 busy %", "cpu60 busy %", "cpu19 busy %", "cpu49 busy %", "60 more CPUs"}},
    };
    g_percpu_button->on_click();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cpus);
        one_frame_of(c.cpus);
        refresh_view();
        EXPECT_EQ(g_table->rows.size(), size_t(c.cpus));
        EXPECT_EQ(legend(*g_graph), c.legend);
        size_t lines = 0;
        // The entry that counts the unnamed CPUs is a series without values and is not a line, so
        // 64 CPUs give 64 lines and not 65.
        for (const XGraph::Series& s : g_graph->series) lines += s.values.empty() ? 0 : 1;
        EXPECT_EQ(lines, size_t(c.cpus)) << "one line per CPU";
        // Up to four CPUs are all named, so there is no muted series to look at.
        if (c.cpus > 4) {
            EXPECT_FALSE(g_graph->series.front().in_legend);
            EXPECT_EQ(g_graph->series.front().color.r, 175);
            EXPECT_EQ(g_graph->series.back().color.r, 175);
        }
        // The unnamed lines come first and the named ones follow, busiest first: of 64 CPUs, 60
        // are unnamed and cpu30 is at index 60. With four or fewer the busiest is at index 0.
        EXPECT_EQ(g_graph->series[size_t(std::max(c.cpus - 4, 0))].color.r, 30) << "the busiest in the first colour";
    }
}

TEST_F(PerCpuView, NoteOfAFrameThatCannotBeTrustedInTheWarningColour) {
    // Steal is at index 6; 5.0 is enough to bring up the steal note, so the warning has something
    // to displace.
    double pct[kShareCount] = {50, 0, 20, 0, 0, 0, 5.0, 0, 25};
    record_frame(pct, "[#]");
    EXPECT_EQ(g_note_label->text, "note: steal time 5.0% -- this VM is sharing its host CPU");
    EXPECT_FALSE(g_note_label->text_rgb.has_value());
    // Set by hand, since this test records its frames without taking samples.
    g_frame_warning = "sample late by 2.0 s";
    record_frame(pct, "[#]");
    EXPECT_EQ(g_note_label->text, "sample late by 2.0 s") << "before the steal note";
    ASSERT_TRUE(g_note_label->text_rgb.has_value());
    EXPECT_EQ(g_note_label->text_rgb->r, 176);
    // Tracking is switched on so that the stop happens as it would during a run.
    g_tracking = true;
    stdout_of(do_stop);
    EXPECT_EQ(g_note_label->text, "sample late by 2.0 s") << "until the next normal frame";
    g_frame_warning.clear();
    record_frame(pct, "[#]");
    EXPECT_FALSE(g_note_label->text_rgb.has_value());
    EXPECT_EQ(g_note_label->text, "note: steal time 5.0% -- this VM is sharing its host CPU");
    rebuild(kp_find_theme("github-dark"));
    g_frame_warning = "a counter went backwards; counted as 0";
    // The label is set again without a frame, as its colour depends on the theme that was just
    // built.
    set_note_label();
    ASSERT_TRUE(g_note_label->text_rgb.has_value());
    EXPECT_EQ(g_note_label->text_rgb->r, 0xD2) << "the theme's yellow";
    // The text is global and would otherwise reach the notes of later tests.
    g_frame_warning.clear();
}
