// The list view: text rows under a header of titled columns, one selected
// row, scrolling by a first-visible index (the wheel, the arrows, Page Up and
// Down, Home and End) with a scroll bar while rows are out of view, cells
// shortened with "..", and three more layouts (icon grid, small and large
// list).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "kelp/rect.h"
#include "kelp/theme_color.h"
#include "kelp/widget.h"

class TListView : public KpWidget {
public:
    struct TListColumn {
        std::string title;
        int width = 0;
    };
    enum ViewMode { kIcons = 0, kSmallList = 1, kLargeList = 2, kReport = 3 };

    int view_mode = kReport;
    std::vector<TListColumn> columns;
    std::vector<std::vector<std::string>> rows;  // a row may have fewer cells than columns
    int selected = 0;
    int first_visible = 0;
    int header_height = 20;
    int row_height = 18;
    Srgb fill_rgb;
    Srgb select_rgb{180, 205, 240};
    Srgb grid_rgb;
    Srgb disabled_rgb;
    std::function<void()> on_select;

    TListView(Display* display, int screen, Window window, GC gc, SStyle_Manager* styles, int x,
              int y, int w, int h);

    void add_column(std::string title, int width);
    void draw();
    // What draw() depends on, into `keys` (kelp/damage.h). The rows have
    // keys of their own, and their cells, only in the report mode.
    void draw_keys(DrawKeys& keys) const;
    void draw_report(SStyle& box_style, SStyle& text_style, unsigned long select_pixel,
                     unsigned long grid_pixel);
    void keep_selection_visible();
    // Button 1 selects the row under the pointer; the wheel (buttons 4 and
    // 5) scrolls by kWheelRows without moving the selection.
    bool on_button_press(int x, int y, unsigned button);
    bool on_key(KeySym keysym);
    static constexpr int kWheelRows = 3;

    // The first visible row that shows the last row at the bottom.
    int last_first_visible() const;
    // The scroll bar's thumb in the report and list modes while rows are out
    // of view (x, y, w, h; all 0 when there is none): its length is the
    // share of the rows in view, its place that of the first visible row.
    struct Thumb {
        int x = 0, y = 0, w = 0, h = 0;
    };
    Thumb scroll_thumb() const;

    // The cell unchanged when it is at most `limit` wide, else cut from the
    // end and followed by "..", or ".." alone when nothing of it fits.
    static std::string shorten_cell(const SStyle& style, const std::string& cell, int limit);

    int column_left(size_t c) const;
    // The top of visible row i in the report mode.
    int row_top(int i) const;
    int icons_per_line() const;
    int row_pitch() const;  // of the current list or report mode
    int visible_rows() const;
    // Where the cell of column c in visible row i lies in the report mode: a
    // cell's text is cut to its column.
    Rect cell_box(int i, size_t c) const;
    // Where its pixels differ between a draw of the text `before` and one of
    // `now` in it.
    Rect cell_change(int i, size_t c, const std::string& before, const std::string& now) const;

private:
    int row_at(int x, int y) const;
    bool scrolls() const;  // in a mode that scrolls, with rows out of view
    void scroll_to(int first);
    void select(int row);
    void draw_scroll_bar(unsigned long track_pixel, unsigned long thumb_pixel);
    void draw_icons(SStyle& box_style, SStyle& text_style, unsigned long select_pixel);
    void draw_list(SStyle& box_style, SStyle& text_style, unsigned long select_pixel);
    void fill(unsigned long pixel, int x, int y, int w, int h);
    void draw_text(const SStyle& style, int x, int baseline, const std::string& s);
};
