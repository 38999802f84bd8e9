// Paints the rasteriser's spans into a back buffer under a GC: its clip
// rectangles or clip mask, its fill style and its raster function, written
// straight into the DIB's pixels.
#include "internal.h"

#include <algorithm>
#include <climits>

namespace x11w {

uint32_t apply_function(int function, uint32_t s, uint32_t d) {
    switch (function) {
    case GXclear: return 0;
    case GXand: return s & d;
    case GXandReverse: return s & ~d;
    case GXandInverted: return ~s & d;
    case GXnoop: return d;
    case GXxor: return s ^ d;
    case GXor: return s | d;
    case GXnor: return ~(s | d);
    case GXequiv: return ~s ^ d;
    case GXinvert: return ~d;
    case GXorReverse: return s | ~d;
    case GXcopyInverted: return ~s;
    case GXorInverted: return ~s | d;
    case GXnand: return ~(s & d);
    case GXset: return ~0u;
    default: return s;  // GXcopy
    }
}

uint32_t plane_bits(const DrawableImpl& d) {
    return d.depth > 0 && d.depth < 24 ? (1u << d.depth) - 1 : 0xffffffu;
}

namespace {

// The source of pixel (x, y) under a fill style other than solid, pixel
// being what a solid fill would write; false where a stipple leaves the
// pixel alone. Without a tile or stipple set, X's defaults: a tile of the
// foreground (pixel here) and a stipple of ones.
bool patterned(const _XGC& gc, uint32_t pixel, int x, int y, uint32_t& out) {
    long long px = 0LL + x - gc.ts_x_origin, py = 0LL + y - gc.ts_y_origin;
    if (gc.fill_style == FillTiled) {
        out = gc.tile_pixels ? gc.tile_pixels->at(px, py) : pixel;
        return true;
    }
    bool set = !gc.stipple_bits || gc.stipple_bits->at(px, py);
    if (gc.fill_style == FillOpaqueStippled) {
        out = uint32_t(set ? gc.foreground : gc.background);
        return true;
    }
    out = pixel;
    return set;
}

void write_run(DrawableImpl& d, const _XGC& gc, Fill fill, uint32_t pixel, const PlaneWrite& planes, int y, int x0,
               int x1) {
    uint32_t* row = d.pixels + size_t(y) * d.width;
    if (fill == Fill::kGc && gc.fill_style != FillSolid) {
        uint32_t s = 0;
        for (int x = x0; x < x1; ++x)
            if (patterned(gc, pixel, x, y, s)) row[x] = planes(row[x], apply_function(gc.function, s, row[x]));
        return;
    }
    if (gc.function == GXcopy && planes.all()) {
        fill_words(row + x0, size_t(x1 - x0), pixel);
        return;
    }
    for (int x = x0; x < x1; ++x) row[x] = planes(row[x], apply_function(gc.function, pixel, row[x]));
}

// The GC's clip rectangles in the drawable's coordinates, empty ones left out.
void rects_of(const _XGC& gc, std::vector<raster::Box>& out) {
    auto cut = [](long long v) { return int(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, v))); };
    for (const XRectangle& r : gc.clip_rects) {
        long long left = 0LL + r.x + gc.clip_x_origin, top = 0LL + r.y + gc.clip_y_origin;
        if (r.width && r.height) out.push_back(raster::Box{cut(left), cut(top), cut(left + r.width), cut(top + r.height)});
    }
}

// The parts of one span that the GC's clip lets through.
class Clipper {
public:
    explicit Clipper(const _XGC& gc) : gc_(gc) {
        mask_ = gc.clip_mask ? gc.mask.get() : nullptr;
        rects_ = !mask_ && gc.has_clip_rects && !gc.clip_mask;
        if (rects_) rects_of(gc, boxes_);
    }

    template <class Emit>
    void each(const raster::Span& s, Emit emit) {
        if (mask_) {
            mask_runs(s, emit);
        } else if (rects_) {
            rect_runs(s, emit);
        } else {
            emit(s.x0, s.x1);
        }
    }

private:
    template <class Emit>
    void mask_runs(const raster::Span& s, Emit emit) {
        long long my = 0LL + s.y - gc_.clip_y_origin;
        if (my < 0 || my >= mask_->height) return;
        const uint8_t* row = mask_->set.data() + size_t(my) * mask_->width;
        int x = s.x0;
        while (x < s.x1) {
            long long mx = 0LL + x - gc_.clip_x_origin;
            bool set = mx >= 0 && mx < mask_->width && row[mx];
            int start = x;
            while (x < s.x1) {
                long long m = 0LL + x - gc_.clip_x_origin;
                if ((m >= 0 && m < mask_->width && row[m]) != set) break;
                ++x;
            }
            if (set) emit(start, x);
        }
    }

    // Where rectangles overlap, their runs are merged first so that each
    // pixel is written once (copies do not come here: see paint_spans).
    template <class Emit>
    void rect_runs(const raster::Span& s, Emit emit) {
        runs_.clear();
        for (const raster::Box& r : boxes_) {
            if (s.y < r.y0 || s.y >= r.y1) continue;
            int x0 = std::max(r.x0, s.x0), x1 = std::min(r.x1, s.x1);
            if (x0 < x1) runs_.push_back(raster::Span{s.y, x0, x1});
        }
        if (runs_.size() > 1) raster::merge(runs_);
        for (const raster::Span& r : runs_) emit(r.x0, r.x1);
    }

    const _XGC& gc_;
    const _XGC::Mask* mask_ = nullptr;
    bool rects_ = false;
    std::vector<raster::Box> boxes_;
    raster::Spans runs_;
};

}  // namespace

bool clip_boxes(const DrawableImpl& d, const _XGC& gc, std::vector<raster::Box>& boxes) {
    boxes.clear();
    if (gc.clip_mask) return false;
    raster::Box buffer = buffer_box(d);
    if (!gc.has_clip_rects) {
        boxes.push_back(buffer);
        return true;
    }
    rects_of(gc, boxes);
    for (raster::Box& r : boxes)
        r = raster::Box{std::max(r.x0, buffer.x0), std::max(r.y0, buffer.y0), std::min(r.x1, buffer.x1),
                        std::min(r.y1, buffer.y1)};
    boxes.erase(std::remove_if(boxes.begin(), boxes.end(), [](const raster::Box& r) { return r.x0 >= r.x1 || r.y0 >= r.y1; }),
                boxes.end());
    return true;
}

raster::Spans clip_spans(const _XGC& gc, const raster::Spans& spans) {
    raster::Spans out;
    Clipper clip(gc);
    for (const raster::Span& s : spans) clip.each(s, [&](int a, int b) { out.push_back(raster::Span{s.y, a, b}); });
    raster::merge(out);
    return out;
}

raster::Box buffer_box(const DrawableImpl& d) { return raster::Box{0, 0, d.width, d.height}; }

namespace {

// The set pixels of the mask within the buffer, as rows of runs.
raster::Spans mask_spans(const DrawableImpl& d, const _XGC& gc) {
    raster::Spans rows;
    Clipper clip(gc);
    for (int y = 0; y < d.height; ++y)
        clip.each(raster::Span{y, 0, d.width}, [&](int a, int b) { rows.push_back(raster::Span{y, a, b}); });
    return rows;
}

}  // namespace

bool one_clip_box(const DrawableImpl& d, const _XGC& gc, raster::Box& box) {
    static std::vector<raster::Box> boxes;
    raster::Spans rows;
    if (!clip_boxes(d, gc, boxes)) {
        rows = mask_spans(d, gc);
    } else {
        if (boxes.size() == 1) {
            box = boxes[0];
            return true;
        }
        for (const raster::Box& b : boxes)
            for (int y = b.y0; y < b.y1; ++y) rows.push_back(raster::Span{y, b.x0, b.x1});
    }
    raster::merge(rows);
    if (rows.empty()) return false;
    box = raster::Box{rows[0].x0, rows[0].y, rows[0].x1, rows.back().y + 1};
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].y != box.y0 + int(i) || rows[i].x0 != box.x0 || rows[i].x1 != box.x1) return false;
    return true;
}

void paint_spans(DrawableImpl& d, const _XGC& gc, const raster::Spans& spans, unsigned long pixel, Fill fill) {
    if (!d.pixels || spans.empty()) return;
    GdiFlush();  // GDI's batched drawing lands before these writes
    PlaneWrite planes(d, gc);
    uint32_t value = uint32_t(pixel) & planes.bits;
    int x0 = d.width, y0 = d.height, x1 = 0, y1 = 0;
    auto run = [&](int y, int a, int b) {
        write_run(d, gc, fill, value, planes, y, a, b);
        x0 = std::min(x0, a);
        x1 = std::max(x1, b);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y + 1);
    };
    static std::vector<raster::Box> boxes;
    if (clip_boxes(d, gc, boxes) && (boxes.size() <= 1 || gc.function == GXcopy)) {
        // Boxes cut every span directly: a copy may write a pixel twice
        // where two overlap, the others meet one box at most.
        for (const raster::Span& s : spans)
            for (const raster::Box& box : boxes) {
                if (s.y < box.y0 || s.y >= box.y1) continue;
                int a = std::max(s.x0, box.x0), b = std::min(s.x1, box.x1);
                if (a < b) run(s.y, a, b);
            }
    } else {
        Clipper clip(gc);
        for (const raster::Span& s : spans) {
            if (s.y < 0 || s.y >= d.height) continue;
            raster::Span cut{s.y, std::max(s.x0, 0), std::min(s.x1, d.width)};
            if (cut.x0 >= cut.x1) continue;
            clip.each(cut, [&](int a, int b) { run(cut.y, a, b); });
        }
    }
    mark_dirty(d, x0, y0, x1, y1);
}

bool paint_thin_solid(DrawableImpl& d, const _XGC& gc, const raster::LineStyle& style, const raster::PointD* points,
                      size_t n) {
    if (!d.pixels || style.width != 0 || style.style != LineSolid || gc.function != GXcopy || gc.clip_mask ||
        gc.fill_style != FillSolid || !PlaneWrite(d, gc).all())
        return false;
    static std::vector<raster::Box> boxes;
    if (!clip_boxes(d, gc, boxes)) return false;
    if (boxes.empty()) return true;
    GdiFlush();  // GDI's batched drawing lands before these writes
    raster::PixelRows rows{d.pixels, d.width, uint32_t(gc.foreground) & plane_bits(d), raster::Box{0, 0, 0, 0}};
    raster::thin_solid_polyline(points, n, style.cap, boxes, rows);
    const raster::Box& t = rows.touched;
    if (t.x0 < t.x1) mark_dirty(d, t.x0, t.y0, t.x1, t.y1);
    return true;
}

}  // namespace x11w
