// Drawing calls the layer rasterises itself (raster/rasteriser.h), because GDI's pens
// and brushes do not give X's pixels: lines, rectangle outlines, polygons and
// arcs.
#include "internal.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

using namespace x11w;

namespace {

// Functions for which writing a pixel twice gives what writing it once
// does: for these overlapping spans need no merging.
bool idempotent(int function) {
    switch (function) {
    case GXcopy: case GXclear: case GXset: case GXand: case GXor: case GXnoop:
    case GXandInverted: case GXorInverted: case GXcopyInverted:
        return true;
    default:
        return false;
    }
}

// How often a shape writes a pixel its spans hold more than once: filled
// and wide shapes once, thin lines and arcs once per pass of their walk,
// as X's do.
enum class Writes { kOnce, kPerPass };

// Runs shape(gc, box, spans) for a drawable with a back buffer and paints
// the result: 0 for an invalid id or GC, else 1.
template <class Shape>
int rasterise(Drawable id, GC gc, Writes writes, Shape shape) {
    Lock lock(g_mu);
    DrawableImpl* d = lookup(id);
    _XGC* g = resolve_gc(gc);
    if (!d || !g || !d->pixels) return 0;
    // Kept from request to request (under g_mu), so that spans cost no allocations.
    static raster::LineSpans out;
    out.clear();
    shape(*g, buffer_box(*d), out);
    if (writes == Writes::kOnce && !idempotent(g->function)) {
        raster::merge(out.fg);
        raster::merge(out.bg);
    }
    paint_spans(*d, *g, out.fg, g->foreground);
    paint_spans(*d, *g, out.bg, g->background);
    for (const raster::LineSpans::Round& r : out.later) {
        paint_spans(*d, *g, r.fg, g->foreground);
        paint_spans(*d, *g, r.bg, g->background);
    }
    return 1;
}

raster::LineStyle line_style(const _XGC& g) {
    raster::LineStyle s;
    s.width = g.line_width;
    s.style = g.line_style;
    s.cap = g.cap_style;
    s.join = g.join_style;
    s.dashes = &g.dashes;
    return s;
}

std::vector<raster::PointD> to_doubles(const std::vector<POINT>& pts) {
    std::vector<raster::PointD> out;
    out.reserve(pts.size());
    for (const POINT& p : pts) out.push_back(raster::PointD{double(p.x), double(p.y)});
    return out;
}

// What a path is drawn as: one line (XDrawLine, whose end is drawn even on
// its start), a polyline of the GC's width, or a thin one whatever the GC's.
enum class Path { kSegment, kPolyline, kThinPolyline };

// A thin solid polyline of a solid fill that ends where it began does not
// draw that point again when the clip is one rectangle and its last
// segment starts inside it; patterned and dashed ones do, and so do those
// whose last segment comes in from outside.
bool skips_closing_point(const DrawableImpl& d, const _XGC& g, const raster::LineStyle& s, Path path,
                         const std::vector<raster::PointD>& pts) {
    const raster::PointD &first = pts.front(), &last = pts.back();
    if (path == Path::kSegment || first.x != last.x || first.y != last.y) return false;
    if (s.width != 0 || s.style != LineSolid || g.fill_style != FillSolid) return false;
    raster::Box box;
    const raster::PointD& from = pts[pts.size() > 1 ? pts.size() - 2 : 0];
    return one_clip_box(d, g, box) && from.x >= box.x0 && from.x < box.x1 && from.y >= box.y0 && from.y < box.y1;
}

raster::LineStyle path_style(const DrawableImpl& d, const _XGC& g, Path path, const std::vector<raster::PointD>& pts) {
    raster::LineStyle s = line_style(g);
    if (path == Path::kThinPolyline) s.width = 0;
    if (skips_closing_point(d, g, s, path, pts)) s.cap = CapNotLast;
    return s;
}

int draw_path(Drawable d, GC gc, const std::vector<raster::PointD>& pts, Path path) {
    if (pts.empty()) return 0;
    Lock lock(g_mu);
    DrawableImpl* target = lookup(d);
    _XGC* g = resolve_gc(gc);
    if (!target || !g || !target->pixels) return 0;
    raster::LineStyle s = path_style(*target, *g, path, pts);
    if (paint_thin_solid(*target, *g, s, pts.data(), pts.size())) return 1;
    Writes writes = s.width == 0 ? Writes::kPerPass : Writes::kOnce;
    return rasterise(d, gc, writes, [&](const _XGC&, const raster::Box& box, raster::LineSpans& out) {
        raster::polyline(pts.data(), pts.size(), s, box, out);
    });
}

// Solid outlines of width 1 with mitred corners around a box that is not
// empty cover the pixels of the thin outline, each once.
bool thin_outline(GC gc, unsigned int width, unsigned int height) {
    Lock lock(g_mu);
    const _XGC* g = resolve_gc(gc);
    if (!g || g->line_style != LineSolid || g->fill_style != FillSolid) return false;
    return g->line_width == 1 && g->join_style == JoinMiter && width > 0 && height > 0;
}

bool wide_solid_outline(GC gc) {
    Lock lock(g_mu);
    const _XGC* g = resolve_gc(gc);
    return g && g->line_style == LineSolid && g->line_width > 0;
}

// X fills a solid mitred outline as its top and bottom bands and the two
// sides between them, each on its own, unless the box is lower than the
// line or narrower than half of it (then as one rectangle): where the sides
// of a narrow box overlap, it writes those pixels twice.
void sides_written_twice(const _XGC& g, int x, int y, int width, int height, const raster::Box& box,
                         raster::LineSpans& out) {
    const int lw = g.line_width;
    if (g.join_style != JoinMiter || height < lw || width < lw / 2 || width >= lw) return;
    const double half = lw / 2.0;
    raster::LineSpans::Round again;
    raster::rectangle(x + width - half, y + half, x + half, y + height - half, box, again.fg);
    if (!again.fg.empty()) out.later.push_back(std::move(again));
}

// Whether a whole thin ellipse lies inside one clip rectangle, where X
// steps it in one piece.
bool whole_turn_inside_clip(Drawable id, GC gc, const raster::Arc& a) {
    if (std::abs(static_cast<long long>(a.angle2)) < 360 * 64) return false;
    Lock lock(g_mu);
    DrawableImpl* d = lookup(id);
    const _XGC* g = resolve_gc(gc);
    raster::Box box;
    if (!d || !g || !one_clip_box(*d, *g, box)) return false;
    return a.x >= box.x0 && a.y >= box.y0 && a.x + a.width < box.x1 && a.y + a.height < box.y1;
}

raster::Arc arc_of(int x, int y, unsigned int width, unsigned int height, int angle1, int angle2) {
    cut_to_wire(x, y, width, height, angle1, angle2);
    return raster::Arc{x, y, int(width), int(height), angle1, angle2};
}

}  // namespace

extern "C" int XDrawLine(Display*, Drawable d, GC gc, int x1, int y1, int x2, int y2) {
    if (!drawable_and_gc(d, gc, X_PolySegment)) return 1;
    cut_to_wire(x1, y1, x2, y2);
    return draw_path(d, gc, {{double(x1), double(y1)}, {double(x2), double(y2)}}, Path::kSegment);
}

extern "C" int XDrawLines(Display*, Drawable d, GC gc, XPoint* points, int n, int mode) {
    if (!drawable_and_gc(d, gc, X_PolyLine)) return 1;
    std::vector<POINT> pts = absolute_points(points, n, mode);
    if (pts.size() < 2) return 0;
    return draw_path(d, gc, to_doubles(pts), Path::kPolyline);
}

// Each segment is a line of its own: its pixels may be drawn again by the next.
extern "C" int XDrawSegments(Display* display, Drawable d, GC gc, XSegment* segments, int n) {
    if (!drawable_and_gc(d, gc, X_PolySegment)) return 1;
    for (int i = 0; segments && i < n; ++i)
        XDrawLine(display, d, gc, segments[i].x1, segments[i].y1, segments[i].x2, segments[i].y2);
    return 1;
}

extern "C" int XDrawRectangle(Display*, Drawable d, GC gc, int x, int y, unsigned int width,
                              unsigned int height) {
    if (!drawable_and_gc(d, gc, X_PolyRectangle)) return 1;
    cut_to_wire(x, y, width, height);
    double x0 = x, y0 = y, x1 = x0 + width, y1 = y0 + height;
    std::vector<raster::PointD> corners{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
    if (thin_outline(gc, width, height)) return draw_path(d, gc, corners, Path::kThinPolyline);
    if (!wide_solid_outline(gc)) return draw_path(d, gc, corners, Path::kPolyline);
    return rasterise(d, gc, Writes::kOnce, [&](const _XGC& g, const raster::Box& box, raster::LineSpans& out) {
        if (g.line_width == 1 && g.join_style == JoinMiter && width == 0 && height > 0) {
            // X's mitred outline of width 1 and no width takes the pixels from
            // the top row to the bottom one, both in (the path keeps the bottom's out).
            raster::rectangle(x0 - 0.5, y0 - 0.5, x1 + 0.5, y1 + 0.5, box, out.fg);
        } else {
            raster::polyline(corners.data(), corners.size(), line_style(g), box, out);
        }
        sides_written_twice(g, x, y, int(width), int(height), box, out);
    });
}

extern "C" int XDrawRectangles(Display* display, Drawable d, GC gc, XRectangle* rects, int n) {
    if (!drawable_and_gc(d, gc, X_PolyRectangle)) return 1;
    for (int i = 0; rects && i < n; ++i)
        XDrawRectangle(display, d, gc, rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    return 1;
}

// The shape hint only tells X how much it may assume; the fill is the same.
extern "C" int XFillPolygon(Display*, Drawable d, GC gc, XPoint* points, int n, int, int mode) {
    if (!drawable_and_gc(d, gc, X_FillPoly)) return 1;
    std::vector<raster::PointD> pts = to_doubles(absolute_points(points, n, mode));
    if (pts.size() < 3) return 0;
    return rasterise(d, gc, Writes::kOnce, [&](const _XGC& g, const raster::Box& box, raster::LineSpans& out) {
        raster::polygon(pts.data(), pts.size(), g.fill_rule == WindingRule, box, out.fg);
    });
}

extern "C" int XFillArc(Display*, Drawable d, GC gc, int x, int y, unsigned int width,
                        unsigned int height, int angle1, int angle2) {
    if (!drawable_and_gc(d, gc, X_PolyFillArc)) return 1;
    raster::Arc a = arc_of(x, y, width, height, angle1, angle2);
    return rasterise(d, gc, Writes::kOnce, [&](const _XGC& g, const raster::Box& box, raster::LineSpans& out) {
        raster::filled_arc(a, g.arc_mode == ArcPieSlice, box, out.fg);
    });
}

extern "C" int XFillArcs(Display* display, Drawable d, GC gc, XArc* arcs, int n) {
    if (!drawable_and_gc(d, gc, X_PolyFillArc)) return 1;
    for (int i = 0; arcs && i < n; ++i)
        XFillArc(display, d, gc, arcs[i].x, arcs[i].y, arcs[i].width, arcs[i].height,
                 arcs[i].angle1, arcs[i].angle2);
    return 1;
}

// Thin arcs are stepped as X steps them, dashed pixel by pixel; arcs of
// width 1 and up are rasterised with the GC's cap and dashes.
extern "C" int XDrawArc(Display*, Drawable d, GC gc, int x, int y, unsigned int width,
                        unsigned int height, int angle1, int angle2) {
    if (!drawable_and_gc(d, gc, X_PolyArc)) return 1;
    const raster::Arc a = arc_of(x, y, width, height, angle1, angle2);
    bool thin;
    {
        Lock lock(g_mu);
        const _XGC* g = resolve_gc(gc);
        thin = !g || g->line_width == 0;
    }
    if (thin && a.width == 0 && a.height == 0) return 1;  // X draws nothing
    const bool in_one_piece = thin && whole_turn_inside_clip(d, gc, a);
    return rasterise(d, gc, thin ? Writes::kPerPass : Writes::kOnce, [&](const _XGC& g, const raster::Box& box, raster::LineSpans& out) {
        if (thin && g.line_style == LineSolid) {
            raster::thin_arc(a, box, out.fg);
            if (in_one_piece) raster::thin_circle_repeats(a, box, out.fg);
        } else if (thin)
            raster::thin_dashed_arc(a, line_style(g), box, out);
        else if (g.line_style == LineSolid)
            raster::wide_arc(a, g.line_width, g.cap_style, box, out.fg);
        else
            raster::dashed_arc(a, line_style(g), box, out);
    });
}

extern "C" int XDrawArcs(Display* display, Drawable d, GC gc, XArc* arcs, int n) {
    if (!drawable_and_gc(d, gc, X_PolyArc)) return 1;
    for (int i = 0; arcs && i < n; ++i)
        XDrawArc(display, d, gc, arcs[i].x, arcs[i].y, arcs[i].width, arcs[i].height,
                 arcs[i].angle1, arcs[i].angle2);
    return 1;
}
