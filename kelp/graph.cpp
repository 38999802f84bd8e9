// XGraph: the model, the demonstration chart, the view arithmetic, input
// and the number format. Drawing is in graph_draw.cpp.
#include "kelp/graph.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "kelp/decimal.h"
#include "kelp/draw.h"
#include "kelp/scale.h"

namespace {

// Keeps a window over the item indices, view_start and view_count, and turns wheel, key and drag
// input into changes of it. A view_count of zero or less, or above the item count, stands for all
// items, so the code here reads the size through visible_count(). The constructor fills the public
// series and x_labels with a sample that a caller can replace. Zooming, panning and dragging
// report through on_view_change, while follow_new_data() moves the window silently. Mapping pixels
// to items relies on left, which the last draw sets.
constexpr int kDemoBars = 48;
constexpr int kDemoAverageSpan = 5;

// The demonstration chart's source of noise: a 32-bit linear congruence, so
// that the sample chart is the same on every run and every platform.
class DemoRandom {
public:
    // Unsigned arithmetic wraps modulo 2^32, which the sequence depends on. Bits 16 to 30 are used
    // because the low bits of such a generator repeat quickly; the result runs from 0 to 1, both
    // included.
    double next() {
        state_ = state_ * 1103515245u + 12345u;
        return double((state_ >> 16) & 0x7FFF) / 32767.0;
    }

private:
    uint32_t state_ = 12345;
};

std::vector<XGraphBar> demo_bars() {
    DemoRandom rnd;
    std::vector<XGraphBar> bars;
    double open = 100.0;
    for (int i = 0; i < kDemoBars; ++i) {
        XGraphBar b;
        b.open = open;
        // Subtracting 0.46 rather than 0.5 makes the sample drift upwards: a change lies between
        // -1.84 and 2.16, about 0.16 on average.
        b.close = open + (rnd.next() - 0.46) * 4.0;
        b.high = std::max(b.open, b.close) + rnd.next() * 1.2;
        b.low = std::min(b.open, b.close) - rnd.next() * 1.2;
        bars.push_back(b);
        open = b.close;
    }
    return bars;
}

// Mean of the closes of bar i and the span - 1 bars before it that exist.
std::vector<double> moving_average(const std::vector<XGraphBar>& bars, int span) {
    std::vector<double> out;
    for (size_t i = 0; i < bars.size(); ++i) {
        // Tested before subtracting, as size_t would wrap below zero. With span 5, bar 2 averages
        // bars 0 to 2 and bar 6 averages bars 2 to 6.
        size_t from = i + 1 >= size_t(span) ? i + 1 - size_t(span) : 0;
        double sum = 0;
        for (size_t j = from; j <= i; ++j) sum += bars[j].close;
        out.push_back(sum / double(i + 1 - from));
    }
    return out;
}

// Hours are not wrapped at 24: the sample session runs past midnight.
std::string clock_label(int minutes) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%d:%02d", minutes / 60, minutes % 60);
    return buf;
}

std::vector<std::string> demo_labels() {
    std::vector<std::string> labels;
    // Half-hour steps from 570 minutes, "9:30"; the last, i = 47, is 1980 minutes, "33:00".
    for (int i = 0; i < kDemoBars; ++i) labels.push_back(clock_label(570 + 30 * i));
    return labels;
}

}  // namespace

XGraph::XGraph(Display* display, int screen, Window window, GC gc, SStyle_Manager* styles, int x,
               int y, int w, int h)
    : KpWidget(display, screen, window, gc, styles, x, y, w, h, "XGraph", "Graph"),
      plot_bg(xf::theme_color(&KpTheme::bg, {255, 255, 255})),
      grid_color(xf::theme_color(&KpTheme::border, {225, 225, 225})),
      axis_color(xf::theme_color(&KpTheme::muted, {150, 150, 150})) {
    Series demo;
    demo.name = "DEMO";
    demo.color = {60, 60, 60};
    demo.kind = 2;
    demo.bars = demo_bars();
    Series average;
    average.name = "MA(5)";
    average.color = {230, 126, 34};
    average.values = moving_average(demo.bars, kDemoAverageSpan);
    series = {demo, average};
    x_labels = demo_labels();
}

// The longest of the values and bars over all series, so a shorter series just ends early on the
// shared axis.
int XGraph::item_count() const {
    size_t n = 0;
    for (const Series& s : series) n = std::max({n, s.values.size(), s.bars.size()});
    return int(n);
}

double XGraph::visible_count() const {
    int n = item_count();
    return view_count > 0 && view_count <= n ? view_count : double(n);
}

// GraphGeometry::build() repeats this arithmetic, with the same unscaled 8 pixels on the right;
// the two must agree or dragging drifts from the drawing.
int XGraph::plot_width() const { return x2 - x1 - left - 8; }

int XGraph::plot_top() const { return y1 + xf::scaled(6); }

int XGraph::plot_bottom() const { return y2 - bottom - xf::scaled(12) + xf::scaled(6); }

// Falls back to the whole plot width when there is nothing to divide by.
double XGraph::item_w() const {
    double v = visible_count();
    double pw = plot_width();
    return !series.empty() && v > 0 ? pw / v : pw;
}

void XGraph::add_line_series(const std::string& name, Srgb color,
                             const std::vector<double>& values) {
    Series s;
    s.name = name;
    s.color = color;
    s.values = values;
    series.push_back(s);
}

void XGraph::follow_new_data(int previous_count) {
    double n = item_count();
    if (view_count <= 0 || view_count >= previous_count || view_count >= n) {
        view_start = 0;
        view_count = 0;
        return;
    }
    // With 100 items before and 110 now, a view of 20 from 80 moves to 90.
    if (view_start + view_count >= previous_count) view_start = n - view_count;
    view_start = std::min(std::max(view_start, 0.0), n - view_count);
}

// The anchor is a fraction of the plot's width, and the item position under it stays put. With 100
// items, 50 shown from 20, factor 0.8 and anchor 0.5, the count becomes 40 and the start 25:
// position 45 is the middle both times.
void XGraph::zoom_at(double factor, double anchor) {
    int n = item_count();
    if (n < 1) return;
    double v = visible_count();
    // At least 5 even with fewer items: a count above n then means all of them.
    double c = std::max(std::min(factor * v, double(n)), 5.0);
    double s = anchor * v + view_start - anchor * c;
    // The lower bound comes last: with 3 items and a count of 5, n - c is -2 and the start must
    // still be 0.
    s = std::max(std::min(s, n - c), 0.0);
    view_start = s;
    view_count = c;
    if (on_view_change) on_view_change(s, c > 0 ? std::min(double(n), c) : double(n));
}

void XGraph::fire_view_change() {
    if (on_view_change) on_view_change(view_start, visible_count());
}

bool XGraph::on_button_press(int x, int y, unsigned button) {
    if (!visible || !hit(x, y) || !enabled) return false;
    focused = true;
    int pw = plot_width();
    // A press in the margins zooms about the nearest edge of the plot.
    double a = pw > 0 ? std::min(std::max(double(x - x1 - left) / pw, 0.0), 1.0) : 0.0;
    switch (button) {
    case 4: zoom_at(0.8, a); break;
    case 5: zoom_at(1.25, a); break;
    case 1:
        drag_x = x;
        drag_view_start = view_start;
        dragging = true;
        break;
    default: return false;
    }
    return true;
}

bool XGraph::on_key(KeySym keysym) {
    if (!focused || !enabled) return false;
    double n = item_count();
    double v = visible_count();
    double step = v * 0.1;
    switch (keysym) {
    case XK_plus:
    // zoom_at() reports the change itself, so these keys return before fire_view_change() below.
    case XK_equal: zoom_at(0.8, 0.5); return true;
    case XK_minus: zoom_at(1.25, 0.5); return true;
    case XK_r:
    case XK_R:
    case XK_Home:
        view_start = 0;
        view_count = n;
        break;
    case XK_Left: view_start = std::max(view_start - step, 0.0); break;
    case XK_Right: view_start = std::min(view_start + step, std::max(n - v, 0.0)); break;
    default: return false;
    }
    fire_view_change();
    return true;
}

bool XGraph::on_motion(int x, int y) {
    hovering = true;
    hover_x = x;
    hover_y = y;
    if (!dragging) return true;
    double limit = item_count() - visible_count();
    double iw = item_w();
    if (limit <= 0) {
        view_start = 0;
    } else if (iw > 0) {  // a plot without width has no item distance to drag by
        // Measured from the press, not the previous motion, so no error builds up and a drag past
        // the end can come back. At 10 pixels an item, moving 30 left from a start of 20 gives 23.
        double k = (drag_x - x) / iw + drag_view_start;
        view_start = std::min(std::max(k, 0.0), limit);
    }
    fire_view_change();
    return true;
}

// The position is not checked, so a drag also ends outside the box.
bool XGraph::on_button_release(unsigned button) {
    if (button != 1 || !dragging) return false;
    dragging = false;
    return true;
}

bool XGraph::on_leave() {
    bool shown = hovering;
    hovering = false;
    return shown;
}

std::string XGraph::fmt(double x) {
    char text[kKpFixedSize];
    std::string s(text, size_t(kp_fixed(x, 2, text)));
    while (!s.empty() && s.back() == '0') s.pop_back();
    // The dot goes after the zeros because it stops their removal: "100.00" becomes "100", not
    // "1".
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}
