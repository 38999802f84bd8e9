// XGraph::draw: shell, y axis with nice ticks and a grid, the series over
// the visible items, the x axis with sparse labels, the legend and, while the
// pointer is over the plot, a dashed crosshair with a value tooltip.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kelp/card.h"
#include "kelp/graph.h"
#include "kelp/scale.h"

namespace {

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
        XFlush(g_.display);
    }

private:
    XGraph& g_;
    SStyle style_;
    YAxis axis_;
    int first_ = 0, end_ = 0;
    int x_left_ = 0, pw_ = 0, plot_top_ = 0, ph_ = 0, axis_y_ = 0;
    double iw_ = 0;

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
        plot_top_ = g_.y1 + px(6);
        ph_ = g_.y2 - g_.y1 - g_.bottom - px(12);
        axis_y_ = plot_top_ + ph_;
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

    void draw_bar(const XGraph::Series& s, int i) {
        const XGraphBar& b = s.bars[size_t(i)];
        int x = x_of(i);
        set_fg(pixel(b.close >= b.open ? s.up_color : s.down_color));
        line(x, y_of(b.high), x, y_of(b.low));
        if (s.kind == 1) {
            int t = std::max(1, int(iw_ * 0.35));
            line(x - t, y_of(b.open), x, y_of(b.open));
            line(x, y_of(b.close), x + t, y_of(b.close));
            return;
        }
        int w = std::max(1, int(iw_ * 0.6));
        int top = y_of(std::max(b.open, b.close));
        int h = std::max(1, y_of(std::min(b.open, b.close)) - top);
        XFillRectangle(g_.display, g_.window, g_.gc, x - (w >> 1), top, unsigned(w), unsigned(h));
    }

    // One polyline per run of finite values.
    void draw_polyline(const XGraph::Series& s) {
        std::vector<XPoint> points;
        set_line_width(px(2));
        for (int i = lo(); i <= hi(s.values.size()); ++i) {
            if (i < hi(s.values.size()) && std::isfinite(s.values[size_t(i)])) {
                points.push_back({short(x_of(i)), short(y_of(s.values[size_t(i)]))});
                continue;
            }
            if (points.size() >= 2) {
                set_fg(pixel(s.color));
                XDrawLines(g_.display, g_.window, g_.gc, points.data(), int(points.size()),
                           CoordModeOrigin);
            }
            points.clear();
        }
        set_line_width(px(1));
    }

    // About one label per 90 pixels; a narrow plot labels only its first item.
    int label_step() const {
        double v = g_.visible_count();
        int step = pw_ > 179 ? int(std::ceil(v / (pw_ / 90))) : int(std::ceil(v));
        return std::max(step, 1);  // no items visible must not stall the loop
    }

    void draw_x_axis() {
        set_fg(pixel(g_.axis_color));
        line(x_left_, axis_y_, x_left_ + pw_, axis_y_);
        int step = label_step();
        for (int i = first_; i < end_; i += step) {
            if (i < 0 || i >= int(g_.x_labels.size())) continue;
            int x = x_of(i);
            set_fg(pixel(g_.axis_color));
            line(x, axis_y_, x, axis_y_ + px(4));
            const std::string& label = g_.x_labels[size_t(i)];
            text(x - text_width(label) / 2, axis_y_ + px(16), label);
        }
    }

    static std::string last_value(const XGraph::Series& s) {
        if (s.kind != 0) return s.bars.empty() ? "" : " " + XGraph::fmt(s.bars.back().close);
        return s.values.empty() ? "" : " " + XGraph::fmt(s.values.back());
    }

    void draw_legend() {
        int row = g_.y1 + px(22);
        for (const XGraph::Series& s : g_.series) {
            if (!s.in_legend) continue;
            set_fg(pixel(s.color));
            set_line_width(px(2));
            line(x_left_ + px(8), row - px(4), x_left_ + px(26), row - px(4));
            set_line_width(px(1));
            text(x_left_ + px(32), row, s.name + last_value(s));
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
        std::string t = tooltip_text(item_under_pointer());
        int w = text_width(t);
        int bx = std::min(g_.hover_x + px(12), x_left_ + pw_ - w - px(10));
        set_fg(pixel(g_.plot_bg));
        XFillRectangle(g_.display, g_.window, g_.gc, bx, g_.y1 + px(12), unsigned(w + px(8)), unsigned(px(16)));
        set_fg(pixel(g_.axis_color));
        XDrawRectangle(g_.display, g_.window, g_.gc, bx, g_.y1 + px(12), unsigned(w + px(8)), unsigned(px(16)));
        text(bx + px(4), g_.y1 + px(24), t);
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
