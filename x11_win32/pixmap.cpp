// Pixmaps: drawables with a back buffer and no window. A depth-1 bitmap
// keeps each bit as a whole pixel of value 0 or 1, which is what clip masks
// and images read.
#include "internal.h"

#include <algorithm>
#include <climits>
#include <cstring>

using namespace x11w;

namespace {

// A w x h area at (x, y) of one drawable, clipped to its buffer.
struct Span {
    long long x0, y0, x1, y1;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// The part of a copy that lies inside both buffers, as source coordinates.
Span copy_span(const DrawableImpl& src, const DrawableImpl& dest, int sx, int sy,
               unsigned int width, unsigned int height, int dx, int dy) {
    long long x0 = std::max({0LL + sx, 0LL, 0LL + sx - dx});
    long long y0 = std::max({0LL + sy, 0LL, 0LL + sy - dy});
    long long x1 = std::min({0LL + sx + width, 0LL + src.width, 0LL + sx - dx + dest.width});
    long long y1 = std::min({0LL + sy + height, 0LL + src.height, 0LL + sy - dy + dest.height});
    return Span{x0, y0, x1, y1};
}

// The destination rows of a copy whose source lies outside the source
// drawable, cut to the destination and to the GC's clip. X paints them
// with a window's background and, with graphics_exposures, sends a
// GraphicsExpose for each rectangle of them, or one NoExpose when there
// are none.
raster::Spans outside_rows(const DrawableImpl& s, const DrawableImpl& d, const _XGC& g, int sx, int sy, unsigned w,
                           unsigned h, long long dx, long long dy) {
    raster::Spans rows;
    long long top = std::max(0LL, sy + dy), bottom = std::min<long long>(d.height, sy + dy + h);
    int left = int(std::max(0LL, sx + dx)), right = int(std::min<long long>(d.width, sx + dx + w));
    int inside0 = int(std::clamp<long long>(dx, left, right));
    int inside1 = int(std::clamp<long long>(s.width + dx, left, right));
    for (int y = int(top); left < right && y < bottom; ++y) {
        if (y - dy < 0 || y - dy >= s.height) {
            rows.push_back(raster::Span{y, left, right});
            continue;
        }
        if (left < inside0) rows.push_back(raster::Span{y, left, inside0});
        if (inside1 < right) rows.push_back(raster::Span{y, inside1, right});
    }
    return clip_spans(g, rows);
}

// X's rectangles of a region: rows of the same runs one under another make
// one band, and each run of a band a rectangle, top to bottom and left to
// right.
void band_rectangles(const raster::Spans& rows, std::vector<Span>& out) {
    auto row_end = [&rows](size_t i) {
        size_t j = i;
        while (j < rows.size() && rows[j].y == rows[i].y) ++j;
        return j;
    };
    auto same_runs = [&rows](size_t a, size_t b, size_t n) {
        for (size_t k = 0; k < n; ++k)
            if (rows[a + k].x0 != rows[b + k].x0 || rows[a + k].x1 != rows[b + k].x1) return false;
        return true;
    };
    for (size_t i = 0; i < rows.size();) {
        size_t n = row_end(i) - i, next = i + n;
        int bottom = rows[i].y + 1;
        while (next < rows.size() && rows[next].y == bottom && row_end(next) - next == n && same_runs(i, next, n)) {
            ++bottom;
            next += n;
        }
        for (size_t k = i; k < i + n; ++k) out.push_back(Span{rows[k].x0, rows[i].y, rows[k].x1, bottom});
        i = next;
    }
}

void expose_outside(const _XGC& g, DrawableImpl& d, Drawable dest, const std::vector<Span>& parts) {
    for (const Span& p : parts) {
        if (!d.is_window || !d.pixels) break;
        for (long long row = p.y0; row < p.y1; ++row)
            fill_words(d.pixels + row * d.width + p.x0, size_t(p.x1 - p.x0), uint32_t(d.background));
        mark_dirty(d, p.x0, p.y0, p.x1, p.y1);
    }
    if (!g.graphics_exposures) return;
    XEvent e{};
    if (parts.empty()) {
        e.xnoexpose.type = NoExpose;
        e.xnoexpose.drawable = dest;
        e.xnoexpose.major_code = X_CopyArea;
        enqueue(e);
        return;
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        XGraphicsExposeEvent& x = e.xgraphicsexpose;
        x.type = GraphicsExpose;
        x.drawable = dest;
        x.x = int(parts[i].x0);
        x.y = int(parts[i].y0);
        x.width = int(parts[i].x1 - parts[i].x0);
        x.height = int(parts[i].y1 - parts[i].y0);
        x.count = int(parts.size() - 1 - i);
        x.major_code = X_CopyArea;
        enqueue(e);
    }
}

void set_bitmap_bits(DrawableImpl& d, const unsigned char* data) {
    size_t stride = (size_t(d.width) + 7) / 8;
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x)
            d.pixels[size_t(y) * d.width + x] = (data[y * stride + x / 8] >> (x % 8)) & 1;
}

}  // namespace


extern "C" Pixmap XCreatePixmap(Display*, Drawable, unsigned int width, unsigned int height,
                                unsigned int depth) {
    Lock lock(g_mu);
    if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX || depth == 0 || depth > 32) {
        report_error(BadValue, X_CreatePixmap, width == 0 || height == 0 ? 0 : depth);
        return 0;
    }
    auto d = std::make_unique<DrawableImpl>();
    d->depth = int(depth);
    if (!make_dib(*d, int(width), int(height))) return 0;
    fill_pixels(*d, 0);
    g_drawables.push_back(std::move(d));
    return g_drawables.size();
}

extern "C" Pixmap XCreateBitmapFromData(Display* display, Drawable d, const char* data,
                                        unsigned int width, unsigned int height) {
    if (!data) return 0;
    Pixmap id = XCreatePixmap(display, d, width, height, 1);
    Lock lock(g_mu);
    DrawableImpl* bitmap = lookup(id);
    if (bitmap && bitmap->pixels)
        set_bitmap_bits(*bitmap, reinterpret_cast<const unsigned char*>(data));
    return id;
}

extern "C" int XFreePixmap(Display*, Pixmap pixmap) {
    Lock lock(g_mu);
    DrawableImpl* d = lookup(pixmap);
    if (!d || d->is_window || d->is_root || !d->pixels) {
        report_error(BadPixmap, X_FreePixmap, pixmap);
        return 1;
    }
    free_dib(*d);
    return 1;
}

namespace {

// A copy of the source's span, offset by (dx, dy), moved row by row straight
// between the buffers under the GC's function: for GXcopy the same words as
// GDI's SRCCOPY. Bottom up where a drawable copies onto itself further
// down; a row is read whole before it is written.
void move_rows(const DrawableImpl& s, DrawableImpl& d, const Span& span, long long dx, long long dy, const _XGC& gc) {
    GdiFlush();  // GDI's batched drawing lands before these reads and writes
    size_t n = size_t(span.x1 - span.x0);
    static std::vector<uint32_t> row;
    PlaneWrite planes(d, gc);
    int function = gc.function;
    for (long long i = 0; i < span.y1 - span.y0; ++i) {
        long long y = &s == &d && dy > 0 ? span.y1 - 1 - i : span.y0 + i;
        const uint32_t* from = s.pixels + size_t(y) * s.width + span.x0;
        uint32_t* to = d.pixels + size_t(y + dy) * d.width + (span.x0 + dx);
        if (function == GXcopy && planes.all()) {
            std::memmove(to, from, n * sizeof(uint32_t));
            continue;
        }
        row.assign(from, from + n);
        for (size_t x = 0; x < n; ++x) to[x] = planes(to[x], apply_function(function, row[x], to[x]));
    }
}

}  // namespace

// The GC's clip and function apply to the destination. Under no
// clip or clip rectangles the copy needs no GDI, unless several rectangles
// copy a drawable onto itself: one's writes could land on what another
// still has to read, which GDI's blit orders.
extern "C" int XCopyArea(Display*, Drawable src, Drawable dest, GC gc, int src_x, int src_y,
                         unsigned int width, unsigned int height, int dest_x, int dest_y) {
    cut_to_wire(src_x, src_y, width, height, dest_x, dest_y);
    Lock lock(g_mu);
    if (!drawable_and_gc(dest, gc, X_CopyArea)) return 1;
    DrawableImpl* s = live_drawable(src, X_CopyArea);
    DrawableImpl* d = lookup(dest);
    _XGC* g = resolve_gc(gc);
    if (!s) return 1;
    if (s->depth != d->depth) {
        report_error(BadMatch, X_CopyArea, dest);  // copies stay within one depth
        return 1;
    }
    if (!s->mem_dc || !d->mem_dc) return 0;
    Span span = copy_span(*s, *d, src_x, src_y, width, height, dest_x, dest_y);
    long long dx = 0LL + dest_x - src_x, dy = 0LL + dest_y - src_y;
    static std::vector<Span> outside;
    outside.clear();
    band_rectangles(outside_rows(*s, *d, *g, src_x, src_y, width, height, dx, dy), outside);
    expose_outside(*g, *d, dest, outside);
    if (span.empty()) return 1;
    static std::vector<raster::Box> boxes;
    bool direct = s->pixels && d->pixels && clip_boxes(*d, *g, boxes) && (s != d || boxes.size() <= 1);
    if (direct) {
        for (const raster::Box& box : boxes) {
            Span part{std::max(span.x0, box.x0 - dx), std::max(span.y0, box.y0 - dy), std::min(span.x1, box.x1 - dx),
                      std::min(span.y1, box.y1 - dy)};
            if (part.empty()) continue;
            mark_dirty(*d, part.x0 + dx, part.y0 + dy, part.x1 + dx, part.y1 + dy);
            move_rows(*s, *d, part, dx, dy, *g);
        }
        return 1;
    }
    mark_dirty(*d, span.x0 + dx, span.y0 + dy, span.x1 + dx, span.y1 + dy);
    Applied applied(*d, *g);
    BitBlt(d->mem_dc, int(span.x0 + dx), int(span.y0 + dy), int(span.x1 - span.x0), int(span.y1 - span.y0),
           s->mem_dc, int(span.x0), int(span.y0), copy_rop_of(g->function));
    return 1;
}
