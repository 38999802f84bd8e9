// Arcs: filled (cut as slice.cpp does), thin and wide outlines. A part of a
// wide arc is the ring's spans cut by a polygon that covers the wanted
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

// The wedge from the centre over the sweep, within the ellipse's box.
Spans sweep_region(const Shape& e, double rx, double ry, const Box& clip) {
    std::vector<PointD> pts{PointD{e.cx, e.cy}};
    outer_points(e, rx, ry, pts);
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

// The point of an ellipse of radii a, b about the origin nearest to (u, v):
// its parametric angle (radians) and the distance. The foot (x, y) solves
// x = a^2 u / (t + a^2), y = b^2 v / (t + b^2) on the curve, found by halving
// t in the first quadrant (signs are restored after). Both radii > 0.
struct Foot {
    double angle, distance;
    double dx, dy;  // from the foot to the point, on screen
};

Foot nearest_on_ellipse(double a, double b, double u, double v) {
    double au = std::fabs(u), av = std::fabs(v), x, y;
    auto at = [&](double t, double& px, double& py) {
        px = a * a * au / (t + a * a);
        py = b * b * av / (t + b * b);
        return (px / a) * (px / a) + (py / b) * (py / b) - 1;
    };
    if (av == 0 && a * au >= a * a - b * b) {
        x = a, y = 0;  // on the axis, exactly, so that ties there are seen
    } else if (au == 0 && b * av >= b * b - a * a) {
        x = 0, y = b;
    } else if (av == 0) {
        // On an axis, inside past the centre of curvature: the foot leaves
        // the axis.
        x = a * a * au / (a * a - b * b);
        y = b * std::sqrt(std::max(0.0, 1 - (x / a) * (x / a)));
    } else if (au == 0) {
        y = b * b * av / (b * b - a * a);
        x = a * std::sqrt(std::max(0.0, 1 - (y / b) * (y / b)));
    } else {
        double lo = -std::min(a, b) * std::min(a, b), hi = std::hypot(a * au, b * av) + std::max(a, b) * std::max(a, b);
        for (int i = 0; i < 80; ++i) {
            double mid = (lo + hi) / 2;
            (at(mid, x, y) > 0 ? lo : hi) = mid;
        }
        at(hi, x, y);
    }
    double cs = x / a, sn = y / b;
    double dx = au - x, dy = av - y;
    if (u < 0) cs = -cs, dx = -dx;
    if (v > 0) sn = -sn;  // screen rows grow downwards
    if (v < 0) dy = -dy;
    return Foot{std::atan2(sn, cs), std::hypot(au - x, av - y), dx, dy};
}

// A centre exactly on the band's edge is in it when the band lies to its
// right, or below it where the edge is level (as for a polygon's edge):
// the distance falls moving that way.
bool in_band(const Foot& f, double h) {
    if (f.distance != h) return f.distance < h;
    return f.dx < 0 || (f.dx == 0 && f.dy < 0);
}

bool in_sweep(const Shape& e, double radians) {
    double a = radians * (180.0 / 3.14159265358979323846) * 64 - e.start;
    a = std::fmod(a, double(kFullCircle));
    if (a < 0) a += kFullCircle;
    return a <= e.sweep;
}

// Whether some point of the sweep lies nearer than h to (u, v) (about the
// centre) along the curve's normal there: the zeros of the offset's
// component along the tangent, found by sampling the sweep and halving.
bool on_a_normal(const Shape& e, double h, double u, double v) {
    const double k64 = 3.14159265358979323846 / 180.0 / 64.0;
    auto along = [&](double t) {
        double c = std::cos(t), s = std::sin(t);
        return (u - e.rx * c) * (-e.rx * s) + (v + e.ry * s) * (-e.ry * c);
    };
    auto near = [&](double t) { return std::hypot(u - e.rx * std::cos(t), v + e.ry * std::sin(t)) < h; };
    const int steps = std::max(8, e.sweep / (2 * 64));
    double t0 = e.start * k64, g0 = along(t0);
    for (int i = 1; i <= steps; ++i) {
        double t1 = (e.start + double(e.sweep) * i / steps) * k64, g1 = along(t1);
        if ((g0 <= 0) != (g1 <= 0)) {
            double lo = t0, hi = t1;
            for (int j = 0; j < 40; ++j) {
                double mid = (lo + hi) / 2;
                ((along(mid) <= 0) == (g0 <= 0) ? lo : hi) = mid;
            }
            if (near((lo + hi) / 2)) return true;
        }
        t0 = t1;
        g0 = g1;
    }
    return false;
}

// A centre on an axis where the sweep starts or ends at that axis lies on
// the butt end's edge: it is in when the arc lies to its right, or below
// it for a level edge. From a start at a half or three quarter turn the
// arc runs down or right, towards an end at no or a quarter turn.
bool on_axis_end(const Shape& e, double u, double v, bool& in) {
    if ((u == 0) == (v == 0)) return false;
    // Inside the centre of curvature the normals from both sides cross the
    // axis: the band goes on past it there, with no edge to break a tie.
    if (v == 0 ? e.rx * std::fabs(u) < e.rx * e.rx - e.ry * e.ry : e.ry * std::fabs(v) < e.ry * e.ry - e.rx * e.rx)
        return false;
    const long long quarter = 90 * 64;
    long long axis = v == 0 ? (u > 0 ? 0 : 2) : (v < 0 ? 1 : 3);
    auto at = [&](long long angle) { return ((angle % kFullCircle + kFullCircle) % kFullCircle) == axis * quarter; };
    bool start = at(e.start), end = at(0LL + e.start + e.sweep);
    if (!start && !end) return false;
    in = (start && axis >= 2) || (end && axis <= 1);
    return true;
}

// The pixels of a wide ellipse that is not a circle: centres nearer than
// half the width to the curve along its normal at a point of the sweep
// (so the ends are butt, square to the curve).
void wide_ellipse(const Shape& e, double h, const Box& clip, Spans& out) {
    Box b = around(e, e.rx + h, e.ry + h, clip);
    for (int y = b.y0; y < b.y1; ++y) {
        int run = b.x0;
        bool on = false;
        for (int x = b.x0; x <= b.x1;) {
            bool take = false;
            int next = x + 1;
            if (x < b.x1) {
                double u = x - e.cx, v = y - e.cy;
                Foot f = nearest_on_ellipse(e.rx, e.ry, u, v);
                bool at_end = false;
                if (!in_band(f, h))
                    take = false;
                else if (e.full())
                    take = true;
                else if (!on_axis_end(e, u, v, at_end))
                    take = in_sweep(e, f.angle) || on_a_normal(e, h, u, v);
                else
                    take = at_end;
                // The distance changes by at most a pixel a pixel: centres
                // this far along stay out of the band.
                if (f.distance >= h + 1) next = std::min<long long>(b.x1, x + (long long)std::floor(f.distance - h));
            }
            if (take && !on) run = x;
            if (!take && on) out.push_back(Span{y, run, x});
            on = take;
            x = next;
        }
    }
}

// The pixels of a circle of radius h about c, centres strictly inside.
void cap_disc(PointD c, double h, const Box& clip, Spans& out) {
    int y0 = std::max<int>(clip.y0, int(std::floor(c.y - h))), y1 = std::min<int>(clip.y1, int(std::ceil(c.y + h)) + 1);
    for (int y = y0; y < y1; ++y) {
        double d = h * h - (y - c.y) * (y - c.y);
        if (d <= 0) continue;
        double r = std::sqrt(d);
        int x0 = std::max<int>(clip.x0, int(std::floor(c.x - r)) + 1), x1 = std::min<int>(clip.x1, int(std::ceil(c.x + r)));
        if (x0 < x1) out.push_back(Span{y, x0, x1});
    }
}

// The least and greatest sine (or cosine) over the sweep, in [lo, hi].
void sine_range(const Shape& e, bool cosine, double& lo, double& hi) {
    double c, s;
    cos_sin(e.start, c, s);
    lo = hi = cosine ? c : s;
    cos_sin(0LL + e.start + e.sweep, c, s);
    lo = std::min(lo, cosine ? c : s);
    hi = std::max(hi, cosine ? c : s);
    // The extremes the sweep passes: +1 and -1, a half turn apart.
    long long top = cosine ? 0 : 90 * 64;
    for (long long turn : {top, top + 180 * 64}) {
        long long from = ((turn - e.start) % kFullCircle + kFullCircle) % kFullCircle;
        if (e.full() || from <= e.sweep) (turn == top ? hi : lo) = turn == top ? 1 : -1;
    }
}

// The box within reach h of the sweep, cut to clip: a short arc of a
// large ellipse (a dash) costs its own size.
Box near_sweep(const Shape& e, double h, const Box& clip) {
    double clo, chi, slo, shi;
    sine_range(e, true, clo, chi);
    sine_range(e, false, slo, shi);
    auto cut = [](double v, int lo, int hi) { return int(std::max<double>(lo, std::min<double>(hi, v))); };
    return Box{cut(std::floor(e.cx + e.rx * clo - h) - 1, clip.x0, clip.x1),
               cut(std::floor(e.cy - e.ry * shi - h) - 1, clip.y0, clip.y1),
               cut(std::ceil(e.cx + e.rx * chi + h) + 2, clip.x0, clip.x1),
               cut(std::ceil(e.cy - e.ry * slo + h) + 2, clip.y0, clip.y1)};
}

// A wide arc of a box of no width (or no height) is the part of its axis
// the sweep passes over, as a wide line's body with butt ends.
void flat_arc(const Shape& e, double h, const Box& clip, Spans& out) {
    double lo, hi;
    if (e.rx == 0) {
        sine_range(e, false, lo, hi);
        rectangle(e.cx - h, e.cy - e.ry * hi, e.cx + h, e.cy - e.ry * lo, clip, out);
    } else {
        sine_range(e, true, lo, hi);
        rectangle(e.cx + e.rx * lo, e.cy - h, e.cx + e.rx * hi, e.cy + h, clip, out);
    }
}

// A round or projecting cap at one end (0 the start of the shape's sweep,
// 1 its end), as a wide line's along the tangent there; a box of no size
// has no tangent and squares to the axes. A round cap is the half disc
// past the butt end: where the curve bends away, the disc's other half
// would reach out of the band; a flat arc's is the whole disc.
void arc_cap(const Shape& e, double h, int cap, int end, const Box& clip, Spans& out) {
    const int kCapRound = 2, kCapProjecting = 3;
    if (e.full() || (cap != kCapRound && cap != kCapProjecting)) return;
    double c, s;
    cos_sin(end == 0 ? e.start : 0LL + e.start + e.sweep, c, s);
    PointD p{e.cx + e.rx * c, e.cy - e.ry * s};
    double tx = -e.rx * s, ty = -e.ry * c, len = std::hypot(tx, ty);
    if (len == 0) tx = 1, ty = 0, len = 1;
    double dir = end == 0 ? -1 : 1;  // away from the arc
    tx = tx / len * h * dir;
    ty = ty / len * h * dir;
    PointD q[4] = {{p.x - ty, p.y + tx}, {p.x - ty + tx, p.y + tx + ty}, {p.x + ty + tx, p.y - tx + ty}, {p.x + ty, p.y - tx}};
    Spans beyond;
    polygon(q, 4, true, clip, cap == kCapRound ? beyond : out);
    if (cap != kCapRound) return;
    if (e.rx == 0 || e.ry == 0) {
        cap_disc(p, h, clip, out);
        return;
    }
    Spans disc;
    cap_disc(p, h, clip, disc);
    append(out, intersect(std::move(disc), std::move(beyond)));
}

void arc_caps(const Shape& e, double h, int cap, const Box& clip, Spans& out) {
    arc_cap(e, h, cap, 0, clip, out);
    arc_cap(e, h, cap, 1, clip, out);
}

// Spans of one colour drawn over what the other colour drew before.
void cover(Spans& over, Spans& under, const Spans& piece) {
    if (!under.empty()) under = subtract(std::move(under), piece);
    append(over, piece);
}

// The sweep's part of a circle's spans: whole quadrants, or the wedge from
// the centre.
void cut_to_sweep(Spans&& in, const Shape& e, double reach, const Box& clip, Spans& out) {
    if (quarter_turns(e))
        cut_to_quadrants(in, e, out);
    else
        append(out, intersect(std::move(in), sweep_region(e, reach, reach, clip)));
}

// A wide circle: the ring between the circles lw / 2 outside and inside it,
// cut to the sweep. A line wider than the circle puts the inner circle
// through the centre: the normals over the sweep reach past it into the
// opposite wedge, as far as the line's half width less the radius.
void wide_circle(const Arc& a, const Shape& e, int lw, const Box& clip, Spans& out) {
    long long cx2 = 2LL * a.x + a.width, cy2 = 2LL * a.y + a.height;
    Spans outer, inner;
    ellipse(Ellipse{cx2, cy2, 0LL + a.width + lw, 0LL + a.height + lw}, clip, outer);
    ellipse(Ellipse{cx2, cy2, 0LL + a.width - lw, 0LL + a.height - lw}, clip, inner);
    Spans band;
    ring(outer, inner, band);
    if (e.full()) {
        append(out, band);
        return;
    }
    double h = lw / 2.0;
    cut_to_sweep(std::move(band), e, e.rx + h, clip, out);
    if (lw <= a.width) return;
    Spans back;
    ellipse(Ellipse{cx2, cy2, 0LL + lw - a.width, 0LL + lw - a.height}, clip, back);
    Shape opposite = e;
    opposite.start += 180 * 64;
    cut_to_sweep(std::move(back), opposite, h, clip, out);
}

}  // namespace

void filled_arc(const Arc& a, bool pie, const Box& clip, Spans& out) {
    if (a.width <= 0 || a.height <= 0 || a.angle2 == 0) return;
    Shape e = shape_of(a);
    Spans whole;
    ellipse(Ellipse{2LL * a.x + a.width, 2LL * a.y + a.height, a.width, a.height}, clip, whole);
    if (e.full())
        append(out, whole);
    else if (pie)
        cut_to_slice(a, whole, out);
    else
        cut_to_chord(a, whole, out);
}

void wide_arc(const Arc& a, int lw, int cap, const Box& whole_clip, Spans& out) {
    if (a.width < 0 || a.height < 0) return;
    Shape e = shape_of(a);
    double h = lw / 2.0;
    // X takes an empty sweep from a whole turn as a whole turn.
    if (a.angle2 == 0 && std::abs(a.angle1) == kFullCircle) e.sweep = kFullCircle;
    const Box clip = e.full() ? whole_clip : near_sweep(e, h, whole_clip);
    arc_caps(e, h, cap, clip, out);
    if ((a.width == 0 && a.height == 0) || e.sweep == 0) return;
    if (a.width == 0 || a.height == 0) {
        flat_arc(e, h, clip, out);
        return;
    }
    if (a.width != a.height) {
        wide_ellipse(e, h, clip, out);
        return;
    }
    wide_circle(a, e, lw, clip, out);
}

// The curve's length from angle1 at each 1/64 degree of the sweep, so
// that a length along it maps back to an angle.
void lengths_along(const Arc& a, int sweep, int dir, std::vector<double>& at) {
    Shape e = shape_of(a);
    at.assign(size_t(sweep) + 1, 0);
    double c, s;
    cos_sin(a.angle1, c, s);
    PointD prev{e.rx * c, e.ry * s};
    for (int k = 1; k <= sweep; ++k) {
        cos_sin(a.angle1 + 0LL + dir * k, c, s);
        PointD p{e.rx * c, e.ry * s};
        at[size_t(k)] = at[size_t(k) - 1] + std::hypot(p.x - prev.x, p.y - prev.y);
        prev = p;
    }
}

void dashed_arc(const Arc& a, const LineStyle& style, const Box& clip, LineSpans& out) {
    const int kLineDoubleDash = 2, kCapButt = 1;
    if (a.width < 0 || a.height < 0 || !style.dashes) return;
    int sweep = std::min(std::abs(a.angle2), kFullCircle), dir = a.angle2 < 0 ? -1 : 1;
    static std::vector<double> at;
    lengths_along(a, sweep, dir, at);
    DashCursor dash;
    dash.start(*style.dashes);
    auto angle_at = [&](double length) {
        return int(std::lower_bound(at.begin(), at.end(), length - 1e-9) - at.begin());
    };
    // Double dashes meet butt to butt, each covering what came before; the
    // arc's own caps are its first and last dash's, the first under them,
    // the last over them.
    const bool twice = style.style == kLineDoubleDash;
    Shape whole = shape_of(a);
    const int first_end = a.angle2 < 0 ? 1 : 0;
    double h = style.width / 2.0;
    if (twice) arc_cap(whole, h, style.cap, first_end, clip, dash.on() ? out.fg : out.bg);
    double pos = 0, total = at.back();
    bool last_on = dash.on();
    Spans piece_spans;
    do {
        double piece = std::min(dash.left, total - pos);
        bool on = dash.on();
        if (on || twice) {
            int k0 = angle_at(pos), k1 = angle_at(pos + piece);
            Arc part{a.x, a.y, a.width, a.height, a.angle1 + dir * k0, dir * (k1 - k0)};
            piece_spans.clear();
            wide_arc(part, style.width, twice ? kCapButt : style.cap, clip, piece_spans);
            cover(on ? out.fg : out.bg, on ? out.bg : out.fg, piece_spans);
        }
        last_on = on;
        dash.advance(piece);
        pos += piece;
    } while (pos < total);
    if (!twice) return;
    piece_spans.clear();
    arc_cap(whole, h, style.cap, 1 - first_end, clip, piece_spans);
    cover(last_on ? out.fg : out.bg, last_on ? out.bg : out.fg, piece_spans);
}

}  // namespace raster
