// XGraph::draw read back as pixels from a real drawable: grid lines at the
// nice ticks, the left margin, series lines and bars in their colours, the
// label step, the crosshair and tooltip. Text is checked only as ink in a
// region, since the fonts differ between the builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "widget_canvas.h"
#include "kelp/card.h"
#include "kelp/graph.h"

namespace {

using testsupport::rgb;
using testsupport::WidgetCanvas;

const Srgb kPlotBg{255, 255, 255};
const Srgb kGrid{200, 200, 200};
const Srgb kAxis{150, 150, 150};
const Srgb kRed{220, 0, 0};
const Srgb kGreen{0, 160, 0};
const Srgb kBlue{0, 0, 230};
const Srgb kMagenta{200, 0, 200};

class GraphDraw : public ::testing::Test {
protected:
    WidgetCanvas c;
    void SetUp() override { WIDGET_CANVAS_OPEN(c, 560, 440); }

    // An empty graph over the fixed range 0..100, in the canvas colours.
    XGraph graph(int x, int y, int w, int h) {
        XGraph g(c.display, c.screen, c.pixmap, c.gc, c.styles, x, y, w, h);
        g.series.clear();
        g.x_labels.clear();
        g.auto_y = false;
        g.y_min = 0;
        g.y_max = 100;
        g.plot_bg = kPlotBg;
        g.grid_color = kGrid;
        g.axis_color = kAxis;
        return g;
    }

    // Rows of column x, from y0 to y1 inclusive, whose pixel is `color`.
    std::set<int> rows_of(int x, int y0, int y1, Srgb color) {
        std::vector<uint32_t> col = c.read(x, y0, 1, y1 - y0 + 1);
        std::set<int> rows;
        for (size_t i = 0; i < col.size(); ++i)
            if (col[i] == rgb(color)) rows.insert(y0 + int(i));
        return rows;
    }
    std::set<int> columns_of(int y, int x0, int x1, Srgb color) {
        std::vector<uint32_t> row = c.read(x0, y, x1 - x0 + 1, 1);
        std::set<int> cols;
        for (size_t i = 0; i < row.size(); ++i)
            if (row[i] == rgb(color)) cols.insert(x0 + int(i));
        return cols;
    }
    bool has_ink(int x, int y, int w, int h, Srgb background) {
        return !testsupport::ink_box(c.read(x, y, w, h), w, rgb(background)).empty();
    }
};

// Graph at (10, 10), 540 x 400: left 56, so the plot is x 66..542, y 16..384.
constexpr int kX1 = 10, kY1 = 10, kW = 540, kH = 400;
constexpr int kXLeft = 66, kPw = 476, kPlotTop = 16, kAxisY = 384;

TEST_F(GraphDraw, GridLinesSitAtTheTicksOfTheRange) {
    struct Case {
        const char* what;
        bool auto_y;
    };
    for (Case k : {Case{"fixed 0..100", false}, Case{"no series, automatic: 0..1", true}}) {
        c.clear({0, 0, 0});
        XGraph g = graph(kX1, kY1, kW, kH);
        g.auto_y = k.auto_y;
        g.draw();
        EXPECT_EQ(g.left, 56) << k.what;
        // Ticks 0, 20 .. 100 (0, 0.2 .. 1): the top and bottom ones lie under
        // the plot frame and the axis, drawn later in the axis colour.
        EXPECT_EQ(rows_of(kXLeft + kPw - 20, kPlotTop, kAxisY, kGrid),
                  (std::set<int>{89, 163, 236, 310}))
            << k.what;
        EXPECT_EQ(rows_of(kXLeft + kPw - 20, kPlotTop, kAxisY, kAxis),
                  (std::set<int>{kPlotTop, kAxisY}))
            << k.what;
        std::set<int> grid_row = columns_of(163, kXLeft, kXLeft + kPw, kGrid);
        EXPECT_EQ(grid_row.size(), size_t(kPw - 1)) << k.what;
        EXPECT_EQ(*grid_row.begin(), kXLeft + 1) << k.what;
        for (int y : {16, 89, 163, 236, 310, 384})  // a label left of each grid line
            EXPECT_TRUE(has_ink(kX1 + 1, std::max(y - 8, kY1 + 1), 56 - 7, 13, kPlotBg))
                << k.what << " tick at " << y;
        // The outer frame in the style's border colour.
        EXPECT_EQ(c.pixel_at(kX1 + 100, kY1), rgb(testsupport::CanvasColors().border)) << k.what;
        EXPECT_EQ(c.pixel_at(kX1 + kW, kY1 + 100), rgb(testsupport::CanvasColors().border))
            << k.what;
        EXPECT_EQ(c.pixel_at(kX1 + 1, kY1 + 1), rgb(kPlotBg)) << k.what;
    }
}

TEST_F(GraphDraw, LeftMarginFitsTheWidestLabelButNotMoreThanAThird) {
    SStyle style = c.styles->resolve("");
    int wide = xf::text_width_cached(style.font, XGraph::fmt(-1e9)) + 14;
    ASSERT_GT(wide, 70) << "the font is too narrow for this test";
    struct Case {
        double y_min, y_max;
        int w;
        int left;
    };
    for (Case k : {Case{0, 100, 540, 56}, Case{0, 100, 120, 56}, Case{-1e9, 1e9, 540, wide},
                   Case{-1e9, 1e9, 210, 70}, Case{-1e9, 1e9, 150, 56}}) {
        c.clear({0, 0, 0});
        XGraph g = graph(kX1, kY1, k.w, kH);
        g.y_min = k.y_min;
        g.y_max = k.y_max;
        g.draw();
        EXPECT_EQ(g.left, k.left) << k.y_max << " in " << k.w;
        // The plot frame's left edge is the margin.
        int middle = kPlotTop + 190;
        EXPECT_EQ(c.pixel_at(kX1 + k.left, middle), rgb(kAxis)) << k.w;
        EXPECT_EQ(c.pixel_at(kX1 + k.left + 1, middle), rgb(kPlotBg)) << k.w;
    }
}

TEST_F(GraphDraw, LineSeriesArePolylinesInTheirColours) {
    XGraph g = graph(kX1, kY1, kW, kH);
    g.add_line_series("low", kRed, std::vector<double>(10, 25.0));
    g.add_line_series("middle", kGreen, std::vector<double>(10, 50.0));
    g.add_line_series("high", kBlue, std::vector<double>(10, 75.0));
    g.add_line_series("single", kMagenta, {90.0});
    g.draw();
    // y(v) = 16 + trunc(368 (100 - v) / 100); x(0) = 66 + 23, x(9) = 66 + 452.
    struct Line {
        Srgb color;
        int y;
    };
    for (Line l : {Line{kRed, 292}, Line{kGreen, 200}, Line{kBlue, 108}}) {
        for (int x : {kXLeft + 24, kXLeft + 200, kXLeft + 451}) {
            std::set<int> rows = rows_of(x, kPlotTop + 80, kAxisY - 1, l.color);
            ASSERT_FALSE(rows.empty()) << l.y << " at " << x;
            EXPECT_GE(*rows.begin(), l.y - 1) << l.y;
            EXPECT_LE(*rows.rbegin(), l.y + 1) << l.y;
        }
        EXPECT_TRUE(rows_of(kXLeft + 10, kPlotTop + 80, kAxisY, l.color).empty()) << "before x(0)";
        EXPECT_TRUE(rows_of(kXLeft + 465, kPlotTop + 80, kAxisY, l.color).empty()) << "after x(9)";
    }
    // One visible value draws no line, only its legend sample (the fourth row).
    std::vector<uint32_t> plot = c.read(kXLeft + 30, kPlotTop + 60, kPw - 40, 300);
    for (uint32_t p : plot) ASSERT_NE(p, rgb(kMagenta));
    int legend = kY1 + 22 - 4;
    int k = 0;
    for (Srgb color : {kRed, kGreen, kBlue, kMagenta}) {
        std::set<int> rows = rows_of(kXLeft + 17, legend - 2, legend + 16 * 3 + 2, color);
        ASSERT_FALSE(rows.empty()) << k;
        EXPECT_LE(std::abs(*rows.begin() - (legend + 16 * k)), 1) << k;
        EXPECT_TRUE(has_ink(kXLeft + 32, legend + 16 * k - 10, 120, 16, kPlotBg))
            << "legend text " << k;
        ++k;
    }
}

// 94 x 132 at (10, 10): plot 30 x 100 for 3 items, so iw = 10, the bodies
// are 6 wide, x(i) = 71 + 10 i and y(v) = 16 + 100 - v.
TEST_F(GraphDraw, BarsAreCandlesOrTicksAndAFlatCandleIsOnePixelHigh) {
    // clang-format off
    const testsupport::Mask candle = {
        "000000000000000",  // y 54
        "000000000000000",
        "000000010000000",  // 56: the wick from the high (60)
        "000000010000000",
        "000000010000000",
        "000000010000000",
        "000000010000000",
        "000000010000000",
        "000000010000000",
        "000000010000000",
        "000000010000000",
        "000000010000000",
        "000011111100000",  // 66: open = close = 50, a body 1 pixel high
        "000000010000000",
        "000000010000000",
        "000000010000000",
        "000000010000000",
        "000000010000000",
        "000000010000000",
        "000000010000000",
        "000000010000000",
        "000000010000000",
        "0000000?0000000",  // 76: the low (40); a 1-pixel-wide line may end before it
        "000000000000000",
    };
    // clang-format on
    testsupport::Mask ticks = candle;
    ticks[12] = "0000111111?0000";  // open tick to the left, close tick to the right
    struct Case {
        const char* what;
        int kind;
        const testsupport::Mask& mask;
    };
    for (Case k : {Case{"candles", 2, candle}, Case{"ticks", 1, ticks}}) {
        c.clear({0, 0, 0});
        XGraph g = graph(kX1, kY1, 94, 132);
        XGraph::Series s;
        s.name = "bars";
        s.kind = k.kind;
        s.bars = {{30, 80, 20, 70}, {50, 60, 40, 50}, {70, 80, 20, 30}};
        g.series.push_back(s);
        g.draw();
        ASSERT_EQ(g.left, 56);
        std::vector<uint32_t> px = c.read(74, 54, 15, 24);
        testsupport::Mask actual = testsupport::mask_of(px, 15, 24, rgb(s.up_color));
        EXPECT_TRUE(testsupport::masks_equal(k.mask, testsupport::with_dont_care(k.mask, actual)))
            << k.what;
        if (k.kind == 2) {
            EXPECT_EQ(c.pixel_at(70, 50), rgb(s.up_color)) << "rising candle body";
            EXPECT_EQ(c.pixel_at(90, 50), rgb(s.down_color)) << "falling candle body";
        }
    }
}

// The items whose x-axis tick is drawn, found from the ticks' columns.
std::set<int> labelled_items(const XGraph& g, const std::set<int>& ticks) {
    std::set<int> items;
    double iw = g.item_w();
    for (int x : ticks) items.insert(int(std::lround((x - kXLeft) / iw + g.view_start - 0.5)));
    return items;
}

// Labels of 5 and 6 characters at every item, as a clock axis has them.
std::vector<std::string> clock_labels(int n) {
    std::vector<std::string> labels;
    for (int i = 0; i < n; ++i) labels.push_back(std::to_string(10 + i % 14) + ":" + (i % 2 ? "30" : "00"));
    return labels;
}

TEST_F(GraphDraw, SparseLabelsAreAllDrawnWhereTheirItemsAre) {
    XGraph g = graph(kX1, kY1, kW, kH);
    g.add_line_series("v", kRed, std::vector<double>(60, 50.0));
    g.x_labels.assign(60, "");
    std::set<int> want;
    for (int k = 1; k <= 6; ++k) {
        g.x_labels[size_t(10 * k - 1)] = std::to_string(10 * k) + "s";
        want.insert(kXLeft + int((10 * k - 0.5) * kPw / 60.0));
    }
    g.draw();
    EXPECT_EQ(columns_of(kAxisY + 2, kXLeft, kXLeft + kPw, kAxis), want);
    for (int x : want) EXPECT_TRUE(has_ink(x - 15, kAxisY + 5, 30, 14, kPlotBg)) << "label at " << x;
}

// Dense labels are thinned so that neighbours keep a label's width and a
// gap apart, always the same items whatever the view, and never a tick
// outside the plot when the view starts or ends inside an item.
TEST_F(GraphDraw, DenseLabelsAreThinnedAlikeInEveryView) {
    SStyle style = c.styles->resolve("");
    int room = xf::text_width_cached(style.font, "23:30") + 12;
    struct Case {
        const char* what;
        int w;
        double start, count;
    };
    const Case cases[] = {
        {"all 48 items", kW, 0, 0},
        {"28 items from 2.5", kW, 2.5, 28},
        {"28 items from 3.5", kW, 3.5, 28},
        {"a zoom that cuts items at both ends", kW, 2.7, 20.6},
        {"a narrow plot", 214, 5, 20},
    };
    for (const Case& k : cases) {
        c.clear({0, 0, 0});
        XGraph g = graph(kX1, kY1, k.w, kH);
        g.add_line_series("v", kRed, std::vector<double>(48, 50.0));
        g.x_labels = clock_labels(48);
        g.view_start = k.start;
        g.view_count = k.count;
        g.draw();
        int pw = g.plot_width();
        std::set<int> ticks = columns_of(kAxisY + 2, kX1 + 1, kX1 + k.w - 1, kAxis);
        ASSERT_FALSE(ticks.empty()) << k.what;
        EXPECT_GE(*ticks.begin(), kXLeft) << k.what;
        EXPECT_LE(*ticks.rbegin(), kXLeft + pw) << k.what;
        for (auto a = ticks.begin(), b = std::next(a); b != ticks.end(); ++a, ++b)
            EXPECT_GE(*b - *a, room - 1) << k.what << ": ticks at " << *a << " and " << *b;
        // Counted from item 0, not from the first visible one.
        std::set<int> items = labelled_items(g, ticks);
        int stride = items.size() > 1 ? *std::next(items.begin()) - *items.begin() : 1;
        for (int i : items) EXPECT_EQ(i % stride, 0) << k.what << ": item " << i << ", every " << stride;
    }
}

TEST_F(GraphDraw, CrosshairAndTooltipOnlyOverThePlot) {
    auto draw_hovering = [&](bool hovering, int x, int y) {
        c.clear({0, 0, 0});
        XGraph g = graph(kX1, kY1, kW, kH);
        g.add_line_series("v", kRed, std::vector<double>(60, 50.0));
        g.hovering = hovering;
        g.hover_x = x;
        g.hover_y = y;
        g.draw();
        return c.all();
    };
    std::vector<uint32_t> still = draw_hovering(false, 0, 0);
    struct Point {
        int x, y;
    };
    for (Point p : {Point{kXLeft - 1, 200}, Point{kXLeft + kPw + 1, 200}, Point{300, kPlotTop - 1},
                    Point{300, kAxisY + 1}, Point{5, 5}}) {
        EXPECT_TRUE(draw_hovering(true, p.x, p.y) == still) << p.x << "," << p.y;
    }
    for (Point p : {Point{kXLeft, kPlotTop}, Point{kXLeft + kPw, kAxisY}}) {
        EXPECT_FALSE(draw_hovering(true, p.x, p.y) == still) << "edge " << p.x << "," << p.y;
    }

    draw_hovering(true, 200, 250);
    size_t dashes = rows_of(200, kPlotTop + 1, kAxisY - 1, kAxis).size();
    EXPECT_GT(dashes, 50u);
    EXPECT_LT(dashes, size_t(kAxisY - kPlotTop - 40)) << "the crosshair is dashed";
    size_t across = columns_of(250, kXLeft + 1, kXLeft + kPw - 1, kAxis).size();
    EXPECT_GT(across, 100u);
    EXPECT_LT(across, size_t(kPw - 40));
    // The tooltip box starts 12 pixels right of the pointer, near the top.
    int bx = 212, top = kY1 + 12;
    EXPECT_EQ(c.pixel_at(bx, top), rgb(kAxis));
    EXPECT_EQ(c.pixel_at(bx + 6, top), rgb(kAxis));
    EXPECT_EQ(c.pixel_at(bx, top + 8), rgb(kAxis));
    EXPECT_EQ(c.pixel_at(bx, top + 16), rgb(kAxis));
    EXPECT_TRUE(has_ink(bx + 2, top + 2, 60, 13, kPlotBg)) << "tooltip text";

    // Near the right edge the box ends 2 pixels inside the plot.
    draw_hovering(true, kXLeft + kPw - 5, 250);
    EXPECT_EQ(c.pixel_at(kXLeft + kPw - 2, top + 8), rgb(kAxis));
    EXPECT_EQ(c.pixel_at(kXLeft + kPw - 1, top + 8), rgb(kPlotBg));
}

// A view that starts and ends inside an item, and values beyond the fixed
// range: nothing of the series reaches the margins, and lines run on to the
// plot's edges. The GC's clip is the caller's and stays as it was.
TEST_F(GraphDraw, SeriesStayInsideThePlot) {
    c.clear({0, 0, 0});
    XGraph g = graph(kX1, kY1, kW, kH);
    std::vector<double> values;
    for (int i = 0; i < 60; ++i) values.push_back(i % 2 ? 130.0 : -30.0);
    g.add_line_series("v", kRed, values);
    g.view_start = 3.7;
    g.view_count = 20.6;
    XRectangle below_the_legend{0, 60, 560, 380};  // as a redraw of a damaged part sets it
    XSetClipRectangles(c.display, c.gc, 0, 0, &below_the_legend, 1, Unsorted);
    g.draw();
    XSetClipMask(c.display, c.gc, None);
    std::vector<uint32_t> above = c.read(0, 0, 560, 60);
    EXPECT_EQ(std::count(above.begin(), above.end(), rgb({0, 0, 0})), 560 * 60) << "drawn outside the GC's clip";
    std::vector<uint32_t> all = c.all();
    int inside = 0;
    for (int y = kY1; y < kY1 + kH; ++y) {
        for (int x = kX1; x < kX1 + kW; ++x) {
            // A line 2 pixels wide along the frame's top or bottom may cover
            // the pixel beyond.
            bool in_plot = x >= kXLeft && x <= kXLeft + kPw && y >= kPlotTop - 1 && y <= kAxisY + 1;
            if (all[size_t(y * c.width + x)] != rgb(kRed)) continue;
            if (in_plot) ++inside;
            else ADD_FAILURE() << "series pixel in the margin at " << x << "," << y;
        }
    }
    EXPECT_GT(inside, 500);
    EXPECT_FALSE(rows_of(kXLeft + 1, kPlotTop, kAxisY, kRed).empty()) << "the line reaches the left edge";
    EXPECT_FALSE(rows_of(kXLeft + kPw - 1, kPlotTop, kAxisY, kRed).empty()) << "and the right one";
}

// The tooltip sits near the top beside the pointer, but never over the
// legend: with the pointer over the legend's columns it starts right of it.
TEST_F(GraphDraw, TheTooltipLeavesTheLegendFree) {
    const int hover_x = kXLeft + 60;
    SStyle style = c.styles->resolve("");
    const int legend_right = kXLeft + 32 + xf::text_width_cached(style.font, "system % 20");
    auto legend_area = [&](bool hovering) {
        c.clear({0, 0, 0});
        XGraph g = graph(kX1, kY1, kW, kH);
        g.add_line_series("user %", kRed, std::vector<double>(60, 10.0));
        g.add_line_series("system %", kGreen, std::vector<double>(60, 20.0));
        g.hovering = hovering;
        g.hover_x = hover_x;
        g.hover_y = 300;
        g.draw();
        // The legend's two rows right of the crosshair's vertical line.
        return c.read(hover_x + 1, kY1 + 8, legend_right - hover_x, 34);
    };
    std::vector<uint32_t> still = legend_area(false);
    ASSERT_TRUE(has_ink(hover_x + 1, kY1 + 8, legend_right - hover_x, 34, kPlotBg)) << "legend text in the area";
    EXPECT_TRUE(legend_area(true) == still) << "nothing drawn over the legend";
    EXPECT_EQ(rows_of(legend_right + 8, kY1 + 12, kY1 + 28, kAxis).size(), 17u) << "the box's left edge";
}

// Ranges without a scale and views without items must neither hang the
// tick and label loops nor break the arithmetic: an empty or inverted fixed
// range, or a flat series too far from zero for the padding to separate
// top and bottom, is drawn as 0..1; a view of no items still steps on.
TEST_F(GraphDraw, DegenerateRangesAndViewsStillDraw) {
    struct Case {
        const char* what;
        double y_min, y_max;
    };
    for (Case k : {Case{"empty range", 50, 50}, Case{"inverted range", 100, 0}}) {
        c.clear({0, 0, 0});
        XGraph g = graph(kX1, kY1, kW, kH);
        g.y_min = k.y_min;
        g.y_max = k.y_max;
        g.add_line_series("v", kRed, std::vector<double>(10, 0.5));
        g.draw();
        EXPECT_EQ(rows_of(kXLeft + kPw - 20, kPlotTop, kAxisY, kGrid),
                  (std::set<int>{89, 163, 236, 310}))
            << k.what;
        EXPECT_EQ(rows_of(kXLeft + 100, kPlotTop + 1, kAxisY - 1, kRed).size(), 2u) << k.what;
    }
    c.clear({0, 0, 0});
    XGraph flat = graph(kX1, kY1, kW, kH);
    flat.auto_y = true;
    flat.add_line_series("far from zero", kRed, std::vector<double>(10, 1e12));
    flat.draw();
    EXPECT_EQ(rows_of(kXLeft + kPw - 20, kPlotTop, kAxisY, kGrid),
              (std::set<int>{89, 163, 236, 310}));

    XGraph nothing = graph(kX1, kY1, kW, kH);
    nothing.view_start = 2.5;
    nothing.x_labels = {"a", "b", "c", "d"};
    c.clear({0, 0, 0});
    nothing.draw();
    // No items: first 2, end 3, and a step of at least 1 labels item 2 only.
    EXPECT_EQ(columns_of(kAxisY + 2, kXLeft, kXLeft + kPw, kAxis), (std::set<int>{kXLeft}));
}

// A graph keeps the geometry it last drew with until something it is made
// from changes: each change below, made after a drawing and a measuring of
// the marks, draws and measures as a graph made that way from the start.
TEST_F(GraphDraw, AChangedGraphDrawsAsOneMadeThatWay) {
    auto start = [&](XGraph& g) {
        std::vector<double> user, idle;
        for (int i = 0; i < 60; ++i) {
            user.push_back(20 + (i * 7) % 30);
            idle.push_back(70 - (i * 3) % 20);
        }
        g.add_line_series("user %", kRed, user);
        g.add_line_series("idle %", kGreen, idle);
        g.x_labels.assign(60, "");
        for (size_t i = 9; i < 60; i += 10) g.x_labels[i] = std::to_string(i + 1) + "s";
        g.view_count = 50;
        g.hovering = true;
        g.hover_x = 300;
        g.hover_y = 250;
    };
    struct Change {
        const char* what;
        void (*make)(XGraph&);
    };
    const Change changes[] = {
        {"a value", [](XGraph& g) { g.series[0].values[40] = 95; }},
        {"the last value", [](XGraph& g) { g.series[1].values.back() = 3.25; }},
        {"a value that is not finite", [](XGraph& g) { g.series[0].values[30] = std::nan(""); }},
        {"a series' name", [](XGraph& g) { g.series[1].name = "system %"; }},
        {"a series' colour", [](XGraph& g) { g.series[1].color = kBlue; }},
        {"a series left out of the legend", [](XGraph& g) { g.series[0].in_legend = false; }},
        {"a thinner line", [](XGraph& g) { g.series[0].line_width = 0; }},
        {"one more series", [](XGraph& g) { g.add_line_series("more", kMagenta, std::vector<double>(60, 50)); }},
        {"the view panned", [](XGraph& g) { g.view_start = 7.5; }},
        {"the view widened", [](XGraph& g) { g.view_count = 58; }},
        {"a wider range", [](XGraph& g) { g.y_max = 250; }},
        {"a negative range", [](XGraph& g) { g.y_min = -1e6; }},
        {"the range following the values", [](XGraph& g) { g.auto_y = true; }},
        {"a narrower widget", [](XGraph& g) { g.x2 = g.x1 + 300; }},
        {"a lower widget", [](XGraph& g) { g.y2 = g.y1 + 250; }},
        {"a taller label band", [](XGraph& g) { g.bottom = 40; }},
        {"a wider least margin", [](XGraph& g) { g.min_left = 90; }},
        {"the pointer moved", [](XGraph& g) { g.hover_x = 420; g.hover_y = 100; }},
        {"the time label under the pointer", [](XGraph& g) { g.x_labels[29] = "a long label under the pointer"; }},
        {"the pointer gone", [](XGraph& g) { g.hovering = false; }},
    };
    auto marks_text = [](const XGraph& g) {
        XGraph::Marks m;
        g.marks(m);
        std::string t = std::to_string(m.origin) + "-" + std::to_string(m.end);
        for (const XGraph::Marks::Piece& p : m.pieces)
            for (XPoint q : {p.a, p.p, p.b}) t += " " + std::to_string(q.x) + "," + std::to_string(q.y);
        for (const XGraph::Marks::Text& l : m.legend) t += " " + l.text + "@" + std::to_string(l.box.x1);
        for (const Rect& r : m.boxes) t += " [" + std::to_string(r.x1) + "," + std::to_string(r.y1) + "]";
        t += " tip " + std::to_string(m.tooltip.x1) + "," + std::to_string(m.tooltip.width());
        return t;
    };
    for (const Change& k : changes) {
        XGraph kept = graph(kX1, kY1, kW, kH);
        start(kept);
        kept.draw();
        marks_text(kept);
        k.make(kept);
        c.clear({0, 0, 0});
        kept.draw();
        std::vector<uint32_t> changed = c.all();
        XGraph fresh = graph(kX1, kY1, kW, kH);
        start(fresh);
        k.make(fresh);
        c.clear({0, 0, 0});
        fresh.draw();
        EXPECT_TRUE(changed == c.all()) << k.what;
        EXPECT_EQ(marks_text(kept), marks_text(fresh)) << k.what;
    }
}

TEST_F(GraphDraw, ACardShellStandsForTheOuterFrame) {
    testsupport::DesignScope rounded(true);
    c.clear(Srgb{0, 0, 0});
    XGraph g = graph(kX1, kY1, kW, kH);
    g.draw();
    EXPECT_FALSE(xf::shell_rounded_flag()) << "the graph clears the flag it read";
    uint32_t border = rgb(testsupport::CanvasColors().border);
    EXPECT_NE(c.pixel_at(kX1, kY1), border) << "a rounded corner, no frame rectangle";
    EXPECT_NE(c.pixel_at(kX1 + kW, kY1 + 100), border);
    EXPECT_EQ(c.pixel_at(kXLeft + 100, kAxisY), rgb(kAxis)) << "the plot is drawn on the card";
}

}  // namespace
