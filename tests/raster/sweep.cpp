// Random shapes from a seed (RASTER_SEED, else a fresh one, printed with
// every failure), held to what the rasteriser promises of every shape: a
// polygon is the pixel centres inside it by the stated tie rule, a clip
// only cuts, a thin line moved by whole pixels moves its pixels, the thin walk
// written into rows and the wide line put together from its pieces give
// the pixels polyline gives, and the span set operations are those of sets.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <set>
#include <sstream>
#include <utility>

#include <gtest/gtest.h>

#include "span_grid.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;  // (y, x)

// Spans are half-open, so x0 = 2, x1 = 5 gives columns 2, 3 and 4, and a span with x0 == x1 gives
// none. The set drops order and repeats, so two span lists compare equal when they cover the same
// pixels, however they are cut up or overlap.
Pixels pixels_of(const raster::Spans& spans) {
    Pixels p;
    for (const raster::Span& s : spans)
        for (int x = s.x0; x < s.x1; ++x) p.insert({s.y, x});
    return p;
}

Pixels moved(const Pixels& p, int dx, int dy) {
    Pixels r;
    for (auto [y, x] : p) r.insert({y + dy, x + dx});
    return r;
}

// Half-open like the spans: a box with x0 == x1 or y0 == y1, which box() can return, keeps
// nothing.
Pixels within(const Pixels& p, const raster::Box& b) {
    Pixels r;
    for (auto [y, x] : p)
        if (x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1) r.insert({y, x});
    return r;
}

// An unset or empty variable gives a fresh seed. Text that doesn't start with a number reads as 0,
// which is still a fixed seed.
uint64_t seed_to_use() {
    const char* s = std::getenv("RASTER_SEED");
    return s && *s ? std::strtoull(s, nullptr, 10) : std::random_device{}();
}

// Read once, then used to start the generator of each test's own fixture, so a test draws the same
// values whether it runs alone or with the others. Cases within a test share one generator: to
// reach case i again, the cases before it must run too.
const uint64_t kSeed = seed_to_use();
const int kCases = 3000;
const raster::Box kWide{-200, -200, 240, 240};

// Random values of a case; the seed and the case's number name it.
class Sweep : public ::testing::Test {
protected:
    std::mt19937_64 rng{kSeed};
    // n must be positive, since 0 would be a modulo by zero. The result is 0 to n - 1.
    int below(int n) { return int(rng() % uint64_t(n)); }
    // Both ends are included: in(3, 7) is 3 + below(5), so 3 to 7.
    int in(int lo, int hi) { return lo + below(hi - lo + 1); }
    std::vector<raster::PointD> points(size_t n, int lo, int hi) {
        std::vector<raster::PointD> p;
        // Braces evaluate left to right, so x is drawn before y. A function call's arguments have
        // no such order, and a seed could then give other shapes under another compiler.
        for (size_t i = 0; i < n; ++i) p.push_back({double(in(lo, hi)), double(in(lo, hi))});
        return p;
    }
    raster::Box box() {
        int x0 = in(-4, 20), y0 = in(-4, 20);
        return {x0, y0, x0 + in(0, 16), y0 + in(0, 16)};
    }
    // Width and height may be 0, and the angles may be negative. Multiplying before dividing keeps
    // the angles exact multiples of 16, up to 6400 and 12800 either way.
    raster::Arc arc() { return {in(-2, 10), in(-2, 10), in(0, 20), in(0, 20), in(-400, 400) * 64 / 4, in(-800, 800) * 64 / 4}; }
    // The style keeps a pointer to d, so the caller's Dashes must outlive it. The offset can pass
    // the end of the whole pattern, as with dashes of 1 and 1 and an offset of 8.
    raster::LineStyle line_style(raster::Dashes& d) {
        d.list = {in(1, 6), in(1, 6)};
        d.offset = in(0, 8);
        raster::LineStyle s;
        s.width = in(0, 6);
        s.style = in(0, 2);
        s.cap = in(0, 3);
        s.join = in(0, 2);
        s.dashes = &d;
        return s;
    }
    std::string name(int i) {
        std::ostringstream s;
        s << "RASTER_SEED=" << kSeed << ", case " << i;
        return s.str();
    }
};

// Whether the centre (x, y) lies inside by the tie rule: moved right by a
// little, then down by much less, it is strictly inside or outside.
bool inside(const std::vector<raster::PointD>& p, int x, int y, bool winding) {
    // Vertices are whole numbers, so py never equals a vertex's y. With coordinates from -2 to 24,
    // the downward nudge shifts a crossing by at most 26 * 1e-7, far less than 1e-3, so an edge
    // through a centre counts as left of it. For a square from 0 to 4, x = 0 is inside and x = 4
    // outside, and likewise for y.
    double px = x + 1e-3, py = y + 1e-7;
    int wind = 0, crossings = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        raster::PointD a = p[i], b = p[(i + 1) % p.size()];
        // Skips edges that don't straddle the row, among them level edges and those between
        // repeated points, so the division below never has a zero divisor.
        if ((a.y <= py) == (b.y <= py)) continue;
        double cx = a.x + (py - a.y) * (b.x - a.x) / (b.y - a.y);
        if (cx < px) continue;
        ++crossings;
        // Downward edges count +1 and upward ones -1. An area circled twice the same way has wind
        // 2 and two crossings: inside by winding, outside by parity.
        wind += b.y > a.y ? 1 : -1;
    }
    return winding ? wind != 0 : crossings % 2 == 1;
}

TEST_F(Sweep, PolygonIsTheCentresInsideIt) {
    for (int i = 0; i < kCases; ++i) {
        std::vector<raster::PointD> p = points(size_t(in(3, 7)), -2, 24);
        bool winding = below(2);
        raster::Spans spans;
        raster::polygon(p.data(), p.size(), winding, kWide, spans);
        Pixels want;
        // One pixel further than the points' range of -2 to 24. A pixel drawn beyond that is still
        // caught, as it is in the drawn set but not in the wanted one.
        for (int y = -3; y <= 25; ++y)
            for (int x = -3; x <= 25; ++x)
                if (inside(p, x, y, winding)) want.insert({y, x});
        ASSERT_EQ(pixels_of(spans), want) << name(i);
    }
}

// Every shape, drawn once under a small clip and once under a wide one.
template <class Draw>
void clip_only_cuts(const raster::Box& clip, const std::string& name, Draw draw) {
    // draw runs twice and must depend on nothing but its arguments. A failed ASSERT here returns
    // from this helper alone, so the caller goes on to its next shape.
    raster::LineSpans cut, whole;
    draw(clip, cut);
    draw(kWide, whole);
    ASSERT_EQ(pixels_of(cut.fg), within(pixels_of(whole.fg), clip)) << name;
    ASSERT_EQ(pixels_of(cut.bg), within(pixels_of(whole.bg), clip)) << name;
}

TEST_F(Sweep, AClipOnlyCuts) {
    for (int i = 0; i < kCases; ++i) {
        raster::Box clip = box();
        std::vector<raster::PointD> p = points(size_t(in(2, 5)), -4, 28);
        raster::Dashes dashes;
        raster::LineStyle style = line_style(dashes);
        raster::Arc a = arc();
        int lw = in(1, 6), cap = in(0, 3);
        bool pie = below(2), winding = below(2);
        clip_only_cuts(clip, name(i) + " polyline", [&](const raster::Box& b, raster::LineSpans& out) {
            raster::polyline(p.data(), p.size(), style, b, out);
        });
        clip_only_cuts(clip, name(i) + " filled arc", [&](const raster::Box& b, raster::LineSpans& out) {
            raster::filled_arc(a, pie, b, out.fg);
        });
        clip_only_cuts(clip, name(i) + " wide arc", [&](const raster::Box& b, raster::LineSpans& out) {
            raster::wide_arc(a, lw, cap, b, out.fg);
        });
        // Two points make no polygon. This check has to stay after the other shapes, because it
        // ends the case.
        if (p.size() < 3) continue;
        clip_only_cuts(clip, name(i) + " polygon", [&](const raster::Box& b, raster::LineSpans& out) {
            raster::polygon(p.data(), p.size(), winding, b, out.fg);
        });
    }
}

// Thin lines step in whole numbers. (Wide lines' and arcs' slanted edges
// meet pixel centres where rounding decides, as in X's own code, so they
// are held to X by the differential instead.)
TEST_F(Sweep, AThinLineMovedByWholePixelsMovesItsPixels) {
    for (int i = 0; i < kCases; ++i) {
        std::vector<raster::PointD> p = points(size_t(in(2, 5)), 0, 24);
        int dx = in(-60, 60), dy = in(-60, 60);
        std::vector<raster::PointD> q = p;
        for (raster::PointD& v : q) v = {v.x + dx, v.y + dy};
        raster::Dashes dashes;
        raster::LineStyle style = line_style(dashes);
        // Set after line_style has drawn its values, so dashes, cap and join still vary.
        style.width = 0;
        raster::LineSpans a, b;
        raster::polyline(p.data(), p.size(), style, kWide, a);
        raster::polyline(q.data(), q.size(), style, kWide, b);
        ASSERT_EQ(moved(pixels_of(a.fg), dx, dy), pixels_of(b.fg)) << name(i);
        ASSERT_EQ(moved(pixels_of(a.bg), dx, dy), pixels_of(b.bg)) << name(i);
    }
}

TEST_F(Sweep, ThinWalkInRowsIsThePolylinesPixels) {
    const int w = 40, h = 40;
    for (int i = 0; i < kCases; ++i) {
        std::vector<raster::PointD> p = points(size_t(in(2, 5)), -10, 50);
        int cap = below(2);  // CapNotLast or CapButt
        std::vector<raster::Box> clips{box(), box()};
        // Keeps the boxes within the buffer. A box lying wholly left of it turns inside out: x
        // from -4 to -2 becomes 0 to -2.
        for (raster::Box& b : clips) b = {std::max(b.x0, 0), std::max(b.y0, 0), std::min(b.x1, w), std::min(b.y1, h)};
        // Pixel (x, y) sits at y * w + x, so (3, 2) is at 83. Starting from zero lets any non-zero
        // value mean drawn.
        std::vector<uint32_t> rows(size_t(w * h), 0);
        raster::PixelRows to{rows.data(), w, 1, {0, 0, 0, 0}};
        raster::thin_solid_polyline(p.data(), p.size(), cap, clips, to);
        Pixels got, want;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (rows[size_t(y * w + x)]) got.insert({y, x});
        raster::LineStyle style;
        style.cap = cap;
        for (const raster::Box& b : clips) {
            // Empty and inside-out boxes were still handed to the thin walk, which must draw
            // nothing for them. The test is >= because clamping can leave x0 above x1.
            if (b.x0 >= b.x1 || b.y0 >= b.y1) continue;
            raster::LineSpans out;
            raster::polyline(p.data(), p.size(), style, b, out);
            Pixels some = pixels_of(out.fg);
            // The boxes may overlap; the set takes their union, so shared pixels count once.
            want.insert(some.begin(), some.end());
        }
        ASSERT_EQ(got, want) << name(i);
    }
}

TEST_F(Sweep, WideLineIsItsBodiesAndJoins) {
    for (int i = 0; i < kCases; ++i) {
        std::vector<raster::PointD> p = points(size_t(in(2, 5)), 0, 24);
        bool has_length = true;
        for (size_t k = 0; k + 1 < p.size(); ++k)
            has_length = has_length && (p[k].x != p[k + 1].x || p[k].y != p[k + 1].y);
        bool closed = p.front().x == p.back().x && p.front().y == p.back().y;
        // A segment without length has no direction to build a body from. A closed line is left
        // out because the pieces below treat the first and last points as free ends.
        if (!has_length || closed) continue;
        int width = in(1, 6);
        raster::Dashes dashes;
        raster::LineStyle style;
        style.width = width;
        style.dashes = &dashes;
        raster::LineSpans line;
        raster::polyline(p.data(), p.size(), style, kWide, line);
        raster::Spans pieces;
        // Index of the last segment: four points have segments 0, 1 and 2. There are at least two
        // points, so this can't wrap.
        size_t last = p.size() - 2;
        for (size_t k = 0; k + 1 < p.size(); ++k) {
            // Only the line's two free ends get a reach; inner ends get 0 and are covered by the
            // join at p[k]. A line of two points has k == 0 == last, so its one body gets both.
            double ext0 = k == 0 ? raster::butt_end_reach(p[0], p[1], true) : 0;
            double ext1 = k == last ? raster::butt_end_reach(p[k], p[k + 1], false) : 0;
            raster::butt_body(p[k], p[k + 1], width, ext0, ext1, kWide, pieces);
            if (k > 0) raster::miter_join(p[k - 1], p[k], p[k + 1], width, kWide, pieces);
        }
        ASSERT_EQ(pixels_of(pieces), pixels_of(line.fg)) << name(i);
    }
}

TEST_F(Sweep, SpanSetOperationsAreThoseOfSets) {
    // Spans come unsorted and may be empty, overlap or touch, and the list itself may be empty.
    // Seven rows for up to twelve spans make meetings frequent.
    auto spans = [&] {
        raster::Spans s;
        for (int k = in(0, 12); k > 0; --k) {
            int x0 = in(-5, 20);
            s.push_back({in(0, 6), x0, x0 + in(0, 8)});
        }
        return s;
    };
    for (int i = 0; i < kCases; ++i) {
        raster::Spans a = spans(), b = spans();
        Pixels pa = pixels_of(a), pb = pixels_of(b), both, only_a;
        // These algorithms need sorted input, which std::set gives by iterating in (y, x) order.
        std::set_intersection(pa.begin(), pa.end(), pb.begin(), pb.end(), std::inserter(both, both.end()));
        std::set_difference(pa.begin(), pa.end(), pb.begin(), pb.end(), std::inserter(only_a, only_a.end()));
        raster::Spans merged = a;
        // Merges a copy, so that intersect and subtract below still get the raw, unsorted lists.
        raster::merge(merged);
        ASSERT_EQ(pixels_of(merged), pa) << name(i);
        for (size_t k = 1; k < merged.size(); ++k) {
            const raster::Span &u = merged[k - 1], &v = merged[k];
            // The strict < also rules out touching spans: 0 to 3 and 3 to 5 on one row must have
            // become 0 to 5, leaving at least one empty pixel between neighbours.
            ASSERT_TRUE(u.y < v.y || (u.y == v.y && u.x1 < v.x0)) << name(i) << ": merged spans in order, apart";
        }
        ASSERT_EQ(pixels_of(raster::intersect(a, b)), both) << name(i);
        ASSERT_EQ(pixels_of(raster::subtract(a, b)), only_a) << name(i);
    }
}

}  // namespace
