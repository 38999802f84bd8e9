// Cards: the cache key and its hash, the canvas geometry, the ARGB and opaque
// renderings at named pixels (values worked out independently of this code),
// and compositing over what the drawable holds, read back with XGetImage.
#include <gtest/gtest.h>  // before the X headers, whose None clashes with it

#include "kelp/card.h"
#include "kelp/draw.h"
#include "kelp/xerror.h"

#include "xcanvas.h"

using testsupport::DesignScope;
using testsupport::XCanvas;

namespace {

// Over ten rows the greys from 0 to 90 give multiples of ten, so a pixel's value names its row.
// Red appears only in the border, and over a blue ground the blue channel shows how much of that
// ground comes through.
const Srgb kTop{0, 0, 0}, kBottom{90, 90, 90}, kRed{255, 0, 0}, kBlue{0, 0, 255};

// 20 x 10, radius 4, a 1-pixel band; rows run from 0 to 90 in steps of 10.
xf::CardSpec small_card(double shadow_opacity, Srgb backdrop) {
    return xf::CardSpec{20, 10, 4, 1, 6, 16, shadow_opacity, kTop, kBottom, kRed, backdrop};
}

// One position with its word in both renderings. The ARGB word holds the colour not multiplied by
// its alpha; the opaque word is that colour mixed with the backdrop. For 0xf68d0505 over blue,
// alpha is 246, so red is 141 * 246 / 255 = 136 (0x88) and blue 5 * 246 / 255 + 9 = 13.8, rounded
// to 14 (0x0e).
struct NamedPixel {
    const char* name;
    int i, j;  // canvas position
    uint32_t argb, opaque;
};

}  // namespace

TEST(CardKey, HashFollowsTheFnvSchemeAndEqualityComparesEveryField) {
    xf::CardKey a{100, 34, 8, 1, 6, 16, 0.0, {255, 255, 255}, {242, 242, 242}, {48, 54, 61}, {13, 17, 23}};
    // These fixed numbers pin the order in which the fields enter the hash and how wide each one
    // is; changing either breaks the test even if the cache would still work.
    EXPECT_EQ(uint64_t(xf::CardKeyHash{}(a)), 16526715024297543721ull);
    xf::CardKey n{-3, 5, 0, 0, -6, 0, 0.0, {}, {}, {}, {}};  // ints are sign-extended
    EXPECT_EQ(uint64_t(xf::CardKeyHash{}(n)), 4733090387935709845ull);

    xf::CardKey b = a;
    EXPECT_TRUE(a == b);
    EXPECT_EQ(xf::CardKeyHash{}(a), xf::CardKeyHash{}(b));
    // Edits a copy, so each entry of the table below differs from the first key in exactly one
    // field. A new field in the key needs an entry there, or leaving it out of the comparison
    // would go unnoticed.
    auto changed = [&a](auto edit) {
        xf::CardKey k = a;
        edit(k);
        return k;
    };
    const xf::CardKey others[] = {
        changed([](xf::CardKey& k) { k.width = 101; }),        changed([](xf::CardKey& k) { k.height = 35; }),
        changed([](xf::CardKey& k) { k.radius = 7; }),         changed([](xf::CardKey& k) { k.border_width = 2; }),
        changed([](xf::CardKey& k) { k.shadow_dy = 5; }),      changed([](xf::CardKey& k) { k.shadow_blur = 15; }),
        changed([](xf::CardKey& k) { k.shadow_opacity = 0.18; }), changed([](xf::CardKey& k) { k.top.b = 254; }),
        changed([](xf::CardKey& k) { k.bottom.r = 1; }),       changed([](xf::CardKey& k) { k.border.g = 0; }),
        changed([](xf::CardKey& k) { k.backdrop.b = 24; }),
    };
    for (const xf::CardKey& o : others) {
        EXPECT_FALSE(a == o);
        // Unequal keys may share a hash in general. For these fixed values a difference shows that
        // the edited field does enter the hash.
        EXPECT_NE(xf::CardKeyHash{}(a), xf::CardKeyHash{}(o));
    }
}

TEST(CardGeometry, MarginAndCanvasSizeFollowTheShadow) {
    struct Case {
        xf::CardSpec spec;
        int margin, w, h;
    } cases[] = {
        {{100, 34, 8, 1, 6, 16, 0.45, {}, {}, {}, {}}, 24, 148, 82},
        {{100, 34, 8, 1, 6, 16, 0.0, {}, {}, {}, {}}, 2, 104, 38},
        {{100, 34, 8, 1, -6, 16, 0.45, {}, {}, {}, {}}, 24, 148, 82},  // the offset counts by size
        {{100, 34, 8, 1, 6, 16, -1.0, {}, {}, {}, {}}, 2, 104, 38},
    };
    // With a shadow the margin is the blur plus the size of the offset plus 2, so 16 + 6 + 2 = 24
    // and the canvas is 100 + 48 by 34 + 48. An opacity of zero or less means no shadow and leaves
    // a margin of 2.
    for (const Case& c : cases) {
        EXPECT_EQ(xf::card_margin(c.spec), c.margin);
        int w = 0, h = 0;
        std::vector<uint32_t> px = xf::render_card_rgba(c.spec, w, h);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(px.size(), size_t(w) * size_t(h));
    }
}

TEST(CardRender, NamedPixelsWithoutShadow) {
    // Canvas margin 2. The outermost covered pixels (centres half a pixel
    // inside the outline) are fully covered and half-way to the border colour.
    const NamedPixel pixels[] = {
        {"canvas corner", 0, 0, 0x00000000, 0x0000ff},
        {"far canvas corner", 23, 13, 0x00000000, 0x0000ff},
        {"card corner, cut off", 2, 2, 0x00000000, 0x0000ff},
        {"centre, row 5", 12, 7, 0xff323232, 0x323232},
        {"left edge, row 5", 2, 7, 0xff991919, 0x991919},
        {"just outside the left edge", 1, 7, 0x00000000, 0x0000ff},
        {"inside the corner arc", 3, 3, 0xf68d0505, 0x88050e},
        {"bottom-right card corner", 21, 11, 0x00000000, 0x0000ff},
    };
    int w = 0, h = 0, ow = 0, oh = 0;
    std::vector<uint32_t> argb = xf::render_card_rgba(small_card(0, kBlue), w, h);
    std::vector<uint32_t> opaque = xf::render_card(small_card(0, kBlue), ow, oh);
    ASSERT_EQ(w, 24);
    // The loop indexes both pictures with the width of the first, so the widths must agree.
    // Positions include the margin: (2, 7) is the card's column 0 in row 5, where grey 50 goes
    // halfway to red and gives (50 + 255) / 2 = 153 (0x99) and 25 (0x19).
    ASSERT_EQ(ow, 24);
    for (const NamedPixel& p : pixels) {
        EXPECT_EQ(argb[size_t(p.j * w + p.i)], p.argb) << p.name;
        EXPECT_EQ(opaque[size_t(p.j * w + p.i)], p.opaque) << p.name;
    }
}

TEST(CardRender, NamedPixelsWithShadow) {
    const NamedPixel pixels[] = {
        {"canvas corner", 0, 0, 0x00000000, 0x0000ff},
        {"centre", 34, 29, 0xff323232, 0x323232},
        {"left edge", 24, 29, 0xff991919, 0x991919},
        {"shadow below the card", 34, 37, 0x53000000, 0x0000ac},
        {"above the card, no shadow", 34, 21, 0x00000000, 0x0000ff},
    };
    int w = 0, h = 0;
    std::vector<uint32_t> argb = xf::render_card_rgba(small_card(0.45, kBlue), w, h);
    std::vector<uint32_t> opaque = xf::render_card(small_card(0.45, kBlue), w, h);
    // The width is 20 + 2 * 24 = 68, so canvas position (34, 37) is column 10 in row 13, below the
    // card's last row 9. The shadow's alpha there is 83, which leaves 255 - 83 = 172 (0xac) of the
    // blue. The same distance above the card shows nothing, as the shadow is shifted down.
    ASSERT_EQ(w, 68);
    for (const NamedPixel& p : pixels) {
        EXPECT_EQ(argb[size_t(p.j * w + p.i)], p.argb) << p.name;
        EXPECT_EQ(opaque[size_t(p.j * w + p.i)], p.opaque) << p.name;
    }
}

TEST(CardRender, OpaqueCardOverBlackIsBlackOutsideTheOutline) {
    int w = 0, h = 0;
    std::vector<uint32_t> px = xf::render_card(small_card(0, Srgb{0, 0, 0}), w, h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            // The card covers canvas columns 2 to 21 and rows 2 to 11. The comparison with 0 also
            // demands that the opaque words keep their top byte empty. The cut-off corners inside
            // this box aren't looked at here.
            bool outside = i < 2 || i >= 22 || j < 2 || j >= 12;
            if (outside) {
                EXPECT_EQ(px[size_t(j * w + i)], 0u) << i << "," << j;
            }
        }
}

namespace {

// Draws cards on an 80 x 60 pixmap filled with blue, under an enabled design that lasts as long as
// the fixture. Cards go through the helper below, which fixes the radius and colours to those of
// small_card, so the pixels can be compared with the CardRender values.
class CardDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        XCANVAS_OPEN(canvas, 80, 60);
        canvas.clear(0x0000ff);
    }
    void TearDown() override { canvas.close(); }
    // The corners give the size by subtraction, so (30, 30) to (50, 40) is 20 x 10. The shadow is
    // a factor on the design's own opacity, not an opacity itself. No backdrop is passed.
    bool card(Drawable d, int x1, int y1, int x2, int y2, double shadow) {
        return xf::draw_card(canvas.display, d, canvas.gc, x1, y1, x2, y2, 4, kTop, kBottom, kRed, shadow, nullptr);
    }
    XCanvas canvas;
    DesignScope design{true};
};

// Positions here count from the corner of the drawable, unlike those of NamedPixel, which count
// from the corner of the card's canvas.
struct WindowPixel {
    int x, y;
    uint32_t pixel;
};

// Card (30, 30)-(50, 40) with shadow factor 1.0 over blue.
const WindowPixel kBlended[] = {
    {40, 35, 0x323232}, {30, 35, 0x991919}, {29, 35, 0x0000de}, {31, 31, 0x88040d}, {40, 43, 0x0000ac},
    {40, 46, 0x0000cb}, {40, 27, 0x0000ff}, {6, 6, 0x0000ff},   {53, 50, 0x0000fe}, {30, 30, 0x0000fb},
    {5, 5, 0x0000ff},   {75, 55, 0x0000ff},
};

}  // namespace

TEST_F(CardDrawTest, CardIsBlendedOverWhatThePixmapHeld) {
    // The canvas starts at 30 - 24 = 6, so (6, 6) is its corner and (5, 5) lies just outside.
    // Blending divides without rounding: at (31, 31) green is 5 * 246 / 255 = 4 and blue 13, one
    // less each than in the opaque rendering of the same pixel.
    ASSERT_TRUE(card(canvas.pixmap, 30, 30, 50, 40, 1.0));
    for (const WindowPixel& p : kBlended) EXPECT_EQ(canvas.pixel_at(p.x, p.y), p.pixel) << p.x << "," << p.y;
}

TEST_F(CardDrawTest, CardIsBlendedOverWhatTheWindowHeld) {
    int sw = KPXDisplayWidth(canvas.display, canvas.screen), sh = KPXDisplayHeight(canvas.display, canvas.screen);
    // The window ends 40 pixels before the screen's right and bottom edges. It has to be wholly on
    // the screen, since the card is blended over pixels read back from it.
    Window win = testsupport::map_test_window(canvas.display, sw - 120, sh - 100, 80, 60, 0x0000ff);
    ASSERT_TRUE(card(win, 30, 30, 50, 40, 1.0));
    for (const WindowPixel& p : kBlended) {
        std::vector<uint32_t> px = canvas.read(win, p.x, p.y, 1, 1);
        ASSERT_EQ(px.size(), 1u);
        EXPECT_EQ(px[0], p.pixel) << p.x << "," << p.y;
    }
    XDestroyWindow(canvas.display, win);
}

// A full redraw keeps its cards on the server for the frames after it; one
// of another drawable (a scene of a new size) lets go of the cards kept for
// the first, which a frame drawn there then blends anew from a read-back.
TEST_F(CardDrawTest, AFullRedrawKeepsItsDrawablesCardsAndLetsGoOfOthers) {
    Display* d = canvas.display;
    // The pixmap has the screen's default depth because X only accepts a graphics context on a
    // drawable of the same depth.
    Pixmap other = XCreatePixmap(d, canvas.pixmap, 80, 60, unsigned(KPXDefaultDepth(d, canvas.screen)));
    auto full_redraw = [&](Drawable target) {
        xf::open_card_underlay(d, target, 80, 60, 0x0000ff);
        EXPECT_TRUE(card(target, 30, 30, 50, 40, 1.0));
        xf::close_card_underlay();
    };
    for (int round = 0; round < 2; ++round) {  // the second finds the card it kept
        full_redraw(canvas.pixmap);
        for (const WindowPixel& p : kBlended) EXPECT_EQ(canvas.pixel_at(p.x, p.y), p.pixel) << p.x << "," << p.y;
    }
    // The counter runs on through the whole program, so only its change from here on means
    // something.
    long read_backs = xf::card_read_backs();
    // The ground is made blue again, the colour the kept card was blended over, so that a plain
    // copy of it gives the right pixels and the earlier round's picture can't pass for this one.
    canvas.clear(0x0000ff);
    EXPECT_TRUE(card(canvas.pixmap, 30, 30, 50, 40, 1.0));
    EXPECT_EQ(xf::card_read_backs(), read_backs) << "the kept card was not copied";
    for (const WindowPixel& p : kBlended) EXPECT_EQ(canvas.pixel_at(p.x, p.y), p.pixel) << p.x << "," << p.y;
    full_redraw(other);
    // Only the counter matters for this draw: it lands on top of the card already there, so its
    // pixels aren't compared.
    EXPECT_TRUE(card(canvas.pixmap, 30, 30, 50, 40, 1.0));
    EXPECT_EQ(xf::card_read_backs(), read_backs + 1) << "a card kept for another drawable is still kept";
    XFreePixmap(d, other);
}

TEST_F(CardDrawTest, CardIsClippedAtTheDrawableEdges) {
    // Pixel (0, 0) is column 10 in row 5 of the card, and (9, 0) its last column. At (0, 4) the
    // grey is 90 in the bottom row, halfway to red: 173 (0xad) and 45 (0x2d).
    ASSERT_TRUE(card(canvas.pixmap, -10, -5, 10, 5, 1.0));
    const WindowPixel expected[] = {{0, 0, 0x323232}, {9, 0, 0x991919}, {10, 0, 0x0000de}, {0, 4, 0xad2d2d},
                                    {0, 8, 0x0000ac}, {40, 40, 0x0000ff}};
    for (const WindowPixel& p : expected) EXPECT_EQ(canvas.pixel_at(p.x, p.y), p.pixel) << p.x << "," << p.y;
}

TEST_F(CardDrawTest, CardWhollyOffTheDrawableChangesNothing) {
    std::vector<uint32_t> before = canvas.all();
    // Margin 24: the canvas ends where the drawable begins, or starts where it ends.
    EXPECT_TRUE(card(canvas.pixmap, -44, 10, -24, 20, 1.0));
    // The canvas ends at -24 + 24 = 0, so its last row is -1. To the right and below, 104 - 24 =
    // 80 and 84 - 24 = 60 are the first column and row past the pixmap. The result is true
    // although nothing is painted.
    EXPECT_TRUE(card(canvas.pixmap, 10, -34, 30, -24, 1.0));
    EXPECT_TRUE(card(canvas.pixmap, 104, 10, 124, 20, 1.0));
    EXPECT_TRUE(card(canvas.pixmap, 10, 84, 30, 94, 1.0));
    EXPECT_EQ(canvas.all(), before);
    // A card that does reach the pixmap shows that the comparison notices a change.
    EXPECT_TRUE(card(canvas.pixmap, -10, 10, 10, 20, 1.0));
    EXPECT_NE(canvas.all(), before);
}

TEST_F(CardDrawTest, TooThinBoxesAreLeftToThePlainPath) {
    std::vector<uint32_t> before = canvas.all();
    // False tells the caller to draw the box itself, so nothing may have been painted by then. The
    // limit holds for either side, and a box with its corners the wrong way round (5 - 10 = -5)
    // counts as too thin as well.
    EXPECT_FALSE(card(canvas.pixmap, 10, 10, 12, 50, 1.0));  // 2 x 40
    EXPECT_FALSE(card(canvas.pixmap, 10, 10, 50, 12, 1.0));
    EXPECT_FALSE(card(canvas.pixmap, 10, 10, 5, 50, 1.0));
    EXPECT_EQ(canvas.all(), before);
    EXPECT_TRUE(card(canvas.pixmap, 10, 10, 13, 13, 0.0));  // 3 x 3 renders
    EXPECT_NE(canvas.all(), before);
}

TEST_F(CardDrawTest, DrawCardKeysTheCacheWithTheDesignAndClampedRadius) {
    xf::card_cache().clear();
    // This has to be set before drawing, because the key stores the product: 0.18 * 0.5 = 0.09.
    xf::design_ref().shadow_alpha = 0.18;
    xf::draw_card(canvas.display, canvas.pixmap, canvas.gc, 10, 10, 110, 44, 99, kTop, kBottom, kRed, 0.5, &kBlue);
    xf::draw_card(canvas.display, canvas.pixmap, canvas.gc, 10, 10, 110, 44, 99, kTop, kBottom, kRed, 0.5, &kBlue);
    // The second, identical call must find the first one's entry. The cache outlives single tests,
    // which is why it is emptied at the start.
    ASSERT_EQ(xf::card_cache().size(), 1u);
    const auto& [key, cached] = *xf::card_cache().begin();
    EXPECT_EQ(key.width, 100);
    EXPECT_EQ(key.height, 34);
    // The radius of 99 is cut to half the shorter side, 34 / 2 = 17, so larger requests share one
    // entry.
    EXPECT_EQ(key.radius, 17);
    EXPECT_DOUBLE_EQ(key.shadow_opacity, 0.09);
    EXPECT_EQ(key.backdrop, kBlue);
    EXPECT_EQ(cached.margin, 24);
    EXPECT_EQ(cached.width, 148);
    EXPECT_EQ(cached.height, 82);
}

TEST_F(CardDrawTest, The1026thDistinctCardEmptiesTheCache) {
    xf::card_cache().clear();
    // Cards wholly off the drawable are still rendered and cached.
    for (int i = 0; i < 1025; ++i) {
        // The two parts of the counter make every colour different, up to (0, 4, 0) for 1024. Blue
        // stays 0, so the later (7, 7, 7) can't be among them.
        Srgb top{i & 255, i >> 8, 0};
        xf::draw_card(canvas.display, canvas.pixmap, canvas.gc, -100, 0, -97, 3, 1, top, kBottom, kRed, 0, nullptr);
    }
    EXPECT_EQ(xf::card_cache().size(), 1025u);
    const Srgb last{7, 7, 7};
    xf::draw_card(canvas.display, canvas.pixmap, canvas.gc, -100, 0, -97, 3, 1, last, kBottom, kRed, 0, nullptr);
    // The cache may hold 1025 entries; the next new card clears it first and is then stored, so it
    // is the one left. A reference to a cached card must not be kept across a later draw.
    ASSERT_EQ(xf::card_cache().size(), 1u);
    EXPECT_EQ(xf::card_cache().begin()->first.top, last);
}

// On X a read-back of a window's part that is off the screen fails; the card
// is then painted opaque over the design's backdrop, margin and all. Only
// the visible part of a card (its shadow reaches 8 pixels to the side) is
// read back, so this one ends 6 pixels before the screen does.
TEST_F(CardDrawTest, FailedReadBackPaintsTheOpaqueCard) {
    int sw = KPXDisplayWidth(canvas.display, canvas.screen);
    Window win = testsupport::map_test_window(canvas.display, sw - 50, 100, 200, 100, 0x0000ff);
    // Xlib's default error handler ends the program, so errors have to be tolerated before the
    // probe asks for columns 0 to 99, of which only the first 50 are on the screen.
    kp_tolerate_x_errors();  // the probe below fails on a real X server
    XImage* probe = XGetImage(canvas.display, win, 0, 0, 100, 10, AllPlanes, ZPixmap);
    // The skip returns from the test at once, so the image and the window are released before it.
    if (probe) {
        XDestroyImage(probe);
        XDestroyWindow(canvas.display, win);
        GTEST_SKIP() << "this window layer reads back every part of a window (it reads its back buffer)";
    }
    ASSERT_TRUE(card(win, 20, 20, 44, 30, 1.0));
    EXPECT_EQ(kp_last_x_error(), 8);  // BadMatch, recorded and ignored
    // The corner pixels hold the bare backdrop 0x0d1117 instead of the window's blue. In the
    // shadow below the card, 172 / 255 of it is left: red 13 becomes 9.
    const WindowPixel expected[] = {{30, 25, 0x323232}, {20, 25, 0x991919}, {19, 25, 0x0b0f14},
                                    {30, 33, 0x090b0f}, {0, 0, 0x0d1117},   {45, 5, 0x0d1117}};
    for (const WindowPixel& p : expected) {
        // Every sampled column is below 50 and so on the screen; each pixel is read alone, as a
        // larger area could reach past the edge and fail.
        std::vector<uint32_t> px = canvas.read(win, p.x, p.y, 1, 1);
        ASSERT_EQ(px.size(), 1u);
        EXPECT_EQ(px[0], p.pixel) << p.x << "," << p.y;
    }
    XDestroyWindow(canvas.display, win);
}

TEST_F(CardDrawTest, ShellDrawsACardOrThePlainRectangle) {
    SStyle style;
    style.has_rgb = true;
    style.bg_rgb = Srgb{90, 90, 90};
    style.border_rgb = kRed;
    xf::card_cache().clear();
    xf::draw_shell(canvas.display, canvas.pixmap, canvas.gc, style, Srgb{255, 255, 255}, true, 0.0, 10, 10, 70, 50, true);
    EXPECT_TRUE(xf::shell_rounded_flag());
    ASSERT_EQ(xf::card_cache().size(), 1u);
    // This reference points into the cache and is dead once the cache is cleared below.
    const xf::CardKey& key = xf::card_cache().begin()->first;
    EXPECT_EQ(key.top, xf::card_top(Srgb{90, 90, 90}));  // a white panel takes the style's colour
    EXPECT_EQ(key.border, kRed);
    EXPECT_EQ(key.radius, 8);

    style.has_rgb = false;
    xf::card_cache().clear();
    xf::draw_shell(canvas.display, canvas.pixmap, canvas.gc, style, Srgb{100, 200, 50}, true, 0.0, 10, 10, 70, 50, false);
    // Without colours in the style the border comes from the panel colour: 100, 200 and 50 times
    // 0.78 give 78, 156 and 39.
    EXPECT_EQ(xf::card_cache().begin()->first.border, (Srgb{78, 156, 39}));  // 22 % darker

    xf::design_ref().enabled = false;
    // With the design off the shell is a plain rectangle in the colour the graphics context
    // already has, and this one covers the whole pixmap.
    XSetForeground(canvas.display, canvas.gc, 0x00ff00);
    xf::draw_shell(canvas.display, canvas.pixmap, canvas.gc, style, Srgb{100, 200, 50}, true, 0.0, 0, 0, 80, 60, false);
    EXPECT_FALSE(xf::shell_rounded_flag());
    for (uint32_t p : canvas.all()) ASSERT_EQ(p, 0x00ff00u);
}

namespace {

// A card composited over a patterned pixmap must equal, pixel for pixel, the
// plain composition of every canvas word over the pixel that was under it,
// whatever parts of the drawable the compositing reads back.
class CardOverPattern : public ::testing::Test {
protected:
    // Large enough to hold a 540 x 400 card with its 24-pixel margin, 588 x 448 in all, wholly
    // inside.
    static constexpr int kW = 700, kH = 520;
    void SetUp() override {
        XCANVAS_OPEN(canvas, kW, kH);
        // Neighbouring pixels differ, so a part read back from the wrong place, even one pixel
        // off, shows up in the result.
        std::vector<uint32_t> px(size_t(kW) * kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                px[size_t(y) * kW + x] = testsupport::rgb_word((x * 7 + y * 3) & 255, (x * y) & 255, (x ^ y) & 255);
        int s = canvas.screen;
        XImage* im = XCreateImage(canvas.display, KPXDefaultVisual(canvas.display, s),
                                  unsigned(KPXDefaultDepth(canvas.display, s)), ZPixmap, 0,
                                  reinterpret_cast<char*>(px.data()), kW, kH, 32, kW * 4);
        ASSERT_NE(im, nullptr);
        // The words were written in the memory order of a little-endian machine, while
        // XCreateImage presets the order of the server.
        im->byte_order = LSBFirst;
        XPutImage(canvas.display, canvas.pixmap, canvas.gc, im, 0, 0, 0, 0, kW, kH);
        // XDestroyImage would free the pixel data, which belongs to the vector.
        im->data = nullptr;
        XDestroyImage(im);
    }
    void TearDown() override { canvas.close(); }

    // The canvas words of the one cached card over `before`, clipped to the pixmap.
    static std::vector<uint32_t> composed(std::vector<uint32_t> before, int x1, int y1) {
        // Takes whatever entry comes first, so the caller has to empty the cache before drawing
        // and call this after it.
        const xf::CachedCard& card = xf::card_cache().begin()->second;
        int x0 = x1 - card.margin, y0 = y1 - card.margin;
        for (int j = 0; j < card.height; ++j)
            for (int i = 0; i < card.width; ++i) {
                int x = x0 + i, y = y0 + j;
                if (x < 0 || y < 0 || x >= kW || y >= kH) continue;
                uint32_t p = card.pixels[size_t(j) * card.width + i], a = p >> 24;
                uint32_t& w = before[size_t(y) * kW + x];
                // Divides without rounding, as the drawing does. An alpha of 255 gives exactly the
                // card's colour and 0 exactly the old pixel. All three channels are read from the
                // old word before it is overwritten.
                auto ch = [&](int shift) { return (((p >> shift) & 255) * a + ((w >> shift) & 255) * (255 - a)) / 255; };
                w = ch(16) << 16 | ch(8) << 8 | ch(0);
            }
        return before;
    }

    XCanvas canvas;
    DesignScope design{true};
};

struct PatternCase {
    const char* name;
    int x1, y1, w, h, radius;
    double shadow;
};

// The names follow from the numbers: 200 + 540 = 740 passes the right edge at 700, and 150 + 400 =
// 550 the bottom at 520.
const PatternCase kPatternCases[] = {
    {"large, inside", 60, 50, 540, 400, 18, 1.0},
    {"large, past the right and bottom", 200, 150, 540, 400, 18, 1.0},
    {"large, past the left and top", -30, -20, 540, 400, 18, 1.0},
    {"large, wider than the pixmap", -20, 60, 760, 300, 18, 0.5},
    {"large, no shadow", 60, 50, 540, 400, 18, 0.0},
    {"tall and narrow", 320, 40, 80, 420, 8, 1.0},
    {"small", 300, 200, 100, 34, 8, 1.0},
    {"small, at the bottom right corner", 640, 500, 100, 34, 8, 1.0},
};

}  // namespace

TEST_F(CardOverPattern, EqualsThePlainCompositionEverywhere) {
    for (const PatternCase& c : kPatternCases) {
        // The pixmap isn't reset between cases, so each card lies over the results of those before
        // it and the ground has to be read anew.
        std::vector<uint32_t> before = canvas.all();
        xf::card_cache().clear();
        ASSERT_TRUE(xf::draw_card(canvas.display, canvas.pixmap, canvas.gc, c.x1, c.y1, c.x1 + c.w, c.y1 + c.h,
                                  c.radius, Srgb{250, 240, 230}, Srgb{120, 110, 100}, kRed, c.shadow, nullptr))
            << c.name;
        std::vector<uint32_t> want = composed(before, c.x1, c.y1), got = canvas.all();
        ASSERT_EQ(got.size(), want.size()) << c.name;
        size_t wrong = 0, first = 0;
        // Counts the differing pixels and keeps the index of the first one.
        for (size_t i = 0; i < got.size(); ++i)
            if (got[i] != want[i] && wrong++ == 0) first = i;
        // The index is turned back into x and y by the row width. The switch to hex comes after
        // them, so the position prints in decimal and the pixels in hex.
        EXPECT_EQ(wrong, 0u) << c.name << ": first at (" << first % kW << "," << first / kW << ") " << std::hex
                             << got[first] << " instead of " << want[first];
    }
}
