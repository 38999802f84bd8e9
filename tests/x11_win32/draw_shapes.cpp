// Drawing calls read back pixel by pixel: outline and fill extents, line end
// points, XOR, arcs, chords against pie slices, dashes and line widths,
// polygons and text, each against a literal mask.
#include <algorithm>
#include <climits>

#include "pixmap_canvas.h"

using namespace testsupport;

namespace {

// Draws small shapes on a 12 by 12 pixmap and compares what is read back with masks, one string
// per row and one character per pixel. ink() marks the pixels that have exactly the given colour,
// the ink colour if none is named, so tests change the foreground or use XOR to tell shapes or
// repeated writes apart. Shapes drawn one after another share a mask until clear() is called.
// Function, clip and line attributes stay in the GC, so loops over cases set them after clear()
// and put function and clip back before the next round.
class DrawShapes : public PixmapCanvas {};

// An outline of width w and height h covers w + 1 by h + 1 pixels, a fill w by h. At (1, 1) with
// size 4 by 2 the outline takes columns 1 to 5 and rows 1 to 3; the same size filled at (7, 1)
// takes columns 7 to 10 and rows 1 to 2.
TEST_F(DrawShapes, OutlineCoversOneMorePixelThanFill) {
    XDrawRectangle(dpy, pix, gc, 1, 1, 4, 2);
    XFillRectangle(dpy, pix, gc, 7, 1, 4, 2);
    // Red keeps this pair of outlines out of the ink mask, so they are checked on their own by
    // ink(0xff0000) below.
    XSetForeground(dpy, gc, 0xff0000);
    // The first has height 0 and shrinks to a row of two pixels, columns 1 and 2 of row 6. The
    // second adds columns 3 to 5, which is why that row reads as one run.
    XRectangle outlines[] = {{1, 6, 1, 0}, {3, 6, 2, 3}};
    XDrawRectangles(dpy, pix, gc, outlines, 2);
    XSetForeground(dpy, gc, kInk);
    // A single pixel, a rectangle whose rows 8 to 12 are cut at the last row, 11, and one of width
    // 0 that must draw nothing.
    XRectangle fills[] = {{8, 6, 1, 1}, {9, 8, 3, 5}, {0, 11, 0, 1}};
    XFillRectangles(dpy, pix, gc, fills, 3);
    EXPECT_TRUE(masks_equal({"000000000000",
                             "011111011110",
                             "010001011110",
                             "011111000000",
                             "000000000000",
                             "000000000000",
                             "000000001000",
                             "000000000000",
                             "000000000111",
                             "000000000111",
                             "000000000111",
                             "000000000111"},
                            ink()));
    EXPECT_TRUE(masks_equal({"000000000000",
                             "000000000000",
                             "000000000000",
                             "000000000000",
                             "000000000000",
                             "000000000000",
                             "011111000000",
                             "000101000000",
                             "000101000000",
                             "000111000000",
                             "000000000000",
                             "000000000000"},
                            ink(0xff0000)));
}

TEST_F(DrawShapes, LinesIncludeBothEndPoints) {
    XDrawLine(dpy, pix, gc, 0, 0, 5, 0);
    // A line that ends where it starts still draws one pixel.
    XDrawLine(dpy, pix, gc, 11, 2, 11, 2);
    XDrawLine(dpy, pix, gc, 5, 5, 2, 2);
    // After the first point these are offsets, so the path runs (7, 11), (10, 11), (10, 7). The
    // dots below work the same way and land on (0, 11), (2, 10) and (2, 9).
    XPoint path[] = {{7, 11}, {3, 0}, {0, -4}};
    XDrawLines(dpy, pix, gc, path, 3, CoordModePrevious);
    XPoint dots[] = {{0, 11}, {2, -1}, {0, -1}};
    XDrawPoints(dpy, pix, gc, dots, 3, CoordModePrevious);
    EXPECT_TRUE(masks_equal({"111111000000",
                             "000000000000",
                             "001000000001",
                             "000100000000",
                             "000010000000",
                             "000001000000",
                             "000000000000",
                             "000000000010",
                             "000000000010",
                             "001000000010",
                             "001000000010",
                             "100000011110"},
                            ink()));
}

TEST_F(DrawShapes, XorTwiceRestoresEverything) {
    // Ink in columns 0 to 5 and white in the rest, so the shapes below cross both colours.
    XFillRectangle(dpy, pix, gc, 0, 0, 6, 12);
    Mask before = ink();
    XSetFunction(dpy, gc, GXxor);
    XSetForeground(dpy, gc, 0x00ff00);
    // XOR with the same colour twice gives back the old value, but only if both rounds write
    // exactly the same pixels the same number of times.
    for (int i = 0; i < 2; ++i) {
        XDrawLine(dpy, pix, gc, 1, 2, 10, 2);  // the end pixel included, as in X
        XFillRectangle(dpy, pix, gc, 3, 5, 6, 3);
        XDrawPoint(dpy, pix, gc, 8, 10);
    }
    EXPECT_TRUE(masks_equal(before, ink()));
    // The ink mask can't tell white from other colours. If green were copied instead of XORed, the
    // white half would end up green and only this check would notice.
    EXPECT_TRUE(masks_equal(Mask(kSize, std::string(kSize, '0')), ink(0x00ff00)));
    // A single pass over columns 4 to 7, two of them ink and two white, shows that the function
    // really combined the colours: 0x0000ff ^ 0x00ff00 is 0x00ffff.
    XFillRectangle(dpy, pix, gc, 4, 0, 4, 1);
    EXPECT_EQ(at(4, 0), 0x00ffffu) << "blue ^ green";
    EXPECT_EQ(at(7, 0), 0xff00ffu) << "white ^ green";
}

// X writes a thin line's pixel each time its walk passes it and a point
// each time it is listed, so that XOR undoes a pixel met twice; a solid
// line that ends where it began skips that point when its last segment
// starts inside a clip of one rectangle, a dashed one never does. Masks
// read back from Xvfb for the same calls.
TEST_F(DrawShapes, ThinShapesUnderXorWriteAPixelOncePerPass) {
    // On the solid line there and back, columns 2 to 8 are written twice and vanish. Column 9 is
    // the joint, written once, and column 1 is the start, skipped on the return, so row 1 keeps
    // just those two pixels.
    XPoint back[] = {{1, 1}, {9, 1}, {1, 1}}, closed[] = {{1, 3}, {9, 3}, {9, 9}, {1, 3}};
    // The last segment goes down column 6 and crosses the first one at (6, 10), so that pixel is
    // written twice and is missing from row 10 of the solid mask.
    XPoint cross[] = {{1, 10}, {10, 10}, {10, 7}, {6, 7}, {6, 11}};
    // Listed once, twice and three times: (1, 1) and (5, 1) are left inverted, while (3, 1) is
    // back to white.
    XPoint points[] = {{1, 1}, {3, 1}, {3, 1}, {5, 1}, {5, 1}, {5, 1}};
    // Keeps rows 0 to 5. The last segment of closed starts at (9, 9), outside it, so the start
    // point (1, 3) is written a second time and disappears; back returns from (9, 1), inside, and
    // keeps its start.
    XRectangle top{0, 0, 12, 6};
    const struct Case {
        const char* what;
        int style;
        bool clip;
        int kind;  // 0 lines, 1 points and rectangle outlines
        Mask expect;
    } cases[] = {
        {"solid", LineSolid, false, 0,
         {"000000000000", "010000000100", "000000000000", "011111111100", "001100000100", "000010000100",
          "000001000100", "000000001010", "000000101110", "000000100110", "011111011110", "000000100000"}},
        {"solid, last segment from outside the clip", LineSolid, true, 0,
         {"000000000000", "010000000100", "000000000000", "001111111100", "001100000100", "000010000100",
          "000000000000", "000000000000", "000000000000", "000000000000", "000000000000", "000000000000"}},
        {"dashed", LineOnOffDash, false, 0,
         {"000000000000", "001110111100", "000000000000", "011110000100", "000000000100", "000010000100",
          "000001000100", "000000010000", "000000100010", "000000100010", "011110100110", "000000000000"}},
        {"points and outlines", LineSolid, false, 1,
         {"000000000000", "010001000000", "000000000000", "010001000000", "000000000000", "011111000000",
          "010001000000", "010001000000", "011111000000", "000000000000", "000000000000", "000000000000"}},
    };
    for (const Case& c : cases) {
        clear();
        XSetFunction(dpy, gc, GXxor);
        XSetLineAttributes(dpy, gc, 0, c.style, CapButt, JoinMiter);
        if (c.clip) XSetClipRectangles(dpy, gc, 0, 0, &top, 1, Unsorted);
        if (c.kind == 0) {
            XDrawLines(dpy, pix, gc, back, 3, CoordModeOrigin);
            XDrawLines(dpy, pix, gc, closed, 4, CoordModeOrigin);
            // These points all lie in rows 7 to 11, so under the clip nothing of them could show.
            if (!c.clip) XDrawLines(dpy, pix, gc, cross, 5, CoordModeOrigin);
        } else {
            XDrawPoints(dpy, pix, gc, points, 6, CoordModeOrigin);
            // With height 0 the outline goes along row 3 and back again, so its inner pixels
            // cancel and only columns 1 and 5 remain. The 4 by 3 box further down writes each of
            // its pixels once and stays whole.
            XDrawRectangle(dpy, pix, gc, 1, 3, 4, 0);
            XDrawRectangle(dpy, pix, gc, 7, 3, 0, 0);  // nothing: every point is the one it began at
            XDrawRectangle(dpy, pix, gc, 1, 5, 4, 3);
        }
        // Cases without a clip never set one, so a clip left here would cut the drawings of the
        // next round.
        XSetClipMask(dpy, gc, None);
        XSetFunction(dpy, gc, GXcopy);
        // White XOR ink marks the pixels written an odd number of times; those written twice are
        // white again and read as 0.
        EXPECT_TRUE(masks_equal(c.expect, ink(kWhite ^ kInk))) << c.what;
    }
}

// What X writes twice under XOR: the overlap of a narrow box's mitred
// sides, and where a whole ellipse's quadrants meet between its axis ends;
// a circle stepped in one piece (inside one clip rectangle) repeats one
// pixel a quadrant.
TEST_F(DrawShapes, WideOutlinesAndWholeEllipsesUnderXorWriteWhatXWritesTwice) {
    // Each draw function starts with the XOR function and a thin solid line, set by the loop
    // below, and changes only what its case needs.
    const struct Case {
        const char* what;
        void (*draw)(Display*, Drawable, GC);
        Mask expect;
    } cases[] = {
        {"mitred sides that overlap",
         [](Display* dpy, Drawable pix, GC gc) {
             // The left side covers columns 2 to 4 and the right side 3 to 5. In rows 4 to 7 the
             // shared columns 3 and 4 are written twice and vanish, which leaves columns 2 and 5.
             XSetLineAttributes(dpy, gc, 3, LineSolid, CapButt, JoinMiter);
             XDrawRectangle(dpy, pix, gc, 3, 2, 1, 7);
             // A box of width 0 goes down column 9 and back up, so only its ends at rows 2 and 6
             // are written once.
             XSetLineAttributes(dpy, gc, 1, LineSolid, CapButt, JoinMiter);
             XDrawRectangle(dpy, pix, gc, 9, 2, 0, 4);
         },
         {"000000000000", "001111000000", "001111000100", "001111000000", "001001000000", "001001000000",
          "001001000100", "001001000000", "001111000000", "001111000000", "001111000000", "000000000000"}},
        {"round joins, and a box narrower than half the line",
         [](Display* dpy, Drawable pix, GC gc) {
             // The same box as in the mitred case, but with round joins no pixel is written twice:
             // columns 2 to 5 stay solid from row 1 to row 10.
             XSetLineAttributes(dpy, gc, 3, LineSolid, CapButt, JoinRound);
             XDrawRectangle(dpy, pix, gc, 3, 2, 1, 7);
             // Half the line is wider than the box, so there is no hole: the outline becomes a
             // solid block over columns 6 to 11 and all twelve rows, again without a repeated
             // pixel.
             XSetLineAttributes(dpy, gc, 5, LineSolid, CapButt, JoinMiter);
             XDrawRectangle(dpy, pix, gc, 8, 2, 1, 7);
         },
         {"000000111111", "001111111111", "001111111111", "001111111111", "001111111111", "001111111111",
          "001111111111", "001111111111", "001111111111", "001111111111", "001111111111", "000000111111"}},
        {"a circle, a box of no width and one of no height",
         [](Display* dpy, Drawable pix, GC gc) {
             // The repeated pixels are (1, 2), (5, 2), (1, 4) and (5, 4), one in each quadrant,
             // which is why rows 2 and 4 are empty.
             XDrawArc(dpy, pix, gc, 1, 1, 4, 4, 0, 360 * 64);
             // Flat ellipses go over their axis twice and keep only its ends: rows 1 and 6 of
             // column 9 here, columns 1 and 8 of row 9 for the next call. That one also shows that
             // another start angle and a sweep beyond a full turn change nothing.
             XDrawArc(dpy, pix, gc, 9, 1, 0, 5, 0, 360 * 64);
             XDrawArc(dpy, pix, gc, 1, 9, 7, 0, 900, 370 * 64);
         },
         {"000000000000", "001110000100", "000000000000", "010001000000", "000000000000", "001110000000",
          "000000000100", "000000000000", "000000000000", "010000001000", "000000000000", "000000000000"}},
        {"circles cut by the clip or the pixmap",
         [](Display* dpy, Drawable pix, GC gc) {
             // The circle spans rows 1 to 5 and the clip ends at row 3. Cut like this it repeats
             // no pixel, so (1, 2) and (5, 2) stay lit, unlike in the case before.
             XRectangle top{0, 0, 12, 4};
             XSetClipRectangles(dpy, gc, 0, 0, &top, 1, Unsorted);
             XDrawArc(dpy, pix, gc, 1, 1, 4, 4, 0, 360 * 64);
             XSetClipMask(dpy, gc, None);
             // With the clip gone, the pixmap's edge does the cutting: the box reaches column 12,
             // one past the last.
             XDrawArc(dpy, pix, gc, 8, 6, 4, 4, 0, -360 * 64);
         },
         {"000000000000", "001110000000", "010001000000", "010001000000", "000000000000", "000000000000",
          "000000000111", "000000001000", "000000001000", "000000001000", "000000000111", "000000000000"}},
    };
    for (const Case& c : cases) {
        clear();
        XSetFunction(dpy, gc, GXxor);
        XSetLineAttributes(dpy, gc, 0, LineSolid, CapButt, JoinMiter);
        c.draw(dpy, pix, gc);
        XSetFunction(dpy, gc, GXcopy);
        EXPECT_TRUE(masks_equal(c.expect, ink(kWhite ^ kInk))) << c.what;
    }
}

TEST_F(DrawShapes, RasterFunctionsOnFillsAndLines) {
    // Expected results of drawing green, 0x00ff00, over a white pixel and over an ink pixel. XOR
    // on white gives 0xffffff ^ 0x00ff00 = 0xff00ff; GXinvert ignores the source, so ink 0x0000ff
    // becomes 0xffff00.
    struct Case {
        int function;
        uint32_t on_white, on_ink;
    } cases[] = {
        {GXcopy, 0x00ff00, 0x00ff00}, {GXxor, 0xff00ff, 0x00ffff}, {GXinvert, 0x000000, 0xffff00},
        {GXclear, 0x000000, 0x000000}, {GXset, 0xffffff, 0xffffff}, {GXnoop, 0xffffff, 0x0000ff},
        {GXand, 0x00ff00, 0x000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        clear();
        // The on_ink values need this half to be ink, although the round before left the
        // foreground green, so the test relies on clear() setting the foreground back.
        XFillRectangle(dpy, pix, gc, 0, 6, 12, 6);
        XSetForeground(dpy, gc, 0x00ff00);
        XSetFunction(dpy, gc, c.function);
        XFillRectangle(dpy, pix, gc, 0, 0, 2, 12);
        XDrawLine(dpy, pix, gc, 4, 0, 4, 11);
        XSetFunction(dpy, gc, GXcopy);
        // Columns 0 and 1 come from the fill and column 4 from the line, so every function is
        // checked for both kinds of drawing, on white above row 6 and on ink below.
        EXPECT_EQ(at(1, 1), c.on_white);
        EXPECT_EQ(at(1, 8), c.on_ink);
        EXPECT_EQ(at(4, 3), c.on_white);
        EXPECT_EQ(at(4, 8), c.on_ink);
    }
}

TEST_F(DrawShapes, FullCircleAndQuarterArcs) {
    // Angles are in 64ths of a degree, counterclockwise from 3 o'clock, so 360 * 64 is a full
    // turn. A size of 8 covers nine pixels, 1 to 9, as with rectangle outlines.
    XDrawArc(dpy, pix, gc, 1, 1, 8, 8, 0, 360 * 64);
    Mask circle = ink();
    EXPECT_TRUE(masks_equal({"000000000000",
                             "000011100000",
                             "001100011000",
                             "001000001000",
                             "010000000100",
                             "010000000100",
                             "010000000100",
                             "001000001000",
                             "001100011000",
                             "000011100000",
                             "000000000000",
                             "000000000000"},
                            circle));
    clear();
    XDrawArc(dpy, pix, gc, 1, 1, 8, 8, 0, 400 * 64);
    EXPECT_EQ(ink(), circle) << "beyond a full turn is a full ellipse";
    clear();
    // From 3 o'clock clockwise to 6 o'clock: the lower right quarter, with
    // the pixels at both ends (as libX11 on Xvfb draws it).
    XDrawArc(dpy, pix, gc, 1, 1, 8, 8, 0, -90 * 64);
    EXPECT_TRUE(masks_equal({"000000000000",
                             "000000000000",
                             "000000000000",
                             "000000000000",
                             "000000000000",
                             "000000000100",
                             "000000000100",
                             "000000001000",
                             "000000011000",
                             "000001100000",
                             "000000000000",
                             "000000000000"},
                            ink()));
    clear();
    // Starts at 6 o'clock and runs counterclockwise to 3 o'clock, the same quarter walked from its
    // other end. The pixels chosen must not depend on the direction.
    XDrawArc(dpy, pix, gc, 1, 1, 8, 8, 270 * 64, 90 * 64);
    Mask same_quarter = ink();
    clear();
    XDrawArc(dpy, pix, gc, 1, 1, 8, 8, 0, -90 * 64);
    EXPECT_EQ(ink(), same_quarter) << "negative sweep from 0 = positive sweep from 270";
}

// Both end points on one pixel would make GDI draw the whole ellipse; X
// draws that one pixel and fills nothing, and so does the layer.
TEST_F(DrawShapes, ArcsCollapsingToOnePixelDrawThatPixel) {
    // px and py name the one pixel expected. In the first case, 3 o'clock of a 4 by 4 box at (1,
    // 1) is x = 1 + 4 = 5 and y = 1 + 2 = 3. The last case has a sweep of 0 and still draws its
    // pixel.
    struct Case {
        int x, y, w, h, angle1, angle2;
        int px, py;
    } cases[] = {
        {1, 1, 4, 4, 0, 1, 5, 3},          {1, 1, 4, 4, 90 * 64, 1, 3, 1},
        {1, 1, 4, 4, 180 * 64, -1, 1, 3},  {1, 1, 10, 10, 45 * 64, 2, 9, 2},
        {1, 1, 10, 10, 200 * 64, -3, 1, 7}, {1, 1, 4, 4, 0, 0, 5, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle1 << " " << c.angle2 << " in " << c.w << "x" << c.h);
        clear();
        XDrawArc(dpy, pix, gc, c.x, c.y, unsigned(c.w), unsigned(c.h), c.angle1, c.angle2);
        EXPECT_EQ(count(ink()), 1);
        EXPECT_EQ(at(c.px, c.py), kInk);
    }
    clear();
    // Sweeps of 0, 1 and -2 64ths of a degree. They share one blank pixmap, so a single count
    // covers all three.
    XFillArc(dpy, pix, gc, 1, 1, 8, 8, 30 * 64, 0);
    XFillArc(dpy, pix, gc, 1, 1, 8, 8, 30 * 64, 1);
    XFillArc(dpy, pix, gc, 1, 1, 8, 8, 200 * 64, -2);
    EXPECT_EQ(count(ink()), 0) << "slices of one pixel fill nothing";
}

TEST_F(DrawShapes, PieSliceIncludesTheCentreChordDoesNot) {
    // The GC has not been told an arc mode yet, and the mask shows the slice running to the
    // centre: row 4 is filled from column 5 to column 8.
    XFillArc(dpy, pix, gc, 1, 1, 8, 8, 0, 90 * 64);
    Mask pie = ink();
    EXPECT_TRUE(masks_equal({"000000000000",
                             "000001000000",
                             "000001110000",
                             "000001111000",
                             "000001111000",
                             "000000000000",
                             "000000000000",
                             "000000000000",
                             "000000000000",
                             "000000000000",
                             "000000000000",
                             "000000000000"},
                            pie));
    clear();
    XGCValues v{};
    v.arc_mode = ArcChord;
    XChangeGC(dpy, gc, GCArcMode, &v);
    // The chord joins the ends of the arc directly, from the top to the right side, so everything
    // between it and the centre is left out and row 4 keeps only column 8.
    XFillArc(dpy, pix, gc, 1, 1, 8, 8, 0, 90 * 64);
    EXPECT_TRUE(masks_equal({"000000000000",
                             "000001000000",
                             "000000110000",
                             "000000011000",
                             "000000001000",
                             "000000000000",
                             "000000000000",
                             "000000000000",
                             "000000000000",
                             "000000000000",
                             "000000000000",
                             "000000000000"},
                            ink()));
    clear();
    // ArcChord is still set here, yet nothing is cut off. The fill reaches columns and rows 1 to
    // 8, one less than the outline of the same box.
    XFillArc(dpy, pix, gc, 1, 1, 8, 8, 0, -360 * 64);
    EXPECT_TRUE(masks_equal({"000000000000",
                             "000001000000",
                             "000111110000",
                             "001111111000",
                             "001111111000",
                             "011111111000",
                             "001111111000",
                             "001111111000",
                             "000111110000",
                             "000000000000",
                             "000000000000",
                             "000000000000"},
                            ink()))
        << "a full turn fills the ellipse in either mode";
}

TEST_F(DrawShapes, DashesAndLineWidths) {
    // The dashes are 4 on and 4 off. A line of width 1 with butt caps stops before its end point,
    // so row 1 ends at column 10, while the thin line in row 3 includes column 11.
    XSetLineAttributes(dpy, gc, 1, LineOnOffDash, CapButt, JoinMiter);
    XDrawLine(dpy, pix, gc, 0, 1, 11, 1);
    // Double dash also paints the gaps, but in the background colour, so the ink mask shows them
    // as 0.
    XSetLineAttributes(dpy, gc, 0, LineDoubleDash, CapButt, JoinMiter);
    XDrawLine(dpy, pix, gc, 0, 3, 11, 3);
    // Three rows centred on row 6, and columns 2 to 8: the butt cap leaves out the end at column
    // 9.
    XSetLineAttributes(dpy, gc, 3, LineSolid, CapButt, JoinMiter);
    XDrawLine(dpy, pix, gc, 2, 6, 9, 6);
    // The projecting cap adds half the width, one pixel, at each end. Columns 3 to 6 of a butt
    // line become 2 to 7.
    XSetLineAttributes(dpy, gc, 2, LineSolid, CapProjecting, JoinMiter);
    XDrawLine(dpy, pix, gc, 3, 10, 7, 10);
    EXPECT_TRUE(masks_equal({"000000000000",
                             "111100001110",
                             "000000000000",
                             "111100001111",
                             "000000000000",
                             "001111111000",
                             "001111111000",
                             "001111111000",
                             "000000000000",
                             "001111110000",
                             "001111110000",
                             "000000000000"},
                            ink()));
}

TEST_F(DrawShapes, PolygonsFillThePixelCentresInside) {
    // Pixels on the left and top edges are filled, those on the right and bottom edges are not:
    // row 1 stops at column 8 and row 9 is empty. The polygon closes itself, so the first point is
    // not repeated.
    XPoint triangle[] = {{1, 1}, {9, 1}, {1, 9}};
    XFillPolygon(dpy, pix, gc, triangle, 3, Convex, CoordModeOrigin);
    // Offsets again, giving the corners (8, 8), (11, 8), (11, 11) and (8, 11). The filled square
    // is 3 by 3, columns and rows 8 to 10.
    XPoint square[] = {{8, 8}, {3, 0}, {0, 3}, {-3, 0}};
    XFillPolygon(dpy, pix, gc, square, 4, Convex, CoordModePrevious);
    EXPECT_TRUE(masks_equal({"000000000000",
                             "011111111000",
                             "011111110000",
                             "011111100000",
                             "011111000000",
                             "011110000000",
                             "011100000000",
                             "011000000000",
                             "010000001110",
                             "000000001110",
                             "000000001110",
                             "000000000000"},
                            ink()));
}

TEST_F(DrawShapes, TextSitsOnItsBaselineAndStopsAtAZeroByte) {
    XFontStruct* font = XLoadQueryFont(dpy, "fixed");
    ASSERT_NE(font, nullptr);
    XSetFont(dpy, gc, font->fid);
    // The length counts all five bytes, the zero included, so only the zero byte can keep the last
    // three letters from being drawn.
    XDrawString(dpy, pix, gc, 1, 9, "H\0HHH", 5);
    Mask m = ink();
    // The limits start outside the pixmap on the wrong sides. If no pixel is found bottom stays
    // -1, which the assertion after the loop catches before the other limits are compared.
    int top = kSize, bottom = -1, right = -1;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (m[y][x] == '1') {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                right = std::max(right, x);
            }
    ASSERT_GE(bottom, 0) << "something was drawn";
    EXPECT_LE(bottom, 8) << "a capital ends on the baseline row above y = 9";
    EXPECT_GE(top, 9 - font->ascent);
    EXPECT_LT(right, 1 + XTextWidth(font, "H", 1)) << "only the text before the zero byte";
    clear();
    XDrawString(dpy, pix, gc, 1, 9, "\xc3\x89", 2);  // one character, É
    // The glyph is left in place on purpose: the three calls below must leave this count as it is.
    // A null string returns 0, while a negative or zero length returns 1.
    int accented = count(ink());
    EXPECT_GT(accented, 0);
    EXPECT_EQ(XDrawString(dpy, pix, gc, 1, 9, nullptr, 3), 0);
    EXPECT_EQ(XDrawString(dpy, pix, gc, 1, 9, "abc", -1), 1);
    EXPECT_EQ(XDrawImageString(dpy, pix, gc, 1, 9, "abc", 0), 1);
    EXPECT_EQ(count(ink()), accented) << "nothing more drawn";
}

TEST_F(DrawShapes, ClearAreaClipsToTheBufferAndQueuesExpose) {
    Window w = XCreateSimpleWindow(dpy, 1, 0, 0, kSize, kSize, 0, 0, kWhite);
    XFillRectangle(dpy, w, gc, 0, 0, kSize, kSize);
    // Throws away whatever events are queued by now, so the Expose found below can come only from
    // the clears that follow.
    XSync(dpy, True);
    // Asks for columns 8 to 107 and rows -2 to 1; only columns 8 to 11 of rows 0 and 1 exist to be
    // cleared.
    EXPECT_EQ(XClearArea(dpy, w, 8, -2, 100, 4, True), 1);
    // Columns -5 to 0 leave only column 0 inside, and the huge height reaches from row 10 to the
    // bottom.
    EXPECT_EQ(XClearArea(dpy, w, -5, 10, 6, 0xffffffffu, False), 1);
    EXPECT_TRUE(masks_equal({"111111110000",
                             "111111110000",
                             "111111111111",
                             "111111111111",
                             "111111111111",
                             "111111111111",
                             "111111111111",
                             "111111111111",
                             "111111111111",
                             "111111111111",
                             "011111111111",
                             "011111111111"},
                            ink_of(w)));
    XEvent e{};
    ASSERT_TRUE(XCheckTypedEvent(dpy, Expose, &e));
    EXPECT_EQ(e.xexpose.window, w);
    // The event carries the rectangle as it was requested, -2 and 100 included, and not the part
    // that was really cleared.
    EXPECT_EQ(e.xexpose.x, 8);
    EXPECT_EQ(e.xexpose.y, -2);
    EXPECT_EQ(e.xexpose.width, 100);
    EXPECT_EQ(e.xexpose.height, 4);
    EXPECT_EQ(e.xexpose.count, 0);
    EXPECT_FALSE(XCheckTypedEvent(dpy, Expose, &e)) << "no exposure asked the second time";
    EXPECT_EQ(XClearArea(dpy, 0, 0, 0, 1, 1, True), 1);
    // A pixmap is a valid drawable but not a window, so it gets the same BadWindow as id 0. Both
    // calls still return 1.
    EXPECT_EQ(XClearArea(dpy, pix, 0, 0, 1, 1, True), 1);
    EXPECT_EQ(x_errors(), (std::vector<XError>{{BadWindow, X_ClearArea}, {BadWindow, X_ClearArea}}))
        << "no window, and a pixmap";
}

}  // namespace
