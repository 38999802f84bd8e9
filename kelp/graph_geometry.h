// Where an XGraph's drawing goes, worked out from the graph alone: the value
// axis, the left margin, the plot, the items' places, the series' polylines,
// the legend rows and the tooltip. The draw paints from it; the graph's marks
// (what a change of the data redraws) are measured from the same numbers.
#pragma once
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kelp/graph.h"
#include "kelp/style.h"

namespace xf {

struct GraphAxis {
    double bottom = 0;
    double top = 1;
    std::vector<double> ticks;
    double range() const { return top - bottom; }
};

// A box that the series are cut to, by its edges.
struct GraphArea {
    double left, top, right, bottom;
};

struct LegendRow {
    Srgb color;
    int baseline;
    std::string text;  // already cut to the room the plot leaves
};

struct Tooltip {
    int x, top, width;  // the box, outline included, is width + 1 by height + 1 pixels
    int height;
    std::string text;
};

class GraphGeometry {
public:
    GraphGeometry(const XGraph& g, const SStyle& style);

    const XGraph& graph() const { return g_; }
    const SStyle& style() const { return style_; }
    const GraphAxis& axis() const { return axis_; }
    int left() const { return left_; }
    int x_left() const { return x_left_; }
    int plot_width() const { return pw_; }
    int plot_top() const { return plot_top_; }
    int plot_height() const { return ph_; }
    int axis_y() const { return axis_y_; }
    double item_width() const { return iw_; }
    int first() const { return first_; }
    int end() const { return end_; }
    // Indices of the visible items that exist in a series of `size` items.
    int lo() const;
    int hi(size_t size) const;

    int x_of(int i) const;
    int y_of(double v) const;
    int y_in_plot(double v) const;
    int text_width(const std::string& t) const;

    // The polylines of a line series, cut to the plot: `run` is called with
    // each one of two points or more. Segments whose box widened by `reach`
    // misses every rectangle of `shown` (unless it is empty) are left out.
    template <typename Run>
    void for_each_run(const XGraph::Series& s, const std::vector<XRectangle>& shown, int reach, Run run) const;

    std::vector<LegendRow> legend() const;
    // The right end of the widest legend text, 0 without legend rows.
    int legend_right(const std::vector<LegendRow>& rows) const;
    bool pointer_over_plot() const;
    Tooltip tooltip(const std::vector<LegendRow>& rows) const;

private:
    const XGraph& g_;
    SStyle style_;
    GraphAxis axis_;
    int first_ = 0, end_ = 0;
    int left_ = 0, x_left_ = 0, pw_ = 0, plot_top_ = 0, ph_ = 0, axis_y_ = 0;
    double iw_ = 0;
    mutable std::vector<XPoint> points_;  // one buffer for every line

    GraphAxis y_axis() const;
    GraphAxis auto_range() const;
    int left_margin() const;
    int item_under_pointer() const;
    std::string tooltip_text(int k) const;
    GraphArea series_area() const;
    bool may_show(XPoint a, XPoint b, int reach, const std::vector<XRectangle>& shown) const;
    bool segment_in(int xa, int ya, int xb, int yb, XPoint& start, XPoint& end) const;
};

// One polyline per run of finite values, from one item before the visible
// ones to one after and cut to the plot, so that a zoomed line runs on to the
// edges of the plot and no further. A run broken where nothing shows looks
// the same. Each item's point is found once and carried to the next segment.
template <typename Run>
void GraphGeometry::for_each_run(const XGraph::Series& s, const std::vector<XRectangle>& shown, int reach,
                                 Run run) const {
    std::vector<XPoint>& points = points_;
    points.clear();
    auto flush = [&] {
        if (points.size() >= 2) run(points);
        points.clear();
    };
    int from = std::max(lo() - 1, 0), to = std::min(end_ + 1, int(s.values.size()));
    if (from >= to) return;
    bool was_finite = std::isfinite(s.values[size_t(from)]);
    int prev_x = x_of(from), prev_y = was_finite ? y_of(s.values[size_t(from)]) : 0;
    for (int i = from + 1; i < to; ++i) {
        double v = s.values[size_t(i)];
        bool finite = std::isfinite(v);
        int x = x_of(i), y = finite ? y_of(v) : 0;
        XPoint start, end;
        if (!was_finite || !finite || !segment_in(prev_x, prev_y, x, y, start, end) ||
            !may_show(start, end, reach, shown)) {
            flush();
        } else {
            if (!points.empty() && (points.back().x != start.x || points.back().y != start.y)) flush();
            if (points.empty()) points.push_back(start);
            points.push_back(end);
        }
        prev_x = x;
        prev_y = y;
        was_finite = finite;
    }
    flush();
}

}  // namespace xf
