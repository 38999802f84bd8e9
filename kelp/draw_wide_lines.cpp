// Wide solid lines as rectangles. X draws such a line as the union of its
// segments' bodies and the joins between them, and each piece's pixels
// depend only on its shape (the points' differences, and whether it ends
// the line): they are worked out once by the rasteriser that follows X's
// rules and then placed by a translation. A join keeps only the pixels that
// the bodies it joins do not already cover.
//
// That holds while no pixel centre lies exactly on one of a piece's edges
// but where the rules decide it exactly: on axis-aligned edges, and at the
// points, which the rasteriser's nudges keep or leave out. A slanted edge
// meets pixel centres only when the segment's length is a whole number, or
// when a butt end is long enough to reach another centre; such a piece, or
// a join where the line turns back on itself, is left to X. X works out
// each body and each join of a butt-capped line on its own, so it draws
// such a piece as part of the few points around it, and the rest of the
// line stays rectangles.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <vector>

#include "kelp/draw.h"
#include "raster/rasteriser.h"

namespace {

constexpr int kReach = 2047;  // the largest difference of two points a key holds
// Short of both ends by more than an end's nudge: within every body drawn
// between the same points.
constexpr double kCore = -1e-6;

// Whether a body from (0, 0) to (dx, dy) of the given width has its pixels
// wherever it lies.
bool body_keeps(int dx, int dy, int width) {
    if (dx == 0 || dy == 0) return true;
    long long squared = 1LL * dx * dx + 1LL * dy * dy;
    long long length = std::llround(std::sqrt(double(squared)));
    if (length * length == squared) return false;
    int g = std::gcd(std::abs(dx), std::abs(dy));
    // Another centre on a butt end: a step of (-dy, dx) / g from the point.
    return std::sqrt(double(squared)) / g > width / 2.0;
}

// Whether the segments (dx1, dy1) and (dx2, dy2) go straight on.
bool straight_on(int dx1, int dy1, int dx2, int dy2) {
    return 1LL * dx1 * dy2 == 1LL * dy1 * dx2 && 1LL * dx1 * dx2 + 1LL * dy1 * dy2 > 0;
}

// The same for the join of (dx1, dy1) and (dx2, dy2) and its two bodies. A
// line that turns back is left to X.
bool join_keeps(int dx1, int dy1, int dx2, int dy2, int width) {
    if (!body_keeps(dx1, dy1, width) || !body_keeps(dx2, dy2, width)) return false;
    return 1LL * dx1 * dy2 != 1LL * dy1 * dx2 || straight_on(dx1, dy1, dx2, dy2);
}

// Rectangles of a shape, relative to its point, in the pool; none for a
// shape that cannot be kept.
struct Shape {
    uint32_t first;
    uint16_t count;
    bool keeps, known;
};

// Merged spans as rectangles after those in `out`, the same span in rows
// one under another made one.
void add_stacked(const raster::Spans& merged, std::vector<XRectangle>& out) {
    static std::vector<size_t> open, reaching;  // the rectangles that reach the row before, and this row
    open.clear();
    reaching.clear();
    int row = std::numeric_limits<int>::min();
    size_t k = 0;
    for (const raster::Span& s : merged) {
        if (s.y != row) {
            if (s.y == row + 1) open.swap(reaching);
            else open.clear();
            reaching.clear();
            row = s.y;
            k = 0;
        }
        while (k < open.size() && out[open[k]].x < s.x0) ++k;
        if (k < open.size() && out[open[k]].x == s.x0 && out[open[k]].width == s.x1 - s.x0) {
            ++out[open[k]].height;
            reaching.push_back(open[k]);
            continue;
        }
        reaching.push_back(out.size());
        out.push_back(XRectangle{short(s.x0), short(s.y), (unsigned short)(s.x1 - s.x0), 1});
    }
}

// The shapes met so far, in an open-addressed table: a frame looks up a few
// hundred. It starts afresh once half full, which bounds it.
class ShapeCache {
public:
    ShapeCache() : slots_(kSlots) {}

    // The rectangles of the body of the segment a-b (relative to a).
    const Shape& body(XPoint a, XPoint b, int width, bool first, bool last) {
        int dx = b.x - a.x, dy = b.y - a.y;
        Slot& slot = find(pack(0, width, dx, dy, first, last));
        if (slot.shape.known) return slot.shape;
        bool keeps = body_keeps(dx, dy, width);
        spans_.clear();
        if (keeps) {
            raster::PointD p0{0, 0}, p1{double(dx), double(dy)};
            raster::butt_body(p0, p1, width, first ? raster::butt_end_reach(p0, p1, true) : 0,
                              last ? raster::butt_end_reach(p0, p1, false) : 0, kEverywhere, spans_);
        }
        return keep(slot, keeps);
    }

    // The rectangles of the join at p of a-p and p-b (relative to p), less
    // what the two bodies cover. Slanted segments that go straight on have
    // no join, and their butt ends meet on the point: X gives its pixel to
    // one of them, which this one pixel stands for.
    const Shape& join(XPoint a, XPoint p, XPoint b, int width) {
        int dx1 = p.x - a.x, dy1 = p.y - a.y, dx2 = b.x - p.x, dy2 = b.y - p.y;
        Slot& slot = find(pack(1, width, dx1, dy1, dx2, dy2));
        if (slot.shape.known) return slot.shape;
        bool keeps = join_keeps(dx1, dy1, dx2, dy2, width);
        spans_.clear();
        if (keeps) {
            raster::PointD pa{double(-dx1), double(-dy1)}, pp{0, 0}, pb{double(dx2), double(dy2)};
            raster::Spans joined, bodies;
            raster::miter_join(pa, pp, pb, width, kEverywhere, joined);
            if (dx1 != 0 && dy1 != 0 && straight_on(dx1, dy1, dx2, dy2)) joined.push_back(raster::Span{0, 0, 1});
            raster::butt_body(pa, pp, width, kCore, kCore, kEverywhere, bodies);
            raster::butt_body(pp, pb, width, kCore, kCore, kEverywhere, bodies);
            spans_ = raster::subtract(std::move(joined), std::move(bodies));
        }
        return keep(slot, keeps);
    }

    const XRectangle* rects(const Shape& s) const { return pool_.data() + s.first; }

private:
    // A power of two, small enough to stay in the processor's caches from
    // one frame to the next: a graph's lines have a few hundred shapes.
    static constexpr size_t kSlots = 2048;
    static constexpr raster::Box kEverywhere{-4 * kReach, -4 * kReach, 4 * kReach, 4 * kReach};
    struct Slot {
        uint64_t key;
        Shape shape;
    };
    std::vector<Slot> slots_;
    size_t filled_ = 0;
    std::vector<XRectangle> pool_;
    raster::Spans spans_;

    // Four differences of 12 bits each, or two and two flags, with the
    // kind and the width.
    static uint64_t pack(int kind, int width, int a, int b, int c, int d) {
        auto field = [](int v) { return uint64_t(v + kReach) & 0xfff; };
        return uint64_t(kind) << 63 | uint64_t(width & 0x7f) << 56 | field(a) << 36 | field(b) << 24 | field(c) << 12 |
               field(d);
    }

    // The key's slot, or the empty one where it goes.
    Slot& find(uint64_t key) {
        if (filled_ >= kSlots / 2) {
            slots_.assign(kSlots, Slot{});
            pool_.clear();
            filled_ = 0;
        }
        size_t i = size_t((key * 0x9E3779B97F4A7C15ull) >> 53) & (kSlots - 1);
        while (slots_[i].shape.known && slots_[i].key != key) i = (i + 1) & (kSlots - 1);
        slots_[i].key = key;
        return slots_[i];
    }

    // The spans as rectangles, a run of rows with the same span made one.
    const Shape& keep(Slot& slot, bool keeps) {
        raster::merge(spans_);
        Shape shape{uint32_t(pool_.size()), 0, keeps, true};
        add_stacked(spans_, pool_);
        shape.count = uint16_t(pool_.size() - shape.first);
        slot.shape = shape;
        ++filled_;
        return slot.shape;
    }
};

// The shape's rectangles moved to its point. One goes on the last when
// they lie side by side in the same rows, as the bodies of a level line do,
// which leaves fewer to merge.
void add_placed(const XRectangle* rects, uint32_t count, XPoint at, std::vector<XRectangle>& out) {
    for (uint32_t i = 0; i < count; ++i) {
        XRectangle r{short(rects[i].x + at.x), short(rects[i].y + at.y), rects[i].width, rects[i].height};
        if (!out.empty()) {
            XRectangle& last = out.back();
            if (last.y == r.y && last.height == r.height && r.x <= last.x + last.width && last.x <= r.x + r.width) {
                int x1 = std::min(last.x, r.x), x2 = std::max(last.x + last.width, r.x + r.width);
                last.x = short(x1);
                last.width = (unsigned short)(x2 - x1);
                continue;
            }
        }
        out.push_back(r);
    }
}

// The same pixels in fewer rectangles, for the X server fills each one on
// its own: the pieces overlap and abut, so each row's spans are merged and
// stacked again.
void merge_rows(std::vector<XRectangle>& rects) {
    static raster::Spans spans;
    spans.clear();
    for (const XRectangle& r : rects)
        for (int y = r.y; y < r.y + r.height; ++y) spans.push_back(raster::Span{y, r.x, r.x + r.width});
    raster::merge(spans);
    rects.clear();
    add_stacked(spans, rects);
}

bool meet(const XRectangle& a, const XRectangle& b) {
    return a.y < b.y + b.height && b.y < a.y + a.height && a.x <= b.x + b.width && b.x <= a.x + a.width;
}

// Whether merging the rows pays. It costs the program about a quarter of
// what a rectangle costs the server, for each row of each rectangle, and
// saves about three rectangles for each one that meets the one placed just
// before it, as the pieces of a level line do. A line that jumps about
// crosses each row in places far apart, and saves little.
bool merging_pays(const std::vector<XRectangle>& rects) {
    long rows = 0, meeting = 0;
    for (size_t i = 0; i < rects.size(); ++i) {
        rows += rects[i].height;
        meeting += i > 0 && meet(rects[i], rects[i - 1]);
    }
    return 10 * meeting > rows;
}

// Whether the line's pieces can be looked up at all: each segment has
// length and lies within a key's reach, and the line is not closed.
bool fits(const XPoint* p, int n, int width) {
    if (width < 2 || width > 127) return false;  // X mitres a line of width 1 its own way
    if (n > 2 && p[0].x == p[n - 1].x && p[0].y == p[n - 1].y) return false;
    for (int i = 0; i + 1 < n; ++i) {
        int dx = p[i + 1].x - p[i].x, dy = p[i + 1].y - p[i].y;
        if ((dx == 0 && dy == 0) || std::abs(dx) > kReach || std::abs(dy) > kReach) return false;
    }
    return true;
}

// Points first..last of a line, which X draws itself.
struct Run {
    int first, last;
};

// The run from `first` to `last`, within the line's n points, after those
// in `runs`, with the last one if they meet: a run of X's is any part of the
// line, whose joins are the line's own. Its ends must differ, or X would
// close it with a join the line does not have.
void add_run(const XPoint* p, int n, int first, int last, std::vector<Run>& runs) {
    first = std::max(first, 0);
    last = std::min(last, n - 1);
    if (!runs.empty() && first <= runs.back().last) {
        first = runs.back().first;
        runs.pop_back();
    }
    auto closed = [&] { return last - first > 1 && p[first].x == p[last].x && p[first].y == p[last].y; };
    while (closed() && last + 1 < n) ++last;
    while (closed()) --first;  // the whole line is never closed: see fits()
    runs.push_back(Run{first, last});
}

// The rectangles of the line's pieces into `out`; the parts with a piece
// that cannot be kept into `runs`: a body with the segments on either side,
// which gives X its joins too, a join with its two segments.
void place_pieces(const XPoint* points, int n, int width, std::vector<XRectangle>& out, std::vector<Run>& runs) {
    static ShapeCache cache;
    for (int i = 0; i + 1 < n; ++i) {
        const Shape& body = cache.body(points[i], points[i + 1], width, i == 0, i + 2 == n);
        if (body.keeps) add_placed(cache.rects(body), body.count, points[i], out);
        else add_run(points, n, i - 1, i + 2, runs);
        if (i + 2 < n) {
            const Shape& join = cache.join(points[i], points[i + 1], points[i + 2], width);
            if (join.keeps) add_placed(cache.rects(join), join.count, points[i + 1], out);
            else add_run(points, n, i, i + 2, runs);
        }
    }
}

}  // namespace

namespace xf {

void draw_wide_lines(Display* d, Drawable dr, GC gc, const XPoint* points, int n, int width) {
    if (n < 2) return;
    // The kept shapes and this buffer are the program's own, and the
    // rasteriser's buffers are shared with the Windows layer's drawing,
    // which holds this lock.
    XLockDisplay(d);
    static std::vector<XRectangle> out;
    static std::vector<Run> runs;
    out.clear();
    runs.clear();
    if (fits(points, n, width)) {
        place_pieces(points, n, width, out, runs);
    } else {
        runs.push_back(Run{0, n - 1});
    }
    if (!out.empty()) {
        if (merging_pays(out)) merge_rows(out);
        XFillRectangles(d, dr, gc, out.data(), int(out.size()));
    }
    for (const Run& r : runs)
        XDrawLines(d, dr, gc, const_cast<XPoint*>(points + r.first), r.last - r.first + 1, CoordModeOrigin);
    XUnlockDisplay(d);
}

}  // namespace xf
