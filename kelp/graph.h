// The chart widget: line series and price-style bars over a common item
// axis, with a view window (first item, item count) that the wheel, the keys
// and dragging move, and a crosshair with a value tooltip under the pointer.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "kelp/rect.h"
#include "kelp/theme_color.h"
#include "kelp/widget.h"

struct XGraphBar {
    double open = 0;
    double high = 0;
    double low = 0;
    double close = 0;
};

class XGraph : public KpWidget {
public:
    struct Series {
        std::string name;
        Srgb color;
        int kind = 0;  // 0 line (values); 1 open/close ticks, any other candlesticks (bars)
        bool in_legend = true;     // also in the pointer's tooltip
        int line_width = 2;        // 0 for X's fast thin lines
        std::vector<double> values;  // a value that is not finite leaves a gap in the line
        std::vector<XGraphBar> bars;
        Srgb up_color{0, 150, 0};
        Srgb down_color{200, 30, 30};
    };

    std::vector<Series> series;
    std::vector<std::string> x_labels;
    double view_start = 0;
    double view_count = 0;  // <= 0 or above the item count: all items
    bool auto_y = true;
    double y_min = 0;
    double y_max = 1;
    int min_left = 56;
    int left = 56;  // chosen by the last draw
    int bottom = 20;
    bool dragging = false;
    int drag_x = 0;
    double drag_view_start = 0;
    bool hovering = false;
    int hover_x = 0;
    int hover_y = 0;
    Srgb plot_bg;
    Srgb grid_color;
    Srgb axis_color;
    std::function<void(double first, double count)> on_view_change;
    // While set, draw() leaves out the crosshair and the tooltip, which
    // draw_pointer() draws alone over a drawing without them.
    bool pointer_apart = false;

    XGraph(Display* display, int screen, Window window, GC gc, SStyle_Manager* styles, int x, int y,
           int w, int h);

    // Whether the pointer is over the box, edges included: only there does
    // what the graph shows follow it.
    bool pointer_over_box() const {
        return hovering && x1 <= hover_x && hover_x <= x2 && y1 <= hover_y && hover_y <= y2;
    }
    int item_count() const;
    double visible_count() const;
    int plot_width() const;
    // The plot's frame, top and bottom rows, as the last draw placed it.
    int plot_top() const;
    int plot_bottom() const;
    double item_w() const;

    void add_line_series(const std::string& name, Srgb color, const std::vector<double>& values);
    // After the series were replaced by newer data that had `previous_count`
    // items before: a view of all items stays one, a view that showed the
    // newest item still does, any other keeps its place, within the items.
    void follow_new_data(int previous_count);
    void zoom_at(double factor, double anchor);
    void fire_view_change();

    bool on_button_press(int x, int y, unsigned button);
    bool on_key(KeySym keysym);
    bool on_motion(int x, int y);
    bool on_button_release(unsigned button);
    // The pointer left the window: no crosshair until it comes back. True
    // when a pointer position was known, so that a redraw may be due.
    bool on_leave();

    static std::string fmt(double x);

    // Where the drawing follows the data, as the next draw places it: the
    // pieces of the lines (each segment, each join) and how far past its
    // shape each one's pixels may reach; boxes over the legend's texts;
    // boxes that any change of the data draws again (the whole plot while a
    // series has bars); the tooltip's box and the crosshair's (no width while
    // the pointer is off the plot). While only the values change, a draw
    // changes no pixel outside the pieces and legend texts that differ
    // between the marks before and after, the boxes and tooltips of both
    // (and, when the view moved, the time labels): X draws a wide line as
    // the union of its segments and joins.
    struct Marks {
        struct Piece {
            XPoint a, p, b;  // a segment from a to p, or a join at p between a and b
            float reach;  // how far its pixels may lie from the shape
            short series;
            bool join;
            bool operator==(const Piece& o) const {
                return a.x == o.a.x && a.y == o.a.y && p.x == o.p.x && p.y == o.p.y && b.x == o.b.x && b.y == o.b.y &&
                       reach == o.reach && series == o.series && join == o.join;
            }
        };
        struct Text {
            Rect box;
            std::string text;
        };
        int origin = 0, end = 0;  // the columns of the plot's footprints, left to right
        std::vector<Piece> pieces;  // series by series, each from left to right
        std::vector<Text> legend;
        Rect legend_box{};  // its background, drawn again whole when it changes
        std::vector<Rect> boxes;
        Rect tooltip{};
        Rect tooltip_fill{};  // what the tooltip's background covers
        Rect crosshair[2]{};  // its lines' bands, a pixel to spare
    };
    // Into `m`, whose buffers are reused.
    void marks(Marks& m) const;  // graph_marks.cpp
    // What follows the pointer alone, the tooltip and the crosshair, as in
    // marks(); no width while the pointer is off the plot.
    void pointer_marks(Marks& m) const;
    // Into `out`: boxes over the footprints of the pieces that differ
    // between two marks, fewer than their spans, each a little larger where
    // that saves a box; then the legend's background, both, where it
    // changed, and the boxes of the legend texts that differ.
    static void changed_boxes(const Marks& a, const Marks& b, std::vector<Rect>& out);

    void draw();  // graph_draw.cpp
    // What draw() depends on, into `keys` (kelp/damage.h); the marks are
    // left to the caller.
    void draw_keys(DrawKeys& keys) const;
    void draw_pointer();
};
