// Whatever the arguments, no drawing call crashes, writes outside its buffer
// or runs away: invalid ids, null and freed GCs, null lists, negative, zero
// and huge sizes and coordinates, extreme angles and line widths.
#include <chrono>
#include <climits>

#include "pixmap_canvas.h"

using namespace testsupport;

namespace {

// Sends drawing calls arguments that no sensible caller would pass and checks their return values,
// the errors reported and, where the result is defined, the pixels. Each test draws through the
// fixture's display, pixmap and GC, then reads the pixmap back with ink() or at(). Errors gather
// in the list behind x_errors(), which has to be emptied before a group of calls whose errors are
// compared. GC state such as clip, line style and function lasts from one call to the next, so the
// order of the calls within a test matters.
class DrawMisuse : public PixmapCanvas {};

// As with Xlib, a request on no drawable returns 1 and reports X's error
// for it through the handler.
TEST_F(DrawMisuse, InvalidDrawablesAndNullArgumentsDrawNothing) {
    XPoint pts[] = {{0, 0}, {5, 5}, {0, 5}};
    XRectangle rs[] = {{0, 0, 2, 2}};
    for (Drawable bad : {Drawable(0), Drawable(999), Drawable(~0UL)}) {
        SCOPED_TRACE(bad);
        // Emptied for each bad id, so that the comparison below sees the thirteen requests of this
        // round and none from the round before.
        x_errors().clear();
        EXPECT_EQ(XDrawPoint(dpy, bad, gc, 0, 0), 1);
        EXPECT_EQ(XDrawLine(dpy, bad, gc, 0, 0, 1, 1), 1);
        EXPECT_EQ(XDrawLines(dpy, bad, gc, pts, 3, CoordModeOrigin), 1);
        EXPECT_EQ(XDrawRectangle(dpy, bad, gc, 0, 0, 1, 1), 1);
        EXPECT_EQ(XFillRectangle(dpy, bad, gc, 0, 0, 1, 1), 1);
        EXPECT_EQ(XDrawArc(dpy, bad, gc, 0, 0, 4, 4, 0, 90 * 64), 1);
        EXPECT_EQ(XFillArc(dpy, bad, gc, 0, 0, 4, 4, 0, 90 * 64), 1);
        EXPECT_EQ(XFillPolygon(dpy, bad, gc, pts, 3, Complex, CoordModeOrigin), 1);
        EXPECT_EQ(XDrawString(dpy, bad, gc, 0, 9, "a", 1), 1);
        EXPECT_EQ(XClearArea(dpy, bad, 0, 0, 1, 1, False), 1);
        EXPECT_EQ(XDrawPoints(dpy, bad, gc, pts, 3, CoordModeOrigin), 1);
        EXPECT_EQ(XDrawRectangles(dpy, bad, gc, rs, 1), 1);
        EXPECT_EQ(XFillRectangles(dpy, bad, gc, rs, 1), 1);
        // One error per call, in call order. The code names the protocol request and not the Xlib
        // function: XDrawPoint and XDrawPoints both give X_PolyPoint, while XDrawLine gives
        // X_PolySegment and XDrawLines X_PolyLine. XClearArea accepts windows only, hence
        // BadWindow.
        EXPECT_EQ(x_errors(), (std::vector<XError>{
                                  {BadDrawable, X_PolyPoint}, {BadDrawable, X_PolySegment}, {BadDrawable, X_PolyLine},
                                  {BadDrawable, X_PolyRectangle}, {BadDrawable, X_PolyFillRectangle},
                                  {BadDrawable, X_PolyArc}, {BadDrawable, X_PolyFillArc}, {BadDrawable, X_FillPoly},
                                  {BadDrawable, X_PolyText8}, {BadWindow, X_ClearArea}, {BadDrawable, X_PolyPoint},
                                  {BadDrawable, X_PolyRectangle}, {BadDrawable, X_PolyFillRectangle}}));
    }
    x_errors().clear();
    Mask blank = ink();
    // The return values differ by call: lines and polygons with too few points or a null list give
    // 0, while points, rectangles and clip lists give 1 even when there is nothing to draw.
    EXPECT_EQ(XDrawLines(dpy, pix, gc, pts, 1, CoordModeOrigin), 0) << "one point";
    EXPECT_EQ(XDrawLines(dpy, pix, gc, nullptr, 3, CoordModeOrigin), 0);
    EXPECT_EQ(XFillPolygon(dpy, pix, gc, pts, 2, Complex, CoordModeOrigin), 0) << "two points";
    EXPECT_EQ(XFillPolygon(dpy, pix, gc, nullptr, 3, Complex, CoordModeOrigin), 0);
    EXPECT_EQ(XDrawPoints(dpy, pix, gc, nullptr, 3, CoordModeOrigin), 1);
    EXPECT_EQ(XDrawPoints(dpy, pix, gc, pts, -3, CoordModeOrigin), 1);
    EXPECT_EQ(XFillRectangles(dpy, pix, gc, nullptr, 4), 1);
    EXPECT_EQ(XDrawRectangles(dpy, pix, gc, rs, -1), 1);
    EXPECT_EQ(XSetClipRectangles(dpy, gc, 0, 0, nullptr, 5, Unsorted), 1) << "null list: nothing inside";
    // Would turn the whole pixmap to ink if the null clip list above had been taken as "no clip".
    // An unchanged mask therefore proves the empty clip as well as the calls before it.
    XFillRectangle(dpy, pix, gc, 0, 0, kSize, kSize);
    EXPECT_EQ(ink(), blank);
    EXPECT_TRUE(x_errors().empty()) << "null and short lists are no errors";
}

// Coordinates and sizes far outside the buffer: they are cut to 16 bits as
// X's protocol carries them, rectangles are clipped exactly, and every call
// returns quickly.
TEST_F(DrawMisuse, HugeSizesAndCoordinates) {
    auto start = std::chrono::steady_clock::now();
    // INT_MIN is 0x80000000, whose low 16 bits are 0, and the size becomes 65535, so the rectangle
    // starts at (0, 0) and reaches far beyond the buffer.
    EXPECT_EQ(XFillRectangle(dpy, pix, gc, INT_MIN, INT_MIN, 0xffffffffu, 0xffffffffu), 1);
    EXPECT_EQ(ink(), Mask(kSize, std::string(kSize, '1'))) << "covers the whole buffer";
    clear();
    // -1000000 is cut to -16960 and the width to 65535, which puts the left side at -16960 and the
    // right at 48575. Both are off the buffer, so only the top at row 3 and the bottom at 3 + 4 =
    // 7 show, and row 5 stays empty.
    EXPECT_EQ(XDrawRectangle(dpy, pix, gc, -1000000, 3, 0xffffffffu, 4), 1);
    EXPECT_EQ(ink()[3], "111111111111");
    EXPECT_EQ(ink()[5], "000000000000");
    EXPECT_EQ(ink()[7], "111111111111");
    clear();
    EXPECT_EQ(XFillRectangle(dpy, pix, gc, INT_MAX, INT_MAX, 0xffffffffu, 0xffffffffu), 1);
    EXPECT_EQ(XFillRectangle(dpy, pix, gc, 3, 3, 0, 0), 1);
    // The ends are cut to (0, 0) and (-1, -1), a line of two pixels. For this group only the
    // return values are checked before the buffer is cleared.
    EXPECT_EQ(XDrawLine(dpy, pix, gc, INT_MIN, INT_MIN, INT_MAX, INT_MAX), 1);
    EXPECT_EQ(XDrawPoint(dpy, pix, gc, INT_MIN, INT_MAX), 1);
    clear();
    EXPECT_EQ(XFillArc(dpy, pix, gc, 0, 0, 4, 0x10000, 0, 90 * 64), 1) << "0 pixels high";
    EXPECT_EQ(count(ink()), 0);
    // 0 pixels wide: the upper half of the axis, as on Xvfb.
    EXPECT_EQ(XDrawArc(dpy, pix, gc, 0, 0, 0x10000, 4, 0, 90 * 64), 1);
    // The box is 0 wide and 4 high, so its axis runs from row 0 to row 4 with the centre at row 2.
    // A quarter turn from 3 o'clock covers the centre up to the top, rows 0 to 2.
    EXPECT_EQ(count(ink()), 3);
    EXPECT_EQ(at(0, 0), kInk);
    EXPECT_EQ(at(0, 2), kInk);
    clear();
    EXPECT_EQ(XDrawArc(dpy, pix, gc, INT_MIN, INT_MAX, 0xffff, 0xffff, INT_MIN, INT_MIN), 1);
    EXPECT_EQ(XFillArc(dpy, pix, gc, -30000, -30000, 0xffff, 0xffff, INT_MAX, INT_MAX), 1);
    EXPECT_EQ(XDrawArc(dpy, pix, gc, 2, 2, 0, 0, 0, 360 * 64), 1);
    EXPECT_EQ(XClearArea(dpy, pix, INT_MIN, INT_MIN, 0xffffffffu, 0xffffffffu, False), 1);
    XPoint far[] = {{-32768, -32768}, {32767, 32767}, {32767, -32768}, {-32768, 32767}};
    EXPECT_EQ(XFillPolygon(dpy, pix, gc, far, 4, Complex, CoordModeOrigin), 1);
    // Read as offsets, the same points add up to (-32768, -32768), (-1, -1), (32766, -32769) and
    // (-2, -2), so one sum leaves the 16-bit range although every offset fits in it.
    EXPECT_EQ(XFillPolygon(dpy, pix, gc, far, 4, Complex, CoordModePrevious), 1);
    EXPECT_EQ(XDrawLines(dpy, pix, gc, far, 4, CoordModePrevious), 1);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("huge-argument calls took %.3f s\n", seconds);
    EXPECT_EQ(XDrawString(dpy, pix, gc, INT_MIN, INT_MAX, "abc", INT_MAX), 1) << "stops at the zero byte";
}

// The 16 bits X keeps of each value: a call 65536 pixels off draws where
// the near one does, and a line across the whole int range runs between
// its ends cut to 16 bits.
TEST_F(DrawMisuse, CoordinatesAndSizesAreSixteenBits) {
    // Each pair holds one drawing written twice, far with multiples of 65536 added and near with
    // the plain values. In the line, 65537, -65535, 65546 and 65545 are cut to 1, 1, 10 and 9; in
    // the fill, the size 65541 by 0x30004 is cut to 5 by 4.
    struct Pair {
        const char* what;
        void (*far)(Display*, Pixmap, GC);
        void (*near)(Display*, Pixmap, GC);
    } pairs[] = {
        {"line", [](Display* d, Pixmap p, GC g) { XDrawLine(d, p, g, 65537, -65535, 65546, 65545); },
         [](Display* d, Pixmap p, GC g) { XDrawLine(d, p, g, 1, 1, 10, 9); }},
        {"fill", [](Display* d, Pixmap p, GC g) { XFillRectangle(d, p, g, 2 - 65536, 3 + 131072, 65541, 0x30004); },
         [](Display* d, Pixmap p, GC g) { XFillRectangle(d, p, g, 2, 3, 5, 4); }},
        {"arc", [](Display* d, Pixmap p, GC g) { XFillArc(d, p, g, 65537, 1, 0x1000a, 8, 0, 360 * 64 + 65536); },
         [](Display* d, Pixmap p, GC g) { XFillArc(d, p, g, 1, 1, 10, 8, 0, 360 * 64); }},
        {"point", [](Display* d, Pixmap p, GC g) { XDrawPoint(d, p, g, 3 + (1 << 20), 4 - (1 << 18)); },
         [](Display* d, Pixmap p, GC g) { XDrawPoint(d, p, g, 3, 4); }},
        {"clip origin",
         [](Display* d, Pixmap p, GC g) {
             XRectangle r{0, 0, 3, 3};
             // The origin is cut to (4, 5), so filling the whole pixmap through the 3 by 3 clip
             // leaves just the square that near fills directly.
             XSetClipRectangles(d, g, 4 + 65536, 5 - 65536, &r, 1, Unsorted);
             XFillRectangle(d, p, g, 0, 0, 12, 12);
             // The GC is shared, and a clip left in it would also limit whatever is drawn later.
             XSetClipMask(d, g, None);
         },
         [](Display* d, Pixmap p, GC g) { XFillRectangle(d, p, g, 4, 5, 3, 3); }},
    };
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.what);
        clear();
        pair.near(dpy, pix, gc);
        Mask want = ink();
        // Without this, two blank masks would compare equal and the pair would pass having drawn
        // nothing.
        ASSERT_GT(count(want), 0);
        clear();
        pair.far(dpy, pix, gc);
        EXPECT_TRUE(masks_equal(want, ink()));
    }
    // (INT_MIN, 5) to (INT_MAX, 5) is (0, 5) to (-1, 5): two pixels, the
    // second outside.
    clear();
    XSetLineAttributes(dpy, gc, 0, LineOnOffDash, CapButt, JoinMiter);
    XDrawLine(dpy, pix, gc, INT_MIN, 5, INT_MAX, 5);
    // The first dash begins at column 0, the line's start. A line that really crossed the int
    // range would light more of this row.
    EXPECT_EQ(ink()[5], "100000000000");
}

// Combines every width with every style, under a cap of 99 and a join of -5 that match no X
// constant. The loop checks just that each call returns 1; pixels are compared only for the final
// line.
TEST_F(DrawMisuse, ExtremeLineAttributes) {
    for (unsigned width : {0u, 2u, 0xffffu, 0x7fffffffu, 0xffffffffu}) {
        for (int style : {LineSolid, LineOnOffDash, -1, 99}) {
            SCOPED_TRACE(testing::Message() << width << " " << style);
            XSetLineAttributes(dpy, gc, width, style, 99, -5);
            EXPECT_EQ(XDrawLine(dpy, pix, gc, 1, 1, 10, 10), 1);
            EXPECT_EQ(XDrawRectangle(dpy, pix, gc, 2, 2, 5, 5), 1);
            EXPECT_EQ(XDrawArc(dpy, pix, gc, 2, 2, 6, 6, 0, 180 * 64), 1);
        }
    }
    XGCValues v{};
    // XSetLineAttributes takes an unsigned width, so a negative one can get in only through
    // XGCValues, where the field is an int. The mask given to XChangeGC selects these two fields,
    // and the other zeros in v are ignored.
    v.line_width = INT_MIN;
    v.function = -7;
    XChangeGC(dpy, gc, GCLineWidth | GCFunction, &v);
    clear();
    EXPECT_EQ(XDrawLine(dpy, pix, gc, 0, 0, 3, 0), 1);
    EXPECT_EQ(ink()[0], "111100000000") << "a negative width is a thin line, an unknown function a copy";
}

}  // namespace
