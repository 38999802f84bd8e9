// GC records: which XChangeGC bits are taken, freeing GCs (the default GC
// too), and clipping by rectangles (n = 0 included) and by bitmap masks
// shifted by the clip origin and kept as they were when set.
#include <gtest/gtest.h>  // before the layer's None

#include "internal.h"  // Windows headers before the layer's header
#include "pixmap_canvas.h"

using namespace testsupport;

namespace {

// Sets GC state through the layer's X calls and judges it in two ways: by reading the fields of
// _XGC directly, and by drawing on the fixture's pixmap and comparing the ink with literal masks.
// The fixture supplies dpy, pix and a ready gc; tests that need another state create further GCs.
// A clip lives in the GC and acts on drawing done after it is set, so the order of setting,
// drawing and reading back matters. Clip rectangles and a clip mask exclude each other: setting
// one drops the other.
class GcClip : public PixmapCanvas {};

// The values in v differ from those of a new GC, so a predicate can hold only if its bit was
// taken. Each bit in turn is used alone to create a GC: its own predicate must hold and the other
// fifteen must fail. A new entry therefore needs a value in v that is not the default, or its
// negative checks fail for the other bits.
TEST_F(GcClip, ChangeGcCopiesExactlyTheSupportedBits) {
    XGCValues v{};
    v.function = GXxor;
    v.foreground = 0x010203;
    v.background = 0x040506;
    v.line_width = 7;
    v.line_style = LineOnOffDash;
    v.cap_style = CapRound;
    v.join_style = JoinBevel;
    v.font = 42;
    // This must name a live pixmap: an id that is none would leave the new GC without a mask, and
    // the GCClipMask predicate would fail.
    v.clip_mask = pix;
    v.clip_x_origin = -3;
    v.clip_y_origin = 9;
    v.arc_mode = ArcChord;
    v.fill_rule = WindingRule;
    v.dash_offset = 3;
    // XGCValues holds a single dash length, which the GC expands to an on and an off length: 6
    // becomes {6, 6}.
    v.dashes = 6;
    v.fill_style = FillTiled;
    v.plane_mask = 1;
    struct Case {
        unsigned long bit;
        bool (*changed)(const _XGC&);
    } cases[] = {
        {GCFunction, [](const _XGC& g) { return g.function == GXxor; }},
        {GCForeground, [](const _XGC& g) { return g.foreground == 0x010203; }},
        {GCBackground, [](const _XGC& g) { return g.background == 0x040506; }},
        {GCLineWidth, [](const _XGC& g) { return g.line_width == 7; }},
        {GCLineStyle, [](const _XGC& g) { return g.line_style == LineOnOffDash; }},
        {GCCapStyle, [](const _XGC& g) { return g.cap_style == CapRound; }},
        {GCJoinStyle, [](const _XGC& g) { return g.join_style == JoinBevel; }},
        {GCFont, [](const _XGC& g) { return g.font == 42; }},
        {GCClipMask, [](const _XGC& g) { return g.clip_mask != 0 && g.mask && !g.has_clip_rects; }},
        {GCClipXOrigin, [](const _XGC& g) { return g.clip_x_origin == -3; }},
        {GCClipYOrigin, [](const _XGC& g) { return g.clip_y_origin == 9; }},
        {GCArcMode, [](const _XGC& g) { return g.arc_mode == ArcChord; }},
        {GCFillRule, [](const _XGC& g) { return g.fill_rule == WindingRule; }},
        {GCDashOffset, [](const _XGC& g) { return g.dashes.offset == 3; }},
        {GCDashList, [](const _XGC& g) { return g.dashes.list == std::vector<int>{6, 6}; }},
        {GCPlaneMask, [](const _XGC& g) { return g.plane_mask == 1; }},
    };
    const _XGC defaults;
    for (const Case& c : cases) {
        GC fresh = XCreateGC(dpy, pix, c.bit, &v);
        EXPECT_TRUE(c.changed(*fresh)) << std::hex << c.bit;
        for (const Case& other : cases) {
            if (other.bit == c.bit) continue;
            EXPECT_FALSE(other.changed(*fresh)) << std::hex << c.bit << " also set " << other.bit;
        }
        XFreeGC(dpy, fresh);
    }
    // The fill style has no predicate in the table. Its bit is passed alone while v still carries
    // the other values, so the remaining fields must show their defaults.
    GC untouched = XCreateGC(dpy, pix, GCFillStyle, &v);
    EXPECT_EQ(untouched->foreground, defaults.foreground);
    EXPECT_EQ(untouched->background, 1u) << "X's default";
    EXPECT_EQ(untouched->function, GXcopy);
    EXPECT_EQ(untouched->line_width, 0);
    EXPECT_EQ(untouched->cap_style, CapButt);
    EXPECT_EQ(untouched->arc_mode, ArcPieSlice);
    EXPECT_EQ(untouched->fill_rule, EvenOddRule);
    EXPECT_EQ(untouched->dashes.list, (std::vector<int>{4, 4}));
    EXPECT_EQ(untouched->dashes.offset, 0);
    EXPECT_NE(untouched->font, 0u) << "a new GC has the layer's fixed font";
    const char none[] = {0}, some[] = {2, 5, 1};
    EXPECT_EQ(XSetDashes(dpy, untouched, 1, none, 1), 0) << "a zero length is refused";
    EXPECT_EQ(XSetDashes(dpy, untouched, 1, some, 0), 0) << "an empty list is refused";
    EXPECT_EQ(untouched->dashes.list, (std::vector<int>{4, 4}));
    EXPECT_EQ(XSetDashes(dpy, untouched, 7, some, 3), 1);
    EXPECT_EQ(untouched->dashes.list, (std::vector<int>{2, 5, 1}));
    EXPECT_EQ(untouched->dashes.offset, 7);
    EXPECT_EQ(XChangeGC(dpy, untouched, GCForeground, nullptr), 0);
    EXPECT_EQ(XChangeGC(dpy, nullptr, GCForeground, &v), 0);
}

TEST_F(GcClip, FreeingGcsAndTheDefaultGc) {
    GC gc2 = XCreateGC(dpy, pix, 0, nullptr);
    EXPECT_EQ(XFreeGC(dpy, gc2), 1);
    EXPECT_EQ(XFreeGC(dpy, gc2), 0) << "freed twice";
    EXPECT_EQ(XFreeGC(dpy, nullptr), 0);
    EXPECT_EQ(XSetForeground(dpy, gc2, 0), 1) << "a freed GC is ignored";
    EXPECT_EQ(XFillRectangle(dpy, pix, gc2, 0, 0, 3, 3), 1);
    // Only the fill is listed: freeing twice, freeing null and setting a value on the freed GC add
    // no X error.
    EXPECT_EQ(x_errors(), (std::vector<XError>{{BadGC, X_PolyFillRectangle}}));
    ASSERT_EQ(XFillRectangle(dpy, pix, nullptr, 0, 0, 1, 1), 1) << "null GC: the default GC";
    EXPECT_EQ(at(0, 0), 0u) << "drawn in the default black";
    // Once the default GC is freed nothing takes its place. A null GC argument then acts like a
    // freed GC: BadGC and no drawing.
    GC def = KPXDefaultGC(dpy, 0);
    EXPECT_EQ(XFreeGC(dpy, def), 1);
    EXPECT_EQ(KPXDefaultGC(dpy, 0), nullptr);
    // The canvas and the error list are both reset here, so the black pixel at (0, 0) and the
    // earlier BadGC do not count in the checks that follow.
    clear();
    Mask blank = ink(0);
    x_errors().clear();
    EXPECT_EQ(XFillRectangle(dpy, pix, nullptr, 0, 0, 5, 5), 1);
    EXPECT_EQ(XDrawLine(dpy, pix, nullptr, 0, 0, 5, 5), 1);
    EXPECT_EQ(XDrawString(dpy, pix, nullptr, 0, 9, "abc", 3), 1);
    EXPECT_EQ(XCopyArea(dpy, pix, pix, nullptr, 0, 0, 2, 2, 4, 4), 1);
    // One error per call, in call order, named by protocol request and not by function: XDrawLine
    // reports X_PolySegment and XDrawString X_PolyText8.
    EXPECT_EQ(x_errors(), (std::vector<XError>{{BadGC, X_PolyFillRectangle}, {BadGC, X_PolySegment},
                                            {BadGC, X_PolyText8}, {BadGC, X_CopyArea}}));
    EXPECT_EQ(XDrawPoints(dpy, pix, nullptr, nullptr, 0, CoordModeOrigin), 1) << "list calls return 1";
    EXPECT_EQ(ink(0), blank) << "nothing drawn without a GC";
    EXPECT_EQ(XFillRectangle(dpy, pix, gc, 0, 0, 1, 1), 1) << "other GCs still draw";
}

TEST_F(GcClip, ClipRectanglesShiftedByTheOrigin) {
    XRectangle rs[] = {{1, 1, 3, 2}, {6, 0, 2, 2}, {2, 2, 1, 3}};
    // The origin is added to each rectangle: {1, 1, 3, 2} covers columns 2 to 4 of rows 3 and 4,
    // and {2, 2, 1, 3} covers column 3 of rows 4 to 6. They overlap at (3, 4); the clip is the
    // union.
    EXPECT_EQ(XSetClipRectangles(dpy, gc, 1, 2, rs, 3, Unsorted), 1);
    XFillRectangle(dpy, pix, gc, 0, 0, kSize, kSize);
    // The clip ends at row 6, so a line on row 9 leaves no ink.
    XDrawLine(dpy, pix, gc, 0, 9, 11, 9);
    EXPECT_TRUE(masks_equal({"000000000000",
                             "000000000000",
                             "000000011000",
                             "001110011000",
                             "001110000000",
                             "000100000000",
                             "000100000000",
                             "000000000000",
                             "000000000000",
                             "000000000000",
                             "000000000000",
                             "000000000000"},
                            ink()));
    XSetClipMask(dpy, gc, None);
    XDrawLine(dpy, pix, gc, 0, 11, 11, 11);
    EXPECT_EQ(ink()[11], "111111111111") << "XSetClipMask(None) ends the clipping";
}

// Two clip rectangles send a fill through GDI with the GC's region; every
// way of changing the clip must reach the next drawing, not a region kept
// from before.
TEST_F(GcClip, EachClipChangeReachesTheNextGdiDrawing) {
    XRectangle first[] = {{0, 0, 2, 2}, {5, 5, 2, 2}}, second[] = {{1, 8, 3, 1}, {9, 0, 1, 4}};
    // Paints the two rectangles, moved by (dx, dy), into a mask. Nothing checks the bounds, so
    // they must stay on the canvas: second moved by (2, 1) reaches column 9 + 2 = 11, the last
    // one.
    auto expect = [](const XRectangle* rs, int dx, int dy) {
        Mask m(kSize, std::string(kSize, '0'));
        for (int i = 0; i < 2; ++i)
            for (int y = rs[i].y + dy; y < rs[i].y + dy + rs[i].height; ++y)
                for (int x = rs[i].x + dx; x < rs[i].x + dx + rs[i].width; ++x) m[size_t(y)][size_t(x)] = '1';
        return m;
    };
    GC white = XCreateGC(dpy, pix, 0, nullptr);
    XSetForeground(dpy, white, kWhite);
    // White goes through a GC of its own that has no clip; through gc it would leave the previous
    // step's ink standing outside the new clip.
    auto fill = [&] {
        XFillRectangle(dpy, pix, white, 0, 0, kSize, kSize);
        XFillRectangle(dpy, pix, gc, 0, 0, kSize, kSize);
        return ink();
    };
    XSetClipRectangles(dpy, gc, 0, 0, first, 2, Unsorted);
    EXPECT_TRUE(masks_equal(expect(first, 0, 0), fill()));
    XSetClipRectangles(dpy, gc, 0, 0, second, 2, Unsorted);
    EXPECT_TRUE(masks_equal(expect(second, 0, 0), fill())) << "new rectangles";
    XSetClipOrigin(dpy, gc, 2, 1);
    EXPECT_TRUE(masks_equal(expect(second, 2, 1), fill())) << "XSetClipOrigin";
    XGCValues v{};
    v.clip_x_origin = 1;
    // Only the x bit is given, so the y origin of 1 from XSetClipOrigin stays and the offset
    // becomes (1, 1).
    XChangeGC(dpy, gc, GCClipXOrigin, &v);
    EXPECT_TRUE(masks_equal(expect(second, 1, 1), fill())) << "GCClipXOrigin";
    XSetClipMask(dpy, gc, None);
    EXPECT_EQ(count(fill()), kSize * kSize) << "no clip";
}

TEST_F(GcClip, NoClipRectanglesClipEverythingUntilCleared) {
    // An empty list is a clip that lets nothing through, which is not the same as having no clip.
    XSetClipRectangles(dpy, gc, 0, 0, nullptr, 0, Unsorted);
    Mask blank = ink();
    XFillRectangle(dpy, pix, gc, 0, 0, kSize, kSize);
    XDrawLine(dpy, pix, gc, 0, 0, 11, 11);
    XDrawArc(dpy, pix, gc, 1, 1, 8, 8, 0, 360 * 64);
    XDrawPoint(dpy, pix, gc, 3, 3);
    EXPECT_EQ(ink(), blank);
    XGCValues v{};
    v.clip_mask = None;
    XChangeGC(dpy, gc, GCClipMask, &v);
    XDrawPoint(dpy, pix, gc, 3, 3);
    EXPECT_EQ(at(3, 3), kInk) << "a GCClipMask change ends it";
}

TEST_F(GcClip, BitmapClipMaskShiftedByTheOrigin) {
    // 10 x 3 bits, rows padded to two bytes, least significant bit first.
    const char bits[] = {0x55, 0x02, (char)0xaa, 0x01, 0x0f, 0x00};
    // The bytes 0x55, 0x02 give mask row 0 as 1010101001: bits 0, 2, 4 and 6 of the first byte,
    // then bit 1 of the second, which is x = 9. With the origin at (1, 2) it shows on row 2 from
    // column 1.
    Pixmap mask = XCreateBitmapFromData(dpy, pix, bits, 10, 3);
    ASSERT_NE(mask, 0u);
    XSetClipMask(dpy, gc, mask);
    XSetClipOrigin(dpy, gc, 1, 2);
    XFillRectangle(dpy, pix, gc, 0, 0, kSize, kSize);
    // The negative origin cuts off four mask columns: 4 to 9 land on canvas columns 0 to 5. Mask
    // row 2 is set only in columns 0 to 3, so row 10 stays empty. The first fill's ink remains, so
    // one picture shows both.
    XSetClipOrigin(dpy, gc, -4, 8);
    XFillRectangle(dpy, pix, gc, 0, 0, kSize, kSize);
    EXPECT_TRUE(masks_equal({"000000000000",
                             "000000000000",
                             "010101010010",
                             "001010101100",
                             "011110000000",
                             "000000000000",
                             "000000000000",
                             "000000000000",
                             "101001000000",
                             "010110000000",
                             "000000000000",
                             "000000000000"},
                            ink()));
    XRectangle r = {0, 0, 1, 1};
    XSetClipRectangles(dpy, gc, 0, 0, &r, 1, Unsorted);
    EXPECT_EQ(gc->clip_mask, 0u) << "rectangles replace the mask";
    XSetClipMask(dpy, gc, mask);
    EXPECT_FALSE(gc->has_clip_rects) << "a mask replaces the rectangles";
}

// The mask is the pixmap's pixels when it is set, as X makes it its own:
// freeing the pixmap (a common idiom) or drawing on it changes nothing,
// and an id that is no pixmap leaves the GC as it was.
TEST_F(GcClip, TheMaskIsThePixmapsPixelsWhenSet) {
    Pixmap mask = XCreatePixmap(dpy, pix, 2, 2, 1);
    GC mask_gc = XCreateGC(dpy, mask, 0, nullptr);
    XSetForeground(dpy, mask_gc, 0);
    // X leaves the contents of a new pixmap undefined, so the mask is zeroed before its one pixel
    // is set.
    XFillRectangle(dpy, mask, mask_gc, 0, 0, 2, 2);
    XSetForeground(dpy, mask_gc, 1);
    XDrawPoint(dpy, mask, mask_gc, 0, 0);
    XSetClipMask(dpy, gc, mask);
    // If the GC still read the pixmap, this would open the whole mask and the fill below would ink
    // four pixels instead of one.
    XFillRectangle(dpy, mask, mask_gc, 0, 0, 2, 2);  // after it was set
    XFreeGC(dpy, mask_gc);
    XFreePixmap(dpy, mask);
    XFillRectangle(dpy, pix, gc, 0, 0, 2, 2);
    EXPECT_EQ(ink()[0], "100000000000");
    EXPECT_EQ(ink()[1], "000000000000");
    XSetClipMask(dpy, gc, Pixmap(999));
    // Without this the ink of the first fill would satisfy the check of row 0 by itself.
    clear();
    XFillRectangle(dpy, pix, gc, 0, 0, 2, 2);
    EXPECT_EQ(ink()[0], "100000000000") << "no such pixmap: still the mask";
    EXPECT_EQ(ink()[1], "000000000000");
}

}  // namespace
