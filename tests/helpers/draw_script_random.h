// Random cases of the drawing script (included by draw_script.cpp only):
// `helper_draw_script random SEED COUNT [CLASS]` draws COUNT cases of each
// class from the seed and prints, per case, the call it made and the cell
// run-length coded, so that the two builds can be compared in bulk. The
// numbers come from splitmix64, so that both builds draw the same cases.
#pragma once


namespace random_cases {

struct Rng {
    unsigned long long state;
    unsigned long long next() {
        unsigned long long z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    int in(int lo, int hi) { return lo + int(next() % (unsigned long long)(hi - lo + 1)); }
};

// What a case did, printed with it.
struct Log {
    std::string text;
    void add(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
        char buf[256];
        va_list ap;
        va_start(ap, fmt);
        std::vsnprintf(buf, sizeof buf, fmt, ap);
        va_end(ap);
        text += buf;
    }
};

XPoint point(Rng& r) { return XPoint{short(r.in(-4, 35)), short(r.in(-4, 35))}; }

void line_attributes(Canvas& c, Rng& r, Log& log, int max_width, int style) {
    int width = r.in(0, max_width), cap = r.in(0, 3), join = r.in(0, 2);
    XSetLineAttributes(c.dpy, c.gc, unsigned(width), style, cap, join);
    log.add("width %d style %d cap %d join %d; ", width, style, cap, join);
    if (style == LineSolid) return;
    char dashes[3] = {char(r.in(1, 6)), char(r.in(1, 6)), char(r.in(1, 6))};
    int n = r.in(1, 3), offset = r.in(0, 9);
    XSetDashes(c.dpy, c.gc, offset, dashes, n);
    log.add("dashes %d:%d,%d,%d offset %d; ", n, dashes[0], dashes[1], dashes[2], offset);
}

// A call's name and its points, as the log shows them.
void log_points(Log& log, const char* call, const XPoint* pts, int n) {
    log.add("%s", call);
    for (int i = 0; i < n; ++i) log.add(" %d,%d", pts[i].x, pts[i].y);
}

void polyline(Canvas& c, Rng& r, Log& log) {
    XPoint pts[5];
    int n = r.in(2, 5);
    for (int i = 0; i < n; ++i) pts[i] = point(r);
    log_points(log, "XDrawLines", pts, n);
    XDrawLines(c.dpy, c.pixmap, c.gc, pts, n, CoordModeOrigin);
}

void thin_lines(Canvas& c, Rng& r, Log& log) { polyline(c, r, log); }

void wide_lines(Canvas& c, Rng& r, Log& log) {
    line_attributes(c, r, log, 7, LineSolid);
    polyline(c, r, log);
}

void dashed_lines(Canvas& c, Rng& r, Log& log) {
    line_attributes(c, r, log, 0, r.in(1, 2));
    polyline(c, r, log);
}

void wide_dashed_lines(Canvas& c, Rng& r, Log& log) {
    line_attributes(c, r, log, 6, r.in(1, 2));
    polyline(c, r, log);
}

void polygons(Canvas& c, Rng& r, Log& log) {
    XPoint pts[7];
    int n = r.in(3, 7), rule = r.in(0, 1);
    for (int i = 0; i < n; ++i) pts[i] = point(r);
    XSetFillRule(c.dpy, c.gc, rule ? WindingRule : EvenOddRule);
    log.add("rule %d ", rule);
    log_points(log, "XFillPolygon", pts, n);
    XFillPolygon(c.dpy, c.pixmap, c.gc, pts, n, Complex, CoordModeOrigin);
}

void rectangles(Canvas& c, Rng& r, Log& log) {
    int x = r.in(-4, 28), y = r.in(-4, 28), w = r.in(0, 20), h = r.in(0, 20);
    bool fill = r.in(0, 1);
    if (!fill) line_attributes(c, r, log, 5, LineSolid);
    log.add("%s %d,%d %dx%d", fill ? "XFillRectangle" : "XDrawRectangle", x, y, w, h);
    if (fill)
        XFillRectangle(c.dpy, c.pixmap, c.gc, x, y, unsigned(w), unsigned(h));
    else
        XDrawRectangle(c.dpy, c.pixmap, c.gc, x, y, unsigned(w), unsigned(h));
}

// An arc's box and angles: degenerate boxes and tiny sweeps as often as whole turns.
void arc_of(Rng& r, Log& log, const char* call, int& x, int& y, int& w, int& h, int& a1, int& a2) {
    x = r.in(-2, 16);
    y = r.in(-2, 16);
    w = r.in(0, 1) ? r.in(0, 2) : r.in(0, 24);
    h = r.in(0, 3) == 0 ? w : r.in(0, 24);
    a1 = r.in(-360, 360) * 64 + r.in(0, 1) * r.in(0, 63);
    a2 = r.in(0, 3) == 0 ? r.in(-8, 8) : r.in(-400, 400) * 64;
    log.add("%s %d,%d %dx%d %d %d", call, x, y, w, h, a1, a2);
}

void filled_arcs(Canvas& c, Rng& r, Log& log) {
    int mode = r.in(0, 1), x, y, w, h, a1, a2;
    XSetArcMode(c.dpy, c.gc, mode ? ArcPieSlice : ArcChord);
    log.add("pie %d ", mode);
    arc_of(r, log, "XFillArc", x, y, w, h, a1, a2);
    XFillArc(c.dpy, c.pixmap, c.gc, x, y, unsigned(w), unsigned(h), a1, a2);
}

void thin_arcs(Canvas& c, Rng& r, Log& log) {
    int x, y, w, h, a1, a2;
    arc_of(r, log, "XDrawArc", x, y, w, h, a1, a2);
    XDrawArc(c.dpy, c.pixmap, c.gc, x, y, unsigned(w), unsigned(h), a1, a2);
}

void wide_arcs(Canvas& c, Rng& r, Log& log) {
    int x, y, w, h, a1, a2, width = r.in(1, 6), cap = r.in(0, 3);
    XSetLineAttributes(c.dpy, c.gc, unsigned(width), LineSolid, cap, JoinMiter);
    log.add("width %d cap %d; ", width, cap);
    arc_of(r, log, "XDrawArc", x, y, w, h, a1, a2);
    XDrawArc(c.dpy, c.pixmap, c.gc, x, y, unsigned(w), unsigned(h), a1, a2);
}

// Arcs one kind at a time, so that each of X's rules shows in its own
// class: a box of 3 to 24 pixels, angles anywhere (a fraction of a degree
// in half the cases).
struct ArcCall {
    int x, y, w, h, a1, a2;
};

int any_angle(Rng& r) { return r.in(-360, 360) * 64 + r.in(0, 1) * r.in(0, 63); }

ArcCall sized_arc(Rng& r, int lo, int hi, bool circle) {
    ArcCall a{r.in(-2, 12), r.in(-2, 12), r.in(lo, hi), 0, any_angle(r), 0};
    a.h = circle ? a.w : r.in(lo, hi);
    a.a2 = r.in(0, 4) == 0 ? r.in(-1, 1) * 360 * 64 : any_angle(r);
    return a;
}

void draw_arc(Canvas& c, Log& log, const ArcCall& a) {
    log.add("XDrawArc %d,%d %dx%d %d %d", a.x, a.y, a.w, a.h, a.a1, a.a2);
    XDrawArc(c.dpy, c.pixmap, c.gc, a.x, a.y, unsigned(a.w), unsigned(a.h), a.a1, a.a2);
}

void fill_arc(Canvas& c, Log& log, const ArcCall& a, int mode) {
    XSetArcMode(c.dpy, c.gc, mode);
    log.add("%s XFillArc %d,%d %dx%d %d %d", mode == ArcPieSlice ? "pie" : "chord", a.x, a.y, a.w, a.h, a.a1, a.a2);
    XFillArc(c.dpy, c.pixmap, c.gc, a.x, a.y, unsigned(a.w), unsigned(a.h), a.a1, a.a2);
}

void zero_width_arcs(Canvas& c, Rng& r, Log& log) { draw_arc(c, log, sized_arc(r, 3, 24, r.in(0, 2) == 0)); }

// Sweeps of a few 1/64 degrees: X draws the pixels near the arc's ends.
void zero_width_tiny_sweeps(Canvas& c, Rng& r, Log& log) {
    ArcCall a = sized_arc(r, 2, 24, r.in(0, 2) == 0);
    a.a2 = r.in(1, 3 * 64) * (r.in(0, 1) ? 1 : -1);
    draw_arc(c, log, a);
}

// Thin arcs dashed on-off or double, the dashes counted in pixels.
void thin_dashed_arcs(Canvas& c, Rng& r, Log& log) {
    line_attributes(c, r, log, 0, r.in(0, 1) ? LineOnOffDash : LineDoubleDash);
    draw_arc(c, log, sized_arc(r, 0, 24, r.in(0, 2) == 0));
}

// Whole thin ellipses, of boxes reaching past the cell and of no width or
// height among them.
void thin_ellipses(Canvas& c, Rng& r, Log& log) {
    ArcCall a = sized_arc(r, 0, 36, r.in(0, 2) == 0);
    a.a2 = (r.in(0, 1) ? 1 : -1) * r.in(360, 400) * 64;
    draw_arc(c, log, a);
}

// Boxes 0 to 2 pixels wide or high, thin or of a small width.
void small_arc_boxes(Canvas& c, Rng& r, Log& log) {
    ArcCall a = sized_arc(r, 0, 24, false);
    (r.in(0, 1) ? a.w : a.h) = r.in(0, 2);
    if (r.in(0, 1)) line_attributes(c, r, log, 3, LineSolid);
    draw_arc(c, log, a);
}

void pie_slices(Canvas& c, Rng& r, Log& log) { fill_arc(c, log, sized_arc(r, 1, 24, r.in(0, 2) == 0), ArcPieSlice); }

void chords(Canvas& c, Rng& r, Log& log) { fill_arc(c, log, sized_arc(r, 1, 24, r.in(0, 2) == 0), ArcChord); }

// Pie slices and chords of boxes up to 120 pixels, seen through the cell:
// far from the centre X's rounded lines part from the exact ones.
void large_filled_arcs(Canvas& c, Rng& r, Log& log) {
    int w = r.in(24, 120), h = r.in(24, 120);
    ArcCall a{r.in(8 - w, 24), r.in(8 - h, 24), w, h, any_angle(r), any_angle(r)};
    fill_arc(c, log, a, r.in(0, 1) ? ArcPieSlice : ArcChord);
}

void wide_arc_of(Canvas& c, Rng& r, Log& log, bool circle) {
    int width = r.in(1, 8);
    XSetLineAttributes(c.dpy, c.gc, unsigned(width), LineSolid, CapButt, JoinMiter);
    log.add("width %d; ", width);
    draw_arc(c, log, sized_arc(r, 1, 22, circle));
}

void wide_circles(Canvas& c, Rng& r, Log& log) { wide_arc_of(c, r, log, true); }

void wide_ellipses(Canvas& c, Rng& r, Log& log) { wide_arc_of(c, r, log, false); }

// A box of no width and no height: X draws and fills nothing, at any width.
void empty_arc_boxes(Canvas& c, Rng& r, Log& log) {
    ArcCall a{r.in(0, 30), r.in(0, 30), 0, 0, any_angle(r), any_angle(r)};
    if (r.in(0, 1)) {
        line_attributes(c, r, log, 8, LineSolid);
        draw_arc(c, log, a);
    } else {
        fill_arc(c, log, a, r.in(0, 1) ? ArcPieSlice : ArcChord);
    }
}

// Wide arcs with round and projecting caps, and dashed.
void wide_arc_caps(Canvas& c, Rng& r, Log& log) {
    line_attributes(c, r, log, 7, r.in(0, 2) ? LineSolid : r.in(1, 2));
    draw_arc(c, log, sized_arc(r, 2, 22, r.in(0, 2) == 0));
}

// A line whose ends lie anywhere in the int range: X takes its coordinates
// as 16 bits, so what shows in the cell is the line between the ends cut
// to 16 bits. Solid of any width, or thin and dashed (wide dashes are a
// class of their own).
void far_lines(Canvas& c, Rng& r, Log& log) {
    auto far = [&r] { return int(r.next()); };
    int x1 = far(), y1 = far(), x2 = r.in(0, 1) ? far() : r.in(-4, 35), y2 = r.in(0, 1) ? far() : r.in(-4, 35);
    if (r.in(0, 1))
        line_attributes(c, r, log, 3, LineSolid);
    else
        line_attributes(c, r, log, 0, r.in(1, 2));
    log.add("XDrawLine %d,%d %d,%d", x1, y1, x2, y2);
    XDrawLine(c.dpy, c.pixmap, c.gc, x1, y1, x2, y2);
}

void far_fills(Canvas& c, Rng& r, Log& log) {
    int x = int(r.next()), y = r.in(0, 1) ? int(r.next()) : r.in(-4, 28);
    unsigned w = unsigned(r.next()), h = r.in(0, 1) ? unsigned(r.next()) : unsigned(r.in(0, 40));
    log.add("XFillRectangle %d,%d %ux%u", x, y, w, h);
    XFillRectangle(c.dpy, c.pixmap, c.gc, x, y, w, h);
}

// A clip rectangle somewhere in the cell, often empty.
void clip_rectangle(Canvas& c, Rng& r, Log& log) {
    XRectangle clip = {short(r.in(0, 20)), short(r.in(0, 20)), (unsigned short)r.in(0, 14), (unsigned short)r.in(0, 14)};
    XSetClipRectangles(c.dpy, c.gc, 0, 0, &clip, 1, Unsorted);
    log.add("clip %d,%d %dx%d ", clip.x, clip.y, clip.width, clip.height);
}

// A copy from a patterned pixmap, its source partly outside it, under any
// function and now and then a clip rectangle.
void copies(Canvas& c, Rng& r, Log& log) {
    int depth = KPXDefaultDepth(c.dpy, KPXDefaultScreen(c.dpy));
    Pixmap src = XCreatePixmap(c.dpy, c.pixmap, 10, 10, unsigned(depth));
    XSetForeground(c.dpy, c.gc, 0x00ff00);
    XFillRectangle(c.dpy, src, c.gc, 0, 0, 10, 10);
    XSetForeground(c.dpy, c.gc, 0xff00ff);
    XFillRectangle(c.dpy, src, c.gc, 2, 3, 5, 4);
    XSetForeground(c.dpy, c.gc, kInk);
    XFillRectangle(c.dpy, c.pixmap, c.gc, 4, 4, 20, 12);
    int function = r.in(0, 15), sx = r.in(-6, 8), sy = r.in(-6, 8), w = r.in(0, 16), h = r.in(0, 16);
    int dx = r.in(-4, 26), dy = r.in(-4, 26);
    XSetFunction(c.dpy, c.gc, function);
    log.add("function %d ", function);
    if (r.in(0, 2) == 0) clip_rectangle(c, r, log);
    log.add("XCopyArea %d,%d %dx%d to %d,%d", sx, sy, w, h, dx, dy);
    XCopyArea(c.dpy, src, c.pixmap, c.gc, sx, sy, unsigned(w), unsigned(h), dx, dy);
    XFreePixmap(c.dpy, src);
}

// An image put from anywhere in it, reaching past its right or bottom edge,
// under any function (a source corner before the image is Xlib reading
// outside the image's data).
void images(Canvas& c, Rng& r, Log& log) {
    int depth = KPXDefaultDepth(c.dpy, KPXDefaultScreen(c.dpy));
    const int w = 9, h = 7;
    char* data = static_cast<char*>(std::malloc(w * h * 4));
    XImage* im = XCreateImage(c.dpy, KPXDefaultVisual(c.dpy, 0), unsigned(depth), ZPixmap, 0, data, w, h, 32, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) XPutPixel(im, x, y, (unsigned long)(x * 28) << 16 | (unsigned long)(y * 36) << 8 | 0x40);
    XFillRectangle(c.dpy, c.pixmap, c.gc, 4, 4, 20, 12);
    int function = r.in(0, 15), sx = r.in(0, 10), sy = r.in(0, 8), width = r.in(0, 14), height = r.in(0, 12);
    int dx = r.in(-4, 26), dy = r.in(-4, 26);
    XSetFunction(c.dpy, c.gc, function);
    log.add("function %d XPutImage %d,%d %dx%d to %d,%d", function, sx, sy, width, height, dx, dy);
    XPutImage(c.dpy, c.pixmap, c.gc, im, sx, sy, dx, dy, unsigned(width), unsigned(height));
    XDestroyImage(im);
}

// A tile (5 x 3, three colours) and a stipple (7 x 5, a few bits set) set
// on the GC and freed, one of the fill styles from a random origin, under
// any function and now and then a clip rectangle.
void fill_style_of(Canvas& c, Rng& r, Log& log) {
    int depth = KPXDefaultDepth(c.dpy, KPXDefaultScreen(c.dpy));
    Pixmap tile = XCreatePixmap(c.dpy, c.pixmap, 5, 3, unsigned(depth));
    const unsigned long colours[] = {0x00ff00, 0xff00ff, 0x3060c0};
    for (int i = 0; i < 3; ++i) {
        XSetForeground(c.dpy, c.gc, colours[i]);
        XFillRectangle(c.dpy, tile, c.gc, i * 2, 0, 2, unsigned(3 - i));
    }
    Pixmap stipple = XCreatePixmap(c.dpy, c.pixmap, 7, 5, 1);
    GC bits = XCreateGC(c.dpy, stipple, 0, nullptr);
    XSetForeground(c.dpy, bits, 0);
    XFillRectangle(c.dpy, stipple, bits, 0, 0, 7, 5);
    XSetForeground(c.dpy, bits, 1);
    XFillRectangle(c.dpy, stipple, bits, 1, 1, 3, 2);
    XFillRectangle(c.dpy, stipple, bits, 5, 0, 1, 5);
    XFreeGC(c.dpy, bits);
    XSetForeground(c.dpy, c.gc, kInk);
    XFillRectangle(c.dpy, c.pixmap, c.gc, 4, 4, 20, 12);
    int style = r.in(1, 3), function = r.in(0, 15), tx = r.in(-6, 6), ty = r.in(-6, 6);
    XSetTile(c.dpy, c.gc, tile);
    XSetStipple(c.dpy, c.gc, stipple);
    XFreePixmap(c.dpy, tile);  // X keeps its own
    XFreePixmap(c.dpy, stipple);
    XSetForeground(c.dpy, c.gc, 0xc02010);
    XSetBackground(c.dpy, c.gc, 0x10a0e0);
    XSetFillStyle(c.dpy, c.gc, style);
    XSetTSOrigin(c.dpy, c.gc, tx, ty);
    XSetFunction(c.dpy, c.gc, function);
    log.add("style %d origin %d,%d function %d ", style, tx, ty, function);
    if (r.in(0, 3) == 0) clip_rectangle(c, r, log);
}

// Rectangle and polygon fills under a fill style.
void fill_styles(Canvas& c, Rng& r, Log& log) {
    fill_style_of(c, r, log);
    if (r.in(0, 1)) {
        polygons(c, r, log);
        return;
    }
    int x = r.in(-4, 28), y = r.in(-4, 28), w = r.in(0, 20), h = r.in(0, 20);
    log.add("XFillRectangle %d,%d %dx%d", x, y, w, h);
    XFillRectangle(c.dpy, c.pixmap, c.gc, x, y, unsigned(w), unsigned(h));
}

// Lines of any width under a fill style, now and then double dashed.
void fill_styled_lines(Canvas& c, Rng& r, Log& log) {
    fill_style_of(c, r, log);
    line_attributes(c, r, log, 5, r.in(0, 2) ? LineSolid : LineDoubleDash);
    polyline(c, r, log);
}

// Points, a thin rectangle outline or a thin polyline that often comes
// back to where it began: the shapes whose pixels X may write twice.
void thin_shape(Canvas& c, Rng& r, Log& log) {
    int kind = r.in(0, 2);
    if (kind == 0) {
        XPoint pts[8];
        int n = r.in(1, 8), mode = r.in(0, 1) ? CoordModeOrigin : CoordModePrevious;
        for (int i = 0; i < n; ++i)
            pts[i] = mode == CoordModeOrigin || i == 0 ? XPoint{short(r.in(-2, 12)), short(r.in(-2, 12))}
                                                       : XPoint{short(r.in(-2, 2)), short(r.in(-2, 2))};
        log.add("XDrawPoints mode %d", mode);
        log_points(log, "", pts, n);
        XDrawPoints(c.dpy, c.pixmap, c.gc, pts, n, mode);
    } else if (kind == 1) {
        int x = r.in(-4, 28), y = r.in(-4, 28), w = r.in(0, 1) ? r.in(0, 2) : r.in(0, 20), h = r.in(0, 1) ? r.in(0, 2) : r.in(0, 20);
        log.add("XDrawRectangle %d,%d %dx%d", x, y, w, h);
        XDrawRectangle(c.dpy, c.pixmap, c.gc, x, y, unsigned(w), unsigned(h));
    } else {
        XPoint pts[5];
        int n = r.in(2, 5);
        for (int i = 0; i < n; ++i) pts[i] = point(r);
        if (r.in(0, 1)) pts[n - 1] = pts[0];
        log_points(log, "XDrawLines", pts, n);
        XDrawLines(c.dpy, c.pixmap, c.gc, pts, n, CoordModeOrigin);
    }
}

// Thin shapes under a fill style (points take none).
void fill_styled_outlines(Canvas& c, Rng& r, Log& log) {
    fill_style_of(c, r, log);
    if (r.in(0, 1)) line_attributes(c, r, log, 0, r.in(0, 2));
    thin_shape(c, r, log);
}

// Thin shapes of a solid fill, solid or dashed, under any function.
void thin_functions(Canvas& c, Rng& r, Log& log) {
    XFillRectangle(c.dpy, c.pixmap, c.gc, 4, 4, 20, 12);
    int function = r.in(0, 15);
    XSetForeground(c.dpy, c.gc, 0xc02010);
    XSetBackground(c.dpy, c.gc, 0x10a0e0);
    XSetFunction(c.dpy, c.gc, function);
    log.add("function %d ", function);
    if (r.in(0, 3) == 0) clip_rectangle(c, r, log);
    line_attributes(c, r, log, 0, r.in(0, 1) ? LineSolid : r.in(1, 2));
    thin_shape(c, r, log);
}

// Thin arcs under a fill style, flat boxes and tiny sweeps among them.
void fill_styled_arcs(Canvas& c, Rng& r, Log& log) {
    fill_style_of(c, r, log);
    thin_arcs(c, r, log);
}

void solid_fills(Canvas& c, Rng& r, Log& log) {
    int x = r.in(-4, 28), y = r.in(-4, 28), w = r.in(0, 20), h = r.in(0, 20);
    log.add("XFillRectangle %d,%d %dx%d", x, y, w, h);
    XFillRectangle(c.dpy, c.pixmap, c.gc, x, y, unsigned(w), unsigned(h));
}

void scattered_points(Canvas& c, Rng& r, Log& log) {
    XPoint pts[6];
    int n = r.in(1, 6);
    for (int i = 0; i < n; ++i) pts[i] = point(r);
    log_points(log, "XDrawPoints", pts, n);
    XDrawPoints(c.dpy, c.pixmap, c.gc, pts, n, CoordModeOrigin);
}

// A plane mask (any bits, now and then one byte of a colour), a function
// and a foreground over one of the calls of the exact classes: each draws
// its own way, and every way must keep the planes outside the mask. The
// calls that set a function of their own keep it. Thin ellipses and
// rectangles, whose classes draw GXcopy only, meet here the functions that
// show a pixel written twice.
void plane_masks(Canvas& c, Rng& r, Log& log) {
    static void (*const kCalls[])(Canvas&, Rng&, Log&) = {thin_lines,  dashed_lines,     thin_ellipses, rectangles,
                                                          polygons,    solid_fills,      scattered_points,
                                                          copies,      images,           fill_styles};
    XFillRectangle(c.dpy, c.pixmap, c.gc, 4, 4, 20, 12);
    unsigned long planes = r.in(0, 3) == 0 ? 0xffUL << (8 * r.in(0, 2)) : (unsigned long)(r.next() & 0xffffff);
    unsigned long fg = (unsigned long)(r.next() & 0xffffff);
    int call = r.in(0, int(sizeof kCalls / sizeof *kCalls) - 1);
    int function = r.in(0, 15);
    XSetForeground(c.dpy, c.gc, fg);
    XSetFunction(c.dpy, c.gc, function);
    XSetPlaneMask(c.dpy, c.gc, planes);
    log.add("planes %06lx fg %06lx function %d; ", planes, fg, function);
    kCalls[call](c, r, log);
}

const struct Class {
    const char* name;
    void (*draw)(Canvas&, Rng&, Log&);
} kClasses[] = {
    {"thin_lines", thin_lines},
    {"wide_lines", wide_lines},
    {"dashed_lines", dashed_lines},
    {"wide_dashed_lines", wide_dashed_lines},
    {"polygons", polygons},
    {"rectangles", rectangles},
    {"filled_arcs", filled_arcs},
    {"thin_arcs", thin_arcs},
    {"wide_arcs", wide_arcs},
    {"zero_width_arcs", zero_width_arcs},
    {"zero_width_tiny_sweeps", zero_width_tiny_sweeps},
    {"thin_dashed_arcs", thin_dashed_arcs},
    {"thin_ellipses", thin_ellipses},
    {"small_arc_boxes", small_arc_boxes},
    {"pie_slices", pie_slices},
    {"chords", chords},
    {"large_filled_arcs", large_filled_arcs},
    {"wide_circles", wide_circles},
    {"wide_ellipses", wide_ellipses},
    {"empty_arc_boxes", empty_arc_boxes},
    {"wide_arc_caps", wide_arc_caps},
    {"far_lines", far_lines},
    {"far_fills", far_fills},
    {"copies", copies},
    {"images", images},
    {"fill_styles", fill_styles},
    {"fill_styled_lines", fill_styled_lines},
    {"fill_styled_outlines", fill_styled_outlines},
    {"thin_functions", thin_functions},
    {"fill_styled_arcs", fill_styled_arcs},
    {"plane_masks", plane_masks},
};

// The cell as runs: "value*count" tokens, row after row.
void print_runs(Canvas& c) {
    XImage* im = XGetImage(c.dpy, c.pixmap, 0, 0, kCell, kCell, AllPlanes, ZPixmap);
    unsigned long run_value = 0;
    int run = 0;
    for (int i = 0; i < kCell * kCell; ++i) {
        unsigned long v = im ? XGetPixel(im, i % kCell, i / kCell) & 0xffffff : 0;
        if (run && v != run_value) {
            std::printf(" %lx*%d", run_value, run);
            run = 0;
        }
        run_value = v;
        ++run;
    }
    std::printf(" %lx*%d\n", run_value, run);
    if (im) XDestroyImage(im);
}

int run(Canvas& c, unsigned long long seed, int count, const char* only) {
    for (const Class& k : kClasses) {
        if (only && std::strcmp(only, k.name) != 0) continue;
        Rng r{seed};
        for (const char* ch = k.name; *ch; ++ch) r.state = (r.state ^ (unsigned char)*ch) * 0x100000001b3ULL;
        for (int i = 0; i < count; ++i) {
            clear(c);
            Log log;
            k.draw(c, r, log);
            std::printf("rcase %s %d %s\n", k.name, i, log.text.c_str());
            print_runs(c);
        }
    }
    std::printf("end\n");
    return 0;
}

}  // namespace random_cases
