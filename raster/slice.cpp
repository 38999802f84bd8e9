// Pie slices as X cuts them. X does not take an edge along the exact
// angle: it scales the skewed angle's point (width cos, height sin) until
// its larger part is 2^15 and rounds both parts, and cuts the ellipse's
// rows by the lines from the centre along those whole numbers. A pixel
// centre on an edge counts as if moved a hair right (and a hair's hair
// down), which gives the centre pixel to the slices that sweep past 0
// degrees, the axis right of it to those below it, the one above it to
// those right of it.
#include "raster/rasteriser.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace raster {

namespace {

const long long kFullTurn = 360 * 64, kHalfTurn = 180 * 64, kQuarterTurn = 90 * 64;

// An edge's direction, y upwards.
struct Direction {
    long long x, y;
};

Direction direction(long long angle, int width, int height) {
    angle = (angle % kFullTurn + kFullTurn) % kFullTurn;
    if (angle % kQuarterTurn == 0) {
        static const Direction kAxes[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        return kAxes[angle / kQuarterTurn];
    }
    const double t = angle / 64.0 * 3.14159265358979323846 / 180.0;
    const double dx = width * std::cos(t), dy = height * std::sin(t);
    const double scale = 32768 / std::max(std::fabs(dx), std::fabs(dy));
    return Direction{(long long)std::floor(dx * scale + 0.5), (long long)std::floor(dy * scale + 0.5)};
}

// Columns lo <= x < hi of a row.
struct Run {
    long long lo, hi;
};
const Run kNone{0, 0}, kAll{LLONG_MIN, LLONG_MAX};

// The pixels of the row at doubled height v above the centre (at doubled
// column cx2) that lie counter-clockwise of the edge: those where the cross
// product of d and the centre's doubled offset (2x - cx2, v), moved the
// hair right, is positive. It falls with x when d points up.
Run left_of(const Direction& d, long long cx2, long long v) {
    const long long a = d.x * v + d.y * cx2;  // the product is a - 2 d.y x
    if (d.y == 0) return (a > 0 || (a == 0 && d.x < 0)) ? kAll : kNone;
    auto ceil_div = [](long long n, long long m) { return n / m + ((n % m != 0) && ((n < 0) == (m < 0))); };
    if (d.y > 0) return Run{LLONG_MIN, ceil_div(a, 2 * d.y)};  // a tie is right of the edge
    return Run{ceil_div(-a, -2 * d.y), LLONG_MAX};             // and left of one pointing down
}

// The rest of the row: a half-line's other half.
Run outside(const Run& r) {
    if (r.lo >= r.hi) return kAll;
    if (r.lo == LLONG_MIN) return r.hi == LLONG_MAX ? kNone : Run{r.hi, LLONG_MAX};
    return Run{LLONG_MIN, r.lo};
}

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

// Whether a sweep from start over extent (both normalised) passes angle.
bool passes(long long start, long long extent, long long angle) {
    return ((angle - start) % kFullTurn + kFullTurn) % kFullTurn <= extent;
}

}  // namespace

void cut_to_slice(const Arc& a, const Spans& whole, Spans& out) {
    long long start = a.angle1, extent = a.angle2;
    if (extent < 0) {
        start += extent;
        extent = -extent;
    }
    start = (start % kFullTurn + kFullTurn) % kFullTurn;
    const Direction from = direction(start, a.width, a.height), to = direction(start + extent, a.width, a.height);
    const long long cx2 = 2LL * a.x + a.width, cy2 = 2LL * a.y + a.height;
    // A box of odd height has no centre row; X leaves out the row above the
    // centre from a slice that passes neither horizontal.
    const bool drop_upper_middle =
        a.height % 2 == 1 && !passes(start, extent, 0) && !passes(start, extent, kHalfTurn);
    const long long upper_middle = a.y + (a.height - 1) / 2;
    for (const Span& s : whole) {
        if (drop_upper_middle && s.y == upper_middle) continue;
        const long long v = cy2 - 2LL * s.y;
        const Run after_start = left_of(from, cx2, v), before_end = outside(left_of(to, cx2, v));
        if (extent == kHalfTurn)
            keep(s, after_start, out);
        else if (extent < kHalfTurn)
            keep(s, Run{std::max(after_start.lo, before_end.lo), std::min(after_start.hi, before_end.hi)}, out);
        else
            keep_either(s, after_start, before_end, out);
    }
}

}  // namespace raster
