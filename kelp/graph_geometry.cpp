#include "kelp/graph_geometry.h"

#include "kelp/draw.h"
#include "kelp/scale.h"

namespace xf {

namespace {

// A length of the drawing's design at the toolkit's scale.
int px(int length) { return scaled(length); }

// Coordinates end up in 16-bit XPoints; values far outside the range must
// not wrap around or overflow the conversion.
int to_pixel(double d) {
    if (!(d > -32768.0)) return -32768;
    if (d > 32767.0) return 32767;
    return int(d);
}

// The lowest and highest of the values taken.
struct Extent {
    double lo = 0;
    double hi = 0;
    bool found = false;
    void take(double v) {
        lo = found ? std::min(lo, v) : v;
        hi = found ? std::max(hi, v) : v;
        found = true;
    }
};

double nice_step(double range) {
    double e = range / 6;
    double d = std::pow(10.0, std::floor(std::log10(e)));
    double r = e / d;
    if (r < 1.5) return d;
    if (r < 3.5) return 2 * d;
    if (r < 7.5) return 5 * d;
    return 10 * d;
}

// Ticks by index, not by repeated addition: the last one does not drift
// past the top, and a step below the values' precision cannot stall.
std::vector<double> nice_ticks(double bottom, double top) {
    double step = nice_step(top - bottom);
    double first = std::ceil(bottom / step) * step;
    std::vector<double> ticks;
    for (int k = 0;; ++k) {
        double t = first + k * step;
        if (t > top) break;
        ticks.push_back(t);
    }
    return ticks;
}

// A line from (x0, y0) to (x1, y1).
struct Segment {
    double x0, y0, x1, y1;
};

// The part of the segment inside the area (Liang and Barsky's clipping);
// false when nothing of it is.
bool clip_segment(Segment& s, const GraphArea& a) {
    double dx = s.x1 - s.x0, dy = s.y1 - s.y0, t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {s.x0 - a.left, a.right - s.x0, s.y0 - a.top, a.bottom - s.y0};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0) return false;
            continue;
        }
        double t = q[k] / p[k];
        if (p[k] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    s = {s.x0 + t0 * dx, s.y0 + t0 * dy, s.x0 + t1 * dx, s.y0 + t1 * dy};
    return true;
}

XPoint point_of(double x, double y) { return {short(std::lround(x)), short(std::lround(y))}; }

std::string last_value(const XGraph::Series& s) {
    if (s.kind != 0) return s.bars.empty() ? "" : " " + XGraph::fmt(s.bars.back().close);
    return s.values.empty() ? "" : " " + XGraph::fmt(s.values.back());
}

}  // namespace

GraphGeometry::GraphGeometry(const XGraph& g, const SStyle& style) : g_(g), style_(style) {
    first_ = int(std::floor(g.view_start));
    end_ = int(std::ceil(g.view_start + g.visible_count()));
    axis_ = y_axis();
    left_ = left_margin();
    x_left_ = g.x1 + left_;
    pw_ = g.x2 - g.x1 - left_ - 8;
    plot_top_ = g.plot_top();
    axis_y_ = g.plot_bottom();
    ph_ = axis_y_ - plot_top_;
    double v = g.visible_count();
    iw_ = !g.series.empty() && v > 0 ? pw_ / v : pw_;
}

int GraphGeometry::lo() const { return std::max(first_, 0); }
int GraphGeometry::hi(size_t size) const { return std::min(end_, int(size)); }

int GraphGeometry::x_of(int i) const { return x_left_ + to_pixel((i - g_.view_start + 0.5) * iw_); }
int GraphGeometry::y_of(double v) const { return plot_top_ + to_pixel(ph_ * (axis_.top - v) / axis_.range()); }
int GraphGeometry::y_in_plot(double v) const { return std::min(std::max(y_of(v), plot_top_), axis_y_); }
int GraphGeometry::text_width(const std::string& t) const { return text_width_cached(style_.font, t); }

GraphAxis GraphGeometry::y_axis() const {
    GraphAxis a;
    if (g_.auto_y) {
        a = auto_range();
    } else {
        a.bottom = g_.y_min;
        a.top = g_.y_max;
    }
    // An empty, inverted or infinite range (also a flat series whose padding
    // is lost in its magnitude) has no scale: y() would divide by zero.
    if (!(a.range() > 0) || !std::isfinite(a.range())) a = GraphAxis();
    a.ticks = nice_ticks(a.bottom, a.top);
    return a;
}

GraphAxis GraphGeometry::auto_range() const {
    Extent e;
    for (const XGraph::Series& s : g_.series) {
        for (int i = lo(); s.kind != 0 && i < hi(s.bars.size()); ++i) {
            e.take(s.bars[size_t(i)].low);
            e.take(s.bars[size_t(i)].high);
        }
        for (int i = lo(); s.kind == 0 && i < hi(s.values.size()); ++i) e.take(s.values[size_t(i)]);
    }
    GraphAxis a;
    if (!e.found) return a;
    double pad = (e.hi - e.lo) * 0.06 + 1e-9;
    a.bottom = e.lo - pad;
    a.top = e.hi + pad;
    return a;
}

int GraphGeometry::left_margin() const {
    int widest = 0;
    for (double t : axis_.ticks) widest = std::max(widest, text_width(XGraph::fmt(t)));
    int left = std::max(g_.min_left, widest + px(14));
    int third = (g_.x2 - g_.x1) / 3;
    if (third < left) left = std::max(g_.min_left, third);
    return left;
}

// Where series are drawn: the plot, one pixel in from its sides so that a
// wide line cut there stays inside the frame; lines at 0 and 100 % lie on
// the frame's top and bottom.
GraphArea GraphGeometry::series_area() const {
    return {x_left_ + 1.0, double(plot_top_), x_left_ + pw_ - 1.0, double(axis_y_)};
}

// The segment from (xa, ya) to (xb, yb) cut to the area; a segment wholly
// inside (the usual case) needs no cutting.
bool GraphGeometry::segment_in(int xa, int ya, int xb, int yb, XPoint& start, XPoint& end) const {
    const GraphArea area = series_area();
    auto inside = [&](int x, int y) { return area.left <= x && x <= area.right && area.top <= y && y <= area.bottom; };
    if (inside(xa, ya) && inside(xb, yb)) {
        start = {short(xa), short(ya)};
        end = {short(xb), short(yb)};
        return true;
    }
    Segment seg{double(xa), double(ya), double(xb), double(yb)};
    if (!clip_segment(seg, area)) return false;
    start = point_of(seg.x0, seg.y0);
    end = point_of(seg.x1, seg.y1);
    return true;
}

bool GraphGeometry::may_show(XPoint a, XPoint b, int reach, const std::vector<XRectangle>& shown) const {
    if (shown.empty()) return true;
    int left = std::min(a.x, b.x) - reach, right = std::max(a.x, b.x) + reach;
    int top = std::min(a.y, b.y) - reach, bottom = std::max(a.y, b.y) + reach;
    for (const XRectangle& c : shown)
        if (left < c.x + c.width && c.x <= right && top < c.y + c.height && c.y <= bottom) return true;
    return false;
}

// Rows that fit in the plot, each text cut to its width.
std::vector<LegendRow> GraphGeometry::legend() const {
    std::vector<LegendRow> rows;
    int row = g_.y1 + px(22);
    for (const XGraph::Series& s : g_.series) {
        if (!s.in_legend) continue;
        if (row + px(4) > axis_y_) break;
        rows.push_back(LegendRow{s.color, row, fit_text(style_, s.name + last_value(s), pw_ - px(34))});
        row += px(16);
    }
    return rows;
}

int GraphGeometry::legend_right(const std::vector<LegendRow>& rows) const {
    int right = 0;
    for (const LegendRow& r : rows) right = std::max(right, x_left_ + px(32) + text_width(r.text));
    return right;
}

bool GraphGeometry::pointer_over_plot() const {
    return g_.hovering && x_left_ <= g_.hover_x && g_.hover_x <= x_left_ + pw_ && plot_top_ <= g_.hover_y &&
           g_.hover_y <= axis_y_;
}

int GraphGeometry::item_under_pointer() const {
    if (!(iw_ > 0)) return -1;
    double k = std::floor((g_.hover_x - x_left_) / iw_ + g_.view_start);
    return k >= 0 && k < 1e9 ? int(k) : -1;
}

std::string GraphGeometry::tooltip_text(int k) const {
    std::string t;
    if (k >= 0 && k < int(g_.x_labels.size())) t = g_.x_labels[size_t(k)];
    double value = ph_ > 0 ? axis_.top - axis_.range() * (g_.hover_y - g_.y1 - px(6)) / ph_ : axis_.top;
    t += "  v=" + XGraph::fmt(value);
    for (const XGraph::Series& s : g_.series) {
        if (!s.in_legend) continue;
        if (s.kind == 0 && k >= 0 && k < int(s.values.size()))
            t += "  " + s.name + " " + XGraph::fmt(s.values[size_t(k)]);
        if (s.kind != 0 && k >= 0 && k < int(s.bars.size())) {
            const XGraphBar& b = s.bars[size_t(k)];
            t += "  O " + XGraph::fmt(b.open) + " H " + XGraph::fmt(b.high) + " L " + XGraph::fmt(b.low) + " C " +
                 XGraph::fmt(b.close);
        }
    }
    return t;
}

// Beside the pointer near the top, right of the legend, inside the plot; a
// text too long for the room left is cut.
Tooltip GraphGeometry::tooltip(const std::vector<LegendRow>& rows) const {
    int right = legend_right(rows);
    int least = right > 0 ? right + px(8) : x_left_ + px(2);
    std::string t = fit_text(style_, tooltip_text(item_under_pointer()), x_left_ + pw_ - px(10) - least);
    int w = text_width(t);
    int bx = std::max(std::min(g_.hover_x + px(12), x_left_ + pw_ - w - px(10)), least);
    return Tooltip{bx, g_.y1 + px(12), w + px(8), px(16), t};
}

}  // namespace xf
