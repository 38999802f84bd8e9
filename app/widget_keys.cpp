#include "app/widget_keys.h"

#include <algorithm>
#include <string>

namespace {

using Hash = KeyHash;

Hash chrome_of(const KpWidget& w) {
    Hash h;
    h(w.x1)(w.y1)(w.x2)(w.y2)(w.visible)(w.enabled)(w.focused)(w.style_name);
    return h;
}

// Keys as a fresh WidgetKeys has them, but for the two given and the
// graph's marks; the buffers stay.
void start(WidgetKeys& keys, std::uint64_t chrome, std::uint64_t content) {
    keys.chrome = chrome;
    keys.content = content;
    keys.rows.clear();
    keys.cells.clear();
    keys.text = 0;
    keys.text_box = XRectangle{};
    keys.plot = 0;
    keys.items = 0;
    keys.items_box = PartBox{};
    keys.pointer_over = false;
    keys.pointer_x = 0;
    keys.pointer_y = 0;
}

}  // namespace

void keys_of(const GtkLabel& w, WidgetKeys& keys) {
    Hash c;
    c(w.align_x)(w.align_y)(w.wrap)(w.selectable)(w.mnemonic)(w.sel_start)(w.sel_end)(w.disabled_rgb)(
        w.select_rgb)(w.text_rgb.has_value())(w.text_rgb.value_or(Srgb{}));
    start(keys, chrome_of(w).value(), c.value());
    keys.text = Hash()(w.text).value();
}

void keys_of(const GtkButton& w, WidgetKeys& keys) {
    Hash c;
    c(w.text)(w.disabled_rgb);
    start(keys, chrome_of(w)(w.pressed).value(), c.value());
}

void keys_of(const GtkEntry& w, WidgetKeys& keys) {
    Hash c;
    c(w.text)(w.placeholder)(w.cursor)(w.anchor)(w.scroll)(w.password)(w.reveal)(w.align)(w.hide_selection)(
        w.focus_rgb)(w.select_rgb)(w.placeholder_rgb)(w.disabled_rgb)(w.caret_rgb);
    start(keys, chrome_of(w)(w.base_rgb)(w.disabled_bg_rgb).value(), c.value());
}

// The rows have keys of their own only in the report mode, where each has a
// box of its own; the selection fills a row under the headers' shadows.
void keys_of(const TListView& w, WidgetKeys& keys) {
    Hash chrome = chrome_of(w);
    chrome(w.view_mode)(w.selected)(w.first_visible)(w.header_height)(w.row_height)(w.fill_rgb)(w.select_rgb)(
        w.grid_rgb)(w.disabled_rgb)(int(w.rows.size()));
    for (const TListView::TListColumn& col : w.columns) chrome(col.title)(col.width);
    start(keys, chrome.value(), 0);
    for (int i = 0; i < w.visible_rows() && size_t(w.first_visible + i) < w.rows.size(); ++i) {
        const std::vector<std::string>& row = w.rows[size_t(w.first_visible + i)];
        keys.rows.push_back(Hash()(row).value());
        for (size_t c = 0; c < w.columns.size(); ++c) keys.cells.push_back(c < row.size() ? Hash()(row[c]).value() : 0);
    }
    if (w.view_mode != TListView::kReport) {
        Hash content;
        for (std::uint64_t r : keys.rows) content.bytes(&r, sizeof r);
        keys.content = content.value();
        keys.rows.clear();
        keys.cells.clear();
    }
}

RowBox list_row_box(const TListView& w, int i) {
    int top = w.row_top(i);
    return RowBox{w.x1 + 1, top, (w.x2 - w.x1) - 2, w.row_height + 1};
}

RowBox list_cell_box(const TListView& w, int i, size_t c) {
    RowBox row = list_row_box(w, i);
    int left = std::max(w.column_left(c), row.x), right = std::min(w.column_left(c) + w.columns[c].width, row.x + row.w);
    return RowBox{left, row.y, std::max(right - left, 0), row.h};
}

// The series' values go to the plot's key unless the y axis follows them;
// the items' count and view place the lines and the time labels.
void keys_of(const XGraph& w, WidgetKeys& keys) {
    Hash c, p, items;
    for (const XGraph::Series& s : w.series) {
        c(s.name)(s.color)(s.kind)(s.in_legend)(s.line_width)(s.up_color)(s.down_color);
        p(s.values)(int(s.bars.size()));
        for (const XGraphBar& b : s.bars) p(b.open)(b.high)(b.low)(b.close);
    }
    items(w.item_count())(w.x_labels)(w.view_start)(w.view_count);
    p(items.value());
    c(w.auto_y)(w.y_min)(w.y_max)(w.min_left)(w.bottom)(w.grid_color)(w.axis_color);
    if (w.auto_y) c(p.value());
    start(keys, chrome_of(w)(w.plot_bg).value(), c.value());
    keys.plot = p.value();
    keys.items = items.value();
    // The time labels keep inside the widget, under the plot.
    keys.items_box = PartBox{w.x1, w.plot_bottom(), w.x2 + 1, w.y2 + 1};
    keys.pointer_over = w.pointer_over_box();
    keys.pointer_x = w.hover_x;
    keys.pointer_y = w.hover_y;
}
