// XGraph without drawing: demonstration content, view arithmetic, zoom,
// wheel, drag and keys, the number format. No display is needed: the
// registry is empty, so the fallback style has no font.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "xcanvas.h"
#include "theme_scope.h"

#include "kelp/graph.h"

namespace {

// Checks the graph's model by calling its input, zoom and data methods directly and comparing
// public fields with numbers worked out by hand. The state under test is mainly the pair
// view_start and view_count: the first visible item, which may be fractional, and how many items
// are visible, with 0 standing for all of them. Most tests build a graph holding one flat series,
// put it in a starting view, attach a log to on_view_change, then act and compare both the fields
// and the logged calls. Pixel distances become items through item_w(), so the default width and
// left margin fix the expected numbers.
SStyle_Manager g_no_styles;

// 540 wide: the plot is 540 - 56 - 8 = 476 pixels.
XGraph make_graph(int w = 540, int h = 400) {
    // With a null display and GC, a graph from here must not be drawn. Its origin is (0, 0), so
    // pointer positions in the tests are also offsets into the widget.
    return XGraph(nullptr, 0, 0, nullptr, &g_no_styles, 0, 0, w, h);
}

XGraph graph_of(int items, double view_start = 0, double view_count = 0) {
    XGraph g = make_graph();
    g.series.clear();
    g.add_line_series("s", {1, 2, 3}, std::vector<double>(size_t(items), 1.0));
    g.view_start = view_start;
    g.view_count = view_count;
    return g;
}

// The callback keeps this log's address, so the log must neither move nor go away while the graph
// can still report a view.
struct ViewLog {
    std::vector<std::pair<double, double>> calls;
    void attach(XGraph& g) {
        g.on_view_change = [this](double first, double count) { calls.push_back({first, count}); };
    }
};

TEST(GraphModel, DemonstrationChartIsCandlesWithMovingAverageAndClockLabels) {
    XGraph g = make_graph();
    ASSERT_EQ(g.series.size(), 2u);
    const XGraph::Series& demo = g.series[0];
    EXPECT_EQ(demo.name, "DEMO");
    EXPECT_EQ(demo.kind, 2);
    EXPECT_EQ(demo.color, (Srgb{60, 60, 60}));
    EXPECT_EQ(demo.up_color, (Srgb{0, 150, 0}));
    EXPECT_EQ(demo.down_color, (Srgb{200, 30, 30}));
    ASSERT_EQ(demo.bars.size(), 48u);
    EXPECT_DOUBLE_EQ(demo.bars[0].open, 100.0);
    // The expected close is rounded to four decimals, hence the tolerance; the exact comparisons
    // below are between values of the chart itself.
    EXPECT_NEAR(demo.bars[0].close, 100.7807, 1e-4);
    for (size_t i = 0; i < demo.bars.size(); ++i) {
        const XGraphBar& b = demo.bars[i];
        if (i > 0) {
            EXPECT_DOUBLE_EQ(b.open, demo.bars[i - 1].close) << i;
        }
        EXPECT_GE(b.high, std::max(b.open, b.close)) << i;
        EXPECT_LE(b.low, std::min(b.open, b.close)) << i;
    }

    const XGraph::Series& ma = g.series[1];
    EXPECT_EQ(ma.name, "MA(5)");
    EXPECT_EQ(ma.kind, 0);
    EXPECT_EQ(ma.color, (Srgb{230, 126, 34}));
    ASSERT_EQ(ma.values.size(), 48u);
    // Averages the closes from..to, both ends included, as the reference for the moving average.
    auto mean_close = [&](size_t from, size_t to) {
        double sum = 0;
        for (size_t j = from; j <= to; ++j) sum += demo.bars[j].close;
        return sum / double(to - from + 1);
    };
    // The first averages use the closes there are instead of leaving a gap: item 3 averages four
    // closes, item 4 is the first with five, and item 47 takes 43 to 47.
    EXPECT_DOUBLE_EQ(ma.values[0], demo.bars[0].close);
    EXPECT_DOUBLE_EQ(ma.values[3], mean_close(0, 3));
    EXPECT_DOUBLE_EQ(ma.values[4], mean_close(0, 4));
    EXPECT_DOUBLE_EQ(ma.values[47], mean_close(43, 47));

    // Labels step by half an hour and the hour does not wrap at midnight: item 29 is 9:30 plus
    // 14:30, so 24:00, and item 47 is 9:30 plus 23:30, so 33:00.
    ASSERT_EQ(g.x_labels.size(), 48u);
    EXPECT_EQ(g.x_labels[0], "9:30");
    EXPECT_EQ(g.x_labels[1], "10:00");
    EXPECT_EQ(g.x_labels[2], "10:30");
    EXPECT_EQ(g.x_labels[29], "24:00");
    EXPECT_EQ(g.x_labels[47], "33:00");
}

TEST(GraphModel, ConstructionDefaults) {
    XGraph g = make_graph();
    EXPECT_EQ(g.type_name, "XGraph");
    EXPECT_EQ(g.text, "Graph");
    EXPECT_EQ(g.style_name, "");
    EXPECT_TRUE(g.visible && g.enabled && g.auto_y);
    EXPECT_FALSE(g.focused || g.dragging || g.hovering);
    // Drawing sets left from the label widths. Before a drawing it holds the least margin, and the
    // pixel numbers in these tests rely on that 56.
    EXPECT_EQ(g.left, 56);
    EXPECT_EQ(g.min_left, 56);
    EXPECT_EQ(g.bottom, 20);
    EXPECT_EQ(g.y_max, 1.0);
    EXPECT_EQ(g.plot_bg, (Srgb{255, 255, 255}));
    EXPECT_EQ(g.grid_color, (Srgb{225, 225, 225}));
    EXPECT_EQ(g.axis_color, (Srgb{150, 150, 150}));
}

TEST(GraphModel, ColoursComeFromTheActiveThemeAtConstruction) {
    // The theme has to be active before the graph is built, since the colours are taken during
    // construction.
    testsupport::ThemeScope nord("nord");
    ASSERT_NE(kp_theme_active_ref(), nullptr);
    XGraph g = make_graph();
    EXPECT_EQ(g.plot_bg, kp_srgb(kp_theme_active_ref()->bg));
    EXPECT_EQ(g.grid_color, kp_srgb(kp_theme_active_ref()->border));
    EXPECT_EQ(g.axis_color, kp_srgb(kp_theme_active_ref()->muted));
}

TEST(GraphModel, ItemCountAndWidthFollowTheLongestSeriesAndTheView) {
    XGraph g = make_graph();
    EXPECT_EQ(g.item_count(), 48);
    EXPECT_DOUBLE_EQ(g.item_w(), 476.0 / 48);

    g.series.clear();
    EXPECT_EQ(g.item_count(), 0);
    EXPECT_DOUBLE_EQ(g.item_w(), 476.0);  // no series: the whole plot

    XGraph::Series bars;
    bars.kind = 2;
    bars.bars.resize(30);
    g.series.push_back(bars);
    // One series counts its bars and the other its values; the longer one, 70 against 30, decides
    // the item count.
    g.add_line_series("longer", {0, 0, 0}, std::vector<double>(70, 0.0));
    EXPECT_EQ(g.item_count(), 70);

    struct Case {
        double view_count;
        double visible;
    };
    // Zero and negative counts mean all items, a count above 70 is capped at 70, and a fractional
    // count is kept as it is.
    for (Case c :
         {Case{0, 70}, Case{-3, 70}, Case{28, 28}, Case{70, 70}, Case{71, 70}, Case{2.5, 2.5}}) {
        g.view_count = c.view_count;
        EXPECT_DOUBLE_EQ(g.visible_count(), c.visible) << c.view_count;
        EXPECT_DOUBLE_EQ(g.item_w(), 476.0 / c.visible) << c.view_count;
    }
    g.left = 100;
    g.view_count = 0;
    EXPECT_DOUBLE_EQ(g.item_w(), (540.0 - 100 - 8) / 70);
}

TEST(GraphModel, ZoomKeepsTheAnchorAndStaysInsideTheItems) {
    struct Case {
        const char* what;
        int items;
        double start, count, factor, anchor;
        // told_count is what the callback receives. It is the visible count, which can be smaller
        // than the view_count stored.
        double want_start, want_count, told_count;
    };
    // The item under the anchor stays put: new start = start + anchor * (old count - new count),
    // then limited to 0..n - count. Wheel up: 60 * 0.8 = 48 and 0 + 0.5 * 12 = 6. With 3 items,
    // 2.4 is raised to 5, the start of -1 becomes 0, and the callback hears 3. With anchor 0.9, 2
    // + 0.9 * (10 - 20) = -7 becomes 0.
    const Case cases[] = {
        {"wheel up in the middle of 60", 60, 0, 0, 0.8, 0.5, 6, 48, 48},
        {"wheel down from there", 60, 6, 48, 1.25, 0.5, 0, 60, 60},
        {"at least 5, which means all of 3", 3, 0, 0, 0.8, 0.5, 0, 5, 3},
        {"right edge stays put", 60, 40, 20, 1.25, 1.0, 35, 25, 25},
        {"left edge stays put", 60, 10, 20, 0.5, 0.0, 10, 10, 10},
        {"start limited to 0", 60, 2, 10, 2.0, 0.9, 0, 20, 20},
        {"start limited to n - c", 60, 50, 10, 3.0, 0.0, 30, 30, 30},
    };
    for (const Case& c : cases) {
        XGraph g = graph_of(c.items, c.start, c.count);
        ViewLog log;
        log.attach(g);
        g.zoom_at(c.factor, c.anchor);
        EXPECT_DOUBLE_EQ(g.view_start, c.want_start) << c.what;
        EXPECT_DOUBLE_EQ(g.view_count, c.want_count) << c.what;
        ASSERT_EQ(log.calls.size(), 1u) << c.what;
        EXPECT_DOUBLE_EQ(log.calls[0].first, c.want_start) << c.what;
        EXPECT_DOUBLE_EQ(log.calls[0].second, c.told_count) << c.what;
    }
    // Without items there is nothing to zoom: the view stays as it was and the callback is not
    // called.
    XGraph g = make_graph();
    g.series.clear();
    ViewLog log;
    log.attach(g);
    g.zoom_at(0.8, 0.5);
    EXPECT_EQ(g.view_count, 0);
    EXPECT_TRUE(log.calls.empty());
}

TEST(GraphModel, WheelZoomsAroundThePointerAndOtherButtonsOnlyFocus) {
    XGraph g = graph_of(60);
    // 56 + 238 = 294, exactly half of the 476 pixel plot, so the anchor is 0.5. Factors 0.8 and
    // 1.25 cancel out, which is why button 5 brings back the full view.
    int middle = g.x1 + g.left + g.plot_width() / 2;
    EXPECT_TRUE(g.on_button_press(middle, 200, 4));
    EXPECT_TRUE(g.focused);
    EXPECT_DOUBLE_EQ(g.view_start, 6);
    EXPECT_DOUBLE_EQ(g.view_count, 48);
    EXPECT_TRUE(g.on_button_press(middle, 200, 5));
    EXPECT_DOUBLE_EQ(g.view_start, 0);
    EXPECT_DOUBLE_EQ(g.view_count, 60);

    // In the left margin the anchor is limited to 0: the first item stays.
    XGraph margin = graph_of(60, 10, 20);
    EXPECT_TRUE(margin.on_button_press(5, 200, 4));
    EXPECT_DOUBLE_EQ(margin.view_start, 10);
    EXPECT_DOUBLE_EQ(margin.view_count, 16);

    XGraph middle_button = graph_of(60);
    ViewLog log;
    log.attach(middle_button);
    // The press still takes the focus although it returns false, so the return value does not tell
    // whether the graph was touched.
    EXPECT_FALSE(middle_button.on_button_press(100, 100, 3));
    EXPECT_TRUE(middle_button.focused);
    EXPECT_FALSE(middle_button.on_button_press(100, 100, 2));
    EXPECT_TRUE(log.calls.empty());
}

TEST(GraphModel, PressesOutsideHiddenOrDisabledAreNotTaken) {
    struct Case {
        const char* what;
        int x, y;
        bool visible, enabled;
    };
    for (Case c :
         {Case{"right of the box", 541, 10, true, true}, Case{"above", 10, -1, true, true},
          Case{"hidden", 100, 100, false, true}, Case{"disabled", 100, 100, true, false}}) {
        XGraph g = graph_of(60);
        g.visible = c.visible;
        g.enabled = c.enabled;
        EXPECT_FALSE(g.on_button_press(c.x, c.y, 4)) << c.what;
        EXPECT_FALSE(g.focused) << c.what;
        // Button 4 would have zoomed to 48 items, so a count of 0 shows the press had no effect on
        // the view.
        EXPECT_EQ(g.view_count, 0) << c.what;
    }
}

TEST(GraphModel, PressesInACutOffCornerMissWhileTheStyleIsRounded) {
    testsupport::DesignScope rounded(true);
    XGraph g = graph_of(60);
    // (1, 1) lies in the widget's rectangle but outside its rounded outline, so it must not take
    // the focus either; (20, 20) is clear of the curve.
    EXPECT_FALSE(g.on_button_press(1, 1, 1));
    EXPECT_FALSE(g.focused);
    EXPECT_TRUE(g.on_button_press(20, 20, 1));
}

TEST(GraphModel, DraggingPansByItemWidthsWithinTheItems) {
    // 476 / 28 = 17 pixels per item.
    XGraph g = graph_of(60, 0, 28);
    ASSERT_DOUBLE_EQ(g.item_w(), 17.0);
    ViewLog log;
    log.attach(g);
    ASSERT_TRUE(g.on_button_press(300, 100, 1));
    EXPECT_TRUE(g.dragging);
    struct Step {
        int x;
        double start;
    };
    // Each position is measured from the press at 300, not from the previous motion: start = (300
    // - x) / 17, limited to 0..60 - 28. So 249 gives 51 / 17 = 3, and 40 items to the left stops
    // at 32. Going back to 300 gives 0 again, because the overshoot is not carried along.
    for (Step s : {Step{283, 1}, Step{249, 3}, Step{300 - 17 * 40, 32}, Step{300, 0}, Step{400, 0},
                   Step{291, 9.0 / 17}}) {
        EXPECT_TRUE(g.on_motion(s.x, 50));
        EXPECT_DOUBLE_EQ(g.view_start, s.start) << s.x;
    }
    // One call per motion, even where the start stayed at 0 between 300 and 400, and none for the
    // press itself.
    ASSERT_EQ(log.calls.size(), 6u);
    EXPECT_DOUBLE_EQ(log.calls[2].first, 32);
    EXPECT_DOUBLE_EQ(log.calls[2].second, 28);
    EXPECT_TRUE(g.hovering);
    EXPECT_EQ(g.hover_x, 291);
    EXPECT_EQ(g.hover_y, 50);

    // Another button's release must not end the drag. The second release of button 1 returns false
    // because no drag is left to end.
    EXPECT_FALSE(g.on_button_release(3));
    EXPECT_TRUE(g.on_button_release(1));
    EXPECT_FALSE(g.dragging);
    EXPECT_FALSE(g.on_button_release(1));
    EXPECT_TRUE(g.on_motion(100, 50));  // motion without a drag only hovers
    EXPECT_DOUBLE_EQ(g.view_start, 9.0 / 17);
    EXPECT_EQ(log.calls.size(), 6u);

    XGraph all = graph_of(60, 5, 0);  // everything visible: the limit is 0
    all.on_button_press(300, 100, 1);
    all.on_motion(100, 100);
    EXPECT_DOUBLE_EQ(all.view_start, 0);
}

TEST(GraphModel, DraggingAPlotWithoutWidthLeavesTheViewAlone) {
    XGraph g = graph_of(60, 4, 10);
    // x2 becomes 64, and 64 - 56 - 8 leaves no plot. Dividing the pointer's distance by the item
    // width would give 0 / 0 for the first motion and 10 / 0 for the second, and neither may reach
    // view_start.
    g.x2 = g.x1 + g.left + 8;  // plot width 0
    ASSERT_TRUE(g.on_button_press(g.x1 + 10, 10, 1));
    g.on_motion(g.x1 + 10, 10);
    g.on_motion(g.x1, 10);
    EXPECT_DOUBLE_EQ(g.view_start, 4);
}

TEST(GraphModel, KeysZoomResetAndPan) {
    struct Case {
        const char* what;
        KeySym key;
        double start, count;
        double want_start, want_count;
    };
    // Plus and minus zoom around the middle as the wheel does there. The reset stores the item
    // count, 60, and not 0. With 20 items visible the arrows move by 2: from 1 the start stops at
    // 0, and from 39 it stops at 60 - 20 = 40.
    const Case cases[] = {
        {"plus", 0x2B, 0, 0, 6, 48},
        {"equal", 0x3D, 0, 0, 6, 48},
        {"minus", 0x2D, 6, 48, 0, 60},
        {"r", 0x72, 6, 48, 0, 60},
        {"R", 0x52, 6, 48, 0, 60},
        {"Home", 0xFF50, 6, 48, 0, 60},
        {"Left", 0xFF51, 10, 20, 8, 20},
        {"Left at 1", 0xFF51, 1, 20, 0, 20},
        {"Right", 0xFF53, 10, 20, 12, 20},
        {"Right near the end", 0xFF53, 39, 20, 40, 20},
        {"Right, all visible", 0xFF53, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        XGraph g = graph_of(60, c.start, c.count);
        ViewLog log;
        log.attach(g);
        g.focused = true;
        EXPECT_TRUE(g.on_key(c.key)) << c.what;
        EXPECT_DOUBLE_EQ(g.view_start, c.want_start) << c.what;
        EXPECT_DOUBLE_EQ(g.view_count, c.want_count) << c.what;
        // The callback is called once for a handled key even when the view could not move, as with
        // Right while everything is visible.
        ASSERT_EQ(log.calls.size(), 1u) << c.what;
        EXPECT_DOUBLE_EQ(log.calls[0].first, c.want_start) << c.what;
    }

    XGraph g = graph_of(60, 10, 20);
    EXPECT_FALSE(g.on_key(0xFF53));  // not focused
    g.focused = true;
    EXPECT_FALSE(g.on_key(0x61));    // a
    EXPECT_FALSE(g.on_key(0xFF52));  // Up
    // The focus is still set here, so this refusal comes from the disabled state alone.
    g.enabled = false;
    EXPECT_FALSE(g.on_key(0xFF53));
    EXPECT_DOUBLE_EQ(g.view_start, 10);
}

// New data replaces the series while the user's view goes on: `before`
// items became `after`.
TEST(GraphModel, AViewFollowsNewData) {
    struct Case {
        const char* what;
        int before, after;
        double start, count;
        double want_start, want_count;
    };
    // A count of 0, or one not below the old number of items, becomes 0, so a reset view goes on
    // showing everything. A view that ended at the old last item (10 + 20 = 30) moves to the new
    // end, 31 - 20 = 11; one ending earlier (4 + 10) keeps its start. A start beyond the new data
    // falls back to 12 - 10 = 2.
    const Case cases[] = {
        {"all items stay all items", 30, 31, 0, 0, 0, 0},
        {"a count that meant all (reset with 30 items) stays all", 30, 31, 0, 30, 0, 0},
        {"a zoom of few items (5 of 3) stays all", 3, 4, 0, 5, 0, 0},
        {"zoomed on the newest: still the newest", 30, 31, 10, 20, 11, 20},
        {"full history, zoomed on the newest", 60, 60, 40, 20, 40, 20},
        {"zoomed on older items: they keep their place", 30, 31, 4, 10, 4, 10},
        {"fewer items than the view starts at: the newest", 60, 12, 30, 10, 2, 10},
        {"no items left: all of none", 60, 0, 30, 10, 0, 0},
    };
    for (const Case& c : cases) {
        // The graph already holds the new data when follow_new_data() runs; the old item count has
        // to be passed in because the graph no longer shows it.
        XGraph g = graph_of(c.after, c.start, c.count);
        g.follow_new_data(c.before);
        EXPECT_DOUBLE_EQ(g.view_start, c.want_start) << c.what;
        EXPECT_DOUBLE_EQ(g.view_count, c.want_count) << c.what;
    }
}

TEST(GraphModel, LeavingTheWindowForgetsThePointer) {
    XGraph g = graph_of(10);
    // The result tells whether a pointer was forgotten, so leaving without a motion before it
    // returns false.
    EXPECT_FALSE(g.on_leave()) << "no pointer was known";
    g.on_motion(100, 100);
    EXPECT_TRUE(g.on_leave());
    EXPECT_FALSE(g.hovering);
}

TEST(GraphModel, NumberFormatDropsTrailingZeros) {
    struct Case {
        double x;
        const char* text;
    };
    // Two decimals are written, then trailing zeros and a bare point go: 0.999 becomes 1.00 and
    // then 1, while the zeros of 100 stay. -0.001 keeps its sign as -0. 2.675 is stored slightly
    // below that value and so gives 2.67; 0.125 is an exact tie and goes to the even digit.
    for (Case c : {Case{2.5, "2.5"}, Case{2.50, "2.5"}, Case{100.0, "100"}, Case{0.0, "0"},
                   Case{0.04, "0.04"}, Case{-0.001, "-0"}, Case{-2.5, "-2.5"}, Case{0.999, "1"},
                   Case{0.2, "0.2"}, Case{1234567.0, "1234567"}, Case{10.10, "10.1"},
                   Case{100.78, "100.78"}, Case{0.125, "0.12"}, Case{2.675, "2.67"}, Case{1e-300, "0"},
                   Case{1e20, "100000000000000000000"}, Case{HUGE_VAL, "inf"}}) {
        EXPECT_EQ(XGraph::fmt(c.x), c.text) << c.x;
    }
    // The integer part alone has 309 digits, so a short fixed buffer would cut the text.
    EXPECT_EQ(XGraph::fmt(1.7976931348623157e308).size(), 309u) << "the largest double, every digit";
}

}  // namespace
