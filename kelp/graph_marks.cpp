// XGraph::marks: the places where the drawing follows the data. A line is
// kept as its segments and joins; the footprint of those that changed is
// measured in columns of the plot, a few spans of rows each, so that a frame
// redraws bands around what moved instead of the whole plot.
#include <algorithm>
#include <cmath>

#include "kelp/draw.h"
#include "kelp/graph.h"
#include "kelp/graph_geometry.h"
#include "kelp/scale.h"

namespace {

constexpr int kColumn = 16;  // pixels; narrower columns follow a slanted line closer, in more spans
// Pixels of a box drawn for nothing that cost less than one more box: the
// server clips every primitive of the graph to every box.
constexpr long kSpare = 2048;
constexpr double kPi = 3.14159265358979323846;

// Rows from top to bottom (exclusive) in a column of the plot.
struct Span {
    short column, top, bottom;
};
using Piece = XGraph::Marks::Piece;

// std::floor and std::ceil for rows, which lie well inside a short: without
// SSE 4.1 those are a long sequence each.
short floor_row(double v) {
    int i = int(v);
    return short(i - (v < i));
}
short ceil_row(double v) {
    int i = int(v);
    return short(i + (v > i));
}

// Spans in order of column and top go on the last one of `out` when in its
// column they meet it or leave a gap too thin for a box of their own.
void add_merged(const Span& s, std::vector<Span>& out) {
    Span* last = out.empty() ? nullptr : &out.back();
    if (last && last->column == s.column && long(s.top - last->bottom) * kColumn <= kSpare)
        last->bottom = std::max(last->bottom, s.bottom);
    else
        out.push_back(s);
}

// Spans of rows per column of the plot; the columns start at `origin`. A
// line's spans in one column meet as it goes on: each column keeps the last
// one open and grows it while the next meets it. Its buffers are kept from
// one frame to the next.
class Footprint {
public:
    void start(int origin, int end) {
        origin_ = origin;
        count_ = (end - origin) / kColumn + 1;
        spans_.clear();
        open_.assign(size_t(count_), kNone);
    }

    // The box [x0, x1] x [top, bottom), to every column it meets.
    void add(double x0, double x1, double top, double bottom) {
        short t = floor_row(top), b = ceil_row(bottom);
        for (int c = column(x0), last = column(x1); c <= last; ++c) put(c, t, b);
    }

    // A segment whose points go left to right, as the items do: in each
    // column the rows of the part of it that lies within the column or `e`
    // of it (its band), widened by e, as one span.
    void add_segment(XPoint a, XPoint b, double e) {
        // One no wider than a column: its whole rows in each column it
        // meets, which spares the cutting for a pixel or two more.
        if (b.x - a.x <= kColumn) {
            add(a.x - e, b.x + e, std::min(a.y, b.y) - e, std::max(a.y, b.y) + e + 1);
            return;
        }
        for (int c = column(a.x - e), last = column(b.x + e); c <= last; ++c) {
            double left = origin_ + c * kColumn - e, right = origin_ + (c + 1) * kColumn + e;
            if (a.x >= right || b.x < left) continue;
            double ya = a.y, yb = b.y;
            double dx = b.x - a.x, dy = b.y - a.y;
            if (dx != 0 && (a.x < left || b.x > right)) {
                double t0 = std::max((left - a.x) / dx, 0.0), t1 = std::min((right - a.x) / dx, 1.0);
                if (t0 > t1) continue;
                ya = a.y + t0 * dy;
                yb = a.y + t1 * dy;
            }
            put(c, floor_row(std::min(ya, yb) - e), short(ceil_row(std::max(ya, yb) + e) + 1));
        }
    }

    // What a piece of a line may change.
    void add(const Piece& piece) {
        if (!piece.join) {
            add_segment(piece.a, piece.p, piece.reach);
            return;
        }
        double r = piece.reach;
        add(piece.p.x - r, piece.p.x + r, piece.p.y - r, piece.p.y + r + 1);
    }

    // The spans in order of column and top, those of a column that meet (or
    // leave a gap too thin for a box of its own) made one. The columns are
    // few and each has a few spans: they are counted into place and each
    // column sorted on its own.
    void merged_into(std::vector<Span>& out) {
        first_.assign(size_t(count_) + 1, 0);
        for (const Span& s : spans_) ++first_[size_t(s.column) + 1];
        for (size_t c = 1; c < first_.size(); ++c) first_[c] += first_[c - 1];
        placed_.resize(spans_.size());
        next_ = first_;
        for (const Span& s : spans_) placed_[next_[size_t(s.column)]++] = s;
        out.clear();
        for (size_t c = 0; c + 1 < first_.size(); ++c) {
            auto from = placed_.begin() + long(first_[c]), to = placed_.begin() + long(first_[c + 1]);
            for (auto i = from; i != to; ++i)  // insertion: a column holds a handful
                for (auto j = i; j != from && j->top < (j - 1)->top; --j) std::iter_swap(j, j - 1);
            for (auto i = from; i != to; ++i) add_merged(*i, out);
        }
    }

private:
    static constexpr size_t kNone = size_t(-1);
    int origin_ = 0, count_ = 0;
    std::vector<Span> spans_, placed_;
    std::vector<size_t> open_;  // per column, the span that grows, or kNone
    std::vector<size_t> first_, next_;  // per column, where its spans start in placed_

    // Truncation and flooring differ only below column 0, which either
    // clamps to 0; a power of two divides exactly as a multiplication.
    int column(double x) const { return std::min(std::max(int((x - origin_) * (1.0 / kColumn)), 0), count_ - 1); }
    void put(int c, short top, short bottom) {
        Span s{short(c), top, bottom};
        size_t& open = open_[size_t(c)];
        if (open != kNone && s.top <= spans_[open].bottom && spans_[open].top <= s.bottom) {
            spans_[open].top = std::min(spans_[open].top, s.top);
            spans_[open].bottom = std::max(spans_[open].bottom, s.bottom);
            return;
        }
        open = spans_.size();
        spans_.push_back(s);
    }
};

// Pixels a box grown from `box` over the next column's span covers for
// nothing.
long spare_pixels(const Rect& box, const Span& s) {
    int top = std::min<int>(box.y1, s.top), bottom = std::max<int>(box.y2, s.bottom);
    return long(bottom - top - box.height()) * box.width() + long(bottom - top - (s.bottom - s.top)) * kColumn;
}

// Left to right, a box goes on over the next column while that costs fewer
// spare pixels than a box of its own. The boxes go after those in `out`.
void boxes_over(const std::vector<Span>& spans, int origin, std::vector<Rect>& out) {
    static std::vector<size_t> open, next;  // boxes that reach the current column
    open.clear();
    next.clear();
    int column = -2;
    for (const Span& s : spans) {
        if (s.column != column) {
            if (s.column == column + 1) open.swap(next);
            else open.clear();
            next.clear();
            column = s.column;
        }
        auto fits = [&](size_t i) {
            const Rect& b = out[i];
            return s.top <= b.y2 && b.y1 <= s.bottom && spare_pixels(b, s) <= kSpare;
        };
        auto it = std::find_if(open.begin(), open.end(), fits);
        if (it == open.end()) {
            next.push_back(out.size());
            out.push_back(Rect::sized(origin + s.column * kColumn, s.top, kColumn, s.bottom - s.top));
            continue;
        }
        Rect& b = out[*it];
        b = Rect{b.x1, std::min<int>(b.y1, s.top), b.x2 + kColumn, std::max<int>(b.y2, s.bottom)};
        next.push_back(*it);
        open.erase(it);
    }
}

// How far the sharpest miter that X draws reaches from its point on a line
// of half width hw: below 11 degrees X bevels.
double sharpest_join(double hw) { return hw / std::sin(11.0 / 2 * kPi / 180); }

// How far X's join of the segments p-a and p-b reaches from p for a line of
// half width hw: a miter, hw / sin(angle / 2) = hw * sqrt(2 / (1 - cos
// angle)); near the 11 degrees either way (cos 12 degrees and above), or
// at a point met twice, which has no angle, the sharpest.
double join_reach(XPoint a, XPoint p, XPoint b, double hw) {
    constexpr double kCos12 = 0.97814760073380569;
    double ux = a.x - p.x, uy = a.y - p.y, vx = b.x - p.x, vy = b.y - p.y;
    double lengths = (ux * ux + uy * uy) * (vx * vx + vy * vy);
    if (lengths == 0) return sharpest_join(hw);
    double cos_angle = (ux * vx + uy * vy) / std::sqrt(lengths);
    if (cos_angle >= kCos12) return sharpest_join(hw);
    return hw * std::sqrt(2 / (1 - cos_angle));
}

// Each segment and each join of the series' polylines, in the order they
// are drawn.
void add_pieces(const xf::GraphGeometry& geo, const XGraph::Series& s, short series, std::vector<Piece>& out) {
    double hw = xf::scaled(s.line_width) / 2.0;
    static const std::vector<XRectangle> everywhere;
    geo.for_each_run(s, everywhere, 0, [&](const std::vector<XPoint>& run) {
        for (size_t i = 0; i + 1 < run.size(); ++i) {
            out.push_back(Piece{run[i], run[i + 1], {}, float(hw + 2), series, false});
            if (i + 2 < run.size())
                out.push_back(Piece{run[i], run[i + 1], run[i + 2],
                                    float(join_reach(run[i], run[i + 1], run[i + 2], hw) + 2), series, true});
        }
    });
}

// Whether piece x comes before y in the order of the pieces: by series, then
// by its first point, a segment before the join that starts with it.
bool comes_before(const Piece& x, const Piece& y) {
    if (x.series != y.series) return x.series < y.series;
    if (x.a.x != y.a.x) return x.a.x < y.a.x;
    return x.join < y.join;
}

// Adds the pieces of one side of a comparison; a join that reaches no
// further from its point than the segment before it, already added, is
// within that segment's footprint.
class PieceAdder {
public:
    explicit PieceAdder(Footprint& foot) : foot_(foot) {}
    void add(const Piece& piece) {
        bool covered = piece.join && last_ && !last_->join && last_->series == piece.series &&
                       last_->p.x == piece.p.x && last_->p.y == piece.p.y && piece.reach <= last_->reach + 1;
        if (!covered) foot_.add(piece);
        last_ = &piece;
    }
    void skip() { last_ = nullptr; }

private:
    Footprint& foot_;
    const Piece* last_ = nullptr;  // the piece added just before, if any
};

// The footprints of the pieces that are in one of a and b and not in the
// other: both walk along the plot, and those at the same place that are
// equal change nothing.
void add_differing(const std::vector<Piece>& a, const std::vector<Piece>& b, Footprint& foot) {
    PieceAdder to_a(foot), to_b(foot);
    size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        if (i < a.size() && j < b.size() && a[i] == b[j]) {
            ++i, ++j;
            to_a.skip();
            to_b.skip();
        } else if (j == b.size() || (i < a.size() && comes_before(a[i], b[j]))) {
            to_a.add(a[i++]);
        } else if (i == a.size() || comes_before(b[j], a[i])) {
            to_b.add(b[j++]);
        } else {
            to_a.add(a[i++]);
            to_b.add(b[j++]);
        }
    }
}

// The tooltip's box with its text.
Rect tooltip_box(const xf::GraphGeometry& geo, const std::vector<xf::LegendRow>& legend) {
    const xf::Tooltip& tip = geo.tooltip(legend);
    Rect text = xf::text_ink_box(geo.style(), tip.x + xf::scaled(4), tip.top + xf::scaled(12), geo.text_width(tip.text));
    return union_box(Rect::sized(tip.x, tip.top, tip.width + 1, tip.height + 1), text);
}

// The tooltip and the crosshair's dashed lines through the pointer across
// the plot, while the pointer is over it.
void set_pointer_marks(const XGraph& g, const xf::GraphGeometry& geo, const std::vector<xf::LegendRow>& legend,
                       XGraph::Marks& m) {
    if (!geo.pointer_over_plot()) return;
    m.tooltip = tooltip_box(geo, legend);
    const xf::Tooltip& tip = geo.tooltip(legend);
    m.tooltip_fill = Rect::sized(tip.x, tip.top, tip.width, tip.height);
    int half = xf::scaled(1), x = g.hover_x, y = g.hover_y;
    int left = geo.x_left() - 1, right = geo.x_left() + geo.plot_width() + 2;
    int top = geo.plot_top() - 1, bottom = geo.axis_y() + 2;
    m.crosshair[0] = Rect{x - half, top, x + half + 1, bottom};
    m.crosshair[1] = Rect{left, y - half, right, y + half + 1};
}

// The plot and what a line cut at its edges or a join near them reaches.
Rect whole_plot(const xf::GraphGeometry& geo, int reach) {
    return Rect::sized(geo.x_left(), geo.plot_top(), geo.plot_width() + 1, geo.plot_height() + 1).grown(reach);
}

// The box around them all instead, when that costs fewer spare pixels than
// the boxes it saves: lines that jump about fill most of the plot.
void make_fewer(std::vector<Rect>& boxes) {
    if (boxes.size() < 2) return;
    long area = 0;
    Rect all = boxes[0];
    for (const Rect& r : boxes) {
        area += long(r.width()) * r.height();
        all = union_box(all, r);
    }
    if (long(all.width()) * all.height() > area + long(boxes.size() - 1) * kSpare) return;
    boxes.assign(1, all);
}

}  // namespace

void XGraph::marks(Marks& m) const {
    m.pieces.clear();
    m.boxes.clear();
    m.tooltip = m.tooltip_fill = m.crosshair[0] = m.crosshair[1] = Rect{};
    if (!visible) {
        m.legend.clear();
        m.legend_box = Rect{};
        return;
    }
    const xf::GraphGeometry& geo = xf::geometry_of(*this, styles->resolve(style_name));
    int reach = 0;
    bool bars = false;
    for (const Series& s : series) {
        reach = std::max(reach, int(std::ceil(sharpest_join(xf::scaled(s.line_width) / 2.0))) + 4);
        bars = bars || s.kind != 0;
    }
    m.origin = geo.x_left() - reach;
    m.end = geo.x_left() + geo.plot_width() + reach;
    if (bars) m.boxes.push_back(whole_plot(geo, reach));
    else
        for (size_t i = 0; i < series.size(); ++i) add_pieces(geo, series[i], short(i), m.pieces);
    const std::vector<xf::LegendRow>& legend = geo.legend();
    m.legend_box = geo.legend_box();
    m.legend.resize(legend.size());
    for (size_t i = 0; i < legend.size(); ++i) {
        const xf::LegendRow& r = legend[i];
        m.legend[i].box = xf::text_ink_box(geo.style(), geo.x_left() + xf::scaled(32), r.baseline, geo.text_width(r.text));
        m.legend[i].text = r.text;  // in the room the last marks left
    }
    set_pointer_marks(*this, geo, legend, m);
}

void XGraph::pointer_marks(Marks& m) const {
    m.tooltip = m.tooltip_fill = m.crosshair[0] = m.crosshair[1] = Rect{};
    if (!visible) return;
    const xf::GraphGeometry& geo = xf::geometry_of(*this, styles->resolve(style_name));
    set_pointer_marks(*this, geo, geo.legend(), m);
}

namespace {

// Boxes over the footprints of the pieces in `a` and not in `b`, and of
// those in `b` and not in `a`, in the columns of `m`.
void differing_boxes(const XGraph::Marks& m, const std::vector<Piece>& a, const std::vector<Piece>& b,
                     std::vector<Rect>& out) {
    static Footprint foot;
    static std::vector<Span> spans;
    foot.start(m.origin, m.end);
    add_differing(a, b, foot);
    foot.merged_into(spans);
    boxes_over(spans, m.origin, out);
}

// Pieces are compared only where the plot's columns stayed.
void line_boxes(const XGraph::Marks& a, const XGraph::Marks& b, std::vector<Rect>& out) {
    static const std::vector<Piece> none;
    if (a.origin == b.origin && a.end == b.end) {
        differing_boxes(a, a.pieces, b.pieces, out);
    } else {
        differing_boxes(a, a.pieces, none, out);
        differing_boxes(b, b.pieces, none, out);
    }
    make_fewer(out);
}

bool same_text(const XGraph::Marks::Text& x, const XGraph::Marks::Text& y) {
    return x.box == y.box && x.text == y.text;
}

}  // namespace

void XGraph::changed_boxes(const Marks& a, const Marks& b, std::vector<Rect>& out) {
    out.clear();
    line_boxes(a, b, out);
    if (!(a.legend_box == b.legend_box)) {
        out.push_back(a.legend_box);
        out.push_back(b.legend_box);
    }
    for (size_t i = 0; i < std::max(a.legend.size(), b.legend.size()); ++i) {
        if (i < a.legend.size() && i < b.legend.size() && same_text(a.legend[i], b.legend[i])) continue;
        if (i < a.legend.size()) out.push_back(a.legend[i].box);
        if (i < b.legend.size()) out.push_back(b.legend[i].box);
    }
}
