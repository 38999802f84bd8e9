// Drawing primitives: the corner and padding arithmetic, rounded hit testing,
// text fitting, and boxes drawn plain or shaded, read back with XGetImage.
#include <gtest/gtest.h>  // before the X headers, whose None clashes with it

#include "kelp/card.h"
#include "kelp/draw.h"

#include "env_var.h"
#include "raster.h"
#include "xcanvas.h"

using testsupport::DesignScope;
using Rows = testsupport::Mask;  // X has a Mask of its own
using testsupport::XCanvas;

TEST(DrawArithmetic, RadiusForScalesFromTheBaseAndIsLimitedByTheBox) {
    DesignScope design(false);
    struct Case {
        int w, h, font_h, radius;
    } cases[] = {
        {100, 30, 13, 8},    // 16 x 0.5
        {400, 300, 13, 18},  // 16 x 1.1 = 17.6
        {300, 40, 0, 18},    // wide boxes count as large
        {100, 90, 0, 18},    // and tall ones
        {10, 6, 0, 3},       // at most half the smaller side
        {100, 30, 30, 15},   // 30 x 0.5, the font is taller than the base
        {400, 300, 60, 44},  // the base stops at 40: 40 x 1.1
        {0, 30, 0, 0},
        {-4, 30, 0, 0},      // never negative
    };
    for (const Case& c : cases)
        EXPECT_EQ(xf::radius_for(c.w, c.h, c.font_h), c.radius) << c.w << "x" << c.h << " font " << c.font_h;
}

TEST(DrawArithmetic, ControlRadiusUsesTheSmallFactorWhateverTheSize) {
    DesignScope design(false);
    EXPECT_EQ(xf::control_radius(400, 300, 13), 8);
    EXPECT_EQ(xf::control_radius(100, 30, 27), 14);  // 13.5 rounds away from zero
    EXPECT_EQ(xf::control_radius(10, 6, 20), 3);
}

TEST(DrawArithmetic, ControlPaddingIsTwoUnlessTheRoundedStyleIsInForce) {
    SStyle no_font;
    {
        DesignScope design(false);
        EXPECT_EQ(xf::control_padding(no_font), 2);
    }
    DesignScope design(true);
    EXPECT_EQ(xf::control_padding(no_font), 14);  // 16 x 0.9 = 14.4
    xf::design_ref().pad_factor = 0.1;
    EXPECT_EQ(xf::control_padding(no_font), 2);   // never below 2
    xf::design_ref().pad_factor = 0.9;
    xf::design_ref().base_size = 45;
    EXPECT_EQ(xf::control_padding(no_font), 36);  // the base stops at 40
    testsupport::set_env("KELP_ROUNDED", "off");
    EXPECT_EQ(xf::control_padding(no_font), 2);
}

TEST(DrawArithmetic, RoundedContainsCutsCornersOnlyWhileTheRoundedStyleIsInForce) {
    DesignScope design(true);
    struct Case {
        int x, y;
        bool rounded, plain;
    } cases[] = {
        {0, 0, false, true}, {2, 2, false, true}, {3, 3, true, true}, {101, 10, false, false},
        {100, 30, false, true}, {50, 0, true, true}, {0, 15, true, true}, {50, -1, false, false},
    };
    for (const char* env : {static_cast<const char*>(nullptr), "off"}) {
        testsupport::set_env("KELP_ROUNDED", env);
        for (const Case& c : cases)
            EXPECT_EQ(xf::rounded_contains(c.x, c.y, 0, 0, 100, 30, 8), env ? c.plain : c.rounded)
                << "(" << c.x << ", " << c.y << ") KELP_ROUNDED " << (env ? env : "unset");
    }
    testsupport::set_env("KELP_ROUNDED", nullptr);
    EXPECT_TRUE(xf::rounded_contains(0, 0, 0, 0, 100, 30, 0));     // no radius, no corners
    EXPECT_FALSE(xf::rounded_contains(0, 0, 0, 0, 10, 4, 100));    // the radius is limited to 2
    EXPECT_TRUE(xf::rounded_contains(1, 1, 0, 0, 10, 4, 100));
}

TEST(DrawArithmetic, FitTextCutsBytesAndAddsAnEllipsisWhenThereIsRoom) {
    SStyle no_font;  // 8 pixels per byte
    struct Case {
        int max_w;
        const char* out;
    } cases[] = {{64, "abcdefgh"}, {100, "abcdefgh"}, {63, "abcd..."}, {40, "ab..."}, {24, "..."},
                 {23, "ab"}, {20, "ab"}, {7, ""}, {0, ""}, {-5, ""}};
    for (const Case& c : cases) EXPECT_EQ(xf::fit_text(no_font, "abcdefgh", c.max_w), c.out) << c.max_w;
    EXPECT_EQ(xf::fit_text(no_font, "", 0), "");
}

TEST(DrawArithmetic, CardColoursMoveTowardWhiteAndBlack) {
    DesignScope design(false);
    EXPECT_EQ(xf::card_top(Srgb{100, 50, 0}), (Srgb{111, 64, 18}));      // 110.85, 64.35, 17.85
    EXPECT_EQ(xf::card_bottom(Srgb{100, 50, 0}), (Srgb{95, 48, 0}));     // 47.5 rounds up
    EXPECT_EQ(xf::card_top(Srgb{255, 255, 255}), (Srgb{255, 255, 255}));
    EXPECT_EQ(xf::card_bottom(Srgb{255, 255, 255}), (Srgb{242, 242, 242}));  // 242.25
}

namespace {

const uint32_t kBlack = 0x000000, kWhite = 0xffffff, kRed = 0xff0000;

class DrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        XCANVAS_OPEN(canvas, 120, 40);
        xf::no_cache() = 0;
        registry = SStyle_Manager(canvas.display, canvas.window, canvas.screen, canvas.gc);
        canvas.clear(kBlack);
    }
    void TearDown() override { canvas.close(); }
    SStyle style(int radius, int line_width) {
        registry.styles.clear();
        registry.add_style_ex("box", Srgb{255, 255, 255}, Srgb{0, 0, 255}, Srgb{255, 0, 0}, Srgb{0, 255, 0}, radius,
                              line_width, "fixed");
        return registry.resolve("box");
    }
    void fill(const SStyle& s, int x1, int y1, int x2, int y2) {
        xf::fill_rounded_rect(canvas.display, canvas.pixmap, canvas.gc, s, x1, y1, x2, y2);
    }
    void outline(const SStyle& s, int x1, int y1, int x2, int y2) {
        xf::draw_rounded_outline(canvas.display, canvas.pixmap, canvas.gc, s, x1, y1, x2, y2);
    }
    Rows mask(int x, int y, int w, int h, uint32_t ink) { return testsupport::mask_of(canvas.read(x, y, w, h), w, h, ink); }
    XCanvas canvas;
    SStyle_Manager registry;
};

}  // namespace

TEST_F(DrawTest, PlainFillIsOneRectangleUnlessTwiceTheRadiusFitsTheSmallerSide) {
    DesignScope design(false);
    fill(style(6, 1), 0, 0, 100, 12);  // 2r = 12 is not below 12: one rectangle
    EXPECT_TRUE(testsupport::masks_equal(Rows(12, std::string(100, '1')), mask(0, 0, 100, 12, kWhite)));
    EXPECT_EQ(canvas.pixel_at(100, 0), kBlack);
    EXPECT_EQ(canvas.pixel_at(0, 12), kBlack);
    EXPECT_EQ(xf::rounded_fill_rect().valid, 0);

    canvas.clear(kBlack);
    fill(style(6, 1), 0, 0, 100, 13);  // 13 high: two rectangles and four quarter arcs
    Rows m = mask(0, 0, 100, 13, kWhite);
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 100; ++x)
            if ((x >= 6 && x < 94) || y == 6) {
                EXPECT_EQ(m[y][x], '1') << x << "," << y;
            }
    // X and GDI rasterise small arcs differently: only the far corners are sure.
    for (auto [x, y] : {std::pair{0, 0}, {99, 0}, {0, 12}, {99, 12}}) EXPECT_EQ(m[y][x], '0') << x << "," << y;
    EXPECT_EQ(m[3][3], '1');  // inside the top-left arc
    EXPECT_EQ(canvas.pixel_at(0, 13), kBlack);
}

TEST_F(DrawTest, PlainOutlineIsARectangleWithoutRadius) {
    DesignScope design(false);
    outline(style(0, 1), 1, 1, 9, 5);
    EXPECT_TRUE(testsupport::masks_equal(
        {
            "00000000000",
            "01111111110",
            "01000000010",
            "01000000010",
            "01000000010",
            "01111111110",
            "00000000000",
        },
        mask(0, 0, 11, 7, kRed)));
}

TEST_F(DrawTest, OutlineAfterAShadedFillOfTheSameBoxIsSkippedOnce) {
    DesignScope design(true);
    SStyle s = style(0, 1);
    canvas.clear(kWhite);
    fill(s, 20, 10, 100, 30);
    const xf::RoundedFillMemo& memo = xf::rounded_fill_rect();
    EXPECT_EQ(memo.valid, 1);
    EXPECT_TRUE(memo.box == (Rect{20, 10, 100, 30}));
    std::vector<uint32_t> card = canvas.all();
    outline(s, 20, 10, 100, 30);
    EXPECT_EQ(canvas.all(), card);  // the card's border band stands for the outline
    EXPECT_EQ(xf::rounded_fill_rect().valid, 0);
    outline(s, 20, 10, 100, 30);  // the memo was consumed
    EXPECT_TRUE(testsupport::masks_equal(Rows(1, std::string(81, '1')), mask(20, 10, 81, 1, kRed)));
    EXPECT_TRUE(testsupport::masks_equal(Rows(1, std::string(81, '1')), mask(20, 30, 81, 1, kRed)));
}

TEST_F(DrawTest, OutlineAfterAShadedFillIsDrawnForOtherBoxesAndWideLines) {
    DesignScope design(true);
    canvas.clear(kWhite);
    fill(style(0, 1), 20, 10, 100, 30);
    outline(style(0, 1), 20, 10, 100, 31);  // another box
    EXPECT_EQ(canvas.pixel_at(60, 31), kRed);
    canvas.clear(kWhite);
    fill(style(0, 3), 20, 10, 100, 30);
    outline(style(0, 3), 20, 10, 100, 30);  // a 3-pixel line is wider than the band
    EXPECT_EQ(canvas.pixel_at(60, 10), kRed);
    EXPECT_EQ(canvas.pixel_at(60, 11), kRed);
}

TEST_F(DrawTest, WithoutRealColoursTheRoundedStyleStillDrawsPlain) {
    DesignScope design(true);
    SStyle s = style(0, 1);
    s.has_rgb = false;
    fill(s, 0, 0, 10, 10);
    EXPECT_EQ(xf::rounded_fill_rect().valid, 0);
    EXPECT_TRUE(testsupport::masks_equal(Rows(10, std::string(10, '1')), mask(0, 0, 10, 10, kWhite)));
}

// A text is left out only where the shown rectangles miss all of its ink:
// a shown row or column through the outermost ink on each side still gets
// the text, clipped to it, as X would draw it there.
TEST_F(DrawTest, TextIsLeftOutOnlyWhereTheShownRectanglesMissItsInk) {
    DesignScope design(false);
    SStyle s = style(0, 1);
    s.fg = kWhite;
    const int x = 10, baseline = 26, w = canvas.width, h = canvas.height;
    for (const char* text : {"Wjg_|", "(Q)", "..."}) {
        auto drawn = [&](std::vector<XRectangle> clip, bool culled) {
            canvas.clear(kBlack);
            if (!clip.empty()) XSetClipRectangles(canvas.display, canvas.gc, 0, 0, clip.data(), int(clip.size()), Unsorted);
            if (culled) xf::set_shown(clip);
            xf::draw_text(canvas.display, canvas.pixmap, canvas.gc, s, x, baseline, text);
            xf::set_shown({});
            XSetClipMask(canvas.display, canvas.gc, None);
            return canvas.all();
        };
        std::vector<uint32_t> whole = drawn({}, false);
        int left = w, right = -1, top = h, bottom = -1;  // the ink, anti-aliased or not
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col)
                if (whole[size_t(row * w + col)] != kBlack) {
                    left = std::min(left, col), right = std::max(right, col);
                    top = std::min(top, row), bottom = std::max(bottom, row);
                }
        ASSERT_GE(right, left) << text;
        const unsigned short uw = (unsigned short)w, uh = (unsigned short)h;
        const XRectangle edges[] = {{short(left), 0, 1, uh}, {short(right), 0, 1, uh},
                                    {0, short(top), uw, 1}, {0, short(bottom), uw, 1}};
        for (const XRectangle& edge : edges)
            EXPECT_EQ(drawn({edge}, false), drawn({edge}, true))
                << text << " shown " << edge.x << "," << edge.y << " " << edge.width << "x" << edge.height;
        // Well beside it, with no clip: any ink sent would show.
        canvas.clear(kBlack);
        xf::set_shown({{short(right + 20), 0, 5, uh}});
        xf::draw_text(canvas.display, canvas.pixmap, canvas.gc, s, x, baseline, text);
        xf::set_shown({});
        EXPECT_EQ(canvas.all(), std::vector<uint32_t>(size_t(w * h), kBlack)) << text << " drawn though none of it is shown";
    }
}

TEST_F(DrawTest, PolishedDrawsFillAndOutlinePlainOrOneCard) {
    {
        DesignScope design(false);
        xf::draw_polished(canvas.display, canvas.pixmap, canvas.gc, style(0, 1), 2, 2, 12, 8);
        EXPECT_EQ(canvas.pixel_at(7, 5), kWhite);
        EXPECT_EQ(canvas.pixel_at(2, 2), kRed);
        EXPECT_EQ(canvas.pixel_at(12, 8), kRed);
    }
    DesignScope design(true);
    canvas.clear(kBlack);
    xf::card_cache().clear();
    xf::draw_polished_control(canvas.display, canvas.pixmap, canvas.gc, style(0, 1), 10, 5, 110, 35);
    ASSERT_EQ(xf::card_cache().size(), 1u);
    const xf::CardKey& key = xf::card_cache().begin()->first;
    EXPECT_EQ(key.radius, 8);  // the control radius
    EXPECT_DOUBLE_EQ(key.shadow_opacity, 0.45);  // shadow factor 1.0
    EXPECT_EQ(key.top, xf::card_top(Srgb{255, 255, 255}));
    EXPECT_EQ(key.bottom, xf::card_bottom(Srgb{255, 255, 255}));
    EXPECT_EQ(key.border, (Srgb{255, 0, 0}));
    EXPECT_EQ(key.backdrop, xf::design_ref().backdrop);
    EXPECT_EQ(canvas.pixel_at(60, 20), 0xf8f8f8u);  // row 15 of 30: 255 + (242 - 255) x 15 / 29
}

// Axis-aligned lines and outlines drawn as rectangles cover the very pixels
// that X's lines do (the Linux build asks the real X server for those): each
// direction, odd and even lengths, widths 1 to 3, solid and in the default
// on/off dashes, with and without a clip.
class AxisLineTest : public ::testing::Test {
protected:
    void SetUp() override { XCANVAS_OPEN(canvas, 48, 40); }
    void TearDown() override { canvas.close(); }
    // What `draw` leaves, in white over black, with the GC's line width and
    // style and, when `clipped`, two clip rectangles.
    template <typename Draw>
    Rows drawn(int width, int style, bool clipped, Draw draw) {
        canvas.clear(kBlack);
        XSetLineAttributes(canvas.display, canvas.gc, unsigned(width), style, CapButt, JoinMiter);
        // Clipped, what the clip hides is also left out of the requests.
        std::vector<XRectangle> clip = {{0, 0, 13, 40}, {20, 8, 30, 11}};
        if (clipped) XSetClipRectangles(canvas.display, canvas.gc, 0, 0, clip.data(), 2, Unsorted);
        if (clipped) xf::set_shown(clip);
        XSetForeground(canvas.display, canvas.gc, kWhite);
        draw();
        xf::set_shown({});
        XSetClipMask(canvas.display, canvas.gc, None);
        XSetLineAttributes(canvas.display, canvas.gc, 0, LineSolid, CapButt, JoinMiter);
        return mask(kWhite);
    }
    Rows mask(uint32_t ink) { return testsupport::mask_of(canvas.all(), canvas.width, canvas.height, ink); }
    XCanvas canvas;
};

TEST_F(AxisLineTest, LinesAsRectanglesCoverThePixelsOfXsLines) {
    struct Line {
        int x1, y1, x2, y2;
    } lines[] = {
        {3, 10, 40, 10}, {40, 12, 3, 12}, {4, 20, 38, 20}, {38, 22, 5, 22},  // across, even and odd lengths
        {6, 2, 6, 37},   {9, 37, 9, 2},   {15, 3, 15, 34}, {18, 34, 18, 4},  // down and up
        {30, 30, 31, 30}, {25, 25, 25, 25},                                  // one pixel long, none
    };
    for (const Line& l : lines)
        for (int width : {1, 2, 3})
            for (int style : {LineSolid, LineOnOffDash})
                for (bool clipped : {false, true}) {
                    Display* d = canvas.display;
                    Rows x = drawn(width, style, clipped, [&] { XDrawLine(d, canvas.pixmap, canvas.gc, l.x1, l.y1, l.x2, l.y2); });
                    Rows ours = drawn(width, style, clipped, [&] {
                        xf::draw_axis_line(d, canvas.pixmap, canvas.gc, l.x1, l.y1, l.x2, l.y2, width,
                                           style == LineOnOffDash ? 4 : 0);
                    });
                    EXPECT_TRUE(testsupport::masks_equal(x, ours))
                        << "(" << l.x1 << "," << l.y1 << ")-(" << l.x2 << "," << l.y2 << ") width " << width
                        << (style == LineSolid ? " solid" : " dashed") << (clipped ? ", clipped" : "");
                }
}

TEST_F(AxisLineTest, OutlinesAsRectanglesCoverThePixelsOfXsRectangles) {
    struct Box {
        int x, y, w, h;
    } boxes[] = {{4, 4, 30, 20}, {5, 6, 1, 1}, {8, 8, 2, 25}, {3, 30, 39, 3}, {12, 2, 4, 4}};
    for (const Box& b : boxes)
        for (int width : {1, 2, 3})
            for (bool clipped : {false, true}) {
                Display* d = canvas.display;
                Rows x = drawn(width, LineSolid, clipped, [&] {
                    XDrawRectangle(d, canvas.pixmap, canvas.gc, b.x, b.y, unsigned(b.w), unsigned(b.h));
                });
                Rows ours = drawn(width, LineSolid, clipped,
                                  [&] { xf::draw_outline_rect(d, canvas.pixmap, canvas.gc, b.x, b.y, b.w, b.h, width); });
                EXPECT_TRUE(testsupport::masks_equal(x, ours))
                    << b.x << "," << b.y << " " << b.w << "x" << b.h << " width " << width << (clipped ? ", clipped" : "");
            }
}

// Wide polylines sent as rectangles are the very pixels of X's own (the
// Linux build asks the real X server): lines like the graph's, level and
// jumpy, steps whose length is a whole number, slanted lines going straight
// on, sharp spikes on either side of the angle where X stops mitring, lines
// that go back and up, at widths 1 to 4, each drawn again one pixel lower
// from the kept pieces, with and without a clip.
class WideLineTest : public ::testing::Test {
protected:
    static constexpr int kW = 160, kH = 100;
    void SetUp() override { XCANVAS_OPEN(canvas, kW, kH); }
    void TearDown() override { canvas.close(); }
    template <typename Draw>
    Rows drawn(int width, bool clipped, Draw draw) {
        canvas.clear(kBlack);
        XSetLineAttributes(canvas.display, canvas.gc, unsigned(width), LineSolid, CapButt, JoinMiter);
        std::vector<XRectangle> clip = {{0, 0, 50, kH}, {70, 20, 60, 30}};
        if (clipped) XSetClipRectangles(canvas.display, canvas.gc, 0, 0, clip.data(), 2, Unsorted);
        XSetForeground(canvas.display, canvas.gc, kWhite);
        draw();
        XSetClipMask(canvas.display, canvas.gc, None);
        XSetLineAttributes(canvas.display, canvas.gc, 0, LineSolid, CapButt, JoinMiter);
        return testsupport::mask_of(canvas.all(), kW, kH, kWhite);
    }
    XCanvas canvas;
};

TEST_F(WideLineTest, WideLinesAsRectanglesAreThePixelsOfXsLines) {
    std::vector<std::vector<XPoint>> lines = {
        {{5, 50}, {13, 50}, {21, 50}, {29, 50}},                       // level
        {{5, 90}, {13, 87}, {21, 90}, {29, 88}, {37, 90}, {45, 85}},   // jitter at the bottom
        {{64, 82}, {71, 82}, {78, 83}, {86, 79}},                      // level, then a miter on a level edge
        {{10, 10}, {18, 80}, {26, 12}, {34, 78}},                      // up and down the whole height
        {{10, 20}, {60, 24}, {10, 28}},                                // turns back: bevelled
        {{10, 40}, {60, 50}, {10, 52}},                                // just mitred
        {{20, 95}, {28, 5}, {36, 95}, {44, 6}},                        // spikes
        {{120, 60}, {80, 40}, {80, 10}, {30, 10}},                     // leftwards and up
        {{40, 5}, {40, 60}},                                           // one vertical segment
        {{5, 5}, {95, 95}, {103, 95}},                                 // a diagonal
        {{10, 10}, {18, 16}, {26, 22}, {34, 37}, {41, 61}},            // lengths 10, 10, 17, 25
        {{10, 70}, {18, 67}, {26, 64}, {34, 61}},                      // slanted, straight on
        {{20, 30}, {28, 31}, {36, 29}, {44, 30}, {52, 30}, {59, 33}},  // near level, 7 and 8 apart
    };
    // Lines of the graph's kind: seven or eight pixels apart, values anywhere.
    uint32_t seed = 12345;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % uint32_t(range));
    };
    for (int k = 0; k < 60; ++k) {
        std::vector<XPoint> line;
        int spread = k % 4 == 0 ? 80 : k % 4 == 1 ? 8 : k % 4 == 2 ? 20 : 190;  // the last, spikes
        for (int x = 3 + next(5), y = 10 + next(80); x < 150; x += 7 + next(2))
            line.push_back(XPoint{short(x), short(std::min(std::max(y + next(spread) - spread / 2, 2), 97))});
        lines.push_back(line);
    }
    Display* d = canvas.display;
    auto x_lines = [&](std::vector<XPoint> pts) {
        XDrawLines(d, canvas.pixmap, canvas.gc, pts.data(), int(pts.size()), CoordModeOrigin);
    };
    for (const std::vector<XPoint>& line : lines)
        for (int width : {1, 2, 3, 4})
            for (bool clipped : {false, true})
                for (int shift : {0, 1}) {
                    std::vector<XPoint> pts = line;
                    for (XPoint& p : pts) p.y = short(p.y + shift);
                    Rows x = drawn(width, clipped, [&] { x_lines(pts); });
                    Rows ours = drawn(width, clipped, [&] {
                        xf::draw_wide_lines(d, canvas.pixmap, canvas.gc, pts.data(), int(pts.size()), width);
                    });
                    EXPECT_TRUE(testsupport::masks_equal(x, ours))
                        << "line from (" << line[0].x << "," << line[0].y << "), " << line.size() << " points, width "
                        << width << (clipped ? ", clipped" : "") << ", moved by " << shift;
                }
}
