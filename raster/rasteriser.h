// X's drawing rules as pixel spans: shapes become horizontal spans of the
// pixels X draws, so that fills, arcs, wide and dashed lines come out as X
// draws them. Pixel centres lie on integer coordinates. Nothing here knows a
// window system, drawables or GCs: the Windows layer paints the spans, and
// the toolkit sends the graph's wide lines to X as the rectangles they give.
// One thread at a time (the layer calls it under its lock, the toolkit from
// the thread that draws), so the scratch buffers kept between calls are
// plain statics (a thread-local one costs a lookup in the runtime on every
// use).
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace raster {

// Pixels x0 <= x < x1 of row y.
struct Span {
    int y, x0, x1;
};
using Spans = std::vector<Span>;

struct PointD {
    double x, y;
};

// The rows and columns worth producing (the target buffer); shapes are cut
// to it, so that a huge coordinate costs nothing.
struct Box {
    int x0, y0, x1, y1;
};

// Sorts the spans by row and merges overlapping ones, so that a request
// touches each pixel once (what GXxor needs).
void merge(Spans& spans);
// The pixels that lie in both span sets, each merged first.
Spans intersect(Spans a, Spans b);
// The pixels of a that are not in b.
Spans subtract(Spans a, Spans b);

// polygon.cpp: the pixels whose centres lie inside the polygon; a
// centre on an edge is inside when the interior lies to its right, or below
// for a horizontal edge. winding: the non-zero rule, else even-odd.
void polygon(const PointD* points, size_t n, bool winding, const Box& clip, Spans& out);
// The same rule for the rectangle left <= x < right, top <= y < bottom.
void rectangle(double left, double top, double right, double bottom, const Box& clip, Spans& out);
// The same centre rule for an ellipse: centre (cx2 / 2, cy2 / 2), axes w
// and h (twice the radii), all integers for the exact tie test.
struct Ellipse {
    long long cx2, cy2, w, h;
};
void ellipse(const Ellipse& e, const Box& clip, Spans& out);

// arc.cpp and thin_arc.cpp. Arcs as X gives them: the box (x, y, width, height),
// angles in 1/64 degree counter-clockwise from 3 o'clock, measured in the
// ellipse's own skewed frame.
struct Arc {
    int x, y, width, height, angle1, angle2;
};
// A filled arc: pie slice (pie) or chord.
void filled_arc(const Arc& a, bool pie, const Box& clip, Spans& out);
// slice.cpp: the spans of an arc's whole ellipse (one a row) cut to the
// pie slice or the chord of a sweep short of a whole turn, along X's lines.
void cut_to_slice(const Arc& a, const Spans& whole, Spans& out);
void cut_to_chord(const Arc& a, const Spans& whole, Spans& out);
// A wide arc of line width lw and X's cap style: the points within lw / 2
// of the curve (for a circle the ring between the circles lw / 2 inside and
// outside it), square to the curve at its ends, with round or projecting
// caps added there.
void wide_arc(const Arc& a, int lw, int cap, const Box& clip, Spans& out);
// A thin (width 0) whole ellipse as X steps it: each quadrant walked from
// the top along x while the curve is flat, then down along y, each step to
// the pixel on the side of the midpoint the curve passes; a box of even
// width always steps sideways first, and a walk that reaches the middle row
// early runs along it to the side.
void thin_ellipse(const Arc& a, const Box& clip, Spans& out);
// The pixels X writes again when it steps such an ellipse in one piece (it
// does for one that lies inside a single clip rectangle): of a circle of
// even size, the one in each quadrant where the run along x ends, when that
// lies past the diagonal.
void thin_circle_repeats(const Arc& a, const Box& clip, Spans& out);
// A part of that ellipse: the pixels counter-clockwise from the one where
// the sweep starts to the one where it ends, each end's pixel found by its
// row near the horizontal axis and by its column near the vertical one.
void thin_arc(const Arc& a, const Box& clip, Spans& out);

// line.cpp. Dash state of a GC: on-off lengths (each > 0) and the
// phase at the start of a line.
struct Dashes {
    std::vector<int> list{4, 4};
    int offset = 0;
};

// Where the dash pattern stands: the index of the current dash and how
// much of it is left.
struct DashCursor {
    const std::vector<int>* list = nullptr;
    size_t index = 0;
    double left = 0;
    bool on() const { return index % 2 == 0; }
    void start(const Dashes& d) {
        list = &d.list;
        index = 0;
        left = (*list)[0];
        long long total = 0;
        for (int v : *list) total += v;
        if (list->size() % 2) total *= 2;  // an odd list repeats with on and off swapped
        double skip = total > 0 ? d.offset % total : 0;
        advance(skip);
    }
    void next() {
        index = (index + 1) % (list->size() % 2 ? list->size() * 2 : list->size());
        left = (*list)[index % list->size()];
    }
    // X carries whole pixels of a dash from one segment to the next: what
    // is left of it is cut to an integer.
    void drop_fraction() {
        left = std::floor(left + 1e-9);
        if (left <= 0) next();
    }
    void advance(double length) {
        while (length >= left) {
            length -= left;
            next();
        }
        left -= length;
    }
};

// What one request of lines draws: spans in the foreground and, for
// LineDoubleDash, the odd dashes in the background. A thin line writes a
// pixel once for each time its walk passes it: fg holds a pixel as often
// (same colour, so the order does not matter), and a thin double-dashed
// line that comes back to a pixel puts that visit in a later round, each
// round painted after the one before.
struct LineSpans {
    Spans fg, bg;
    struct Round {
        Spans fg, bg;
    };
    std::vector<Round> later;
    void clear() {
        fg.clear();
        bg.clear();
        later.clear();
    }
};
struct LineStyle {
    int width = 0;
    int style = 0;  // LineSolid, LineOnOffDash, LineDoubleDash
    int cap = 1;    // CapButt
    int join = 0;   // JoinMiter
    const Dashes* dashes = nullptr;
};
// A wide dashed arc: the GC's dash list laid along the curve from angle1
// in the arc's own direction, each dash a wide arc with the style's cap
// (for LineDoubleDash the odd ones in bg).
void dashed_arc(const Arc& a, const LineStyle& style, const Box& clip, LineSpans& out);
// A thin dashed arc: the thin arc's pixels from its angle1 end, each one
// unit of the dash list.
void thin_dashed_arc(const Arc& a, const LineStyle& style, const Box& clip, LineSpans& out);
// A polyline through the points (already absolute). A wide one is closed
// when the last point equals the first (joined there, as X does), and its
// pieces may overlap: merge the spans where each pixel must be written
// once. A thin one draws each segment without its last point and the
// line's last point unless the cap is CapNotLast.
void polyline(const PointD* points, size_t n, const LineStyle& style, const Box& clip,
              LineSpans& out);

// The pieces of a solid wide line with butt ends and miter joins, for a
// caller that puts a line together itself: a polyline of segments that
// have length is the union of their bodies and the joins between them. A
// body reaches ext0 past a and ext1 past b (short of them when negative);
// a line's first and last segments reach butt_end_reach past its ends, the
// others 0. The join at b is that of a-b and b-c.
void butt_body(PointD a, PointD b, int width, double ext0, double ext1, const Box& clip, Spans& out);
double butt_end_reach(PointD a, PointD b, bool at_start);
void miter_join(PointD a, PointD b, PointD c, int width, const Box& clip, Spans& out);

// Rows of 32-bit pixels written directly, and the box of what was written.
struct PixelRows {
    uint32_t* pixels;
    int stride;
    uint32_t value;
    Box touched;  // empty while x1 <= x0
};
// A thin solid polyline of the given cap written straight into rows within
// each clip box: the pixels polyline gives, without spans, for a function
// that may write a pixel twice (GXcopy; boxes may overlap). A box that
// misses a segment's own box costs that segment one test.
void thin_solid_polyline(const PointD* points, size_t n, int cap, const std::vector<Box>& clips, PixelRows& to);

}  // namespace raster
