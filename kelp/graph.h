// The chart widget: line series and price-style bars over a common item
// axis, with a view window (first item, item count) that the wheel, the keys
// and dragging move, and a crosshair with a value tooltip under the pointer.
#pragma once
#include <functional>
#include <string>
#include <vector>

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
    // lines' footprint, in columns of the plot a few spans of rows each;
    // boxes over the legend's texts (and over the whole plot while a series
    // has bars); the tooltip's box and the crosshair's (no width while the
    // pointer is off the plot). While only the values change, a draw changes no pixel outside
    // the marks before and after (and, when the view moved, the time labels).
    struct Marks {
        struct Span {
            short column, top, bottom;  // bottom exclusive
        };
        int origin = 0;  // where column 0 starts
        std::vector<Span> lines;  // in order of column and top, apart from each other
        std::vector<XRectangle> boxes;
        XRectangle tooltip{};
        XRectangle crosshair[2]{};  // its lines' bands, a pixel to spare
    };
    // Into `m`, whose buffers are reused.
    void marks(Marks& m) const;  // graph_marks.cpp
    // What follows the pointer alone, the tooltip and the crosshair, as in
    // marks(); no width while the pointer is off the plot.
    void pointer_marks(Marks& m) const;
    // Boxes over the lines' footprints of two marks together: fewer than
    // their spans, each a little larger where that saves a box; into `out`.
    static void line_boxes(const Marks& a, const Marks& b, std::vector<XRectangle>& out);

    void draw();  // graph_draw.cpp
    void draw_pointer();
};
