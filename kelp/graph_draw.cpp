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
#include "kelp/damage.h"
#include "kelp/draw.h"
#include "kelp/graph.h"
#include "kelp/graph_geometry.h"
#include "kelp/scale.h"

namespace {

constexpr int kLabelGap = 12;  // least room between two x labels, pixels

// A length of the drawing's design at the toolkit's scale.
int px(int length) { return xf::scaled(length); }

class GraphPainter {
public:
    GraphPainter(XGraph& g, const xf::GraphGeometry& geo) : g_(g), geo_(geo), style_(geo.style()) {}

    void paint() {
        set_fg(pixel(g_.plot_bg));
        xf::draw_shell(g_.display, g_.window, g_.gc, style_, g_.plot_bg, true, 1.0, g_.x1, g_.y1,
                       g_.x2, g_.y2, true);
        g_.left = geo_.left();
        x_left_ = geo_.x_left();
        pw_ = geo_.plot_width();
        plot_top_ = geo_.plot_top();
        axis_y_ = geo_.axis_y();
        set_line_width(1);
        draw_grid();
        for (const XGraph::Series& s : g_.series) draw_series(s);
        draw_x_axis();
        set_fg(pixel(g_.axis_color));
        outline(x_left_, plot_top_, pw_, geo_.plot_height());
        const std::vector<xf::LegendRow>& legend = geo_.legend();
        draw_legend(legend);
        if (!g_.pointer_apart && geo_.pointer_over_plot()) draw_crosshair(geo_.tooltip(legend));
        draw_outer_frame();
    }

    void paint_pointer() {
        if (!geo_.pointer_over_plot()) return;
        x_left_ = geo_.x_left();
        pw_ = geo_.plot_width();
        plot_top_ = geo_.plot_top();
        axis_y_ = geo_.axis_y();
        set_line_width(px(1));
        draw_crosshair(geo_.tooltip(geo_.legend()));
    }

private:
    XGraph& g_;
    const xf::GraphGeometry& geo_;
    const SStyle& style_;
    int x_left_ = 0, pw_ = 0, plot_top_ = 0, axis_y_ = 0;
    int width_ = 1;  // the GC's line width

    unsigned long pixel(Srgb c) const {
        return xf::alloc_color_cached(g_.styles->display, g_.styles->screen, c.r, c.g, c.b);
    }
    void set_fg(unsigned long p) { XSetForeground(g_.display, g_.gc, p); }
    void set_line_width(int w) {
        width_ = w;
        XGCValues v;
        v.line_width = w;
        XChangeGC(g_.display, g_.gc, GCLineWidth, &v);
    }
    void line(int xa, int ya, int xb, int yb) {
        xf::draw_line_shown(g_.display, g_.window, g_.gc, xa, ya, xb, yb, width_);
    }
    // Lines along the axes at the GC's width, in the pixels X would give them.
    void axis_line(int xa, int ya, int xb, int yb, int dash = 0) {
        xf::draw_axis_line(g_.display, g_.window, g_.gc, xa, ya, xb, yb, width_, dash);
    }
    void outline(int x, int y, int w, int h) { xf::draw_outline_rect(g_.display, g_.window, g_.gc, x, y, w, h, width_); }
    int text_width(const std::string& t) const { return geo_.text_width(t); }
    void text(int x, int y, const std::string& t) { xf::draw_text(g_.display, g_.window, g_.gc, style_, x, y, t); }
    int x_of(int i) const { return geo_.x_of(i); }
    int y_in_plot(double v) const { return geo_.y_in_plot(v); }

    void draw_grid() {
        for (double t : geo_.axis().ticks) {
            int y = geo_.y_of(t);
            set_fg(pixel(g_.grid_color));
            axis_line(x_left_, y, x_left_ + pw_, y);
            std::string label = XGraph::fmt(t);
            text(x_left_ - text_width(label) - px(6), y + px(4), label);
        }
    }

    void draw_series(const XGraph::Series& s) {
        if (s.kind != 0) {
            for (int i = geo_.lo(); i < geo_.hi(s.bars.size()); ++i) draw_bar(s, i);
        } else {
            draw_polyline(s);
        }
    }

    // A bar whose centre lies outside the plot (half an item, after a zoom)
    // is left out; the others are cut to the plot.
    void draw_bar(const XGraph::Series& s, int i) {
        const XGraphBar& b = s.bars[size_t(i)];
        double iw = geo_.item_width();
        int x = x_of(i), left = x_left_ + 1, right = x_left_ + pw_ - 1;
        if (x < left || x > right) return;
        set_fg(pixel(b.close >= b.open ? s.up_color : s.down_color));
        line(x, y_in_plot(b.high), x, y_in_plot(b.low));
        if (s.kind == 1) {
            int t = std::max(1, int(iw * 0.35));
            line(std::max(x - t, left), y_in_plot(b.open), x, y_in_plot(b.open));
            line(x, y_in_plot(b.close), std::min(x + t, right), y_in_plot(b.close));
            return;
        }
        int w = std::max(1, int(iw * 0.6));
        int x0 = std::max(x - (w >> 1), left), x1 = std::min(x - (w >> 1) + w, right + 1);
        int top = y_in_plot(std::max(b.open, b.close));
        int h = std::max(1, y_in_plot(std::min(b.open, b.close)) - top);
        if (xf::shows(x0, top, x1, top + h))
            XFillRectangle(g_.display, g_.window, g_.gc, x0, top, unsigned(x1 - x0), unsigned(h));
    }

    void draw_polyline(const XGraph::Series& s) {
        set_fg(pixel(s.color));
        set_line_width(px(s.line_width));
        // A miter join reaches about five widths past its point (X bevels
        // sharper ones).
        const int reach = 6 * px(s.line_width) + 2;
        geo_.for_each_run(s, xf::shown_rects(), reach, [this](std::vector<XPoint>& run) {
            xf::draw_wide_lines(g_.display, g_.window, g_.gc, run.data(), int(run.size()), width_);
        });
        set_line_width(px(1));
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
        double apart = closest * geo_.item_width();
        if (!(apart > 0)) return INT_MAX;  // no room to spread them: the first only
        return int(std::min(std::max(std::ceil((widest + px(kLabelGap)) / apart), 1.0), double(INT_MAX)));
    }

    // The labels, and their ticks, only where the item's centre lies on the
    // plot; a label is kept inside the widget. All the ticks go in one
    // request and then the texts: labels stay a label's width and a gap
    // apart, so no tick reaches into another label.
    void draw_x_axis() {
        set_fg(pixel(g_.axis_color));
        axis_line(x_left_, axis_y_, x_left_ + pw_, axis_y_);
        static std::vector<int> shown;
        static std::vector<XRectangle> ticks;
        shown.clear();
        ticks.clear();
        int stride = label_stride(), nth = -1;
        for (int i = 0; i < std::min(geo_.end(), int(g_.x_labels.size())); ++i) {
            if (g_.x_labels[size_t(i)].empty()) continue;
            ++nth;
            int x = x_of(i);
            if (i < geo_.first() || nth % stride != 0 || x < x_left_ || x > x_left_ + pw_) continue;
            shown.push_back(i);
            ticks.push_back(xf::axis_line_box(x, axis_y_, x, axis_y_ + px(4), width_));
        }
        xf::fill_shown(g_.display, g_.window, g_.gc, ticks.data(), ticks.size());
        for (int i : shown) {
            const std::string& label = g_.x_labels[size_t(i)];
            int w = text_width(label);
            text(std::max(std::min(x_of(i) - w / 2, g_.x2 - 2 - w), g_.x1 + 2), axis_y_ + px(16), label);
        }
    }

    void draw_legend(const std::vector<xf::LegendRow>& rows) {
        Rect box = geo_.legend_box();
        if (!box.empty()) {
            set_fg(pixel(g_.plot_bg));
            if (xf::shows(box))
                XFillRectangle(g_.display, g_.window, g_.gc, box.x1, box.y1, unsigned(box.width()), unsigned(box.height()));
            set_fg(pixel(g_.grid_color));
            outline(box.x1, box.y1, box.width() - 1, box.height() - 1);
        }
        for (const xf::LegendRow& r : rows) {
            set_fg(pixel(r.color));
            set_line_width(px(2));
            axis_line(x_left_ + px(8), r.baseline - px(4), x_left_ + px(26), r.baseline - px(4));
            set_line_width(px(1));
            text(x_left_ + px(32), r.baseline, r.text);
        }
    }

    void draw_crosshair(const xf::Tooltip& tip) {
        // X's default dashes: 4 on, 4 off. Both lines go in one request,
        // without the dashes that the clip hides.
        static std::vector<XRectangle> dashes;
        dashes.clear();
        xf::axis_dashes(g_.hover_x, plot_top_, g_.hover_x, axis_y_, width_, 4, dashes);
        xf::axis_dashes(x_left_, g_.hover_y, x_left_ + pw_, g_.hover_y, width_, 4, dashes);
        set_fg(pixel(g_.axis_color));
        xf::fill_shown(g_.display, g_.window, g_.gc, dashes.data(), dashes.size());
        set_fg(pixel(g_.plot_bg));
        if (xf::shows(tip.x, tip.top, tip.x + tip.width, tip.top + tip.height))
            XFillRectangle(g_.display, g_.window, g_.gc, tip.x, tip.top, unsigned(tip.width), unsigned(tip.height));
        set_fg(pixel(g_.axis_color));
        outline(tip.x, tip.top, tip.width, tip.height);
        text(tip.x + px(4), tip.top + px(12), tip.text);
    }

    // A card shell has its own border band.
    void draw_outer_frame() {
        set_fg(style_.border);
        if (xf::shell_rounded_flag()) {
            xf::shell_rounded_flag() = false;
            return;
        }
        outline(g_.x1, g_.y1, g_.x2 - g_.x1, g_.y2 - g_.y1);
    }
};

}  // namespace

void XGraph::draw() {
    if (!visible) return;
    const xf::GraphGeometry& geo = xf::geometry_of(*this, styles->resolve(style_name));
    GraphPainter(*this, geo).paint();
}

void XGraph::draw_pointer() {
    if (!visible) return;
    const xf::GraphGeometry& geo = xf::geometry_of(*this, styles->resolve(style_name));
    GraphPainter(*this, geo).paint_pointer();
}

// The series' values go to the plot's key unless the y axis follows them;
// the items' count and view place the lines and the time labels.
void XGraph::draw_keys(DrawKeys& keys) const {
    KeyHash c, p, items;
    for (const Series& s : series) {
        c(s.name)(s.color)(s.kind)(s.in_legend)(s.line_width)(s.up_color)(s.down_color);
        p(s.values)(int(s.bars.size()));
        for (const XGraphBar& b : s.bars) p(b.open)(b.high)(b.low)(b.close);
    }
    items(item_count())(x_labels)(view_start)(view_count);
    p(items.value());
    c(auto_y)(y_min)(y_max)(min_left)(bottom)(grid_color)(axis_color);
    if (auto_y) c(p.value());
    keys.start(chrome_keys()(plot_bg).value(), c.value());
    keys.plot = p.value();
    keys.items = items.value();
    // The time labels keep inside the widget, under the plot.
    keys.items_box = Rect{x1, plot_bottom(), x2 + 1, y2 + 1};
    keys.pointer_over = pointer_over_box();
    keys.pointer_x = hover_x;
    keys.pointer_y = hover_y;
}
