#include "kelp/graph_geometry.h"

#include <array>
#include <cstring>
#include <functional>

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
void nice_ticks(double bottom, double top, std::vector<double>& ticks) {
    double step = nice_step(top - bottom);
    double first = std::ceil(bottom / step) * step;
    ticks.clear();
    for (int k = 0;; ++k) {
        double t = first + k * step;
        if (t > top) break;
        ticks.push_back(t);
    }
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

void GraphGeometry::build(const XGraph& g, const SStyle& style) {
    g_ = &g;
    style_ = style;
    first_ = int(std::floor(g.view_start));
    end_ = int(std::ceil(g.view_start + g.visible_count()));
    set_axis_and_margin();
    x_left_ = g.x1 + left_;
    pw_ = g.x2 - g.x1 - left_ - 8;
    plot_top_ = g.plot_top();
    axis_y_ = g.plot_bottom();
    ph_ = axis_y_ - plot_top_;
    double v = g.visible_count();
    iw_ = !g.series.empty() && v > 0 ? pw_ / v : pw_;
    // Series are drawn in the plot, one pixel in from its sides so that a wide
    // line cut there stays inside the frame; lines at 0 and 100 % lie on the
    // frame's top and bottom.
    area_ = GraphArea{x_left_ + 1.0, double(plot_top_), x_left_ + pw_ - 1.0, double(axis_y_)};
    set_legend();
    steps_.resize(g.series.size());
    for (size_t i = 0; i < g.series.size(); ++i) set_steps(g.series[i], steps_[i]);
    tip_.valid = false;
}

int GraphGeometry::lo() const { return std::max(first_, 0); }
int GraphGeometry::hi(size_t size) const { return std::min(end_, int(size)); }

int GraphGeometry::x_of(int i) const { return x_left_ + to_pixel((i - g_->view_start + 0.5) * iw_); }
int GraphGeometry::y_of(double v) const { return plot_top_ + to_pixel(ph_ * (axis_.top - v) / axis_.range()); }
int GraphGeometry::y_in_plot(double v) const { return std::min(std::max(y_of(v), plot_top_), axis_y_); }
int GraphGeometry::text_width(const std::string& t) const { return text_width_cached(style_.font, t); }

// The ticks, and the margin that their labels need, follow the range: they
// are worked out again only when it changed, or what measures the labels.
void GraphGeometry::set_axis_and_margin() {
    GraphAxis a;
    if (g_->auto_y) {
        a = auto_range();
    } else {
        a.bottom = g_->y_min;
        a.top = g_->y_max;
    }
    // An empty, inverted or infinite range (also a flat series whose padding
    // is lost in its magnitude) has no scale: y() would divide by zero.
    if (!(a.range() > 0) || !std::isfinite(a.range())) a = GraphAxis();
    MarginKey key{a.bottom, a.top, style_.font, g_->min_left, g_->x1, g_->x2, ui_scale()};
    if (margin_known_ && key == margin_key_) return;
    axis_.bottom = a.bottom;
    axis_.top = a.top;
    nice_ticks(a.bottom, a.top, axis_.ticks);
    left_ = left_margin();
    margin_key_ = key;
    margin_known_ = true;
}

GraphAxis GraphGeometry::auto_range() const {
    Extent e;
    for (const XGraph::Series& s : g_->series) {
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
    int left = std::max(g_->min_left, widest + px(14));
    int third = (g_->x2 - g_->x1) / 3;
    if (third < left) left = std::max(g_->min_left, third);
    return left;
}

// The segment from (xa, ya) to (xb, yb) cut to the series' area; a segment
// wholly inside (the usual case) needs no cutting.
bool GraphGeometry::segment_in(int xa, int ya, int xb, int yb, XPoint& start, XPoint& end) const {
    const GraphArea& area = area_;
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
    return shows_in(shown, std::min(a.x, b.x) - reach, std::min(a.y, b.y) - reach, std::max(a.x, b.x) + reach + 1,
                    std::max(a.y, b.y) + reach + 1);
}

// One polyline step per pair of neighbouring items that are both finite,
// from one item before the visible ones to one after and cut to the plot,
// so that a zoomed line runs on to the edges of the plot and no further.
// Each item's point is found once and carried to the next segment.
void GraphGeometry::set_steps(const XGraph::Series& s, std::vector<GraphStep>& steps) const {
    steps.clear();
    int from = std::max(lo() - 1, 0), to = std::min(end_ + 1, int(s.values.size()));
    if (from >= to) return;
    bool was_finite = std::isfinite(s.values[size_t(from)]), gap = false;
    int prev_x = x_of(from), prev_y = was_finite ? y_of(s.values[size_t(from)]) : 0;
    for (int i = from + 1; i < to; ++i) {
        double v = s.values[size_t(i)];
        bool finite = std::isfinite(v);
        int x = x_of(i), y = finite ? y_of(v) : 0;
        XPoint start, end;
        if (was_finite && finite && segment_in(prev_x, prev_y, x, y, start, end)) {
            steps.push_back(GraphStep{start, end, gap});
            gap = false;
        } else {
            gap = true;
        }
        prev_x = x;
        prev_y = y;
        was_finite = finite;
    }
}

// The graph's own series have their steps kept; any other is worked out.
const std::vector<GraphStep>& GraphGeometry::steps_of(const XGraph::Series& s) const {
    const std::vector<XGraph::Series>& own = g_->series;
    std::less_equal<const XGraph::Series*> at_most;
    if (!own.empty() && at_most(own.data(), &s) && at_most(&s, &own.back())) return steps_[size_t(&s - own.data())];
    set_steps(s, other_steps_);
    return other_steps_;
}

// Rows that fit in the plot, each text cut to half its width, so that the
// legend stays off the newest data at the right.
void GraphGeometry::set_legend() {
    size_t n = 0;
    int row = g_->y1 + px(22);
    for (const XGraph::Series& s : g_->series) {
        if (!s.in_legend) continue;
        if (row + px(4) > axis_y_) break;
        if (n == legend_.size()) legend_.emplace_back();
        LegendRow& r = legend_[n++];
        r.color = s.color;
        r.baseline = row;
        r.text = fit_text(style_, s.name + last_value(s), pw_ / 2 - px(34));
        row += px(16);
    }
    legend_.resize(n);
}

int GraphGeometry::legend_right(const std::vector<LegendRow>& rows) const {
    int right = 0;
    for (const LegendRow& r : rows) right = std::max(right, x_left_ + px(32) + text_width(r.text));
    return right;
}

Rect GraphGeometry::legend_box() const {
    if (legend_.empty()) return Rect{};
    return Rect{x_left_ + px(4), legend_.front().baseline - px(13), legend_right(legend_) + px(4),
                legend_.back().baseline + px(4)};
}

bool GraphGeometry::pointer_over_plot() const {
    return g_->hovering && x_left_ <= g_->hover_x && g_->hover_x <= x_left_ + pw_ && plot_top_ <= g_->hover_y &&
           g_->hover_y <= axis_y_;
}

int GraphGeometry::item_under_pointer() const {
    if (!(iw_ > 0)) return -1;
    double k = std::floor((g_->hover_x - x_left_) / iw_ + g_->view_start);
    return k >= 0 && k < 1e9 ? int(k) : -1;
}

std::string GraphGeometry::tooltip_text(int k) const {
    std::string t;
    if (k >= 0 && k < int(g_->x_labels.size())) t = g_->x_labels[size_t(k)];
    double value = ph_ > 0 ? axis_.top - axis_.range() * (g_->hover_y - g_->y1 - px(6)) / ph_ : axis_.top;
    t += "  v=" + XGraph::fmt(value);
    for (const XGraph::Series& s : g_->series) {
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
// text too long for the room left is cut. Besides the pointer, only the time
// label under it is not part of the geometry.
const Tooltip& GraphGeometry::tooltip(const std::vector<LegendRow>& rows) const {
    int k = item_under_pointer();
    static const std::string none;
    const std::string& label = k >= 0 && k < int(g_->x_labels.size()) ? g_->x_labels[size_t(k)] : none;
    KeptTooltip& kept = tip_;
    if (kept.valid && kept.hover_x == g_->hover_x && kept.hover_y == g_->hover_y && kept.rows == &rows &&
        kept.label == label)
        return kept.tip;
    int right = legend_right(rows);
    int least = right > 0 ? right + px(8) : x_left_ + px(2);
    std::string t = fit_text(style_, tooltip_text(k), x_left_ + pw_ - px(10) - least);
    int w = text_width(t);
    int bx = std::max(std::min(g_->hover_x + px(12), x_left_ + pw_ - w - px(10)), least);
    kept.tip = Tooltip{bx, g_->y1 + px(12), w + px(8), px(16), std::move(t)};
    // Rows other than the legend's may change behind the geometry's back.
    kept.valid = &rows == &legend_;
    kept.hover_x = g_->hover_x;
    kept.hover_y = g_->hover_y;
    kept.rows = &rows;
    kept.label = label;
    return kept.tip;
}

namespace {

bool same_bits(const void* a, const void* b, size_t n) { return n == 0 || std::memcmp(a, b, n) == 0; }

template <typename T>
bool same_bits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && same_bits(a.data(), b.data(), a.size() * sizeof(T));
}

bool same_series(const XGraph::Series& a, const XGraph::Series& b) {
    return a.name == b.name && a.color == b.color && a.kind == b.kind && a.in_legend == b.in_legend &&
           a.line_width == b.line_width && a.up_color == b.up_color && a.down_color == b.down_color &&
           same_bits(a.values, b.values) && same_bits(a.bars, b.bars);
}

bool same_style(const SStyle& a, const SStyle& b) {
    return a.bg == b.bg && a.bg_alt == b.bg_alt && a.border == b.border && a.fg == b.fg && a.bg_rgb == b.bg_rgb &&
           a.bg_alt_rgb == b.bg_alt_rgb && a.border_rgb == b.border_rgb && a.fg_rgb == b.fg_rgb &&
           a.has_rgb == b.has_rgb && a.radius == b.radius && a.line_width == b.line_width && a.font == b.font &&
           a.name == b.name;
}

// What a geometry is worked out from, apart from the pointer and the time
// labels, which it reads when asked.
struct GraphInputs {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0, min_left = 0, bottom = 0;
    double view_start = 0, view_count = 0, y_min = 0, y_max = 0, scale = 0;
    bool auto_y = false;
    SStyle style;
    std::vector<XGraph::Series> series;

    bool same(const XGraph& g, const SStyle& s) const {
        if (x1 != g.x1 || y1 != g.y1 || x2 != g.x2 || y2 != g.y2 || min_left != g.min_left || bottom != g.bottom ||
            !same_bits(&view_start, &g.view_start, sizeof view_start) ||
            !same_bits(&view_count, &g.view_count, sizeof view_count) || !same_bits(&y_min, &g.y_min, sizeof y_min) ||
            !same_bits(&y_max, &g.y_max, sizeof y_max) || scale != ui_scale() || auto_y != g.auto_y ||
            !same_style(style, s) || series.size() != g.series.size())
            return false;
        for (size_t i = 0; i < series.size(); ++i)
            if (!same_series(series[i], g.series[i])) return false;
        return true;
    }

    // Copied into the room of the last ones.
    void take(const XGraph& g, const SStyle& s) {
        x1 = g.x1, y1 = g.y1, x2 = g.x2, y2 = g.y2, min_left = g.min_left, bottom = g.bottom;
        view_start = g.view_start, view_count = g.view_count, y_min = g.y_min, y_max = g.y_max;
        scale = ui_scale();
        auto_y = g.auto_y;
        style = s;
        series = g.series;
    }
};

struct KeptGeometry {
    const XGraph* graph = nullptr;
    GraphInputs inputs;
    GraphGeometry geometry;
};

}  // namespace

const GraphGeometry& geometry_of(const XGraph& g, const SStyle& style) {
    static std::array<KeptGeometry, 4> kept;  // a window holds a graph or two
    static size_t next = 0;
    KeptGeometry* k = nullptr;
    for (KeptGeometry& e : kept)
        if (e.graph == &g) k = &e;
    if (!k) {
        k = &kept[next];
        next = (next + 1) % kept.size();
        k->graph = &g;
    } else if (k->inputs.same(g, style)) {
        return k->geometry;
    }
    k->inputs.take(g, style);
    k->geometry.build(g, style);
    return k->geometry;
}

}  // namespace xf
