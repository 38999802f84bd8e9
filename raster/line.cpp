// Lines: thin (zero-width) lines step pixel by pixel as X's do, wide lines
// (width 1 and up) are polygons per segment with their caps and joins;
// dashes cut both by the GC's dash list.
#include "raster/rasteriser.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <utility>

namespace raster {

namespace {

const int kCapNotLast = 0, kCapButt = 1, kCapRound = 2, kCapProjecting = 3;
const int kJoinMiter = 0, kJoinRound = 1;
const int kLineDoubleDash = 2;

// A pixel next to the last one on its row extends that span, so that a
// line makes one span per row.
void put(Spans& out, int x, int y, const Box& clip) {
    if (x < clip.x0 || x >= clip.x1 || y < clip.y0 || y >= clip.y1) return;
    if (!out.empty() && out.back().y == y) {
        Span& last = out.back();
        if (x == last.x1) {
            ++last.x1;
            return;
        }
        if (x + 1 == last.x0) {
            --last.x0;
            return;
        }
    }
    out.push_back(Span{y, x, x + 1});
}

// Where a thin line's stepping starts within a clip box: the first and last
// step whose major coordinate falls in the box (none while first > last),
// and the minor offset at the first with its remainder. The minor offset of
// step i is i * minor / major rounded, a tie away from the start (so which
// pixel a tie takes depends on the direction); worked out once and then
// stepped with its remainder: it moves on when rem reaches den.
struct ThinWalk {
    bool x_major;
    int sx, sy;
    long long first, last, off, rem, den, inc;
};

// Only the steps whose major coordinate falls in the clip box are taken, so
// that a line far longer than the buffer costs no more than one across it.
ThinWalk thin_walk(int x1, int y1, int x2, int y2, const Box& clip) {
    long long dx = (0LL + x2) - x1, dy = (0LL + y2) - y1;
    long long adx = std::llabs(dx), ady = std::llabs(dy);
    ThinWalk w{};
    w.sx = dx < 0 ? -1 : 1;
    w.sy = dy < 0 ? -1 : 1;
    w.x_major = adx >= ady;
    long long major = w.x_major ? adx : ady, minor = w.x_major ? ady : adx;
    long long from = w.x_major ? x1 : y1, step = w.x_major ? w.sx : w.sy;
    long long lo = w.x_major ? clip.x0 : clip.y0, hi = w.x_major ? clip.x1 : clip.y1;
    // Steps i with lo <= from + step * i < hi.
    w.first = std::max(step > 0 ? lo - from : from - (hi - 1), 0LL);
    w.last = std::min(step > 0 ? hi - 1 - from : from - lo, major);
    w.den = 2 * std::max(major, 1LL);
    w.inc = 2 * minor;
    long long num = 2 * w.first * minor + major;
    w.off = num / w.den;
    w.rem = num % w.den;
    return w;
}

// The pixels of a thin line from a to b, first to last, as X's stepping
// takes them.
template <class Visit>
void thin_steps(int x1, int y1, int x2, int y2, const Box& clip, Visit visit) {
    ThinWalk w = thin_walk(x1, y1, x2, y2, clip);
    long long off = w.off, rem = w.rem;
    // One loop per major axis, so that the step itself does not branch on it.
    auto walk = [&](auto x_of, auto y_of) {
        for (long long i = w.first; i <= w.last; ++i) {
            visit(i, int(x_of(i, off)), int(y_of(i, off)));
            rem += w.inc;
            if (rem >= w.den) {
                rem -= w.den;
                ++off;
            }
        }
    };
    auto along_x = [&](long long i, long long) { return x1 + w.sx * i; };
    auto across_x = [&](long long, long long o) { return x1 + w.sx * o; };
    auto along_y = [&](long long i, long long) { return y1 + w.sy * i; };
    auto across_y = [&](long long, long long o) { return y1 + w.sy * o; };
    if (w.x_major)
        walk(along_x, across_y);
    else
        walk(across_x, along_y);
}

// The steps from point i to point i + 1 (the longer side).
long long step_count(const PointD* p, size_t i) {
    return std::max(std::llabs((0LL + int(p[i + 1].x)) - int(p[i].x)), std::llabs((0LL + int(p[i + 1].y)) - int(p[i].y)));
}

// The steps of one segment of a polyline that it draws: the last point only
// on the final segment, and there not with CapNotLast.
template <class Visit>
void segment_steps(const PointD* p, size_t i, size_t n, int cap, const Box& clip, Visit visit) {
    bool keep_last = i + 2 == n && cap != kCapNotLast;
    long long count = step_count(p, i);
    thin_steps(int(p[i].x), int(p[i].y), int(p[i + 1].x), int(p[i + 1].y), clip, [&](long long step, int x, int y) {
        if (step != count || keep_last) visit(step, x, y);
    });
}

void thin_polyline(const PointD* p, size_t n, const LineStyle& st, const Box& clip, LineSpans& out) {
    bool dashed = st.style != 0 && st.dashes;
    DashCursor dash;
    if (dashed) dash.start(*st.dashes);
    // With double dashes the n-th visit of a pixel goes to round n.
    std::map<std::pair<int, int>, size_t> visits;
    auto visit = [&](int x, int y, bool on) {
        size_t round = visits[{y, x}]++;
        if (round > 0 && out.later.size() < round) out.later.resize(round);
        LineSpans::Round* r = round ? &out.later[round - 1] : nullptr;
        Spans& to = on ? (r ? r->fg : out.fg) : (r ? r->bg : out.bg);
        put(to, x, y, clip);
    };
    size_t pixels = 0;
    for (size_t i = 0; i + 1 < n; ++i)
        pixels += size_t(std::min(std::max(std::fabs(p[i + 1].x - p[i].x), std::fabs(p[i + 1].y - p[i].y)), 4096.0));
    out.fg.reserve(pixels + 1);
    for (size_t i = 0; i + 1 < n; ++i) {
        long long count = step_count(p, i);
        long long done = 0;  // steps the dash pattern has been moved by
        segment_steps(p, i, n, st.cap, clip, [&](long long step, int x, int y) {
            if (!dashed) {
                put(out.fg, x, y, clip);
                return;
            }
            dash.advance(double(step - done));
            done = step;
            if (st.style == kLineDoubleDash)
                visit(x, y, dash.on());
            else if (dash.on())
                put(out.fg, x, y, clip);
        });
        if (dashed) dash.advance(double(count - done));
    }
}

// A filled circle of diameter d about (x, y), as round caps and joins are.
// A centre between half pixels (a dash's end) has no ties: the plain test.
void disc(PointD c, double d, const Box& clip, Spans& out) {
    long long cx2 = std::llround(2 * c.x), cy2 = std::llround(2 * c.y), w = std::llround(d);
    const double kExact = 1e-9;
    if (std::fabs(2 * c.x - cx2) < kExact && std::fabs(2 * c.y - cy2) < kExact) {
        ellipse(Ellipse{cx2, cy2, w, w}, clip, out);
        return;
    }
    double r = d / 2;
    int y0 = std::max(int(std::ceil(c.y - r)), clip.y0), y1 = std::min(int(std::floor(c.y + r)) + 1, clip.y1);
    for (int y = y0; y < y1; ++y) {
        double half = std::sqrt(std::max(0.0, r * r - (y - c.y) * (y - c.y)));
        int x0 = std::max(int(std::floor(c.x - half)) + 1, clip.x0), x1 = std::min(int(std::ceil(c.x + half)), clip.x1);
        if (x0 < x1) out.push_back(Span{y, x0, x1});
    }
}

struct Segment {
    PointD a, b;
    double ux, uy;  // unit direction
    double len;
};

Segment segment_of(PointD a, PointD b) {
    double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    return Segment{a, b, len ? dx / len : 1, len ? dy / len : 0, len};
}

// The body of a wide segment from a to b, projected by ext0 and ext1 along
// its direction (the projecting cap).
void body(const Segment& s, double a0, double a1, double half, double ext0, double ext1,
          const Box& clip, Spans& out) {
    double nx = -s.uy * half, ny = s.ux * half;
    PointD p0{s.a.x + s.ux * (a0 - ext0), s.a.y + s.uy * (a0 - ext0)};
    PointD p1{s.a.x + s.ux * (a1 + ext1), s.a.y + s.uy * (a1 + ext1)};
    PointD q[4] = {{p0.x + nx, p0.y + ny}, {p1.x + nx, p1.y + ny}, {p1.x - nx, p1.y - ny}, {p0.x - nx, p0.y - ny}};
    if (s.ux == 0 || s.uy == 0) {
        // An axis-aligned body is a rectangle: the same centre rule, row by row.
        double left = std::min({q[0].x, q[1].x, q[2].x, q[3].x}), right = std::max({q[0].x, q[1].x, q[2].x, q[3].x});
        double top = std::min({q[0].y, q[1].y, q[2].y, q[3].y}), bottom = std::max({q[0].y, q[1].y, q[2].y, q[3].y});
        rectangle(left, top, right, bottom, clip, out);
        return;
    }
    polygon(q, 4, true, clip, out);
}

// The join at p between segment s (ending there) and t (starting there).
void join(const Segment& s, const Segment& t, double half, int style, const Box& clip, Spans& out) {
    PointD p = s.b;
    if (style == kJoinRound) {
        disc(p, 2 * half, clip, out);
        return;
    }
    double cross = s.ux * t.uy - s.uy * t.ux;
    if (cross == 0 && s.ux * t.ux + s.uy * t.uy > 0) return;  // straight on
    // The outer side is away from the turn.
    double side = cross > 0 ? -1 : 1;
    PointD a{p.x - s.uy * half * side, p.y + s.ux * half * side};
    PointD b{p.x - t.uy * half * side, p.y + t.ux * half * side};
    // The join's inner corner sits a hair inside the turn: X's joins keep
    // the vertex's own pixel.
    double ox = a.x + b.x - 2 * p.x, oy = a.y + b.y - 2 * p.y, ol = std::hypot(ox, oy);
    if (ol > 0) p = PointD{p.x - ox / ol * 1e-7, p.y - oy / ol * 1e-7};
    double cos_turn = -(s.ux * t.ux + s.uy * t.uy);  // cosine of the angle between the lines
    // X mitres down to an 11 degree angle between the lines, bevels below.
    const double kMinMiterCos = std::cos(11 * 3.14159265358979323846 / 180);
    if (style == kJoinMiter && cos_turn < kMinMiterCos) {
        // Back from b along t by half * tan(turn / 2), so that the tip lies
        // exactly on an axis-aligned outer edge.
        double back = half * std::fabs(cross) / (1 + s.ux * t.ux + s.uy * t.uy);
        PointD tip{b.x - t.ux * back, b.y - t.uy * back};
        // Exactly there, wherever the join lies: a pixel centre on that edge
        // goes by the edge's own rule, not by how the product rounds.
        if (s.uy == 0) tip.y = a.y;
        if (s.ux == 0) tip.x = a.x;
        if (t.uy == 0) tip.y = b.y;
        if (t.ux == 0) tip.x = b.x;
        PointD q[4] = {p, a, tip, b};
        polygon(q, 4, true, clip, out);
        return;
    }
    PointD q[3] = {p, a, b};
    polygon(q, 3, true, clip, out);
}

// Butt and projecting ends are part of the body; a round end adds a disc.
void cap(const Segment& s, bool at_start, double half, int style, const Box& clip, Spans& out) {
    if (style == kCapRound) disc(at_start ? s.a : s.b, 2 * half, clip, out);
}

// How far a line's first or last segment reaches past its end point: the
// projecting cap's proj, nudged so that where the end points lie exactly on
// the butt ends X keeps the left one (the upper one of a vertical line) and
// leaves out the other.
double end_reach(const Segment& s, bool at_start, double proj) {
    const double kNudge = 1e-7;
    bool backwards = s.ux < 0 || (s.ux == 0 && s.uy < 0);
    return proj + (at_start == backwards ? -kNudge : kNudge);
}

// Later pieces of double dashes cover earlier ones of the other colour.
void cover(LineSpans& out, const LineSpans& piece) {
    if (!piece.bg.empty()) out.fg = subtract(std::move(out.fg), piece.bg);
    if (!piece.fg.empty()) out.bg = subtract(std::move(out.bg), piece.fg);
    out.fg.insert(out.fg.end(), piece.fg.begin(), piece.fg.end());
    out.bg.insert(out.bg.end(), piece.bg.begin(), piece.bg.end());
}

// One dash from at to to along s: projecting ends where it starts or ends
// a dash, round ones there too when round_ends.
void dash_piece(const Segment& s, double at, double to, bool starts, bool ends, bool round_ends,
                const LineStyle& st, const Box& clip, Spans& out) {
    double half = st.width / 2.0, proj = st.cap == kCapProjecting ? half : 0;
    body(s, at, to, half, starts ? proj : 0, ends ? proj : 0, clip, out);
    if (st.cap != kCapRound || !round_ends) return;
    if (starts) disc(PointD{s.a.x + s.ux * at, s.a.y + s.uy * at}, 2 * half, clip, out);
    if (ends) disc(PointD{s.a.x + s.ux * to, s.a.y + s.uy * to}, 2 * half, clip, out);
}

// The on dashes of a wide line along its segments (each of some length).
// A dash cut by a corner has no cap there, but for the round start of one
// that does not go on round it; the join is drawn only where a dash goes
// on round the corner.
void wide_on_off_dashes(const std::vector<Segment>& segs, const LineStyle& st, const Box& clip, LineSpans& out) {
    double half = st.width / 2.0;
    DashCursor dash;
    dash.start(*st.dashes);
    bool came_round = false;
    for (size_t i = 0; i < segs.size(); ++i) {
        const Segment& s = segs[i];
        bool ended_on = false;  // the segment's last piece, not the dash after it
        for (double at = 0; at < s.len;) {
            double piece = std::min(dash.left, s.len - at);
            if (dash.on()) {
                bool from_corner = at == 0 && i > 0, to_corner = at + piece >= s.len && i + 1 < segs.size();
                bool starts = !from_corner || (st.cap == kCapRound && !came_round);
                dash_piece(s, at, at + piece, starts, !to_corner, true, st, clip, out.fg);
            }
            at += piece;
            ended_on = dash.on();
            dash.advance(piece);
        }
        dash.drop_fraction();
        came_round = dash.on() && ended_on;
        if (i + 1 < segs.size() && came_round) join(s, segs[i + 1], half, st.join, clip, out.fg);
    }
}

// One round cap of a double-dashed line, in its dash's colour, over what is there.
void paint_disc(PointD c, double d, bool on, const Box& clip, LineSpans& out) {
    LineSpans cap;
    disc(c, d, clip, on ? cap.fg : cap.bg);
    cover(out, cap);
}

// Double dashes meet butt to butt, in both colours, a segment at a time,
// each covering what the segments before it drew. Round joins (but for
// butt caps) come over the dashes: each segment then paints the start cap
// or the join it comes in by after its dashes, and the end cap last.
// Otherwise a segment's caps and the join it ends with lie under its dashes.
void wide_double_dashes(const std::vector<Segment>& segs, const LineStyle& st, const Box& clip, LineSpans& out) {
    double d = st.width;
    DashCursor dash;
    dash.start(*st.dashes);
    bool round = st.cap == kCapRound, outline_over = st.join == kJoinRound && st.cap != kCapButt;
    bool start_on = dash.on(), last_on = true;
    LineSpans seg, corner;
    // The join after segment i, in the colour of the dash after it.
    auto corner_after = [&](size_t i) {
        corner.fg.clear();
        corner.bg.clear();
        join(segs[i], segs[i + 1], d / 2, st.join, clip, dash.on() ? corner.fg : corner.bg);
    };
    for (size_t i = 0; i < segs.size(); ++i) {
        const Segment& s = segs[i];
        bool last = i + 1 == segs.size();
        seg.fg.clear();
        seg.bg.clear();
        for (double at = 0; at < s.len;) {
            double piece = std::min(dash.left, s.len - at);
            bool ends = last && at + piece >= s.len;
            dash_piece(s, at, at + piece, i == 0 && at == 0, ends, false, st, clip, dash.on() ? seg.fg : seg.bg);
            at += piece;
            last_on = dash.on();
            dash.advance(piece);
        }
        // The join takes the dash the next segment starts with.
        dash.drop_fraction();
        if (!outline_over) {
            if (round && i == 0) paint_disc(s.a, d, start_on, clip, out);
            if (round && last) paint_disc(s.b, d, last_on, clip, out);
            if (!last) {
                corner_after(i);
                cover(out, corner);
            }
            cover(out, seg);
        } else {
            cover(out, seg);
            if (round && i == 0) paint_disc(s.a, d, start_on, clip, out);
            if (i > 0) cover(out, corner);
            if (round && last) paint_disc(s.b, d, last_on, clip, out);
            if (!last) corner_after(i);
        }
    }
}

// The on (or, for double dashes, off) parts of a wide polyline.
void wide_polyline(const PointD* p, size_t n, const LineStyle& st, const Box& clip, LineSpans& out) {
    double half = st.width / 2.0;
    // Kept between calls, as the spans are: a graph draws a few lines a frame.
    static std::vector<Segment> segs;
    segs.clear();
    for (size_t i = 0; i + 1 < n; ++i)
        if (p[i].x != p[i + 1].x || p[i].y != p[i + 1].y) segs.push_back(segment_of(p[i], p[i + 1]));
    if (segs.empty()) {
        // A zero-length line shows only its caps.
        Segment dot = segment_of(p[0], p[0]);
        if (st.cap == kCapProjecting) body(dot, 0, 0, half, half, half, clip, out.fg);
        cap(dot, true, half, st.cap, clip, out.fg);
        return;
    }
    bool closed = n > 2 && p[0].x == p[n - 1].x && p[0].y == p[n - 1].y;
    bool dashed = st.style != 0 && st.dashes;
    double proj = st.cap == kCapProjecting ? half : 0;
    if (!dashed) {
        for (size_t i = 0; i < segs.size(); ++i) {
            bool first = i == 0 && !closed, last = i + 1 == segs.size() && !closed;
            double ext0 = first ? end_reach(segs[i], true, proj) : 0;
            double ext1 = last ? end_reach(segs[i], false, proj) : 0;
            body(segs[i], 0, segs[i].len, half, ext0, ext1, clip, out.fg);
            if (i + 1 < segs.size()) join(segs[i], segs[i + 1], half, st.join, clip, out.fg);
        }
        if (closed) join(segs.back(), segs.front(), half, st.join, clip, out.fg);
        if (!closed) {
            cap(segs.front(), true, half, st.cap, clip, out.fg);
            cap(segs.back(), false, half, st.cap, clip, out.fg);
        }
        return;
    }
    if (st.style == kLineDoubleDash)
        wide_double_dashes(segs, st, clip, out);
    else
        wide_on_off_dashes(segs, st, clip, out);
}

// The steps of a walk written into the rows: the index into the pixels
// moves by a row or a column per step, and the clip's minor bounds are
// tested once per run of steps that share the minor coordinate (the major
// bounds are the walk's own).
void write_thin(int x1, int y1, const ThinWalk& w, const Box& clip, PixelRows& to) {
    long long stride = to.stride;
    long long x = w.x_major ? x1 + w.sx * w.first : x1 + w.sx * w.off;
    long long y = w.x_major ? y1 + w.sy * w.off : y1 + w.sy * w.first;
    long long at = y * stride + x;
    long long along = w.x_major ? w.sx : w.sy * stride, across = w.x_major ? w.sy * stride : w.sx;
    long long minor = w.x_major ? y : x, minor_step = w.x_major ? w.sy : w.sx;
    long long lo = w.x_major ? clip.y0 : clip.x0, hi = w.x_major ? clip.y1 : clip.x1;
    uint32_t* pixels = to.pixels;
    uint32_t value = to.value;
    long long rem = w.rem;
    for (long long i = w.first; i <= w.last;) {
        if (minor >= lo && minor < hi) {
            do {
                pixels[at] = value;
                at += along;
                rem += w.inc;
            } while (++i <= w.last && rem < w.den);
        } else {
            do {
                at += along;
                rem += w.inc;
            } while (++i <= w.last && rem < w.den);
        }
        if (rem >= w.den) {
            rem -= w.den;
            at += across;
            minor += minor_step;
        }
    }
}

}  // namespace

void thin_solid_polyline(const PointD* p, size_t n, int cap, const std::vector<Box>& clips, PixelRows& to) {
    Box& t = to.touched;
    for (size_t i = 0; i + 1 < n; ++i) {
        int x1 = int(p[i].x), y1 = int(p[i].y), x2 = int(p[i + 1].x), y2 = int(p[i + 1].y);
        // The last point only on the final segment, and there not with CapNotLast.
        long long end = step_count(p, i) - (i + 2 == n && cap != kCapNotLast ? 0 : 1);
        Box seg{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1};
        for (const Box& clip : clips) {
            // The segment's box within the clip holds every pixel it writes.
            Box b{std::max(clip.x0, seg.x0), std::max(clip.y0, seg.y0), std::min(clip.x1, seg.x1),
                  std::min(clip.y1, seg.y1)};
            if (b.x0 >= b.x1 || b.y0 >= b.y1) continue;
            ThinWalk w = thin_walk(x1, y1, x2, y2, b);
            w.last = std::min(w.last, end);
            if (w.first > w.last) continue;
            write_thin(x1, y1, w, b, to);
            t = t.x1 <= t.x0 ? b : Box{std::min(t.x0, b.x0), std::min(t.y0, b.y0), std::max(t.x1, b.x1), std::max(t.y1, b.y1)};
        }
    }
}

void butt_body(PointD a, PointD b, int width, double ext0, double ext1, const Box& clip, Spans& out) {
    Segment s = segment_of(a, b);
    body(s, 0, s.len, width / 2.0, ext0, ext1, clip, out);
}

double butt_end_reach(PointD a, PointD b, bool at_start) { return end_reach(segment_of(a, b), at_start, 0); }

void miter_join(PointD a, PointD b, PointD c, int width, const Box& clip, Spans& out) {
    join(segment_of(a, b), segment_of(b, c), width / 2.0, kJoinMiter, clip, out);
}

void polyline(const PointD* points, size_t n, const LineStyle& style, const Box& clip, LineSpans& out) {
    if (n == 0) return;
    if (style.width <= 0)
        thin_polyline(points, n, style, clip, out);
    else
        wide_polyline(points, n, style, clip, out);
    // Where a wide line's two colours overlap the foreground wins.
    if (!out.bg.empty() && style.width > 0) out.bg = subtract(std::move(out.bg), out.fg);
}

}  // namespace raster
