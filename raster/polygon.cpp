// Polygons and ellipses by pixel centres, and the span set operations the
// other shapes are built from.
#include "raster/rasteriser.h"

#include <algorithm>
#include <cmath>

namespace raster {

namespace {

inline bool by_row(const Span& a, const Span& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; }

// Rows y0 <= y < y1 cut to the clip box; pixel centres sit on integers.
void row_range(double top, double bottom, const Box& clip, int& y0, int& y1) {
    double lo = std::max(std::ceil(top), double(clip.y0));
    double hi = std::min(std::ceil(bottom), double(clip.y1));
    y0 = int(lo);
    y1 = int(std::max(lo, hi));
}

// The smallest integer not below v, for v within a buffer's reach (cut to
// the box first): a conversion rather than the library's ceil, which costs
// more than all else on a wide line's rows.
inline int ceil_int(double v) {
    int i = int(v);
    return i + int(i < v);  // no branch: whether v has a fraction is anyone's guess
}

// The pixels x with left <= x < right of row y, cut to the box (cutting
// before the rounding gives what cutting after it does, the box's sides
// being integers); empty while x1 <= x0.
inline Span cut_span(int y, double left, double right, const Box& clip) {
    double lo = clip.x0, hi = clip.x1;
    return Span{y, ceil_int(std::min(std::max(left, lo), hi)), ceil_int(std::min(std::max(right, lo), hi))};
}

inline void push_span(int y, double left, double right, const Box& clip, Spans& out) {
    Span s = cut_span(y, left, right, clip);
    if (s.x0 < s.x1) out.push_back(s);
}

struct Edge {
    double x0, y0, x1, y1;  // y0 < y1
    int dir;                // +1 downwards, -1 upwards
};

struct Crossing {
    double x;
    int dir;
};

// Where the edge crosses row y; for integer vertices the numerator is an
// exact integer, so ties on an edge come out exact.
double cross_x(const Edge& e, int y) {
    double dy = e.y1 - e.y0;
    double x = (e.x0 * dy + (e.x1 - e.x0) * (y - e.y0)) / dy;
    // A crossing within rounding of a pixel centre is on it (a wide line's
    // edge in a direction of integer length passes through centres).
    double near = std::nearbyint(x);
    return std::fabs(x - near) < 1e-9 ? near : x;
}

// The spans of a row in order of x0. They mostly come in order already (the
// pieces of a line lie along it); where not, a few are put in place by an
// insertion sort, which costs less than setting up the library's sort.
void sort_row(Spans::iterator first, Spans::iterator last) {
    if (std::is_sorted(first, last, by_row)) return;
    if (last - first > 16) {
        std::sort(first, last, by_row);
        return;
    }
    for (auto i = first + (first != last); i < last; ++i)
        for (auto j = i; j > first && (j - 1)->x0 > j->x0; --j) std::swap(*(j - 1), *j);
}

// Sorts by row with one counting pass over the rows (a request's spans lie
// in a buffer's rows), then by column within each row. A span that overlaps
// or touches the last one put in its row is joined to it at once: the
// pieces of a line come in order along it, so that a row crossed by many of
// them keeps few spans to sort.
void sort_rows(Spans& spans) {
    if (std::is_sorted(spans.begin(), spans.end(), by_row)) return;
    if (std::is_sorted(spans.rbegin(), spans.rend(), by_row)) {  // a line drawn upwards
        std::reverse(spans.begin(), spans.end());
        return;
    }
    auto [lo, hi] = std::minmax_element(spans.begin(), spans.end(),
                                        [](const Span& a, const Span& b) { return a.y < b.y; });
    long long rows = 0LL + hi->y - lo->y + 1;
    if (rows > 4 * (long long)spans.size() + 1024) {
        std::sort(spans.begin(), spans.end(), by_row);
        return;
    }
    int top = lo->y;
    static std::vector<size_t> start, end;
    static Spans placed;
    start.assign(size_t(rows) + 1, 0);
    for (const Span& s : spans) ++start[size_t(s.y - top) + 1];
    for (size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
    end.assign(start.begin(), start.end() - 1);
    placed.resize(spans.size());
    for (const Span& s : spans) {
        size_t row = size_t(s.y - top);
        if (end[row] > start[row] && s.x0 < s.x1) {
            Span& last = placed[end[row] - 1];
            if (last.x0 < last.x1 && s.x0 <= last.x1 && last.x0 <= s.x1) {
                last.x0 = std::min(last.x0, s.x0);
                last.x1 = std::max(last.x1, s.x1);
                continue;
            }
        }
        placed[end[row]++] = s;
    }
    spans.clear();
    for (size_t row = 0; row < end.size(); ++row) {
        size_t first = spans.size();
        spans.insert(spans.end(), placed.begin() + long(start[row]), placed.begin() + long(end[row]));
        sort_row(spans.begin() + long(first), spans.end());
    }
}

}  // namespace

void merge(Spans& spans) {
    if (spans.empty()) return;
    sort_rows(spans);
    size_t out = 0;
    for (size_t i = 1; i < spans.size(); ++i) {
        Span& last = spans[out];
        const Span& s = spans[i];
        if (s.y == last.y && s.x0 <= last.x1)
            last.x1 = std::max(last.x1, s.x1);
        else
            spans[++out] = s;
    }
    spans.resize(out + 1);
}

// Both inputs merged: walk them row by row with two cursors.
template <class Keep>
Spans combine(Spans a, Spans b, Keep keep) {
    merge(a);
    merge(b);
    Spans out;
    size_t j = 0;
    for (const Span& s : a) {
        while (j < b.size() && (b[j].y < s.y || (b[j].y == s.y && b[j].x1 <= s.x0))) ++j;
        keep(s, b, j, out);
    }
    return out;
}

Spans intersect(Spans a, Spans b) {
    return combine(std::move(a), std::move(b), [](const Span& s, const Spans& b, size_t j, Spans& out) {
        for (size_t k = j; k < b.size() && b[k].y == s.y && b[k].x0 < s.x1; ++k) {
            int x0 = std::max(s.x0, b[k].x0), x1 = std::min(s.x1, b[k].x1);
            if (x0 < x1) out.push_back(Span{s.y, x0, x1});
        }
    });
}

Spans subtract(Spans a, Spans b) {
    return combine(std::move(a), std::move(b), [](const Span& s, const Spans& b, size_t j, Spans& out) {
        int x = s.x0;
        for (size_t k = j; k < b.size() && b[k].y == s.y && b[k].x0 < s.x1; ++k) {
            if (b[k].x0 > x) out.push_back(Span{s.y, x, b[k].x0});
            x = std::max(x, b[k].x1);
        }
        if (x < s.x1) out.push_back(Span{s.y, x, s.x1});
    });
}

void rectangle(double left, double top, double right, double bottom, const Box& clip, Spans& out) {
    int y0, y1;
    row_range(top, bottom, clip, y0, y1);
    for (int y = y0; y < y1; ++y) push_span(y, left, right, clip, out);
}

// The spans of row y from the edges that cross it, by the fill rule.
void fill_row(int y, const Edge* const* active, size_t count, bool winding, const Box& clip, Spans& out) {
    static std::vector<Crossing> xs;
    xs.clear();
    for (size_t k = 0; k < count; ++k) xs.push_back(Crossing{cross_x(*active[k], y), active[k]->dir});
    std::sort(xs.begin(), xs.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
    int inside_count = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
        inside_count += winding ? xs[i].dir : 1;
        bool inside = winding ? inside_count != 0 : (inside_count & 1);
        if (inside) push_span(y, xs[i].x, xs[i + 1].x, clip, out);
    }
}

// Rows y0 <= y < y1 of the polygon with these edges. An edge crosses the
// rows ceil(top) <= y < ceil(bottom), so between those breaks the same edges
// cross every row: each band finds them once, and a band of two (every row
// of a convex shape, the bodies and joins of wide lines) needs no sorting.
void fill_bands(const Edge* edges, size_t count, int y0, int y1, bool winding, const Box& clip, Spans& out) {
    static std::vector<int> breaks;
    static std::vector<const Edge*> active;
    const size_t kBandEdges = 8;  // beyond, finding a band's edges costs more than a row's
    if (count > kBandEdges) {
        for (int y = y0; y < y1; ++y) {
            active.clear();
            for (size_t k = 0; k < count; ++k)
                if (edges[k].y0 <= y && y < edges[k].y1) active.push_back(&edges[k]);
            fill_row(y, active.data(), active.size(), winding, clip, out);
        }
        return;
    }
    breaks.clear();
    for (size_t k = 0; k < count; ++k) {
        breaks.push_back(int(std::max(std::min(std::ceil(edges[k].y0), double(y1)), double(y0))));
        breaks.push_back(int(std::max(std::min(std::ceil(edges[k].y1), double(y1)), double(y0))));
    }
    std::sort(breaks.begin(), breaks.end());
    for (size_t b = 0; b + 1 < breaks.size(); ++b) {
        int top = breaks[b], bottom = breaks[b + 1];
        if (top == bottom) continue;
        active.clear();
        for (size_t k = 0; k < count; ++k)
            if (edges[k].y0 <= top && top < edges[k].y1) active.push_back(&edges[k]);
        if (active.size() == 2) {
            // The winding number between the two is their one direction.
            const Edge &e = *active[0], &f = *active[1];
            // Room for a span a row, written through a pointer, then cut back.
            size_t base = out.size();
            out.resize(base + size_t(bottom - top));
            Span* to = out.data() + base;
            for (int y = top; y < bottom; ++y) {
                double a = cross_x(e, y), b = cross_x(f, y);
                *to = cut_span(y, std::min(a, b), std::max(a, b), clip);
                to += to->x0 < to->x1;
            }
            out.resize(size_t(to - out.data()));
        } else if (active.size() > 2) {
            for (int y = top; y < bottom; ++y) fill_row(y, active.data(), active.size(), winding, clip, out);
        }
    }
}

void polygon(const PointD* points, size_t n, bool winding, const Box& clip, Spans& out) {
    if (n < 3) return;
    // Kept between calls: a wide polyline fills hundreds of small polygons.
    static std::vector<Edge> edges;
    edges.clear();
    double top = points[0].y, bottom = points[0].y;
    for (size_t i = 0; i < n; ++i) {
        PointD a = points[i], b = points[(i + 1) % n];
        top = std::min(top, a.y);
        bottom = std::max(bottom, a.y);
        if (a.y == b.y) continue;  // the rows' own half-open rule covers horizontal edges
        if (a.y < b.y)
            edges.push_back(Edge{a.x, a.y, b.x, b.y, 1});
        else
            edges.push_back(Edge{b.x, b.y, a.x, a.y, -1});
    }
    int y0, y1;
    row_range(top, bottom, clip, y0, y1);
    if (y0 < y1) fill_bands(edges.data(), edges.size(), y0, y1, winding, clip, out);
}

void ellipse(const Ellipse& e, const Box& clip, Spans& out) {
    if (e.w <= 0 || e.h <= 0) return;
    using Wide = __int128;
    const Wide w2 = Wide(e.w) * e.w, h2 = Wide(e.h) * e.h, limit = w2 * h2;
    // Doubled offsets from the centre keep every quantity an integer. A
    // centre on the outline is inside where the interior lies to its right
    // (the left half) or below it (the top point).
    auto inside = [&](long long x, long long y) {
        Wide dx = 2 * x - e.cx2, dy = 2 * y - e.cy2;
        Wide m = dx * dx * h2 + dy * dy * w2;
        if (m != limit) return m < limit;
        return dx < 0 || (dx == 0 && dy < 0);
    };
    int y0, y1;
    row_range((e.cy2 - e.h) / 2.0, (e.cy2 + e.h) / 2.0 + 1, clip, y0, y1);
    const double cx = e.cx2 / 2.0, cy = e.cy2 / 2.0, rx = e.w / 2.0, ry = e.h / 2.0;
    for (int y = y0; y < y1; ++y) {
        double t = (y - cy) / ry;
        double half = rx * std::sqrt(std::max(0.0, 1 - t * t));
        // The floating estimate, corrected by the exact test.
        long long left = (long long)std::ceil(cx - half), right = (long long)std::ceil(cx + half);
        while (inside(left - 1, y)) --left;
        while (left < right && !inside(left, y)) ++left;
        while (inside(right, y)) ++right;
        while (right > left && !inside(right - 1, y)) --right;
        long long x0 = std::max<long long>(left, clip.x0), x1 = std::min<long long>(right, clip.x1);
        if (x0 < x1) out.push_back(Span{y, int(x0), int(x1)});
    }
}

}  // namespace raster
