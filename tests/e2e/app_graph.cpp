// The graph of the real window while frames come in quickly: time labels
// that stay visible at their places, a zoom that lasts until r, nothing drawn
// outside the plot, a crosshair that goes with the pointer and a tooltip
// that leaves the legend readable. Plain colours, no theme.
#include "app_harness.h"

#include <set>

using namespace apptest;

namespace {

const uint32_t kAxis = 0x969696;
const uint32_t kSeries[] = {0x1E78C8, 0xC83C1E, 0x3CA03C};  // user, system, idle

// The plot of the 540 x 400 graph at (400, 100) with its 56-pixel margin.
const int kXLeft = 456, kPw = 476, kPlotTop = 106, kAxisY = 474;

// Columns of the x-axis ticks (axis colour 2 pixels under the axis).
std::set<int> tick_columns(App& app) {
    std::vector<uint32_t> row = app.screen().pixels(app.window(), kXLeft, kAxisY + 2, kPw + 1, 1);
    std::set<int> ticks;
    for (size_t i = 0; i < row.size(); ++i)
        if (row[i] == kAxis) ticks.insert(kXLeft + int(i));
    return ticks;
}

// Where the ticks of the labels 10s .. 60s (every tenth of `n` items from
// `start`) are drawn.
std::set<int> label_ticks(double start, double count, int n) {
    std::set<int> ticks;
    for (int i = 9; i < n; i += 10) {
        int x = kXLeft + int((i - start + 0.5) * kPw / count);
        if (i + 1 > start && i < start + count && x >= kXLeft && x <= kXLeft + kPw) ticks.insert(x);
    }
    return ticks;
}

// A running program at 0.1 s whose 60-frame history is full.
std::unique_ptr<App> full_history(const Build& b) {
    auto app = std::make_unique<App>(b);
    if (!app->window()) return app;
    app->click(kEntry);
    press_keys({"End", "BackSpace", "BackSpace", "BackSpace", "0", "period", "1"});
    app->wait_frames(70, 20);
    return app;
}

bool wait_ticks(App& app, const std::set<int>& want, double timeout_s) {
    double end = now_seconds() + timeout_s;
    while (tick_columns(app) != want) {
        if (now_seconds() > end) return false;
        pause_s(0.05);
    }
    return true;
}

// Pixels of the crosshair's dashed vertical line in column x of the plot.
int crosshair_dashes(App& app, int x) {
    int n = 0;
    for (uint32_t p : app.screen().pixels(app.window(), x, kPlotTop + 1, 1, kAxisY - kPlotTop - 1)) n += p == kAxis;
    return n;
}

// Waits until the crosshair is (or is no longer) drawn at x.
bool wait_crosshair(App& app, int x, bool shown, double timeout_s = 3) {
    double end = now_seconds() + timeout_s;
    while ((crosshair_dashes(app, x) > 20) != shown) {
        if (now_seconds() > end) return false;
        pause_s(0.05);
    }
    return true;
}

// Pixels of one of the series colours in a rectangle of the window.
int series_pixels(App& app, int x, int y, int w, int h) {
    int n = 0;
    for (uint32_t p : app.screen().pixels(app.window(), x, y, w, h))
        for (uint32_t s : kSeries) n += p == s;
    return n;
}

}  // namespace

TEST(AppGraph, TimeLabelsStayVisibleAtTheirPlacesAsTheHistoryScrolls) {
    FOR_EACH_BUILD(b) {
        auto app = full_history(b);
        ASSERT_NE(app->window(), 0u) << b.name;
        ASSERT_GE(app->frames(), 70) << b.name;
        std::set<int> want = label_ticks(0, 60, 60);
        ASSERT_EQ(want.size(), 6u);
        for (int look = 0; look < 3; ++look) {
            EXPECT_TRUE(wait_ticks(*app, want, 2)) << b.name << ", look " << look;
            for (int x : want) {
                std::vector<uint32_t> text = app->screen().pixels(app->window(), x - 12, kAxisY + 6, 24, 12);
                int ink = 0;
                for (uint32_t p : text) ink += p != 0xFFFFFF;
                EXPECT_GT(ink, 10) << b.name << ": the label at " << x;
            }
            pause_s(0.7);
        }
    }
}

// The wheel at 30 % of the plot zooms to 48 items from 3.6: the view then
// starts and ends inside an item. The zoom stays while frames come, r
// resets it; lines never reach the margins; the crosshair goes when the
// pointer leaves the window.
TEST(AppGraph, AWheelZoomLastsUntilRStaysInsideThePlotAndTheCrosshairGoesWithThePointer) {
    FOR_EACH_BUILD(b) {
        auto app = full_history(b);
        ASSERT_NE(app->window(), 0u) << b.name;
        std::string win = std::to_string(app->window());
        int x = kXLeft + 143;
        ASSERT_TRUE(xdotool({"mousemove", "--window", win, std::to_string(x), "300", "click", "4"})) << b.name;
        double start = (143.0 / kPw) * (60 - 48);
        std::set<int> want = label_ticks(start, 48, 60);
        EXPECT_TRUE(wait_ticks(*app, want, 3)) << b.name << ": zoomed";
        pause_s(1.0);
        EXPECT_EQ(tick_columns(*app), want) << b.name << ": still zoomed ten frames later";
        EXPECT_EQ(series_pixels(*app, kXLeft - 5, kPlotTop, 5, kAxisY - kPlotTop), 0) << b.name << ": left margin";
        EXPECT_EQ(series_pixels(*app, kXLeft + kPw + 1, kPlotTop, 7, kAxisY - kPlotTop), 0) << b.name << ": right";
        EXPECT_TRUE(wait_crosshair(*app, x, true)) << b.name << ": the crosshair under the pointer";
        ASSERT_TRUE(xdotool({"mousemove", "1200", "900"})) << b.name;
        EXPECT_TRUE(wait_crosshair(*app, x, false)) << b.name << ": no crosshair once the pointer left the window";
        // Keys go to the window under the pointer; the graph kept the focus.
        ASSERT_TRUE(xdotool({"mousemove", "--window", win, "700", "650"})) << b.name;
        ASSERT_TRUE(press_keys({"r"})) << b.name;
        EXPECT_TRUE(wait_ticks(*app, label_ticks(0, 60, 60), 3)) << b.name << ": r shows all items again";
    }
}

// The legend of a stopped graph, right of the crosshair's vertical line,
// looks the same with the pointer on the plot: the tooltip keeps right of it.
TEST(AppGraph, TheTooltipLeavesTheLegendReadable) {
    FOR_EACH_BUILD(b) {
        App app(b);
        ASSERT_NE(app.window(), 0u) << b.name;
        ASSERT_TRUE(app.wait_frames(3, 6)) << b.name;
        ASSERT_TRUE(app.click(kStop)) << b.name;
        ASSERT_TRUE(app.wait_count("stopped after", 1, 5)) << b.name;
        std::string win = std::to_string(app.window());
        const int hover_x = kXLeft + 60;
        ASSERT_TRUE(xdotool({"mousemove", "--window", win, "700", "650"})) << b.name;
        pause_s(0.4);
        // Legend text of either build's font, short of the end of its shortest
        // row ("user % 0"): the tooltip may begin just right of the longest.
        const int width = 24;
        std::vector<uint32_t> legend = app.screen().pixels(app.window(), hover_x + 1, 108, width, 50);
        ASSERT_TRUE(xdotool({"mousemove", "--window", win, std::to_string(hover_x), "400"})) << b.name;
        EXPECT_TRUE(wait_crosshair(app, hover_x, true)) << b.name;
        EXPECT_TRUE(app.screen().pixels(app.window(), hover_x + 1, 108, width, 50) == legend) << b.name;
    }
}

// The crosshair comes with the pointer from the list onto the plot, follows
// it there and goes when it moves back to the list; a drag that starts on
// the plot pans on while the pointer is over the list, as far as the view
// goes.
TEST(AppGraph, TheCrosshairFollowsThePointerOnAndOffThePlotAndADragPansBeyondTheGraph) {
    FOR_EACH_BUILD(b) {
        auto app = full_history(b);
        ASSERT_NE(app->window(), 0u) << b.name;
        std::string win = std::to_string(app->window());
        auto move = [&](int x, int y) {
            return xdotool({"mousemove", "--window", win, std::to_string(x), std::to_string(y)});
        };
        int x = kXLeft + 143, later = kXLeft + 300, list_x = kTable.x + kTable.w / 2, list_y = kTable.cy();
        ASSERT_TRUE(move(list_x, list_y)) << b.name;
        ASSERT_TRUE(move(x, 300)) << b.name;
        EXPECT_TRUE(wait_crosshair(*app, x, true)) << b.name << ": in from the list";
        ASSERT_TRUE(move(later, 320)) << b.name;
        EXPECT_TRUE(wait_crosshair(*app, later, true)) << b.name << ": moved along the plot";
        EXPECT_TRUE(wait_crosshair(*app, x, false)) << b.name << ": not where it was";
        ASSERT_TRUE(move(list_x, list_y)) << b.name;
        EXPECT_TRUE(wait_crosshair(*app, later, false)) << b.name << ": back on the list";

        ASSERT_TRUE(xdotool({"mousemove", "--window", win, std::to_string(x), "300", "click", "4"})) << b.name;
        EXPECT_TRUE(wait_ticks(*app, label_ticks((143.0 / kPw) * (60 - 48), 48, 60), 3)) << b.name << ": zoomed";
        ASSERT_TRUE(xdotool({"mousedown", "1"})) << b.name;
        ASSERT_TRUE(move(list_x, list_y)) << b.name;
        ASSERT_TRUE(xdotool({"mouseup", "1"})) << b.name;
        EXPECT_TRUE(wait_ticks(*app, label_ticks(12, 48, 60), 3)) << b.name << ": panned to the newest items";
    }
}
