// Points, filled rectangles, text and clears, into the drawable's back
// buffer under its GC (the other shapes are rasterised, see
// draw_raster.cpp); nothing reaches the screen until the next present.
#include "internal.h"

#include <algorithm>
#include <climits>

using namespace x11w;

namespace {

// GDI's own coordinate range; clamping far outside any buffer keeps the
// visible part of a shape and keeps the arithmetic in range.
const long long kCoordLimit = 1LL << 27;

int coord(long long v) { return int(std::min(std::max(v, -kCoordLimit), kCoordLimit)); }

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

namespace {

// A buffer of zeros for GDI to draw into in white, whose lit pixels
// become spans: what GDI inks, painted like every other shape.
class Scratch {
public:
    Scratch(int width, int height) {
        if (make_dib(d_, width, height)) fill_pixels(d_, 0);
    }
    ~Scratch() { free_dib(d_); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    HDC dc() const { return d_.mem_dc; }
    // The runs of lit pixels, with the scratch's (0, 0) at (x0, y0).
    void spans(int x0, int y0, raster::Spans& out) const {
        GdiFlush();
        for (int row = 0; row < d_.height; ++row) {
            const uint32_t* px = d_.pixels + size_t(row) * d_.width;
            for (int a = 0; a < d_.width;) {
                int b = a;
                while (b < d_.width && px[b]) ++b;
                if (b > a) out.push_back(raster::Span{y0 + row, x0 + a, x0 + b});
                a = b + 1;
            }
        }
    }

private:
    DrawableImpl d_;
};

}  // namespace

// Points take the foreground whatever the fill style, under the GC's
// function: each point is written once for each time it is listed.
extern "C" int XDrawPoints(Display*, Drawable d, GC gc, XPoint* points, int n, int mode) {
    if (!drawable_and_gc(d, gc, X_PolyPoint)) return 1;
    std::vector<POINT> pts = absolute_points(points, n, mode);
    Lock lock(g_mu);
    DrawableImpl* target = lookup(d);
    _XGC* g = resolve_gc(gc);
    if (!target || !g) return 1;
    raster::Spans spans;
    spans.reserve(pts.size());
    for (const POINT& p : pts) spans.push_back(raster::Span{int(p.y), int(p.x), int(p.x) + 1});
    paint_spans(*target, *g, spans, g->foreground, Fill::kSolid);
    return 1;
}

extern "C" int XDrawPoint(Display* display, Drawable d, GC gc, int x, int y) {
    if (!drawable_and_gc(d, gc, X_PolyPoint)) return 1;
    cut_to_wire(x, y);
    XPoint p{short(x), short(y)};
    return XDrawPoints(display, d, gc, &p, 1, CoordModeOrigin);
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

// Other fills go through the spans, which lay a pattern and apply the
// function; each rectangle is painted on its own, as X fills them one by one.
int fill_spans(DrawableImpl& d, const _XGC& g, const RECT* rects, size_t n) {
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
    Lock lock(g_mu);
    DrawableImpl* target = lookup(d);
    _XGC* g = resolve_gc(gc);
    if (!target || !g || !target->mem_dc) return 0;
    if (g->fill_style == FillSolid && fill_rows(*target, *g, rects, n)) return 1;
    return fill_spans(*target, *g, rects, n);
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

// The pixels the DC's text inks from baseline origin (x, y): the text drawn
// in white on black into a scratch buffer over its cells, and every pixel
// that took some of it.
void glyph_spans(HDC dc, int x, int y, const std::wstring& text, raster::Spans& out) {
    TEXTMETRICW tm{};
    SIZE size{};
    if (!GetTextMetricsW(dc, &tm) || !GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size)) return;
    int pad = tm.tmMaxCharWidth;  // overhangs past the advance, and the face's fringes
    int x0 = x - pad, y0 = y - tm.tmAscent;
    Scratch scratch(size.cx + 2 * pad, tm.tmAscent + tm.tmDescent);
    HDC to = scratch.dc();
    if (!to) return;
    HGDIOBJ old_font = SelectObject(to, GetCurrentObject(dc, OBJ_FONT));
    SetTextColor(to, RGB(255, 255, 255));
    SetBkMode(to, TRANSPARENT);
    SetTextAlign(to, TA_BASELINE);
    TextOutW(to, x - x0, y - y0, text.c_str(), int(text.size()));
    scratch.spans(x0, y0, out);
    SelectObject(to, old_font);
}

// (x, y) is the baseline origin, as in X; text is UTF-8. Image text first
// fills its characters' cells (the font's ascent and descent over the
// text's width) with the GC's background, and like a plain copy it is
// GDI's own text; under another function or a fill style the glyphs'
// pixels are painted as spans, each combined with what is there.
int draw_text(Drawable d, GC gc, int x, int y, const char* string, int length, bool image) {
    if (!string) return 0;
    cut_to_wire(x, y);
    std::wstring text = widen(string, std::max(length, 0));
    Lock lock(g_mu);
    DrawableImpl* target = lookup(d);
    _XGC* g = resolve_gc(gc);
    if (!target || !g || !target->mem_dc) return 0;
    Applied applied(*target, *g);
    HDC dc = target->mem_dc;
    SetTextAlign(dc, TA_BASELINE);
    if (text.empty()) return 1;
    if (image || (g->function == GXcopy && g->fill_style == FillSolid)) {
        if (image) SetBkMode(dc, OPAQUE);
        TextOutW(dc, x, y, text.c_str(), int(text.size()));
        return 1;
    }
    raster::Spans spans;
    glyph_spans(dc, x, y, text, spans);
    paint_spans(*target, *g, spans, g->foreground);
    return 1;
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
