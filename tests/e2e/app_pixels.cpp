// The window's pixels where the layout puts its parts, without a theme and
// with one, read back from the real window of both builds.
#include "app_harness.h"

#include <cstdlib>

using namespace apptest;

namespace {

struct Spot {
    const char* what;
    int x, y;
    uint32_t rgb;
};

// Shaded cards blend a gradient over their colour: near it, not equal.
int distance(uint32_t a, uint32_t b) {
    int d = 0;
    for (int shift : {16, 8, 0}) d = std::max(d, std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)));
    return d;
}

// Rows of the plot at x = 900 drawn in the grid colour: one per tick between
// the plot's top (100 %, y 106) and the axis (0 %, y 474).
std::vector<int> grid_rows(App& app, uint32_t grid) {
    std::vector<uint32_t> column = app.screen().pixels(app.window(), 900, 107, 1, 474 - 107);
    std::vector<int> rows;
    for (size_t i = 0; i < column.size(); ++i)
        if (column[i] == grid) rows.push_back(107 + int(i));
    return rows;
}

// Starts the program and stops it at once, so that at most one frame is
// recorded (a single point draws no line across the grid).
std::unique_ptr<App> stopped_app(const Build& b, const std::vector<std::string>& args) {
    auto app = std::make_unique<App>(b, args);
    if (!app->window()) return app;
    app->click(kStop);
    pause_s(0.6);
    return app;
}

const std::vector<int> kGridRows = {179, 253, 326, 400};  // 80, 60, 40, 20 %

}  // namespace

TEST(AppPixels, PlainColoursWhereTheLayoutPutsThem) {
    const Spot spots[] = {
        {"window background", 5, 5, 0xFFFFFF},
        {"window background below the widgets", 700, 650, 0xFFFFFF},
        {"list outline, left", 20, 300, 0x3C3C3C},
        {"list outline, right", 379, 300, 0x3C3C3C},
        {"list outline, bottom", 200, 499, 0x3C3C3C},
        {"header cell Segment", 100, 112, 0xE1E1E1},
        {"header cell Share", 290, 112, 0xE1E1E1},
        {"selected first row", 300, 130, 0xB4CDF0},
        {"second row", 300, 171, 0xFFFFFF},
        {"Refresh face", 220, 562, 0xE1E1E1},
        {"Stop face", 332, 562, 0xE1E1E1},
        {"Show example data face", 420, 562, 0xE1E1E1},
        {"Run selftest face", 610, 562, 0xE1E1E1},
        {"Per CPU face", 785, 562, 0xE1E1E1},
        {"window background right of the buttons", 910, 562, 0xFFFFFF},
        {"plot background", 900, 300, 0xFFFFFF},
        {"x axis", 900, 474, 0x969696},
        {"plot frame, left", 456, 300, 0x969696},
    };
    FOR_EACH_BUILD(b) {
        auto app = stopped_app(b, {});
        ASSERT_NE(app->window(), 0u) << b.name;
        for (const Spot& s : spots)
            EXPECT_EQ(app->screen().pixel(app->window(), s.x, s.y), s.rgb) << b.name << ": " << s.what;
        EXPECT_EQ(grid_rows(*app, 0xE1E1E1), kGridRows) << b.name;
    }
}

TEST(AppPixels, ThemeColoursWhereTheLayoutPutsThem) {
    // github-dark: bg 0D1117, fg E6EDF3, surface 161B22, selection 1F6FEB,
    // border 30363D, muted 8B949E.
    const Spot exact[] = {
        {"window background", 5, 5, 0x0D1117},
        {"window background below the widgets", 700, 650, 0x0D1117},
        {"list outline in the style's border (fg)", 20, 300, 0xE6EDF3},
        {"list outline, right", 379, 300, 0xE6EDF3},
        {"selected first row", 300, 130, 0x1F6FEB},
        {"list fill, second row", 300, 171, 0x161B22},
        {"x axis", 900, 474, 0x8B949E},
        {"plot frame, left", 456, 300, 0x8B949E},
    };
    const Spot shaded[] = {
        {"header cell card", 100, 112, 0x161B22},
        {"Refresh card", 220, 562, 0x161B22},
        {"Run selftest card", 610, 562, 0x161B22},
        {"plot card", 900, 300, 0x0D1117},
    };
    FOR_EACH_BUILD(b) {
        auto app = stopped_app(b, {"--theme", "github-dark"});
        ASSERT_NE(app->window(), 0u) << b.name;
        for (const Spot& s : exact)
            EXPECT_EQ(app->screen().pixel(app->window(), s.x, s.y), s.rgb) << b.name << ": " << s.what;
        for (const Spot& s : shaded) {
            uint32_t got = app->screen().pixel(app->window(), s.x, s.y);
            EXPECT_LE(distance(got, s.rgb), 20) << b.name << ": " << s.what << " " << std::hex << got;
        }
        EXPECT_EQ(grid_rows(*app, 0x30363D), kGridRows) << b.name;
    }
}

// Expose in each render mode, Linux (under Wine the X driver repaints an
// uncovered window itself): a mark painted over the list by this test shows
// what was repainted when a part of the window's empty area is uncovered.
// The dirty mode copies only that part from the retained scene, the retained
// mode copies the whole scene, the immediate mode draws every widget.
TEST(AppPixels, ExposeRepaintsAsTheRenderModeSays) {
    const struct {
        const char* mode;
        uint32_t mark_after;
    } cases[] = {
        {"immediate", 0xFFFFFF},
        {"dirty", 0xFF0000},
        {"retained", 0xFFFFFF},
    };
    const Build linux_build = procslice_builds()[0];
    for (const auto& c : cases) {
        auto app = stopped_app(linux_build, {"--render-mode", c.mode});
        ASSERT_NE(app->window(), 0u) << c.mode;
        Screen& s = app->screen();
        unsigned long w = app->window();
        s.paint_mark(w, 290, 366, 30, 10, 0xFF0000);  // list row 6, no text there
        s.expose_area(w, 600, 600, 100, 50);
        EXPECT_EQ(s.wait_pixel(w, 650, 625, 0xFFFFFF), 0xFFFFFFu) << c.mode << ": the exposed part is repainted";
        pause_s(0.3);
        EXPECT_EQ(s.pixel(w, 300, 371), c.mark_after) << c.mode << ": outside the exposed part";
    }
}

// "Interval(s):" is drawn whole: its ink is as wide with a theme's padding
// as without, on the fonts of either build, where the entry used to cover
// its end.
TEST(AppPixels, TheIntervalLabelShowsItsWholeText) {
    const struct {
        std::vector<std::string> args;
        uint32_t background;
    } cases[] = {
        {{}, 0xFFFFFF},
        {{"--theme", "github-dark"}, 0x0D1117},
    };
    FOR_EACH_BUILD(b) {
        std::vector<int> widths;
        for (const auto& c : cases) {
            auto app = stopped_app(b, c.args);
            ASSERT_NE(app->window(), 0u) << b.name;
            const Rect& r = kIntervalLabel;
            // Text, not the faint shadow of the entry's card that reaches in.
            std::vector<uint32_t> px = app->screen().pixels(app->window(), r.x, r.y, r.w, r.h);
            int left = r.w, right = -1;
            for (size_t i = 0; i < px.size(); ++i) {
                if (distance(px[i], c.background) < 60) continue;
                left = std::min(left, int(i % size_t(r.w)));
                right = std::max(right, int(i % size_t(r.w)));
            }
            ASSERT_GE(right, 0) << b.name << ": no text";
            widths.push_back(right - left);
        }
        EXPECT_EQ(widths[0], widths[1]) << b.name << ": the same text with and without a theme";
    }
}
