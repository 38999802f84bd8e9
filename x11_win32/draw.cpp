// The drawing calls GDI gives X's pixels for: points, filled rectangles,
// thin outlines, text and clears, each one GDI primitive into the
// drawable's back buffer under its GC (the rest are rasterised, see
// draw_raster.cpp); nothing reaches the screen until the next present.
#include "internal.h"

#include <algorithm>
#include <climits>
#include <cmath>


using namespace x11w;

namespace {

// GDI's own coordinate range; clamping far outside any buffer keeps the
// visible part of a shape and keeps the arithmetic in range.
const long long kCoordLimit = 1LL << 27;

int coord(long long v) { return int(std::min(std::max(v, -kCoordLimit), kCoordLimit)); }

// The box GDI's outline calls take: X outlines cover width + 1 by height + 1.
RECT outline_box(int x, int y, unsigned int width, unsigned int height) {
    return RECT{coord(x), coord(y), coord(0LL + x + width + 1), coord(0LL + y + height + 1)};
}

}  // namespace

std::vector<POINT> x11w::absolute_points(const XPoint* points, int n, int mode) {
    std::vector<POINT> out;
    if (!points || n <= 0) return out;
    out.reserve(size_t(n));
    int x = 0, y = 0;
    for (int i = 0; i < n; ++i) {
        bool relative = mode == CoordModePrevious && i > 0;
        x = wire(relative ? x + points[i].x : points[i].x);
        y = wire(relative ? y + points[i].y : points[i].y);
        out.push_back(POINT{coord(x), coord(y)});
    }
    return out;
}

extern "C" int XDrawPoint(Display*, Drawable d, GC gc, int x, int y) {
    if (!drawable_and_gc(d, gc, X_PolyPoint)) return 1;
    cut_to_wire(x, y);
    return draw_with(d, gc, kNoTools,
                     [&](HDC dc, const _XGC& g) { SetPixelV(dc, x, y, to_colorref(g.foreground)); });
}

extern "C" int XDrawPoints(Display* display, Drawable d, GC gc, XPoint* points, int n, int mode) {
    if (!drawable_and_gc(d, gc, X_PolyPoint)) return 1;
    for (const POINT& p : absolute_points(points, n, mode)) XDrawPoint(display, d, gc, p.x, p.y);
    return 1;
}

int x11w::gdi_thin_rectangle(Drawable d, GC gc, int x, int y, unsigned int width,
                             unsigned int height) {
    RECT box = outline_box(x, y, width, height);
    return draw_with(d, gc, kPen, [&](HDC dc, const _XGC&) {
        Rectangle(dc, box.left, box.top, box.right, box.bottom);
    });
}

namespace {

// GXcopy fills under no clip or clip rectangles are written straight into
// the rows of each box, the words PatBlt writes with the foreground's brush
// (the bits its depth holds); false (nothing done) for any other GC.
// The clip is worked out once for all the rectangles of a request.
bool fill_rows(DrawableImpl& d, const _XGC& g, const RECT* rects, size_t n) {
    static std::vector<raster::Box> boxes;
    if (g.function != GXcopy || !d.pixels || !PlaneWrite(d, g).all() || !clip_boxes(d, g, boxes)) return false;
    bool flushed = false;
    uint32_t value = uint32_t(g.foreground) & plane_bits(d);
    for (const RECT* r = rects; r < rects + n; ++r)
        for (const raster::Box& box : boxes) {
            int x0 = std::max<int>(r->left, box.x0), x1 = std::min<int>(r->right, box.x1);
            int y0 = std::max<int>(r->top, box.y0), y1 = std::min<int>(r->bottom, box.y1);
            if (x0 >= x1 || y0 >= y1) continue;
            if (!flushed) GdiFlush();  // GDI's batched drawing lands before these writes
            flushed = true;
            for (int row = y0; row < y1; ++row)
                fill_words(d.pixels + size_t(row) * d.width + x0, size_t(x1 - x0), value);
            mark_dirty(d, x0, y0, x1, y1);
        }
    return true;
}

// Tiled and stippled fills go through the spans, which lay the pattern;
// each rectangle is painted on its own, as X fills them one by one.
int fill_patterned(DrawableImpl& d, const _XGC& g, const RECT* rects, size_t n) {
    if (!d.pixels) return 0;
    raster::Box buffer = buffer_box(d);
    raster::Spans spans;
    for (const RECT* r = rects; r < rects + n; ++r) {
        spans.clear();
        int x0 = std::max<int>(r->left, buffer.x0), x1 = std::min<int>(r->right, buffer.x1);
        for (int y = std::max<int>(r->top, buffer.y0); x0 < x1 && y < std::min<int>(r->bottom, buffer.y1); ++y)
            spans.push_back(raster::Span{y, x0, x1});
        paint_spans(d, g, spans, g.foreground);
    }
    return 1;
}

int fill_rects(Drawable d, GC gc, const RECT* rects, size_t n) {
    {
        Lock lock(g_mu);
        DrawableImpl* target = lookup(d);
        _XGC* g = resolve_gc(gc);
        if (!target || !g || !target->mem_dc) return 0;
        if (g->fill_style != FillSolid) return fill_patterned(*target, *g, rects, n);
        if (fill_rows(*target, *g, rects, n)) return 1;
    }
    // A pattern blit with the selected solid brush, so that the GC's
    // function applies to fills as it does to lines.
    return draw_with(d, gc, kBrush, [&](HDC dc, const _XGC& g) {
        for (const RECT* r = rects; r < rects + n; ++r)
            PatBlt(dc, r->left, r->top, r->right - r->left, r->bottom - r->top, fill_rop_of(g.function));
    });
}

RECT fill_box(long long x, long long y, unsigned width, unsigned height) {
    return RECT{coord(x), coord(y), coord(x + width), coord(y + height)};
}

}  // namespace

extern "C" int XFillRectangle(Display*, Drawable d, GC gc, int x, int y, unsigned int width,
                              unsigned int height) {
    if (!drawable_and_gc(d, gc, X_PolyFillRectangle)) return 1;
    cut_to_wire(x, y, width, height);
    RECT box = fill_box(x, y, width, height);
    return fill_rects(d, gc, &box, 1);
}

extern "C" int XFillRectangles(Display*, Drawable d, GC gc, XRectangle* rects, int n) {
    if (!drawable_and_gc(d, gc, X_PolyFillRectangle)) return 1;
    std::vector<RECT> boxes;
    boxes.reserve(size_t(std::max(n, 0)));
    for (int i = 0; rects && i < n; ++i) boxes.push_back(fill_box(rects[i].x, rects[i].y, rects[i].width, rects[i].height));
    if (!boxes.empty()) fill_rects(d, gc, boxes.data(), boxes.size());
    return 1;  // as Xlib's, whatever became of the drawing
}

namespace {

// (x, y) is the baseline origin, as in X; text is UTF-8. Image text first
// fills its characters' cells (the font's ascent and descent over the
// text's width) with the GC's background.
int draw_text(Drawable d, GC gc, int x, int y, const char* string, int length, bool image) {
    if (!string) return 0;
    cut_to_wire(x, y);
    std::wstring text = widen(string, std::max(length, 0));
    return draw_with(d, gc, kNoTools, [&](HDC dc, const _XGC&) {
        SetTextAlign(dc, TA_BASELINE);
        if (image) SetBkMode(dc, OPAQUE);
        if (!text.empty()) TextOutW(dc, x, y, text.c_str(), int(text.size()));
    });
}

}  // namespace

extern "C" int XDrawString(Display*, Drawable d, GC gc, int x, int y, const char* string,
                           int length) {
    if (!drawable_and_gc(d, gc, X_PolyText8)) return 1;
    return draw_text(d, gc, x, y, string, length, false);
}

extern "C" int XDrawImageString(Display*, Drawable d, GC gc, int x, int y, const char* string,
                                int length) {
    if (!drawable_and_gc(d, gc, X_ImageText8)) return 1;
    return draw_text(d, gc, x, y, string, length, true);
}

extern "C" int XClearArea(Display*, Window w, int x, int y, unsigned int width,
                          unsigned int height, Bool exposures) {
    cut_to_wire(x, y, width, height);
    Lock lock(g_mu);
    DrawableImpl* d = live_drawable(w, X_ClearArea, BadWindow);
    if (!d || !d->pixels) return 1;
    long long x0 = std::max(0LL, 0LL + x), x1 = std::min<long long>(0LL + x + width, d->width);
    long long y0 = std::max(0LL, 0LL + y), y1 = std::min<long long>(0LL + y + height, d->height);
    for (long long row = y0; x0 < x1 && row < y1; ++row)
        fill_words(d->pixels + row * d->width + x0, size_t(x1 - x0), uint32_t(d->background));
    mark_dirty(*d, x0, y0, x1, y1);
    if (exposures) {
        XEvent e{};
        e.xexpose.type = Expose;
        e.xexpose.window = w;
        e.xexpose.x = x;
        e.xexpose.y = y;
        e.xexpose.width = int(std::min<unsigned>(width, INT_MAX));
        e.xexpose.height = int(std::min<unsigned>(height, INT_MAX));
        enqueue(e);
    }
    return 1;
}
