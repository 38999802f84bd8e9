// XGraph::draw: shell, y axis with nice ticks and a grid, the series over
// the visible items, the x axis with sparse labels, the legend and, while the
// pointer is over the plot, a dashed crosshair with a value tooltip. What
// belongs to the plot stays inside its frame, so a zoomed view never draws
// into the margins. The geometry is cut to the plot here rather than by the
// GC's clip, which belongs to the caller (a redraw of the damaged parts).
#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "kelp/card.h"
#include "kelp/draw.h"
#include "kelp/graph.h"
#include "kelp/scale.h"

namespace {

constexpr int kLabelGap = 12;  // least room between two x labels, pixels

// A length of the drawing's design at the toolkit's scale.
int px(int length) { return xf::scaled(length); }

// Coordinates end up in 16-bit XPoints; values far outside the range must
// not wrap around or overflow the conversion.
int to_pixel(double d) {
    if (!(d > -32768.0)) return -32768;
    if (d > 32767.0) return 32767;
    return int(d);
}

struct YAxis {
    double bottom = 0;
    double top = 1;
    std::vector<double> ticks;
    double range() const { return top - bottom; }
};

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

// A line from (x0, y0) to (x1, y1), or the box it must stay in.
struct Segment {
    double x0, y0, x1, y1;
};
struct Area {
    double left, top, right, bottom;
};

// The part of the segment inside the area (Liang and Barsky's clipping);
// false when nothing of it is.
bool clip_segment(Segment& s, const Area& a) {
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
bool same(XPoint a, XPoint b) { return a.x == b.x && a.y == b.y; }

class GraphPainter {
public:
    explicit GraphPainter(XGraph& g) : g_(g), style_(g.styles->resolve(g.style_name)) {}

    void paint() {
        set_fg(pixel(g_.plot_bg));
        xf::draw_shell(g_.display, g_.window, g_.gc, style_, g_.plot_bg, true, 1.0, g_.x1, g_.y1,
                       g_.x2, g_.y2, true);
        find_visible_items();
        axis_ = y_axis();
        choose_left_margin();
        place_plot();
        draw_grid();
        for (const XGraph::Series& s : g_.series) draw_series(s);
        draw_x_axis();
        set_fg(pixel(g_.axis_color));
        XDrawRectangle(g_.display, g_.window, g_.gc, x_left_, plot_top_, unsigned(pw_),
                       unsigned(ph_));
        draw_legend();
        if (pointer_over_plot()) draw_crosshair();
        draw_outer_frame();
    }

private:
    XGraph& g_;
    SStyle style_;
    YAxis axis_;
    std::vector<XPoint> points_;  // one buffer for every line
    int first_ = 0, end_ = 0;
    int x_left_ = 0, pw_ = 0, plot_top_ = 0, ph_ = 0, axis_y_ = 0;
    double iw_ = 0;
    int legend_right_ = 0;  // 0: no legend rows

    unsigned long pixel(Srgb c) const {
        return xf::alloc_color_cached(g_.styles->display, g_.styles->screen, c.r, c.g, c.b);
    }
    void set_fg(unsigned long p) { XSetForeground(g_.display, g_.gc, p); }
    void set_line_width(int w) {
        XGCValues v;
        v.line_width = w;
        XChangeGC(g_.display, g_.gc, GCLineWidth, &v);
    }
    void set_line_style(int s) {
        XGCValues v;
        v.line_style = s;
        XChangeGC(g_.display, g_.gc, GCLineStyle, &v);
    }
    // Where series are drawn: the plot, one pixel in from its sides so that
    // a wide line cut there stays inside the frame; lines at 0 and 100 % lie
    // on the frame's top and bottom.
    Area series_area() const { return {x_left_ + 1.0, double(plot_top_), x_left_ + pw_ - 1.0, double(axis_y_)}; }
    int y_in_plot(double v) const { return std::min(std::max(y_of(v), plot_top_), axis_y_); }
    void line(int xa, int ya, int xb, int yb) {
        XDrawLine(g_.display, g_.window, g_.gc, xa, ya, xb, yb);
    }
    int text_width(const std::string& t) const { return xf::text_width_cached(style_.font, t); }
    void text(int x, int y, const std::string& t) {
        if (!style_.font || t.empty()) return;
        XSetFont(g_.display, g_.gc, style_.font->fid);
        set_fg(style_.fg);
        XDrawString(g_.display, g_.window, g_.gc, x, y, t.c_str(), int(t.size()));
    }

    int x_of(int i) const { return x_left_ + to_pixel((i - g_.view_start + 0.5) * iw_); }
    int y_of(double v) const { return plot_top_ + to_pixel(ph_ * (axis_.top - v) / axis_.range()); }

    void find_visible_items() {
        first_ = int(std::floor(g_.view_start));
        end_ = int(std::ceil(g_.view_start + g_.visible_count()));
    }
    // Indices of the visible items that exist in a series of `size` items.
    int lo() const { return std::max(first_, 0); }
    int hi(size_t size) const { return std::min(end_, int(size)); }

    YAxis y_axis() const {
        YAxis a;
        if (g_.auto_y) {
            a = auto_range();
        } else {
            a.bottom = g_.y_min;
            a.top = g_.y_max;
        }
        // An empty, inverted or infinite range (also a flat series whose padding
        // is lost in its magnitude) has no scale: y() would divide by zero.
        if (!(a.range() > 0) || !std::isfinite(a.range())) a = YAxis();
        a.ticks = nice_ticks(a.bottom, a.top);
        return a;
    }

    YAxis auto_range() const {
        Extent e;
        for (const XGraph::Series& s : g_.series) {
            for (int i = lo(); s.kind != 0 && i < hi(s.bars.size()); ++i) {
                e.take(s.bars[size_t(i)].low);
                e.take(s.bars[size_t(i)].high);
            }
            for (int i = lo(); s.kind == 0 && i < hi(s.values.size()); ++i)
                e.take(s.values[size_t(i)]);
        }
        YAxis a;
        if (!e.found) return a;
        double pad = (e.hi - e.lo) * 0.06 + 1e-9;
        a.bottom = e.lo - pad;
        a.top = e.hi + pad;
        return a;
    }

    void choose_left_margin() {
        int widest = 0;
        for (double t : axis_.ticks) widest = std::max(widest, text_width(XGraph::fmt(t)));
        int left = std::max(g_.min_left, widest + px(14));
        int third = (g_.x2 - g_.x1) / 3;
        if (third < left) left = std::max(g_.min_left, third);
        g_.left = left;
    }

    void place_plot() {
        x_left_ = g_.x1 + g_.left;
        pw_ = g_.plot_width();
        plot_top_ = g_.plot_top();
        axis_y_ = g_.plot_bottom();
        ph_ = axis_y_ - plot_top_;
        iw_ = g_.item_w();
    }

    void draw_grid() {
        for (double t : axis_.ticks) {
            int y = y_of(t);
            set_fg(pixel(g_.grid_color));
            line(x_left_, y, x_left_ + pw_, y);
            std::string label = XGraph::fmt(t);
            text(x_left_ - text_width(label) - px(6), y + px(4), label);
        }
    }

    void draw_series(const XGraph::Series& s) {
        if (s.kind != 0) {
            for (int i = lo(); i < hi(s.bars.size()); ++i) draw_bar(s, i);
        } else {
            draw_polyline(s);
        }
    }

    // A bar whose centre lies outside the plot (half an item, after a zoom)
    // is left out; the others are cut to the plot.
    void draw_bar(const XGraph::Series& s, int i) {
        const XGraphBar& b = s.bars[size_t(i)];
        int x = x_of(i), left = x_left_ + 1, right = x_left_ + pw_ - 1;
        if (x < left || x > right) return;
        set_fg(pixel(b.close >= b.open ? s.up_color : s.down_color));
        line(x, y_in_plot(b.high), x, y_in_plot(b.low));
        if (s.kind == 1) {
            int t = std::max(1, int(iw_ * 0.35));
            line(std::max(x - t, left), y_in_plot(b.open), x, y_in_plot(b.open));
            line(x, y_in_plot(b.close), std::min(x + t, right), y_in_plot(b.close));
            return;
        }
        int w = std::max(1, int(iw_ * 0.6));
        int x0 = std::max(x - (w >> 1), left), x1 = std::min(x - (w >> 1) + w, right + 1);
        int top = y_in_plot(std::max(b.open, b.close));
        int h = std::max(1, y_in_plot(std::min(b.open, b.close)) - top);
        XFillRectangle(g_.display, g_.window, g_.gc, x0, top, unsigned(x1 - x0), unsigned(h));
    }

    // One polyline per run of finite values, from one item before the
    // visible ones to one after and cut to the plot, so that a zoomed line
    // runs on to the edges of the plot and no further.
    void draw_polyline(const XGraph::Series& s) {
        set_fg(pixel(s.color));
        set_line_width(px(s.line_width));
        std::vector<XPoint>& run = points_;
        run.clear();
        const Area area = series_area();
        // A miter join reaches about five widths past its point (X bevels
        // sharper ones); a run broken where nothing shows looks the same.
        const int reach = 6 * px(s.line_width) + 2;
        int from = std::max(lo() - 1, 0), to = std::min(end_ + 1, int(s.values.size()));
        if (from >= to) return set_line_width(px(1));
        // Each item's point is found once and carried to the next segment.
        bool was_finite = std::isfinite(s.values[size_t(from)]);
        int prev_x = x_of(from), prev_y = was_finite ? y_of(s.values[size_t(from)]) : 0;
        for (int i = from + 1; i < to; ++i) {
            double v = s.values[size_t(i)];
            bool finite = std::isfinite(v);
            int x = x_of(i), y = finite ? y_of(v) : 0;
            XPoint start, end;
            if (!was_finite || !finite || !segment_in(area, prev_x, prev_y, x, y, start, end) ||
                !may_show(start, end, reach)) {
                draw_run(run);
            } else {
                if (!run.empty() && !same(run.back(), start)) draw_run(run);
                if (run.empty()) run.push_back(start);
                run.push_back(end);
            }
            prev_x = x;
            prev_y = y;
            was_finite = finite;
        }
        draw_run(run);
        set_line_width(px(1));
    }

    // The segment from (xa, ya) to (xb, yb) cut to the area; a segment
    // wholly inside (the usual case) needs no cutting.
    static bool segment_in(const Area& area, int xa, int ya, int xb, int yb, XPoint& start, XPoint& end) {
        auto inside = [&](int x, int y) {
            return area.left <= x && x <= area.right && area.top <= y && y <= area.bottom;
        };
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

    // Whether the segment, widened by `reach` on every side, meets what the
    // clip lets through.
    bool may_show(XPoint a, XPoint b, int reach) const {
        if (g_.shown.empty()) return true;
        int left = std::min(a.x, b.x) - reach, right = std::max(a.x, b.x) + reach;
        int top = std::min(a.y, b.y) - reach, bottom = std::max(a.y, b.y) + reach;
        for (const XRectangle& c : g_.shown)
            if (left < c.x + c.width && c.x <= right && top < c.y + c.height && c.y <= bottom) return true;
        return false;
    }

    void draw_run(std::vector<XPoint>& run) {
        if (run.size() >= 2)
            XDrawLines(g_.display, g_.window, g_.gc, run.data(), int(run.size()), CoordModeOrigin);
        run.clear();
    }

    // Every k-th of the non-empty labels is drawn, counted from item 0 so
    // that the same ones stay while the view pans or the data scrolls; k
    // keeps the closest two a label's width and a gap apart.
    int label_stride() const {
        int widest = 0, previous = -1, closest = INT_MAX;
        for (size_t i = 0; i < g_.x_labels.size(); ++i) {
            if (g_.x_labels[i].empty()) continue;
            widest = std::max(widest, text_width(g_.x_labels[i]));
            if (previous >= 0) closest = std::min(closest, int(i) - previous);
            previous = int(i);
        }
        if (closest == INT_MAX) return 1;  // one label or none
        double apart = closest * iw_;
        if (!(apart > 0)) return INT_MAX;  // no room to spread them: the first only
        return int(std::min(std::max(std::ceil((widest + px(kLabelGap)) / apart), 1.0), double(INT_MAX)));
    }

    // A label and its tick only where the item's centre lies on the plot;
    // the text is kept inside the widget.
    void draw_x_label(int i) {
        int x = x_of(i);
        if (x < x_left_ || x > x_left_ + pw_) return;
        set_fg(pixel(g_.axis_color));
        line(x, axis_y_, x, axis_y_ + px(4));
        const std::string& label = g_.x_labels[size_t(i)];
        int w = text_width(label);
        int left = std::max(std::min(x - w / 2, g_.x2 - 2 - w), g_.x1 + 2);
        text(left, axis_y_ + px(16), label);
    }

    void draw_x_axis() {
        set_fg(pixel(g_.axis_color));
        line(x_left_, axis_y_, x_left_ + pw_, axis_y_);
        int stride = label_stride(), nth = -1;
        for (int i = 0; i < std::min(end_, int(g_.x_labels.size())); ++i) {
            if (g_.x_labels[size_t(i)].empty()) continue;
            ++nth;
            if (i >= first_ && nth % stride == 0) draw_x_label(i);
        }
    }

    static std::string last_value(const XGraph::Series& s) {
        if (s.kind != 0) return s.bars.empty() ? "" : " " + XGraph::fmt(s.bars.back().close);
        return s.values.empty() ? "" : " " + XGraph::fmt(s.values.back());
    }

    // Rows that fit in the plot, each text cut to its width.
    void draw_legend() {
        int row = g_.y1 + px(22);
        for (const XGraph::Series& s : g_.series) {
            if (!s.in_legend) continue;
            if (row + px(4) > axis_y_) break;
            set_fg(pixel(s.color));
            set_line_width(px(2));
            line(x_left_ + px(8), row - px(4), x_left_ + px(26), row - px(4));
            set_line_width(px(1));
            std::string t = xf::fit_text(style_, s.name + last_value(s), pw_ - px(34));
            text(x_left_ + px(32), row, t);
            legend_right_ = std::max(legend_right_, x_left_ + px(32) + text_width(t));
            row += px(16);
        }
    }

    bool pointer_over_plot() const {
        return g_.hovering && x_left_ <= g_.hover_x && g_.hover_x <= x_left_ + pw_ &&
               plot_top_ <= g_.hover_y && g_.hover_y <= axis_y_;
    }

    int item_under_pointer() const {
        if (!(iw_ > 0)) return -1;
        double k = std::floor((g_.hover_x - x_left_) / iw_ + g_.view_start);
        return k >= 0 && k < 1e9 ? int(k) : -1;
    }

    std::string tooltip_text(int k) const {
        std::string t;
        if (k >= 0 && k < int(g_.x_labels.size())) t = g_.x_labels[size_t(k)];
        double value =
            ph_ > 0 ? axis_.top - axis_.range() * (g_.hover_y - g_.y1 - px(6)) / ph_ : axis_.top;
        t += "  v=" + XGraph::fmt(value);
        for (const XGraph::Series& s : g_.series) {
            if (!s.in_legend) continue;
            if (s.kind == 0 && k >= 0 && k < int(s.values.size()))
                t += "  " + s.name + " " + XGraph::fmt(s.values[size_t(k)]);
            if (s.kind != 0 && k >= 0 && k < int(s.bars.size())) {
                const XGraphBar& b = s.bars[size_t(k)];
                t += "  O " + XGraph::fmt(b.open) + " H " + XGraph::fmt(b.high) + " L " +
                     XGraph::fmt(b.low) + " C " + XGraph::fmt(b.close);
            }
        }
        return t;
    }

    void draw_crosshair() {
        set_line_style(LineOnOffDash);
        set_fg(pixel(g_.axis_color));
        line(g_.hover_x, plot_top_, g_.hover_x, axis_y_);
        line(x_left_, g_.hover_y, x_left_ + pw_, g_.hover_y);
        set_line_style(LineSolid);
        // Beside the pointer near the top, right of the legend, inside the
        // plot; a text too long for the room left is cut.
        int least = legend_right_ > 0 ? legend_right_ + px(8) : x_left_ + px(2);
        std::string t = xf::fit_text(style_, tooltip_text(item_under_pointer()), x_left_ + pw_ - px(10) - least);
        int w = text_width(t);
        int bx = std::max(std::min(g_.hover_x + px(12), x_left_ + pw_ - w - px(10)), least);
        int top = g_.y1 + px(12);
        set_fg(pixel(g_.plot_bg));
        XFillRectangle(g_.display, g_.window, g_.gc, bx, top, unsigned(w + px(8)), unsigned(px(16)));
        set_fg(pixel(g_.axis_color));
        XDrawRectangle(g_.display, g_.window, g_.gc, bx, top, unsigned(w + px(8)), unsigned(px(16)));
        text(bx + px(4), top + px(12), t);
    }

    // A card shell has its own border band.
    void draw_outer_frame() {
        set_fg(style_.border);
        if (xf::shell_rounded_flag()) {
            xf::shell_rounded_flag() = false;
            return;
        }
        XDrawRectangle(g_.display, g_.window, g_.gc, g_.x1, g_.y1, unsigned(g_.x2 - g_.x1),
                       unsigned(g_.y2 - g_.y1));
    }
};

}  // namespace

void XGraph::draw() {
    if (!visible) return;
    GraphPainter(*this).paint();
}
