// Thin (zero-width) arcs as X steps them. One quadrant of the ellipse is
// walked and mirrored into the other three; a part of the ellipse is the
// run of those pixels between the two pixels where its ends lie.
#include "raster/rasteriser.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace raster {

namespace {

const long long kFullTurn = 360 * 64, kQuarterTurn = 90 * 64;

// A pixel of the walk: offsets from the centre doubled, so that every
// quantity is an integer; y upwards.
struct Step {
    long long x, y;
};

// The first quadrant from the top (x = w mod 2, y = h) to the side: along
// x while h^2(x+1) <= w^2 y, dropping a row when F(x, y-1) >= 0; then down
// along y, moving out when F(x+1, y) <= 0; a walk that reaches the middle
// row early runs along it (F = h^2 x^2 + w^2 y^2 - w^2 h^2, in 128 bits).
// A box of even width takes one sideways step first. turn, where given,
// gets the index of the pixel where the run along x ends.
const std::vector<Step>& quadrant_walk(long long w, long long h, size_t* turn = nullptr) {
    using Wide = __int128;
    static std::vector<Step> steps;
    steps.clear();
    const Wide w2 = Wide(w) * w, h2 = Wide(h) * h;
    auto outside = [&](long long x, long long y) { return Wide(x) * x * h2 + Wide(y) * y * w2 - w2 * h2; };
    long long x = w % 2, y = h, y_end = h % 2;
    steps.push_back({x, y});
    if (x == 0 && x < w) steps.push_back({x += 2, y});
    while (x < w && h2 * (x + 1) <= w2 * y) {
        x += 2;
        if (y > y_end && outside(x, y - 1) >= 0) y -= 2;
        steps.push_back({x, y});
    }
    if (turn) *turn = steps.size() - 1;
    while (y > y_end) {
        y -= 2;
        if (x < w && outside(x + 1, y) <= 0) x += 2;
        steps.push_back({x, y});
    }
    while (x < w) steps.push_back({x += 2, y});
    return steps;
}

// Quadrant q counter-clockwise from 3 o'clock: the signs of its x and y.
const int kSignX[] = {1, -1, -1, 1}, kSignY[] = {1, 1, -1, -1};

void plot(const Arc& a, const Step& s, int q, const Box& clip, Spans& out) {
    long long col = a.x + (a.width + kSignX[q] * s.x) / 2, row = a.y + (a.height - kSignY[q] * s.y) / 2;
    if (col >= clip.x0 && col < clip.x1 && row >= clip.y0 && row < clip.y1)
        out.push_back(Span{int(row), int(col), int(col) + 1});
}

// The pixels of all four quadrants in counter-clockwise order, each pixel
// once: a pixel on an axis belongs to the quadrant that starts there (the
// top one to the second quadrant, the right one to the first).
struct Ring {
    const std::vector<Step>& walk;
    long long w, h;
    size_t n() const { return walk.size(); }
    // The quadrant's walk goes clockwise in the first and third quadrant.
    size_t walk_index(int q, size_t j) const { return q % 2 == 0 ? n() - 1 - j : j; }
    // The last pixel counter-clockwise of each quadrant lies on an axis,
    // and is the next quadrant's when that quadrant holds the same pixel.
    size_t length(int q) const {
        bool shared = q % 2 == 0 ? walk.front().x == 0 : walk.back().y == 0;
        return n() - (shared ? 1 : 0);
    }
    // Positions are doubled: pixel k at 2k + 1, the gap before it at 2k.
    long long first(int q) const {
        long long k = 0;
        for (int i = 0; i < q; ++i) k += static_cast<long long>(length(i));
        return 2 * k + 1;
    }
    long long pixels() const { return (first(4) - 1) / 2; }
    // Pixel k counter-clockwise: its quadrant and index on the walk.
    struct Pixel {
        int q;
        size_t i;
    };
    Pixel at(long long k) const {
        int q = 0;
        while (k >= static_cast<long long>(length(q))) k -= static_cast<long long>(length(q++));
        return Pixel{q, walk_index(q, size_t(k))};
    }
};

// Where one end of the sweep lies, at angle (0 <= angle < a whole turn):
// near the horizontal axis the first pixel of the walk at or below the
// end's row, near the vertical one the first at or past its column, the
// row from h, the column from w + 1, both rounded down to the walk's
// parity. A column before the first means the gap at the axis.
long long end_position(const Ring& ring, long long angle) {
    const int q = int(angle / kQuarterTurn);
    const double r = angle / 64.0 * (3.14159265358979323846 / 180.0);
    const double c = std::fabs(std::cos(r)), s = std::fabs(std::sin(r));
    const long long fx = 2 * (long long)std::floor((ring.w + 1) * c / 2) - ring.w % 2;
    const long long fy = 2 * (long long)std::floor(ring.h * s / 2) + ring.h % 2;
    // The diagonal itself goes by column in the first and third quadrant;
    // a box of no width has only rows, one of no height only columns.
    const long long from_horizontal = q % 2 == 0 ? angle - q * kQuarterTurn : (q + 1) * kQuarterTurn - angle;
    const bool steep = q % 2 == 0 ? from_horizontal >= kQuarterTurn / 2 : from_horizontal > kQuarterTurn / 2;
    const bool column = ring.h == 0 || (ring.w > 0 && steep);
    const int next = (q + 1) % 4;
    if (column && fx < 0) return (q % 2 ? ring.first(q) : ring.first(next)) - 1;
    size_t i = ring.n() - 1;
    for (size_t k = 0; k < ring.n(); ++k)
        if (column ? ring.walk[k].x >= fx : ring.walk[k].y <= fy) {
            i = k;
            break;
        }
    const size_t j = ring.walk_index(q, i);
    if (j >= ring.length(q)) return ring.first(next) - 1;
    return ring.first(q) + 2 * static_cast<long long>(j);
}

// The ring pixels an arc draws: `count` of them counter-clockwise from
// pixel `first`, the dashes starting at its angle1 end. A dashed arc that
// goes round from a second or fourth quadrant back into it stops one pixel
// short of the last (measured on Xvfb).
struct Run {
    long long first, count;
    bool clockwise;
    bool dashes_stop_short = false;
};

Run arc_run(const Arc& a, const Ring& ring) {
    const long long pixels = ring.pixels(), positions = 2 * pixels;
    long long start = a.angle1, sweep = a.angle2;
    if (std::llabs(sweep) >= kFullTurn) {
        // A whole ellipse runs from angle1's pixel (the one before it for a
        // gap in the first and third quadrant) round to the pixel before.
        const long long angle1 = (start % kFullTurn + kFullTurn) % kFullTurn;
        const long long at = end_position(ring, angle1);
        const bool odd_quadrant = angle1 / kQuarterTurn % 2 == 1;
        if (odd_quadrant) return Run{at / 2 % pixels, pixels, sweep < 0, true};
        return Run{((at + 1) / 2 - 1 + pixels) % pixels, pixels, sweep < 0};
    }
    const bool clockwise = sweep < 0;
    if (clockwise) {
        start += sweep;
        sweep = -sweep;
    }
    start = (start % kFullTurn + kFullTurn) % kFullTurn;
    const long long end = (start + sweep) % kFullTurn;
    // Positions counted from the gap before the start's quadrant, so that
    // an end at the next quadrant's gap still comes after this one's pixels.
    const long long base = ring.first(int(start / kQuarterTurn)) - 1;
    auto from_base = [&](long long p) { return (p - base + positions) % positions; };
    long long from = from_base(end_position(ring, start)), to = from_base(end_position(ring, end));
    // Ends in one quadrant bound the run between their pixels, whichever
    // comes first (near a diagonal the row and column rules can swap them):
    // a short sweep is that run, a long one all the rest. Ends elsewhere at
    // one place, a gap at an axis, leave a long sweep whole.
    const bool long_sweep = sweep > kFullTurn / 2;
    const bool one_quadrant = start / kQuarterTurn == end / kQuarterTurn;
    if (one_quadrant && (sweep < kQuarterTurn || sweep > 3 * kQuarterTurn)) {
        if ((from > to) != long_sweep) std::swap(from, to);
    }
    const bool stops_short = one_quadrant && long_sweep && start / kQuarterTurn % 2 == 1;
    if (from == to && long_sweep) return Run{(from + base) % positions / 2, pixels, clockwise, stops_short};
    // The pixels (odd positions) from `from` to `to` counter-clockwise.
    const long long span = (to - from + positions) % positions;
    const long long count = (from + span + 1) / 2 - from / 2;
    return Run{(from + base) % positions / 2, count, clockwise, stops_short};
}

// Each pixel of the run in the order the arc is drawn from angle1.
template <class Visit>
void each_pixel(const Run& run, const Ring& ring, Visit visit) {
    const long long pixels = ring.pixels();
    for (long long i = 0; i < run.count; ++i) {
        long long k = run.clockwise ? run.first + run.count - 1 - i : run.first + i;
        visit(ring.at(((k % pixels) + pixels) % pixels));
    }
}

}  // namespace

// X writes a whole ellipse's pixels once each, but where two quadrants
// meet on an axis between its ends (a box of no width or height, or a
// flat one whose walk reaches the middle row early) each quadrant writes
// its own: those pixels twice. The ends themselves, top and bottom of a
// box of even width and the sides of one of even height, go once. Under
// any function only whether a pixel is written an odd or even number of
// times counts, so the mirrors stand for the writes.
void thin_ellipse(const Arc& a, const Box& clip, Spans& out) {
    for (const Step& s : quadrant_walk(a.width, a.height)) {
        if (s.x == 0 && s.y == a.height && a.height > 0) {
            plot(a, s, 0, clip, out);
            plot(a, s, 2, clip, out);
        } else if (s.y == 0 && s.x == a.width && a.width > 0) {
            plot(a, s, 0, clip, out);
            plot(a, s, 1, clip, out);
        } else {
            for (int q = 0; q < 4; ++q) plot(a, s, q, clip, out);
        }
    }
}

void thin_circle_repeats(const Arc& a, const Box& clip, Spans& out) {
    if (a.width != a.height || a.width % 2 != 0) return;
    size_t turn = 0;
    const Step t = quadrant_walk(a.width, a.height, &turn)[turn];
    if (t.x > t.y)
        for (int q = 0; q < 4; ++q) plot(a, t, q, clip, out);
}

void thin_arc(const Arc& a, const Box& clip, Spans& out) {
    if (std::llabs(a.angle2) >= kFullTurn) return thin_ellipse(a, clip, out);
    const Ring ring{quadrant_walk(a.width, a.height), a.width, a.height};
    each_pixel(arc_run(a, ring), ring, [&](const Ring::Pixel& p) { plot(a, ring.walk[p.i], p.q, clip, out); });
}

void thin_dashed_arc(const Arc& a, const LineStyle& style, const Box& clip, LineSpans& out) {
    const Ring ring{quadrant_walk(a.width, a.height), a.width, a.height};
    DashCursor dash;
    dash.start(*style.dashes);
    const bool twice = style.style == 2;  // LineDoubleDash
    Run run = arc_run(a, ring);
    if (run.dashes_stop_short) --run.count;
    each_pixel(run, ring, [&](const Ring::Pixel& p) {
        if (dash.on() || twice) plot(a, ring.walk[p.i], p.q, clip, dash.on() ? out.fg : out.bg);
        dash.advance(1);
    });
}

}  // namespace raster
