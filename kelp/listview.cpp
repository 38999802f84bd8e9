// TListView: drawing in four view modes, selection by pointer and keys.
#include "kelp/listview.h"

#include <algorithm>

#include "kelp/card.h"
#include "kelp/damage.h"
#include "kelp/draw.h"
#include "kelp/scale.h"

namespace {

// The pitch from one icon cell to the next; the selection fill is 4 pixels smaller each way, which
// leaves a gap between neighbours.
constexpr int kIconCellW = 78;
constexpr int kIconCellH = 66;
constexpr int kIconTextLimit = 68;  // icon captions stay under 69 pixels

// Layout of the two list modes: row pitch, icon box size and offset, text x.
struct ListLayout {
    int pitch;
    int box;
    int box_dy;
    int text_dx;
};
// The offsets centre the box in the row: 20 - 14 leaves 3 above and below, and 30 - 22 leaves 4.
// As boxes start 6 pixels in, both layouts leave 6 pixels between box and text.
constexpr ListLayout kSmallListLayout{20, 14, 3, 26};
constexpr ListLayout kLargeListLayout{30, 22, 4, 34};

// The scroll bar lies in the room right of the columns, inside the outline.
constexpr int kScrollBarWidth = 4;
constexpr int kScrollBarInset = 3;  // from the outline's outer edge
constexpr int kLeastThumb = 8;

const std::vector<std::vector<std::string>> kDemoRows = {
    {"alpha.txt", "12 KB", "Text file"}, {"beta.png", "340 KB", "PNG image"},
    {"gamma.cpp", "8 KB", "C++ source"}, {"delta.zip", "1.2 MB", "Archive"},
    {"epsilon", "-", "Folder"},          {"zeta.dat", "96 KB", "Data file"},
};

// Added to a row's height and halved, this gives the baseline that centres the glyphs: ascent 11
// and descent 3 in a 20 pixel row give (20 + 8) / 2 = 14, so they span 3 to 17.
int font_offset(const SStyle& s) { return s.font ? s.font->ascent - s.font->descent : 0; }

}  // namespace

// Drops characters from the end until the rest and ".." fit. At 7 pixels a character and a limit
// of 62, "screenshot.png" becomes "screen..". When nothing fits the result is a bare "..", which
// may itself be wider than the limit.
std::string TListView::shorten_cell(const SStyle& s, const std::string& cell, int limit) {
    if (xf::text_width_cached(s.font, cell) <= limit) return cell;
    std::string rest = cell;
    while (!rest.empty() && xf::text_width_cached(s.font, rest + "..") > limit) rest.pop_back();
    return rest + "..";
}

TListView::TListView(Display* display, int screen, Window window, GC gc, SStyle_Manager* styles,
                     int x, int y, int w, int h)
    : KpWidget(display, screen, window, gc, styles, x, y, w, h, "TListView", "TListView"),
      columns{{"Name", 130}, {"Size", 70}, {"Type", 110}},
      rows(kDemoRows),
      fill_rgb(xf::theme_color(&KpTheme::bg, {255, 255, 255})),
      grid_rgb(xf::theme_color(&KpTheme::border, {215, 215, 215})),
      disabled_rgb(xf::theme_color(&KpTheme::muted, {140, 140, 140})) {}

// Appends to the three columns the constructor sets up; it does not replace them.
void TListView::add_column(std::string title, int width) {
    columns.push_back({std::move(title), width});
}

// With the initial widths column 2 starts at x1 + 2 + 130 + 70. An index past the end gives the
// right edge of the last column.
int TListView::column_left(size_t c) const {
    int x = x1 + 2;
    for (size_t i = 0; i < c && i < columns.size(); ++i) x += columns[i].width;
    return x;
}

// Takes a position in the view, 0 for the first row shown, not an index into rows.
int TListView::row_top(int i) const { return y1 + header_height + i * row_height + 2; }

// At least one, because draw_icons() and row_at() divide or compare by it.
int TListView::icons_per_line() const { return std::max(1, (x2 - x1) / kIconCellW); }

int TListView::row_pitch() const {
    if (view_mode == kReport) return row_height;
    return view_mode == kLargeList ? kLargeListLayout.pitch : kSmallListLayout.pitch;
}

// The 4 is two pixels of margin above and below the rows. A report 200 high with a 24 pixel header
// and 20 pixel rows shows (176 - 4) / 20 = 8. A box too small for a row can give zero or less, so
// callers have to allow for that.
int TListView::visible_rows() const {
    int avail = (y2 - y1) - (view_mode == kReport ? header_height : 0);
    return (avail - 4) / row_pitch();
}

// Cards drawn later (the column headers) blend over these fills.
void TListView::fill(unsigned long pixel, int x, int y, int w, int h) {
    XSetForeground(display, gc, pixel);
    if (xf::shows(x, y, x + w, y + h)) XFillRectangle(display, window, gc, x, y, unsigned(w), unsigned(h));
    // Noted even when the fill itself was skipped as not shown, so that a later card finds the
    // right colour under it.
    xf::note_underlay_fill(window, x, y, w, h, uint32_t(pixel));
}

void TListView::draw_text(const SStyle& style, int x, int baseline, const std::string& s) {
    xf::draw_text(display, window, gc, style, x, baseline, s);
}

void TListView::draw() {
    if (!visible) return;
    SStyle box = styles->resolve(style_name);
    unsigned long fill_pixel = xf::alloc_color_cached(styles->display, styles->screen, fill_rgb);
    unsigned long select_pixel =
        xf::alloc_color_cached(styles->display, styles->screen, select_rgb);
    unsigned long grid_pixel = xf::alloc_color_cached(styles->display, styles->screen, grid_rgb);
    // The background comes first and resets what lies underneath; the items, the scroll bar and
    // the outline are then laid over it in that order.
    fill(fill_pixel, x1, y1, x2 - x1, y2 - y1);
    XGCValues v;
    v.line_width = box.line_width;
    XChangeGC(display, gc, GCLineWidth, &v);
    SStyle text = draw_style(disabled_rgb);
    if (view_mode == kReport) draw_report(box, text, select_pixel, grid_pixel);
    if (view_mode == kIcons) draw_icons(box, text, select_pixel);
    if (view_mode == kSmallList || view_mode == kLargeList) draw_list(box, text, select_pixel);
    draw_scroll_bar(grid_pixel, box.border);
    // Last, so that the shadows of the items' cards do not cover it.
    XSetForeground(display, gc, box.border);
    xf::draw_outline_rect(display, window, gc, x1, y1, (x2 - x1) - 1, (y2 - y1) - 1, box.line_width);
}

// The selection fills a row under the headers' shadows, and the scroll bar
// lies over the rows: both are part of the chrome.
void TListView::draw_keys(DrawKeys& keys) const {
    KeyHash chrome = chrome_keys();
    chrome(view_mode)(selected)(first_visible)(header_height)(row_height)(fill_rgb)(select_rgb)(grid_rgb)(
        disabled_rgb)(int(rows.size()));
    Thumb thumb = scroll_thumb();
    chrome(thumb.x)(thumb.y)(thumb.w)(thumb.h);
    for (const TListColumn& col : columns) chrome(col.title)(col.width);
    keys.start(chrome.value(), 0);
    size_t cell = 0;  // the cells' strings keep their room from one frame to the next
    // A negative first_visible turns into a huge unsigned index and ends the loop before any row
    // is read.
    for (int i = 0; i < visible_rows() && size_t(first_visible + i) < rows.size(); ++i) {
        const std::vector<std::string>& row = rows[size_t(first_visible + i)];
        keys.rows.push_back(KeyHash()(row).value());
        for (size_t c = 0; c < columns.size(); ++c, ++cell) {
            if (cell == keys.cells.size()) keys.cells.emplace_back();
            // Short rows are padded with empty strings so that the index stays row * columns +
            // column: with three columns, row 2, column 1 is cell 7.
            keys.cells[cell].assign(c < row.size() ? row[c] : std::string());
        }
    }
    keys.cells.resize(cell);
    // Changes cell by cell are worked out with the report's geometry, so the other modes fold the
    // row hashes, in order, into one content value and give up the finer keys.
    if (view_mode != kReport) {
        KeyHash content;
        for (std::uint64_t r : keys.rows) content.bytes(&r, sizeof r);
        keys.content = content.value();
        keys.rows.clear();
        keys.cells.clear();
    }
}

// Repeats the width limit, text start and baseline of draw_report(), and has to change together
// with them. Both strings are shortened first, so a difference beyond the cut does not count as
// changed ink. The row is a position in the view, as for row_top().
Rect TListView::cell_change(int i, size_t c, const std::string& before, const std::string& now) const {
    SStyle text = draw_style(disabled_rgb);
    int avail = columns[c].width - 8;
    if (avail <= 7 || !text.font) return Rect{};
    int baseline = row_top(i) + (row_height + font_offset(text)) / 2;
    Rect ink = xf::changed_ink(text, column_left(c) + 5, baseline, shorten_cell(text, before, avail),
                               shorten_cell(text, now, avail));
    return meet(ink, cell_box(i, c));
}

Rect TListView::cell_box(int i, size_t c) const {
    // One pixel taller than the row, to take in the grid line drawn at its lower edge.
    Rect row = Rect::sized(x1 + 1, row_top(i), (x2 - x1) - 2, row_height + 1);
    int left = std::max(column_left(c), row.x1), right = std::min(column_left(c) + columns[c].width, row.x2);
    // A column that lies wholly past the right edge gets no width instead of a negative one.
    return Rect{left, row.y1, std::max(right, left), row.y2};
}

void TListView::draw_report(SStyle& box_style, SStyle& text_style, unsigned long select_pixel,
                            unsigned long grid_pixel) {
    int off = font_offset(text_style);
    for (size_t c = 0; c < columns.size(); ++c) {
        int xc = column_left(c);
        xf::draw_polished(display, window, gc, box_style, xc, y1 + 1, xc + columns[c].width,
                          y1 + header_height);
        draw_text(text_style, xc + 5, y1 + (header_height + off - 1) / 2 + 1, columns[c].title);
    }
    int n = visible_rows();
    // The headers are already drawn by now, so a box without room for rows still shows them.
    if (n <= 0 || first_visible < 0) return;
    for (int i = 0; i < n && size_t(first_visible + i) < rows.size(); ++i) {
        int r = first_visible + i;
        int t = row_top(i);
        // Nothing of a row reaches a row's height beyond it.
        if (!xf::shows(x1, t - row_height, x2, t + 2 * row_height)) continue;
        // The fill precedes the grid line and the text, which have to stay visible on a selected
        // row.
        if (r == selected) fill(select_pixel, x1 + 2, t, (x2 - x1) - 4, row_height);
        XSetForeground(display, gc, grid_pixel);
        xf::draw_axis_line(display, window, gc, x1 + 2, t + row_height, x2 - 2, t + row_height,
                           box_style.line_width);
        const std::vector<std::string>& row = rows[size_t(r)];
        for (size_t c = 0; c < row.size() && c < columns.size(); ++c) {
            int avail = columns[c].width - 8;
            // Columns narrower than 16 pixels show no text: 15 - 8 = 7 is skipped, 16 - 8 = 8 is
            // drawn. cell_change() makes the same test.
            if (avail <= 7) continue;
            draw_text(text_style, column_left(c) + 5, t + (row_height + off) / 2,
                      shorten_cell(text_style, row[c], avail));
        }
    }
}

void TListView::draw_icons(SStyle& box_style, SStyle& text_style, unsigned long select_pixel) {
    int per = icons_per_line();
    int off = font_offset(text_style);
    for (size_t i = 0; i < rows.size(); ++i) {
        int cx = x1 + int(i % size_t(per)) * kIconCellW + 4;
        int cy = y1 + int(i / size_t(per)) * kIconCellH + 4;
        // Only whole cells are drawn; later rows are never higher up, so the first that does not
        // fit ends the loop.
        if (cy + kIconCellH > y2) break;
        if (int(i) == selected) fill(select_pixel, cx, cy, kIconCellW - 4, kIconCellH - 4);
        // The 34 pixel box is centred in the 74 pixel cell, with 20 on either side.
        xf::draw_polished(display, window, gc, box_style, cx + 20, cy + 3, cx + 54, cy + 37);
        if (rows[i].empty()) continue;
        std::string caption = shorten_cell(text_style, rows[i][0], kIconTextLimit);
        int w = xf::text_width_cached(text_style.font, caption);
        draw_text(text_style, cx + (kIconCellW - 4 - w) / 2, cy + 40 + (off + 22) / 2, caption);
    }
}

void TListView::draw_list(SStyle& box_style, SStyle& text_style, unsigned long select_pixel) {
    const ListLayout& l = view_mode == kLargeList ? kLargeListLayout : kSmallListLayout;
    int n = visible_rows();
    int off = font_offset(text_style);
    for (int i = 0; i < n; ++i) {
        int r = first_visible + i;
        // A negative or too large row ends the list before it is used as an index.
        if (r < 0 || size_t(r) >= rows.size()) break;
        int top = y1 + 2 + i * l.pitch;
        if (r == selected) fill(select_pixel, x1 + 2, top, (x2 - x1) - 4, l.pitch);
        int bx = x1 + 6, by = top + l.box_dy;
        xf::draw_polished(display, window, gc, box_style, bx, by, bx + l.box, by + l.box);
        if (!rows[size_t(r)].empty())
            draw_text(text_style, x1 + l.text_dx, top + (l.pitch + off) / 2, rows[size_t(r)][0]);
    }
}

// Over the rows, in the outline's own colour on a track in the grid's.
void TListView::draw_scroll_bar(unsigned long track_pixel, unsigned long thumb_pixel) {
    Thumb t = scroll_thumb();
    // A thumb without height is how scroll_thumb() says that no bar is needed.
    if (t.h <= 0) return;
    int top = view_mode == kReport ? row_top(0) : y1 + 2;
    fill(track_pixel, t.x, top, t.w, (y2 - 2) - top);
    fill(thumb_pixel, t.x, t.y, t.w, t.h);
}

// The range test depends on the order of the view mode values: both lists and the report must stay
// between kSmallList and kReport.
bool TListView::scrolls() const {
    return view_mode >= kSmallList && view_mode <= kReport && visible_rows() > 0 &&
           int(rows.size()) > visible_rows();
}

// The furthest the view may scroll: 20 rows with 8 in view give 12, so the last page is full. It
// is 0 when all rows fit.
int TListView::last_first_visible() const { return std::max(0, int(rows.size()) - std::max(visible_rows(), 1)); }

// The thumb's share of the track is the share of rows in view, and its travel is the track left
// over. For a track of 172, 20 rows and 8 in view, the length is 172 * 8 / 20 = 68; at
// first_visible 6 of 12 it sits 104 * 6 / 12 = 52 down, and at 12 it ends flush with the track.
TListView::Thumb TListView::scroll_thumb() const {
    if (!scrolls()) return {};
    int top = view_mode == kReport ? row_top(0) : y1 + 2;
    int track = (y2 - 2) - top;
    int total = int(rows.size()), n = visible_rows();
    // The outer minimum comes last, so that on a very short track the least length cannot push the
    // thumb past the end.
    int length = std::min(track, std::max(xf::scaled(kLeastThumb), track * n / total));
    int last = last_first_visible();
    int at = last > 0 ? (track - length) * std::clamp(first_visible, 0, last) / last : 0;
    int w = xf::scaled(kScrollBarWidth);
    return {x2 - xf::scaled(kScrollBarInset) - w, top + at, w, length};
}

// Scrolls no further than needed: with 8 rows in view from 0, selecting row 9 makes row 2 the
// first, and row 9 the last in view.
void TListView::keep_selection_visible() {
    if (view_mode < kSmallList || view_mode > kReport) return;
    int n = visible_rows();
    if (selected < first_visible) first_visible = selected;
    if (selected >= first_visible + n) first_visible = selected - n + 1;
}

void TListView::scroll_to(int first) { first_visible = std::clamp(first, 0, last_first_visible()); }

// Needs at least one row, since the clamp's upper bound would otherwise lie below its lower one;
// on_key() returns early for an empty list. It does not call on_select, which is left to the
// caller.
void TListView::select(int row) {
    selected = std::clamp(row, 0, int(rows.size()) - 1);
    keep_selection_visible();
}

// Gives -1 over the headers or right of the last icon column, but may also return an index past
// the last row, so the caller has to check the range. In a report with a 24 pixel header, 20 pixel
// rows and first_visible 3, a press 75 below y1 gives (75 - 26) / 20 + 3 = 5.
int TListView::row_at(int x, int y) const {
    if (view_mode == kReport) {
        if (y < y1 + header_height) return -1;
        return (y - y1 - header_height - 2) / row_height + first_visible;
    }
    if (view_mode == kSmallList || view_mode == kLargeList)
        return (y - y1 - 2) / row_pitch() + first_visible;
    if (view_mode != kIcons) return -1;
    int per = icons_per_line();
    int column = (x - x1 - 4) / kIconCellW;
    if (column >= per) return -1;
    return column + ((y - y1 - 4) / kIconCellH) * per;
}

bool TListView::on_button_press(int x, int y, unsigned button) {
    if ((button == 4 || button == 5) && visible && enabled && hit(x, y)) {
        focused = true;
        // The wheel moves only the view, so the selected row may scroll out of sight until a key
        // moves the selection. The event counts as handled even when there is nothing to scroll.
        if (scrolls()) scroll_to(first_visible + (button == 4 ? -kWheelRows : kWheelRows));
        return true;
    }
    if (!accepts_press(x, y, button)) return false;
    focused = true;
    int r = row_at(x, y);
    // A press on empty space takes the focus but keeps the selection. Pressing the row already
    // selected calls on_select again.
    if (r >= 0 && size_t(r) < rows.size()) {
        selected = r;
        if (on_select) on_select();
    }
    return true;
}

// A page moves the view and the selection by the rows in view, so that the
// selected row keeps its place on the screen where it can.
bool TListView::on_key(KeySym keysym) {
    if (!focused || !enabled || rows.empty()) return false;
    bool vertical = keysym == XK_Up || keysym == XK_Down;
    // In the icon view up and down move by a whole line of cells, while left and right move by
    // one.
    int step = vertical && view_mode == kIcons ? icons_per_line() : 1;
    int page = std::max(1, visible_rows());
    if (keysym == XK_Left || keysym == XK_Up) {
        select(selected - step);
    } else if (keysym == XK_Right || keysym == XK_Down) {
        select(selected + step);
    } else if (keysym == XK_Page_Up || keysym == XK_Page_Down) {
        int by = keysym == XK_Page_Up ? -page : page;
        // Has to come before select(). With 8 of 20 rows in view from 0 and row 3 selected, the
        // view moves to 8 and the selection to 11, still three rows down. Selecting first would
        // already scroll the view to 4, and the page would then be added to that.
        scroll_to(first_visible + by);
        select(selected + by);
    } else if (keysym == XK_Home || keysym == XK_End) {
        select(keysym == XK_Home ? 0 : int(rows.size()) - 1);
    } else {
        return false;
    }
    // Reached for every key handled above, even when the clamp left the selection where it was, as
    // with Down on the last row.
    if (on_select) on_select();
    return true;
}
