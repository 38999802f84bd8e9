// Fill styles: a tile or stipple laid from the GC's origin over rectangle
// fills, lines and outlines but not points, kept as it was when set, and the
// opaque stipple's background where the stipple is clear.
#include <gtest/gtest.h>  // before the layer's None

#include "internal.h"  // Windows headers before the layer's header
#include "pixmap_canvas.h"

using namespace testsupport;

namespace {

const unsigned long kGreen = 0x00ff00;

class GcFillStyle : public PixmapCanvas {
protected:
    // A 3 x 2 pattern, set at "110" / "001", as a depth-1 stipple or as a
    // tile of ink on white; drawing on it afterwards must change nothing.
    Pixmap pattern(int depth) {
        Pixmap p = XCreatePixmap(dpy, 1, 3, 2, unsigned(depth));
        GC g = XCreateGC(dpy, p, 0, nullptr);
        unsigned long on = depth == 1 ? 1 : kInk, off = depth == 1 ? 0 : kWhite;
        XSetForeground(dpy, g, off);
        XFillRectangle(dpy, p, g, 0, 0, 3, 2);
        XSetForeground(dpy, g, on);
        XFillRectangle(dpy, p, g, 0, 0, 2, 1);
        XFillRectangle(dpy, p, g, 2, 1, 1, 1);
        pattern_gc = g;
        return p;
    }
    GC pattern_gc = nullptr;
};

TEST_F(GcFillStyle, PatternsAreLaidFromTheOriginOverFillsAndLines) {
    const struct Case {
        int style;
        const char* what;
    } cases[] = {
        {FillTiled, "tiled"},
        {FillStippled, "stippled"},
        {FillOpaqueStippled, "opaque stippled"},
    };
    for (const Case& c : cases) {
        XSetFillStyle(dpy, gc, FillSolid);
        clear();
        Pixmap p = pattern(c.style == FillTiled ? 32 : 1);
        if (c.style == FillTiled)
            XSetTile(dpy, gc, p);
        else
            XSetStipple(dpy, gc, p);
        XSetForeground(dpy, pattern_gc, c.style == FillTiled ? kWhite : 0);
        XFillRectangle(dpy, p, pattern_gc, 0, 0, 3, 2);  // after setting: not seen
        XFreeGC(dpy, pattern_gc);
        XFreePixmap(dpy, p);  // the GC keeps its own
        XSetBackground(dpy, gc, kGreen);
        XSetFillStyle(dpy, gc, c.style);
        XSetTSOrigin(dpy, gc, 1, 0);
        XFillRectangle(dpy, pix, gc, 0, 0, 6, 4);
        XDrawLine(dpy, pix, gc, 0, 7, 11, 7);
        Mask ink = this->ink();
        EXPECT_EQ(ink[0], "011011000000") << c.what;
        EXPECT_EQ(ink[1], "100100000000") << c.what;
        EXPECT_EQ(ink[2], "011011000000") << c.what;
        EXPECT_EQ(ink[3], "100100000000") << c.what;
        EXPECT_EQ(ink[4], "000000000000") << c.what;
        EXPECT_EQ(ink[7], "100100100100") << c.what << ": a line's pixels take the pattern too";
        Mask green = ink_of(pix, kGreen);
        const char* opaque = c.style == FillOpaqueStippled ? "100100000000" : "000000000000";
        EXPECT_EQ(green[0], opaque) << c.what << ": the background only where an opaque stipple is clear";
        EXPECT_EQ(count(green), c.style == FillOpaqueStippled ? 12 + 8 : 0) << c.what;
    }
}

// Points take the foreground whatever the fill style; a thin rectangle
// outline takes the pattern. Masks read back from Xvfb for the same calls.
TEST_F(GcFillStyle, PointsIgnoreThePatternThinOutlinesTakeIt) {
    for (int style : {FillTiled, FillStippled, FillOpaqueStippled}) {
        XSetFillStyle(dpy, gc, FillSolid);
        clear();
        Pixmap p = pattern(style == FillTiled ? 32 : 1);
        XFreeGC(dpy, pattern_gc);
        if (style == FillTiled)
            XSetTile(dpy, gc, p);
        else
            XSetStipple(dpy, gc, p);
        XFreePixmap(dpy, p);
        XSetBackground(dpy, gc, kGreen);
        XSetFillStyle(dpy, gc, style);
        XSetTSOrigin(dpy, gc, 1, 0);
        XPoint pts[] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
        XDrawPoints(dpy, pix, gc, pts, 6, CoordModeOrigin);
        XDrawRectangle(dpy, pix, gc, 0, 3, 5, 3);
        EXPECT_TRUE(masks_equal({"111000000000", "111000000000", "000000000000", "100100000000", "000001000000",
                                 "100000000000", "011011000000", "000000000000", "000000000000", "000000000000",
                                 "000000000000", "000000000000"},
                                ink()))
            << style;
        const Mask none(kSize, std::string(kSize, '0'));
        const Mask opaque{"000000000000", "000000000000", "000000000000", "011011000000",
                          "100000000000", "000001000000", "100100000000", "000000000000",
                          "000000000000", "000000000000", "000000000000", "000000000000"};
        EXPECT_TRUE(masks_equal(style == FillOpaqueStippled ? opaque : none, ink(kGreen))) << style;
    }
}

TEST_F(GcFillStyle, ChangeGcTakesTheFillBitsAndRefusesWhatIsNotAPixmap) {
    Pixmap p = pattern(1);
    XFreeGC(dpy, pattern_gc);
    XGCValues v{};
    v.fill_style = FillStippled;
    v.stipple = p;
    v.ts_x_origin = -2;
    v.ts_y_origin = 5;
    GC g = XCreateGC(dpy, pix, GCFillStyle | GCStipple | GCTileStipXOrigin | GCTileStipYOrigin, &v);
    EXPECT_EQ(g->fill_style, FillStippled);
    ASSERT_TRUE(g->stipple_bits);
    EXPECT_EQ(g->stipple_bits->at(-1, 5), 1u) << "taken modulo its size either way";
    EXPECT_EQ(g->ts_x_origin, -2);
    EXPECT_EQ(g->ts_y_origin, 5);
    EXPECT_TRUE(x_errors().empty());
    XSetTile(dpy, g, Pixmap(999));
    XSetStipple(dpy, g, Pixmap(998));
    EXPECT_EQ(x_errors(), (std::vector<XError>{{BadPixmap, X_ChangeGC}, {BadPixmap, X_ChangeGC}}));
    EXPECT_EQ(g->stipple, p) << "a refused stipple leaves the one set";
    XFreeGC(dpy, g);
    XFreePixmap(dpy, p);
}

// As Xvfb: a tile must have the GC's depth and a stipple depth 1, or the
// call that sets it fails with BadMatch. XChangeGC takes its values in the
// order of their bits and stops at the refused one; XCreateGC makes no GC,
// whose every use then is BadGC. A GC draws on its own depth only.
TEST_F(GcFillStyle, PatternsOfAnotherDepthAreBadMatch) {
    Pixmap bitmap = pattern(1), tile = pattern(32);
    Pixmap bitmap_target = XCreatePixmap(dpy, 1, 4, 4, 1);
    GC bitmap_gc = XCreateGC(dpy, bitmap_target, 0, nullptr);
    const struct Case {
        GC gc;
        bool stipple;
        Pixmap p;
        bool refused;
    } cases[] = {
        {gc, false, bitmap, true}, {gc, true, tile, true}, {gc, false, tile, false}, {gc, true, bitmap, false},
        {bitmap_gc, false, tile, true}, {bitmap_gc, true, tile, true}, {bitmap_gc, false, bitmap, false},
    };
    for (const Case& c : cases) {
        x_errors().clear();
        (c.stipple ? XSetStipple : XSetTile)(dpy, c.gc, c.p);
        EXPECT_EQ(x_errors(), std::vector<XError>(c.refused ? 1 : 0, {BadMatch, X_ChangeGC}))
            << (c.stipple ? "stipple " : "tile ") << c.p << " on GC of depth " << c.gc->depth;
        EXPECT_EQ(c.stipple ? c.gc->stipple : c.gc->tile, c.refused ? Pixmap(0) : c.p) << "a refused one is not set";
    }
    x_errors().clear();
    XGCValues v{};
    v.foreground = kGreen;
    v.line_width = 4;
    v.tile = bitmap;
    v.ts_x_origin = 1;
    XChangeGC(dpy, gc, GCForeground | GCLineWidth | GCTile | GCTileStipXOrigin, &v);
    EXPECT_EQ(gc->foreground, kGreen);
    EXPECT_EQ(gc->line_width, 4);
    EXPECT_EQ(gc->tile, tile) << "the tile set before stays";
    EXPECT_EQ(gc->ts_x_origin, 0) << "nor is what comes after the tile taken";
    v.stipple = tile;
    GC refused = XCreateGC(dpy, pix, GCStipple, &v);
    EXPECT_EQ(XFillRectangle(dpy, pix, refused, 0, 0, 2, 2), 1);
    EXPECT_EQ(XFillRectangle(dpy, bitmap_target, gc, 0, 0, 2, 2), 1);
    EXPECT_EQ(XDrawLine(dpy, pix, bitmap_gc, 0, 0, 3, 3), 1);
    EXPECT_EQ(x_errors(), (std::vector<XError>{{BadMatch, X_ChangeGC},
                                               {BadMatch, X_CreateGC},
                                               {BadGC, X_PolyFillRectangle},
                                               {BadMatch, X_PolyFillRectangle},
                                               {BadMatch, X_PolySegment}}));
    EXPECT_EQ(count(ink(kGreen)), 0) << "nothing drawn";
    EXPECT_EQ(XFreeGC(dpy, refused), 1);
}

}  // namespace
