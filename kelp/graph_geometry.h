// Where an XGraph's drawing goes, worked out from the graph alone: the value
// axis, the left margin, the plot, the items' places, the series' polylines,
// the legend rows and the tooltip. The draw paints from it; the graph's marks
// (what a change of the data redraws) are measured from the same numbers.
// One geometry serves every use until the graph changes: a frame measures
// the marks, draws and places the pointer from the same one.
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

// A segment of a line series, cut to the plot; `after_gap` when a segment
// before it was left out (a value that is not finite, or nothing inside).
struct GraphStep {
    XPoint start, end;
    bool after_gap;
};

class GraphGeometry {
public:
    // Worked out again for `g` in `style`, in the room of the last one.
    void build(const XGraph& g, const SStyle& style);

    const XGraph& graph() const { return *g_; }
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

    const std::vector<LegendRow>& legend() const { return legend_; }
    // The right end of the widest legend text, 0 without legend rows.
    int legend_right(const std::vector<LegendRow>& rows) const;
    // The legend's background: its rows, in the plot's colour with an
    // outline, over the lines it covers; no width without legend rows.
    Rect legend_box() const;
    bool pointer_over_plot() const;
    // Measured again only when the pointer, or the time label under it, moved.
    const Tooltip& tooltip(const std::vector<LegendRow>& rows) const;

private:
    const XGraph* g_ = nullptr;
    SStyle style_;
    GraphAxis axis_;
    int first_ = 0, end_ = 0;
    int left_ = 0, x_left_ = 0, pw_ = 0, plot_top_ = 0, ph_ = 0, axis_y_ = 0;
    double iw_ = 0;
    std::vector<LegendRow> legend_;
    std::vector<std::vector<GraphStep>> steps_;  // per series; empty for bars
    mutable std::vector<GraphStep> other_steps_;  // of a series not the graph's own
    mutable std::vector<XPoint> points_;  // one buffer for every line
    // The tooltip of the last pointer place asked for.
    struct KeptTooltip {
        bool valid = false;
        int hover_x = 0, hover_y = 0;
        const std::vector<LegendRow>* rows = nullptr;
        std::string label;
        Tooltip tip{0, 0, 0, 0, {}};
    };
    mutable KeptTooltip tip_;

    // What the ticks and the left margin were worked out from.
    struct MarginKey {
        double bottom, top;
        const XFontStruct* font;
        int min_left, x1, x2;
        double scale;
        bool operator==(const MarginKey& o) const {
            return bottom == o.bottom && top == o.top && font == o.font && min_left == o.min_left && x1 == o.x1 &&
                   x2 == o.x2 && scale == o.scale;
        }
    };
    MarginKey margin_key_{};
    bool margin_known_ = false;
    GraphArea area_{};  // where series are drawn

    void set_axis_and_margin();
    GraphAxis auto_range() const;
    int left_margin() const;
    void set_legend();
    void set_steps(const XGraph::Series& s, std::vector<GraphStep>& steps) const;
    const std::vector<GraphStep>& steps_of(const XGraph::Series& s) const;
    int item_under_pointer() const;
    std::string tooltip_text(int k) const;
    bool may_show(XPoint a, XPoint b, int reach, const std::vector<XRectangle>& shown) const;
    bool segment_in(int xa, int ya, int xb, int yb, XPoint& start, XPoint& end) const;
};

// The geometry of `g` drawn in `style`: the one kept for the graph while
// neither changed since it was worked out, else worked out again. It stays
// valid until the next call for this graph or a few other graphs.
const GraphGeometry& geometry_of(const XGraph& g, const SStyle& style);

// One polyline per run of the series' steps; a run broken where nothing
// shows looks the same.
template <typename Run>
void GraphGeometry::for_each_run(const XGraph::Series& s, const std::vector<XRectangle>& shown, int reach,
                                 Run run) const {
    std::vector<XPoint>& points = points_;
    points.clear();
    auto flush = [&] {
        if (points.size() >= 2) run(points);
        points.clear();
    };
    for (const GraphStep& step : steps_of(s)) {
        if (step.after_gap) flush();
        if (!may_show(step.start, step.end, reach, shown)) {
            flush();
            continue;
        }
        if (!points.empty() && (points.back().x != step.start.x || points.back().y != step.start.y)) flush();
        if (points.empty()) points.push_back(step.start);
        points.push_back(step.end);
    }
    flush();
}

}  // namespace xf
