// The rasterised cases of the drawing script (included by draw_script.cpp
// only): fills of every polygon shape and fill rule, arcs and slices from
// radius 1, wide and thin lines in all directions with their caps, joins
// and dashes, XOR and clipping applied to all of them.
#pragma once

namespace shapes {

// A five-pointed star drawn in one stroke: its middle is covered twice.
const XPoint kStar[] = {{16, 2}, {25, 29}, {2, 12}, {30, 12}, {7, 29}};

void polygon_fill_rules(Canvas& c) {
    XFillPolygon(c.dpy, c.pixmap, c.gc, const_cast<XPoint*>(kStar), 5, Complex, CoordModeOrigin);
}

void polygon_winding(Canvas& c) {
    XSetFillRule(c.dpy, c.gc, WindingRule);
    XFillPolygon(c.dpy, c.pixmap, c.gc, const_cast<XPoint*>(kStar), 5, Complex, CoordModeOrigin);
    XGCValues v{};
    v.fill_rule = EvenOddRule;
    XChangeGC(c.dpy, c.gc, GCFillRule, &v);
    XPoint bow[] = {{2, 20}, {12, 30}, {12, 20}, {2, 30}};  // crossing itself
    XFillPolygon(c.dpy, c.pixmap, c.gc, bow, 4, Complex, CoordModeOrigin);
}

void polygon_shapes(Canvas& c) {
    XPoint triangle[] = {{2, 2}, {14, 3}, {4, 12}};
    XFillPolygon(c.dpy, c.pixmap, c.gc, triangle, 3, Convex, CoordModeOrigin);
    XPoint arrow[] = {{14, 8}, {8, 6}, {0, 8}, {-4, 4}, {-8, 0}};
    XFillPolygon(c.dpy, c.pixmap, c.gc, arrow, 5, Nonconvex, CoordModePrevious);
    XPoint slivers[] = {{1, 20}, {30, 21}, {1, 22}, {3, 31}, {4, 24}};
    XFillPolygon(c.dpy, c.pixmap, c.gc, slivers, 5, Nonconvex, CoordModeOrigin);
}

// An axis-aligned staircase: the polygon must cover exactly what the
// rectangles of the next case cover.
void polygon_steps(Canvas& c) {
    XPoint steps[] = {{3, 3}, {12, 0}, {0, 6}, {8, 0}, {0, 9}, {-6, 0}, {0, 7}, {-14, 0}};
    XFillPolygon(c.dpy, c.pixmap, c.gc, steps, 8, Nonconvex, CoordModePrevious);
}

void rectangle_steps(Canvas& c) {
    XRectangle parts[] = {{3, 3, 12, 6}, {3, 9, 20, 9}, {3, 18, 14, 7}};
    XFillRectangles(c.dpy, c.pixmap, c.gc, parts, 3);
}

// Quarter slices and chords of radius 1 to 6 in all four quadrants.
void small_slices(Canvas& c) {
    const int at[6][2] = {{1, 1}, {5, 1}, {11, 1}, {19, 1}, {1, 10}, {13, 14}};
    for (int r = 1; r <= 6; ++r)
        for (int q = 0; q < 4; ++q) {
            int x = at[r - 1][0] + (q == 0 || q == 3 ? 1 : 0), y = at[r - 1][1] + (q >= 2 ? 1 : 0);
            XFillArc(c.dpy, c.pixmap, c.gc, x, y, 2 * r, 2 * r, q * 90 * 64, 90 * 64);
        }
}

// The same quarters as zero-width outlines.
void small_thin_arcs(Canvas& c) {
    const int at[6][2] = {{1, 1}, {5, 1}, {11, 1}, {19, 1}, {1, 10}, {13, 14}};
    for (int r = 1; r <= 6; ++r)
        for (int q = 0; q < 4; ++q) {
            int x = at[r - 1][0] + (q == 0 || q == 3 ? 1 : 0), y = at[r - 1][1] + (q >= 2 ? 1 : 0);
            XDrawArc(c.dpy, c.pixmap, c.gc, x, y, 2 * r, 2 * r, q * 90 * 64, 90 * 64);
        }
}

void small_chords(Canvas& c) {
    XSetArcMode(c.dpy, c.gc, ArcChord);
    small_slices(c);
}

void circles(Canvas& c) {
    for (int d = 1; d <= 9; ++d) XFillArc(c.dpy, c.pixmap, c.gc, (d - 1) % 3 * 10 + 1, (d - 1) / 3 * 10 + 1, d, d, 0, 360 * 64);
    XFillArc(c.dpy, c.pixmap, c.gc, 20, 22, 11, 7, 0, -360 * 64);
}

// Rounded boxes as the toolkit draws them: rectangles and quarter slices
// inside, lines and quarter arcs of width 1 around.
void rounded(Canvas& c, bool outline) {
    XSetLineAttributes(c.dpy, c.gc, 1, LineSolid, CapButt, JoinMiter);
    const int boxes[][5] = {{1, 1, 14, 10, 1}, {17, 1, 30, 12, 2}, {1, 14, 13, 30, 4}, {16, 15, 30, 30, 6}};
    for (const auto& b : boxes) {
        int x1 = b[0], y1 = b[1], x2 = b[2], y2 = b[3], r = b[4], w = x2 - x1, h = y2 - y1;
        const int xs[4] = {x1, x2 - 2 * r, x2 - 2 * r, x1}, ys[4] = {y1, y1, y2 - 2 * r, y2 - 2 * r};
        const int starts[4] = {90, 0, 270, 180};
        if (!outline) {
            XFillRectangle(c.dpy, c.pixmap, c.gc, x1 + r, y1, unsigned(w - 2 * r), unsigned(h));
            XFillRectangle(c.dpy, c.pixmap, c.gc, x1, y1 + r, unsigned(w), unsigned(h - 2 * r));
        } else {
            XDrawLine(c.dpy, c.pixmap, c.gc, x1 + r, y1, x2 - r, y1);
            XDrawLine(c.dpy, c.pixmap, c.gc, x2, y1 + r, x2, y2 - r);
            XDrawLine(c.dpy, c.pixmap, c.gc, x1, y1 + r, x1, y2 - r);
            XDrawLine(c.dpy, c.pixmap, c.gc, x1 + r, y2, x2 - r, y2);
        }
        for (int i = 0; i < 4; ++i) {
            if (outline)
                XDrawArc(c.dpy, c.pixmap, c.gc, xs[i], ys[i], 2 * r, 2 * r, starts[i] * 64, 90 * 64);
            else
                XFillArc(c.dpy, c.pixmap, c.gc, xs[i], ys[i], 2 * r, 2 * r, starts[i] * 64, 90 * 64);
        }
    }
}

void rounded_fills(Canvas& c) { rounded(c, false); }
void rounded_outlines(Canvas& c) { rounded(c, true); }

void wide_circles(Canvas& c) {
    XSetLineAttributes(c.dpy, c.gc, 1, LineSolid, CapButt, JoinMiter);
    XDrawArc(c.dpy, c.pixmap, c.gc, 2, 2, 12, 12, 0, 360 * 64);
    XDrawArc(c.dpy, c.pixmap, c.gc, 17, 2, 13, 13, 45 * 64, 270 * 64);
    XSetLineAttributes(c.dpy, c.gc, 3, LineSolid, CapButt, JoinMiter);
    XDrawArc(c.dpy, c.pixmap, c.gc, 3, 18, 10, 10, 0, 360 * 64);
    XDrawArc(c.dpy, c.pixmap, c.gc, 18, 18, 11, 11, 90 * 64, 180 * 64);
}

// Sixteen spokes from the middle outwards and the same back inwards, so
// that every octant is drawn in both directions.
void star(Canvas& c, int width) {
    XSetLineAttributes(c.dpy, c.gc, unsigned(width), LineSolid, CapButt, JoinMiter);
    const int ends[][2] = {{30, 16}, {30, 22}, {30, 30}, {22, 30}, {16, 30}, {9, 30}, {1, 30}, {1, 23},
                           {1, 16}, {1, 10}, {1, 1},   {10, 1},  {16, 1},  {23, 1}, {30, 1}, {30, 9}};
    for (int i = 0; i < 16; ++i) {
        const int* e = ends[i];
        if (i % 2)
            XDrawLine(c.dpy, c.pixmap, c.gc, e[0], e[1], 16, 16);
        else
            XDrawLine(c.dpy, c.pixmap, c.gc, 16, 16, e[0], e[1]);
    }
}

void star_thin(Canvas& c) { star(c, 0); }
void star_width_1(Canvas& c) { star(c, 1); }
void star_width_2(Canvas& c) { star(c, 2); }
void star_width_3(Canvas& c) { star(c, 3); }

// Lines whose ideal path passes exactly half-way between two pixels, in all
// eight octants and both directions.
void thin_ties(Canvas& c) {
    const int lines[][4] = {{1, 1, 5, 2},   {10, 2, 6, 1},  {1, 5, 2, 9},   {4, 9, 3, 5},
                            {1, 14, 5, 13}, {10, 13, 6, 14}, {2, 18, 1, 22}, {3, 22, 4, 18},
                            {12, 3, 24, 6}, {28, 1, 14, 8}, {14, 12, 28, 19}, {30, 26, 16, 19},
                            {18, 22, 21, 30}, {26, 30, 23, 22}};
    for (const auto& l : lines) XDrawLine(c.dpy, c.pixmap, c.gc, l[0], l[1], l[2], l[3]);
    XSetLineAttributes(c.dpy, c.gc, 0, LineSolid, CapNotLast, JoinMiter);
    XDrawLine(c.dpy, c.pixmap, c.gc, 2, 28, 12, 25);
}

void caps(Canvas& c) {
    const int styles[] = {CapButt, CapRound, CapProjecting};
    for (int i = 0; i < 3; ++i) {
        XSetLineAttributes(c.dpy, c.gc, 4, LineSolid, styles[i], JoinMiter);
        XDrawLine(c.dpy, c.pixmap, c.gc, 5, 4 + i * 10, 14, 4 + i * 10);
        XSetLineAttributes(c.dpy, c.gc, 5, LineSolid, styles[i], JoinMiter);
        XDrawLine(c.dpy, c.pixmap, c.gc, 20 + i * 4, 5, 20 + i * 4, 26 - i * 3);
    }
    XSetLineAttributes(c.dpy, c.gc, 3, LineSolid, CapRound, JoinMiter);
    XDrawLine(c.dpy, c.pixmap, c.gc, 4, 27, 4, 27);  // a round dot
}

void joins(Canvas& c) {
    const int styles[] = {JoinMiter, JoinRound, JoinBevel};
    for (int i = 0; i < 3; ++i) {
        XSetLineAttributes(c.dpy, c.gc, 5, LineSolid, CapButt, styles[i]);
        XPoint zigzag[] = {{3, short(4 + i * 10)}, {9, short(9 + i * 10)}, {14, short(3 + i * 10)}, {29, short(7 + i * 10)}};
        XDrawLines(c.dpy, c.pixmap, c.gc, zigzag, 4, CoordModeOrigin);
    }
}

// Outlined rectangles of width 1 to 3 with each join, and empty ones.
void wide_rectangles(Canvas& c) {
    const int styles[] = {JoinMiter, JoinRound, JoinBevel};
    for (int i = 0; i < 3; ++i) {
        XSetLineAttributes(c.dpy, c.gc, 1, LineSolid, CapButt, styles[i]);
        XDrawRectangle(c.dpy, c.pixmap, c.gc, 1 + i * 10, 1, 7, 5);
        XDrawRectangle(c.dpy, c.pixmap, c.gc, 1 + i * 10, 9, 1, 0);
        XSetLineAttributes(c.dpy, c.gc, 3, LineSolid, CapButt, styles[i]);
        XDrawRectangle(c.dpy, c.pixmap, c.gc, 3 + i * 10, 14, 5, 7);
        XSetLineAttributes(c.dpy, c.gc, 2, LineSolid, CapButt, styles[i]);
        XDrawRectangle(c.dpy, c.pixmap, c.gc, 2 + i * 10, 25, 6, 4);
    }
}

// The graph's series: a polyline of width 2 with mild turns.
void series(Canvas& c) {
    XSetLineAttributes(c.dpy, c.gc, 2, LineSolid, CapButt, JoinMiter);
    XPoint pts[16];
    for (int i = 0; i < 16; ++i) pts[i] = XPoint{short(1 + i * 2), short(16 + (i * 7 % 11) - 5)};
    XDrawLines(c.dpy, c.pixmap, c.gc, pts, 16, CoordModeOrigin);
}

void dash_lists(Canvas& c) {
    XSetLineAttributes(c.dpy, c.gc, 0, LineOnOffDash, CapButt, JoinMiter);
    XDrawLine(c.dpy, c.pixmap, c.gc, 1, 1, 30, 1);  // X's default: 4 on, 4 off
    const char odd[] = {2, 3, 1};
    XSetDashes(c.dpy, c.gc, 1, odd, 3);
    XDrawLine(c.dpy, c.pixmap, c.gc, 1, 4, 30, 4);
    XDrawLine(c.dpy, c.pixmap, c.gc, 30, 8, 1, 14);
    XGCValues v{};
    v.dashes = 3;
    v.dash_offset = 2;
    XChangeGC(c.dpy, c.gc, GCDashList | GCDashOffset, &v);
    XPoint path[] = {{2, 18}, {12, 18}, {12, 29}, {20, 22}};
    XDrawLines(c.dpy, c.pixmap, c.gc, path, 4, CoordModeOrigin);
    XSetLineAttributes(c.dpy, c.gc, 0, LineDoubleDash, CapButt, JoinMiter);
    XSetBackground(c.dpy, c.gc, kRed);
    XDrawLine(c.dpy, c.pixmap, c.gc, 24, 16, 24, 30);
    XDrawLine(c.dpy, c.pixmap, c.gc, 29, 30, 26, 17);
}

void wide_dashes(Canvas& c) {
    XSetLineAttributes(c.dpy, c.gc, 1, LineOnOffDash, CapButt, JoinMiter);
    XDrawLine(c.dpy, c.pixmap, c.gc, 1, 2, 30, 2);
    XSetLineAttributes(c.dpy, c.gc, 3, LineOnOffDash, CapButt, JoinMiter);
    XDrawLine(c.dpy, c.pixmap, c.gc, 1, 7, 30, 7);
    XDrawLine(c.dpy, c.pixmap, c.gc, 4, 12, 4, 30);
    XSetLineAttributes(c.dpy, c.gc, 2, LineDoubleDash, CapButt, JoinMiter);
    XSetBackground(c.dpy, c.gc, kRed);
    XDrawLine(c.dpy, c.pixmap, c.gc, 10, 14, 30, 14);
}

void xor_outlines(Canvas& c) {
    XFillRectangle(c.dpy, c.pixmap, c.gc, 0, 0, 32, 10);
    XSetFunction(c.dpy, c.gc, GXxor);
    XSetForeground(c.dpy, c.gc, kRed);
    XPoint closed[] = {{3, 3}, {28, 6}, {14, 14}, {3, 3}};
    XDrawLines(c.dpy, c.pixmap, c.gc, closed, 4, CoordModeOrigin);
    XSetLineAttributes(c.dpy, c.gc, 3, LineSolid, CapButt, JoinRound);
    XPoint wide[] = {{4, 18}, {27, 20}, {16, 29}, {4, 18}};
    XDrawLines(c.dpy, c.pixmap, c.gc, wide, 4, CoordModeOrigin);
    XFillArc(c.dpy, c.pixmap, c.gc, 18, 2, 12, 12, 0, 360 * 64);
    XFillPolygon(c.dpy, c.pixmap, c.gc, const_cast<XPoint*>(kStar), 5, Complex, CoordModeOrigin);
}

void clipped_shapes(Canvas& c) {
    XRectangle rs[] = {{2, 2, 12, 20}, {10, 8, 16, 6}, {18, 18, 10, 10}};
    XSetClipRectangles(c.dpy, c.gc, 1, 1, rs, 3, Unsorted);
    XFillPolygon(c.dpy, c.pixmap, c.gc, const_cast<XPoint*>(kStar), 5, Complex, CoordModeOrigin);
    XSetForeground(c.dpy, c.gc, kRed);
    XSetLineAttributes(c.dpy, c.gc, 3, LineSolid, CapRound, JoinMiter);
    XDrawLine(c.dpy, c.pixmap, c.gc, 0, 30, 30, 4);
    XFillArc(c.dpy, c.pixmap, c.gc, 14, 14, 16, 16, 0, 360 * 64);
}

// Clip rectangles as a damaged redraw sets them: bands that touch, boxes
// side by side and ones reaching past the drawable.
const XRectangle kBands[] = {{0, 3, 32, 5}, {0, 8, 32, 4}, {4, 16, 10, 6}, {18, 14, 20, 9}, {-5, 26, 12, 3}};

// Thin lines in every direction crossing several rectangles, and lines
// along and ending on their edges.
void clip_bands_lines(Canvas& c) {
    XSetClipRectangles(c.dpy, c.gc, 0, 0, const_cast<XRectangle*>(kBands), 5, Unsorted);
    star(c, 0);
    XSetForeground(c.dpy, c.gc, kRed);
    XDrawLine(c.dpy, c.pixmap, c.gc, 0, 7, 31, 7);
    XDrawLine(c.dpy, c.pixmap, c.gc, 31, 8, 0, 8);
    XDrawLine(c.dpy, c.pixmap, c.gc, 17, 0, 17, 31);
    XDrawLine(c.dpy, c.pixmap, c.gc, 13, 31, 13, 0);
    XDrawLine(c.dpy, c.pixmap, c.gc, 1, 2, 9, 3);
    XSetLineAttributes(c.dpy, c.gc, 0, LineSolid, CapNotLast, JoinMiter);
    XPoint zigzag[] = {{2, 30}, {6, 26}, {10, 29}, {18, 14}, {30, 22}};
    XDrawLines(c.dpy, c.pixmap, c.gc, zigzag, 5, CoordModeOrigin);
}

// Fills, a wide polyline and copies (from another pixmap and within the
// same one) through the same rectangles, in y order.
void clip_bands_fills(Canvas& c) {
    int depth = KPXDefaultDepth(c.dpy, KPXDefaultScreen(c.dpy));
    Pixmap src = XCreatePixmap(c.dpy, c.pixmap, 32, 32, unsigned(depth));
    for (int i = 0; i < 8; ++i) {
        XSetForeground(c.dpy, c.gc, 0x102030ul * unsigned(i + 1));
        XFillRectangle(c.dpy, src, c.gc, i * 4, 0, 4, 32);
    }
    XRectangle sorted[] = {kBands[0], kBands[1], kBands[3], kBands[2], kBands[4]};
    XSetClipRectangles(c.dpy, c.gc, 1, -1, sorted, 5, YSorted);
    XSetForeground(c.dpy, c.gc, kInk);
    XFillRectangle(c.dpy, c.pixmap, c.gc, 2, 0, 24, 31);
    XCopyArea(c.dpy, src, c.pixmap, c.gc, 0, 0, 20, 32, 14, 0);
    XCopyArea(c.dpy, c.pixmap, c.pixmap, c.gc, 0, 0, 30, 28, 3, 4);
    XSetForeground(c.dpy, c.gc, kRed);
    XRectangle parts[] = {{0, 6, 6, 4}, {10, 10, 4, 20}};
    XFillRectangles(c.dpy, c.pixmap, c.gc, parts, 2);
    XSetLineAttributes(c.dpy, c.gc, 2, LineSolid, CapButt, JoinMiter);
    XPoint pts[] = {{0, 30}, {8, 4}, {16, 24}, {24, 9}, {31, 20}};
    XDrawLines(c.dpy, c.pixmap, c.gc, pts, 5, CoordModeOrigin);
    XFreePixmap(c.dpy, src);
}

void masked_shapes(Canvas& c) {
    static const char bits[] = {0x55, 0x55, (char)0xaa, (char)0xaa, 0x0f, 0x0f, (char)0xf0, (char)0xf0,
                                (char)0xff, 0x01, 0x33, 0x33, 0x3c, 0x3c, 0x66, 0x66};
    Pixmap mask = XCreateBitmapFromData(c.dpy, c.pixmap, bits, 16, 8);
    XSetClipMask(c.dpy, c.gc, mask);
    XSetClipOrigin(c.dpy, c.gc, 4, 3);
    XFillPolygon(c.dpy, c.pixmap, c.gc, const_cast<XPoint*>(kStar), 5, Complex, CoordModeOrigin);
    XSetClipOrigin(c.dpy, c.gc, 10, 18);
    XSetLineAttributes(c.dpy, c.gc, 2, LineSolid, CapButt, JoinMiter);
    XDrawLine(c.dpy, c.pixmap, c.gc, 8, 20, 28, 24);
    XFillArc(c.dpy, c.pixmap, c.gc, 12, 16, 14, 10, 0, 360 * 64);
    XSetClipMask(c.dpy, c.gc, None);
    XFreePixmap(c.dpy, mask);
}

// Slices at any angle of flat ellipses: X cuts them along its rounded
// edge directions.
void slices_any_angle(Canvas& c) {
    XFillArc(c.dpy, c.pixmap, c.gc, 1, 1, 30, 9, 20 * 64, 100 * 64);
    XFillArc(c.dpy, c.pixmap, c.gc, 1, 12, 14, 19, -10 * 64, 215 * 64);
    XFillArc(c.dpy, c.pixmap, c.gc, 17, 12, 13, 18, 100 * 64, -135 * 64);
}

// Arcs of even width, whole and in parts, where X's ring ends and edges
// follow its own tie rules rather than the exact ring's.
void wide_arcs_even(Canvas& c) {
    XSetLineAttributes(c.dpy, c.gc, 2, LineSolid, CapButt, JoinMiter);
    XDrawArc(c.dpy, c.pixmap, c.gc, 2, 2, 12, 12, 0, 360 * 64);
    XDrawArc(c.dpy, c.pixmap, c.gc, 17, 2, 12, 12, 90 * 64, 90 * 64);
    XDrawArc(c.dpy, c.pixmap, c.gc, 2, 17, 27, 12, 30 * 64, 250 * 64);
}

}  // namespace shapes
