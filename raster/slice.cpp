// Filled arcs short of a whole turn as X cuts them. X does not cut along
// exact lines: it scales a line's direction until its larger part is 2^15
// and rounds both parts. A pie slice's edges leave the centre along the
// skewed angles' points (width cos, height sin) so rounded; a chord runs
// through the middle of its two ends along their difference so rounded
// (kept as it is when whole, as between quarter turns). A pixel centre on
// a line counts as if moved a hair right (and a hair's hair down).
#include "raster/rasteriser.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace raster {

namespace {

const long long kFullTurn = 360 * 64, kHalfTurn = 180 * 64, kQuarterTurn = 90 * 64;

// Offsets from the centre, doubled so that the box's corners are whole;
// y upwards.
struct Vec {
    double x, y;
};

// The skewed angle's point on the ellipse, exact at the quarter turns.
Vec end_point(long long angle, int width, int height) {
    angle = (angle % kFullTurn + kFullTurn) % kFullTurn;
    if (angle % kQuarterTurn == 0) {
        const Vec axes[] = {{double(width), 0}, {0, double(height)}, {-double(width), 0}, {0, -double(height)}};
        return axes[angle / kQuarterTurn];
    }
    const double t = angle / 64.0 * (3.14159265358979323846 / 180.0);
    return Vec{width * std::cos(t), height * std::sin(t)};
}

Vec rounded_direction(const Vec& d) {
    const double m = std::max(std::fabs(d.x), std::fabs(d.y));
    return Vec{std::floor(d.x / m * 32768 + 0.5), std::floor(d.y / m * 32768 + 0.5)};
}

// Columns lo <= x < hi of a row.
struct Run {
    long long lo, hi;
};
const Run kNone{0, 0}, kAll{LLONG_MIN, LLONG_MAX};

// The pixels of span s right of the line through `through` along d
// (clockwise of it), the centre at doubled column cx2 and the row at
// doubled height v above it: where the cross product of d and the pixel's
// offset from the line, moved the hair right, is negative.
Run right_of(const Vec& d, const Vec& through, long long cx2, long long v, const Span& s) {
    const bool tie_inside = d.y > 0 || (d.y == 0 && d.x > 0);
    auto inside = [&](long long x) {
        const double c = d.x * (v - through.y) - d.y * ((2 * x - cx2) - through.x);
        return c < 0 || (c == 0 && tie_inside);
    };
    if (d.y == 0) return inside(s.x0) ? kAll : kNone;
    // Where the line crosses the row, then the exact test at the pixels.
    const double cross = (d.x * (v - through.y) / d.y + cx2 + through.x) / 2;
    long long e = (long long)std::max<double>(s.x0, std::min<double>(s.x1, std::floor(cross) + 1));
    if (d.y > 0) {  // inside from e on
        while (e > s.x0 && inside(e - 1)) --e;
        while (e < s.x1 && !inside(e)) ++e;
        return Run{e, LLONG_MAX};
    }
    while (e > s.x0 && !inside(e - 1)) --e;
    while (e < s.x1 && inside(e)) ++e;
    return Run{LLONG_MIN, e};
}

Run both(const Run& a, const Run& b) { return Run{std::max(a.lo, b.lo), std::min(a.hi, b.hi)}; }

void keep(const Span& s, const Run& r, Spans& out) {
    long long x0 = std::max<long long>(s.x0, r.lo), x1 = std::min<long long>(s.x1, r.hi);
    if (x0 < x1) out.push_back(Span{s.y, int(x0), int(x1)});
}

// Two runs in order of x, as one where they meet.
void keep_either(const Span& s, Run a, Run b, Spans& out) {
    if (a.lo >= a.hi) return keep(s, b, out);
    if (b.lo >= b.hi) return keep(s, a, out);
    if (b.lo < a.lo) std::swap(a, b);
    if (b.lo <= a.hi) return keep(s, Run{a.lo, std::max(a.hi, b.hi)}, out);
    keep(s, a, out);
    keep(s, b, out);
}

// The rest of the row: a half-line's other half.
Run outside(const Run& r) {
    if (r.lo >= r.hi) return kAll;
    if (r.lo == LLONG_MIN) return r.hi == LLONG_MAX ? kNone : Run{r.hi, LLONG_MAX};
    return Run{LLONG_MIN, r.lo};
}

// Whether a sweep from start over extent (both normalised) passes angle.
bool passes(long long start, long long extent, long long angle) {
    return ((angle - start) % kFullTurn + kFullTurn) % kFullTurn <= extent;
}

struct Sweep {
    long long start, extent;  // 0 <= start < a whole turn, 0 < extent < a whole turn
};

Sweep sweep_of(const Arc& a) {
    long long start = a.angle1, extent = a.angle2;
    if (extent < 0) {
        start += extent;
        extent = -extent;
    }
    return Sweep{(start % kFullTurn + kFullTurn) % kFullTurn, extent};
}

}  // namespace

void cut_to_slice(const Arc& a, const Spans& whole, Spans& out) {
    const Sweep w = sweep_of(a);
    const Vec from = rounded_direction(end_point(w.start, a.width, a.height));
    const Vec to = rounded_direction(end_point(w.start + w.extent, a.width, a.height));
    const Vec centre{0, 0};
    const long long cx2 = 2LL * a.x + a.width, cy2 = 2LL * a.y + a.height;
    // A box of odd height has no centre row; X leaves out the row above the
    // centre from a slice that passes neither horizontal.
    const bool drop_upper_middle =
        a.height % 2 == 1 && !passes(w.start, w.extent, 0) && !passes(w.start, w.extent, kHalfTurn);
    const long long upper_middle = a.y + (a.height - 1) / 2;
    for (const Span& s : whole) {
        if (drop_upper_middle && s.y == upper_middle) continue;
        const long long v = cy2 - 2LL * s.y;
        // Counter-clockwise of the start's edge and clockwise of the end's.
        const Run after_start = outside(right_of(from, centre, cx2, v, s)), before_end = right_of(to, centre, cx2, v, s);
        if (w.extent == kHalfTurn)
            keep(s, after_start, out);
        else if (w.extent < kHalfTurn)
            keep(s, both(after_start, before_end), out);
        else
            keep_either(s, after_start, before_end, out);
    }
}

void cut_to_chord(const Arc& a, const Spans& whole, Spans& out) {
    const Sweep w = sweep_of(a);
    const Vec p = end_point(w.start, a.width, a.height), q = end_point(w.start + w.extent, a.width, a.height);
    Vec d{q.x - p.x, q.y - p.y};
    if (d.x != std::floor(d.x) || d.y != std::floor(d.y)) d = rounded_direction(d);
    const Vec middle{(p.x + q.x) / 2, (p.y + q.y) / 2};
    const long long cx2 = 2LL * a.x + a.width, cy2 = 2LL * a.y + a.height;
    // The arc lies clockwise of the chord from its start to its end.
    for (const Span& s : whole) keep(s, right_of(d, middle, cx2, cy2 - 2LL * s.y, s), out);
}

}  // namespace raster
