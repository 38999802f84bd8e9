// Arcs: filled pie slices and chords, thin and wide outlines. A part of an
// ellipse is the ellipse's spans cut by a polygon that covers the wanted
// sweep and reaches well outside the ellipse.
#include "raster/rasteriser.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace raster {

namespace {

const int kFullCircle = 360 * 64;

// An arc's geometry: centre, radii, and the sweep as a positive extent
// counter-clockwise from start (both in 1/64 degree).
struct Shape {
    double cx, cy, rx, ry;
    int start, sweep;
    bool full() const { return sweep >= kFullCircle; }
};

Shape shape_of(const Arc& a) {
    int sweep = std::max(-kFullCircle, std::min(a.angle2, kFullCircle));
    int start = a.angle1;
    if (sweep < 0) {
        start += sweep;
        sweep = -sweep;
    }
    double rx = a.width / 2.0, ry = a.height / 2.0;
    return Shape{a.x + rx, a.y + ry, rx, ry, start, sweep};
}

// cos and sin of an angle in 1/64 degree, exact at the quarter turns.
void cos_sin(long long angle, double& c, double& s) {
    long long a = ((angle % kFullCircle) + kFullCircle) % kFullCircle;
    const long long quarter = 90 * 64;
    if (a % quarter == 0) {
        static const double kc[] = {1, 0, -1, 0}, ks[] = {0, 1, 0, -1};
        c = kc[a / quarter];
        s = ks[a / quarter];
        return;
    }
    double r = angle / 64.0 * (3.14159265358979323846 / 180.0);
    c = std::cos(r);
    s = std::sin(r);
}

// The point at the skewed angle on the ellipse scaled by k about its centre.
PointD on_ellipse(const Shape& e, long long angle, double k, double rx, double ry) {
    double c, s;
    cos_sin(angle, c, s);
    return PointD{e.cx + k * rx * c, e.cy - k * ry * s};
}

// Points well outside an ellipse of radii rx, ry along the sweep, at most
// 45 degrees apart so that the chords between them stay outside too.
void outer_points(const Shape& e, double rx, double ry, std::vector<PointD>& pts) {
    const double k = 3;
    const int step = 45 * 64;
    for (long long a = e.start; a < (0LL + e.start) + e.sweep; a += step) pts.push_back(on_ellipse(e, a, k, rx, ry));
    pts.push_back(on_ellipse(e, (0LL + e.start) + e.sweep, k, rx, ry));
}

// The box of an ellipse of radii rx, ry about the shape's centre, cut to clip.
Box around(const Shape& e, double rx, double ry, const Box& clip) {
    auto cut = [](double v, int lo, int hi) { return int(std::max<double>(lo, std::min<double>(hi, v))); };
    return Box{cut(std::floor(e.cx - rx) - 1, clip.x0, clip.x1), cut(std::floor(e.cy - ry) - 1, clip.y0, clip.y1),
               cut(std::ceil(e.cx + rx) + 2, clip.x0, clip.x1), cut(std::ceil(e.cy + ry) + 2, clip.y0, clip.y1)};
}

// The wedge from the centre over the sweep (pie), or the region on the
// arc's side of the chord between its ends, within the ellipse's box.
Spans sweep_region(const Shape& e, double rx, double ry, bool pie, const Box& clip) {
    std::vector<PointD> pts;
    long long end = (0LL + e.start) + e.sweep;
    if (pie)
        pts.push_back(PointD{e.cx, e.cy});
    else
        pts.push_back(on_ellipse(e, e.start, 1, rx, ry));
    outer_points(e, rx, ry, pts);
    if (!pie) pts.push_back(on_ellipse(e, end, 1, rx, ry));
    Spans out;
    polygon(pts.data(), pts.size(), true, around(e, rx, ry, clip), out);
    return out;
}

void append(Spans& out, const Spans& more) { out.insert(out.end(), more.begin(), more.end()); }

// A slice from one quarter turn to another is whole quadrants about the
// centre, half-open as the wedge's edges are: the quadrants right of the
// centre keep its column, those above it leave out its row.
bool quarter_turns(const Shape& e) { return e.start % (90 * 64) == 0 && e.sweep % (90 * 64) == 0; }

void cut_to_quadrants(const Spans& in, const Shape& e, Spans& out) {
    bool take[4];  // quadrant q: from q to q + 1 quarter turns
    for (int q = 0; q < 4; ++q) {
        long long from = ((q * 90LL * 64 - e.start) % kFullCircle + kFullCircle) % kFullCircle;
        take[q] = from < e.sweep;
    }
    int mid = int(std::ceil(e.cx));
    for (const Span& s : in) {
        bool upper = s.y < e.cy;
        bool left = take[upper ? 1 : 2], right = take[upper ? 0 : 3];
        if (left && right) {
            out.push_back(s);
            continue;
        }
        if (left && s.x0 < std::min(s.x1, mid)) out.push_back(Span{s.y, s.x0, std::min(s.x1, mid)});
        if (right && std::max(s.x0, mid) < s.x1) out.push_back(Span{s.y, std::max(s.x0, mid), s.x1});
    }
}

// The outer spans less the inner ones; both have one span a row, in order.
void ring(const Spans& outer, const Spans& inner, Spans& out) {
    size_t j = 0;
    for (const Span& o : outer) {
        while (j < inner.size() && inner[j].y < o.y) ++j;
        if (j == inner.size() || inner[j].y != o.y) {
            out.push_back(o);
            continue;
        }
        const Span& i = inner[j];
        if (o.x0 < std::min(i.x0, o.x1)) out.push_back(Span{o.y, o.x0, std::min(i.x0, o.x1)});
        if (std::max(i.x1, o.x0) < o.x1) out.push_back(Span{o.y, std::max(i.x1, o.x0), o.x1});
    }
}

}  // namespace

void filled_arc(const Arc& a, bool pie, const Box& clip, Spans& out) {
    if (a.width <= 0 || a.height <= 0 || a.angle2 == 0) return;
    Shape e = shape_of(a);
    Spans whole;
    ellipse(Ellipse{2LL * a.x + a.width, 2LL * a.y + a.height, a.width, a.height}, clip, whole);
    if (e.full())
        append(out, whole);
    else if (pie && quarter_turns(e))
        cut_to_quadrants(whole, e, out);
    else
        append(out, intersect(std::move(whole), sweep_region(e, e.rx, e.ry, pie, clip)));
}

void wide_arc(const Arc& a, int lw, const Box& clip, Spans& out) {
    if (a.width < 0 || a.height < 0 || a.angle2 == 0) return;
    Shape e = shape_of(a);
    double h = lw / 2.0;
    long long cx2 = 2LL * a.x + a.width, cy2 = 2LL * a.y + a.height;
    Spans outer, inner;
    ellipse(Ellipse{cx2, cy2, 0LL + a.width + lw, 0LL + a.height + lw}, clip, outer);
    ellipse(Ellipse{cx2, cy2, 0LL + a.width - lw, 0LL + a.height - lw}, clip, inner);
    Spans band;
    ring(outer, inner, band);
    if (e.full())
        append(out, band);
    else if (quarter_turns(e))
        cut_to_quadrants(band, e, out);
    else
        append(out, intersect(std::move(band), sweep_region(e, e.rx + h, e.ry + h, true, clip)));
}

}  // namespace raster
