// The window that fits: resized with xdotool, its parts found again in its
// pixels where the layout says they go and its buttons clicked there; twice
// as large at KELP_SCALE=2; the properties that name it to the desktop.
// Both builds, on an Xvfb large enough for the scaled window.
#include "app_harness.h"
#include "text_lines.h"

#include <cmath>
#include <cstdio>
#include <unistd.h>

#include "kelp/icon.h"
#include "private_display.h"

using namespace apptest;

namespace {

// Before any test starts the display.
const bool kLargeScreen = (testsupport::set_private_screen(2560, 1600), true);

const uint32_t kOutline = 0x3C3C3C;  // the plain style's border

// Where the plain style's outlines are along one row or one column.
std::vector<int> outline_xs(App& app, int y, int width) {
    std::vector<uint32_t> row = app.screen().pixels(app.window(), 0, y, width, 1);
    std::vector<int> xs;
    for (size_t x = 0; x < row.size(); ++x)
        if (row[x] == kOutline) xs.push_back(int(x));
    return xs;
}

std::vector<int> outline_ys(App& app, int x, int top, int bottom) {
    std::vector<uint32_t> column = app.screen().pixels(app.window(), x, top, 1, bottom - top);
    std::vector<int> ys;
    for (size_t y = 0; y < column.size(); ++y)
        if (column[y] == kOutline) ys.push_back(top + int(y));
    return ys;
}

std::string list(const std::vector<int>& v) {
    std::string s;
    for (int x : v) s += (s.empty() ? "" : " ") + std::to_string(x);
    return s;
}

// What the layout promises at a window size (scale 1): the list and the
// graph share the width 2 : 3 after the margins and take the height; the
// control row stays 135 pixels over the bottom edge.
struct Expected {
    int list_right, graph_left, body_bottom, controls_top;
};
Expected expected_at(int width, int height) {
    int share = int(std::lround(0.4 * (width - 960)));
    return {379 + share, 400 + share, 500 + height - 680, 545 + height - 680};
}

bool resize(App& app, int width, int height) {
    if (!xdotool({"windowsize", std::to_string(app.window()), std::to_string(width), std::to_string(height)}))
        return false;
    Expected e = expected_at(width, height);
    // The graph's top-right corner of the new layout shows when it is drawn.
    return app.screen().wait_pixel(app.window(), width - 20, e.body_bottom, kOutline) == kOutline;
}

// The control row read along its middle: the entry's and the buttons'
// outlines, left to right in pairs.
std::vector<int> control_outlines(App& app, int top, int width) { return outline_xs(app, top + 17, width); }

// The centre of the n-th outlined control (0 the entry, 1 Refresh, ...).
int control_centre(const std::vector<int>& xs, size_t n) { return (xs[2 * n] + xs[2 * n + 1]) / 2; }

// The least size the window's size hints declare (libX11 build: the Wine
// build's X window carries Wine's own hints).
bool least_size(unsigned long window, int& width, int& height) {
    std::string out =
        run(Build{"xprop", {"/usr/bin/xprop"}, false}, {"-id", std::to_string(window), "WM_NORMAL_HINTS"}).out;
    size_t at = out.find("minimum size: ");
    return at != std::string::npos && std::sscanf(out.c_str() + at, "minimum size: %d by %d", &width, &height) == 2;
}

// The 16 x 16 image of the window's _NET_WM_ICON as numbers; empty without one.
std::vector<uint32_t> icon16(unsigned long window) {
    std::string out = run(Build{"xprop", {"/usr/bin/xprop"}, false},
                          {"-id", std::to_string(window), "-notype", "-f", "_NET_WM_ICON", "32c", "_NET_WM_ICON"})
                          .out;
    std::vector<unsigned long> words;
    for (size_t at = out.find('='); at != std::string::npos && at < out.size(); at = out.find(',', at)) {
        ++at;
        words.push_back(std::strtoul(out.c_str() + at, nullptr, 0));
    }
    for (size_t at = 0; at + 2 <= words.size(); at += 2 + words[at] * words[at + 1])
        if (words[at] == 16 && words[at + 1] == 16 && at + 2 + 256 <= words.size())
            return std::vector<uint32_t>(words.begin() + long(at) + 2, words.begin() + long(at) + 2 + 256);
    return {};
}

}  // namespace

TEST(AppFit, PartsFollowTheSizeAndTheButtonsWorkWhereTheyAre) {
    int least_w = 0, least_h = 0;
    {
        App probe(procslice_builds()[0]);
        ASSERT_NE(probe.window(), 0u);
        ASSERT_TRUE(least_size(probe.window(), least_w, least_h));
        EXPECT_EQ(least_h, 440);
    }
    FOR_EACH_BUILD(b) {
        App app(b);
        ASSERT_NE(app.window(), 0u) << b.name;
        pause_s(0.5);
        const std::vector<int> controls = control_outlines(app, 545, 960);
        ASSERT_EQ(list(std::vector<int>(controls.begin(), controls.begin() + 10)),
                  "135 195 215 315 325 405 415 595 605 770")
            << b.name << ": the entry and the buttons, " << list(controls);
        EXPECT_EQ(list(outline_xs(app, 495, 960)), "20 379 400 940") << b.name;
        const struct {
            int width, height;
        } sizes[] = {{least_w, least_h}, {1280, 1024}, {least_w, 1000}, {960, 680}};
        for (const auto& s : sizes) {
            std::string what = b.name + " at " + std::to_string(s.width) + "x" + std::to_string(s.height);
            ASSERT_TRUE(resize(app, s.width, s.height)) << what;
            Expected e = expected_at(s.width, s.height);
            std::vector<int> body = {20, e.list_right, e.graph_left, s.width - 20};
            EXPECT_EQ(list(outline_xs(app, e.body_bottom - 5, s.width)), list(body)) << what << ": list and graph";
            EXPECT_EQ(list(outline_ys(app, s.width - 25, 0, e.body_bottom + 5)), list({100, e.body_bottom}))
                << what << ": graph";
            EXPECT_EQ(list(control_outlines(app, e.controls_top, s.width)), list(controls)) << what << ": controls";
            EXPECT_EQ(list(outline_ys(app, control_centre(controls, 1), e.body_bottom + 5, s.height)),
                      list({e.controls_top, e.controls_top + 34}))
                << what << ": Refresh";
        }
        // Tall and narrow: the buttons answer at their new places.
        ASSERT_TRUE(resize(app, least_w, 1000)) << b.name;
        int row = expected_at(least_w, 1000).controls_top + 17;
        ASSERT_TRUE(click(app.window(), control_centre(controls, 3), row)) << b.name;
        EXPECT_TRUE(app.wait_count("example: ok", 1, 8)) << b.name << ": Show example data\n" << app.out();
        ASSERT_TRUE(click(app.window(), control_centre(controls, 1), row)) << b.name;
        int frames = app.frames();
        EXPECT_TRUE(app.wait_frames(frames + 1, 8)) << b.name << ": Refresh tracks again";
        ASSERT_TRUE(click(app.window(), control_centre(controls, 2), row)) << b.name;
        EXPECT_TRUE(app.wait_count("procslice: stopped after", 1, 8)) << b.name << ": Stop";
    }
}

// Every outline point of the plain window at scale 1, on three scan lines,
// has its outline at twice the coordinates at scale 2 (lines are two pixels
// wide there, so one pixel either way).
TEST(AppFit, KelpScaleTwoDoublesTheWindowAndItsParts) {
    FOR_EACH_BUILD(b) {
        std::vector<std::vector<int>> at_one;
        const int rows[] = {495, 562, 300};
        for (const char* scale : {"1", "2"}) {
            App app(b, {}, {std::string("KELP_SCALE=") + scale});
            ASSERT_NE(app.window(), 0u) << b.name << " " << scale;
            int k = std::atoi(scale);
            pause_s(0.5);
            WindowGeometry g = app.screen().geometry(app.window());
            EXPECT_EQ(g.width, 960 * k) << b.name;
            EXPECT_EQ(g.height, 680 * k) << b.name;
            for (size_t i = 0; i < std::size(rows); ++i) {
                std::vector<int> xs = outline_xs(app, rows[i] * k, g.width);
                if (k == 1) {
                    at_one.push_back(xs);
                    continue;
                }
                for (int x : at_one[i]) {
                    bool near = false;
                    for (int x2 : xs) near = near || std::abs(x2 - 2 * x) <= 1;
                    EXPECT_TRUE(near) << b.name << ": outline at " << x << "," << rows[i] << " not at twice that in "
                                      << list(xs);
                }
            }
        }
    }
}

TEST(AppFit, XpropShowsClassNamePidMachineIconAndLeastSize) {
    char host[256] = "";
    gethostname(host, sizeof host - 1);
    FOR_EACH_BUILD(b) {
        App app(b);
        ASSERT_NE(app.window(), 0u) << b.name;
        std::string props = run(Build{"xprop", {"/usr/bin/xprop"}, false}, {"-id", std::to_string(app.window())}).out;
        EXPECT_NE(props.find("_NET_WM_NAME(UTF8_STRING) = \"procslice - deskbench\""), std::string::npos) << b.name;
        EXPECT_NE(props.find("_NET_WM_PID(CARDINAL) = "), std::string::npos) << b.name;
        EXPECT_NE(props.find("WM_CLIENT_MACHINE(STRING) = \"" + std::string(host) + "\""), std::string::npos) << b.name;
        EXPECT_NE(props.find("Icon (16 x 16)"), std::string::npos) << b.name;
        EXPECT_NE(props.find("Icon (32 x 32)"), std::string::npos) << b.name;
        EXPECT_EQ(icon16(app.window()), kp_icon_argb(16)) << b.name << ": the icon the code draws";
        if (b.windows) continue;  // Wine names the class after the .exe and sets its own size hints
        EXPECT_NE(props.find("WM_CLASS(STRING) = \"procslice\", \"Procslice\""), std::string::npos) << props;
        EXPECT_NE(props.find("_NET_WM_PID(CARDINAL) = " + std::to_string(app.proc().pid())), std::string::npos);
        EXPECT_NE(props.find("Icon (48 x 48)"), std::string::npos);
        EXPECT_NE(props.find("program specified minimum size: 900 by 440"), std::string::npos) << props;
    }
}

// Xft.dpi counts on Linux (the Windows build asks the system instead);
// KELP_SCALE wins over it, and a bad KELP_SCALE is ignored with a warning.
TEST(AppFit, ScaleFromXftDpiUnlessKelpScaleSaysOtherwise) {
    const std::string warning = "warning: KELP_SCALE \"big\" ignored: a number from 0.5 to 4 is expected\n";
    const struct {
        const char* resources;
        const char* kelp_scale;  // null: unset
        int linux_width, windows_width;
        bool warns;
    } cases[] = {
        {"Xft.dpi:\t144\n", nullptr, 1440, 960, false},
        {"Xft.dpi:\t144\n", "1", 960, 960, false},
        {"Xft.dpi:\t144\n", "big", 1440, 960, true},
        {"", "big", 960, 960, true},
    };
    FOR_EACH_BUILD(b) {
        for (const auto& c : cases) {
            std::string what =
                b.name + " with '" + c.resources + "' and KELP_SCALE " + (c.kelp_scale ? c.kelp_scale : "unset");
            ASSERT_TRUE(set_resources(c.resources)) << what;
            Env env = {c.kelp_scale ? std::string("KELP_SCALE=") + c.kelp_scale : "KELP_SCALE"};
            App app(b, {}, env);
            ASSERT_NE(app.window(), 0u) << what;
            WindowGeometry g = app.screen().geometry(app.window());
            int width = b.windows ? c.windows_width : c.linux_width;
            EXPECT_EQ(g.width, width) << what;
            EXPECT_EQ(g.height, width * 680 / 960) << what;
            std::string err = app.proc().err();
            if (c.warns) {
                EXPECT_NE(err.find(warning), std::string::npos) << what << ": " << err;
            } else {
                EXPECT_EQ(err.find("KELP_SCALE"), std::string::npos) << what << ": " << err;
            }
        }
    }
    set_resources("");
}

// With only the server's built-in fonts the text cannot follow the scale,
// but no line of it disappears, and "Interval(s):" keeps clear of the entry.
TEST(AppFit, WithOnlyTheBuiltInFontsEveryLineShowsAtEveryScale) {
    expect_text_lines(procslice_builds()[0], {0.5, 0.75, 1, 2});
}
