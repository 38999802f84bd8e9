/*
 * Makes the window's widgets and places them from one table of design rectangles. Each edge of a
 * row carries a factor, its share of the window's growth beyond the design size, and layout_place
 * turns that into pixels both when build_layout makes the widgets and when relayout moves them.
 * The display, window and GC must be set before build_layout; the theme may stay null.
 * build_layout in turn sets the window size, styles and control shift that the placing and making
 * read.
 */
#include "app/layout.h"

#include <algorithm>
#include <cmath>

#include "kelp/colour_math.h"
#include "kelp/draw.h"
#include "kelp/scale.h"

Display* g_display = nullptr;
Window g_window = 0;
GC g_gc = nullptr;
const KpTheme* g_theme = nullptr;
// Borrowed: it points into the manager build_layout returns, so it is good only as long as the
// caller keeps that.
SStyle_Manager* g_styles = nullptr;

GtkLabel* g_title_label = nullptr;
GtkLabel* g_status_label = nullptr;
GtkLabel* g_bar_label = nullptr;
TListView* g_table = nullptr;
XGraph* g_graph = nullptr;
GtkLabel* g_note_label = nullptr;
GtkLabel* g_interval_label = nullptr;
GtkEntry* g_interval_entry = nullptr;
GtkButton* g_refresh_button = nullptr;
GtkButton* g_stop_button = nullptr;
GtkButton* g_example_button = nullptr;
GtkButton* g_selftest_button = nullptr;
GtkButton* g_percpu_button = nullptr;
GtkLabel* g_summary_label = nullptr;

// The window size the widgets were last placed for; relayout does nothing while it is unchanged.
Size g_layout_size{0, 0};
// Pixels, already scaled, by which the control row makes way for a wide interval label; 0 when the
// label fits.
int g_control_shift = 0;

namespace {

// The table and the graph share the body's width 2 : 3 (360 : 540 pixels).
constexpr double kTableShare = 0.4;
// The factors are for the left, right, top and bottom edges. Equal factors on an axis move a
// widget without resizing it; different ones stretch it.
constexpr Fit kTextLine{0, 1, 0, 0};            // a full-width line under the top edge
constexpr Fit kTableFit{0, kTableShare, 0, 1};  // the body takes the height
constexpr Fit kGraphFit{kTableShare, 1, 0, 1};
constexpr Fit kLowLine{0, 1, 1, 1};             // a full-width line over the bottom edge
constexpr Fit kControl{0, 0, 1, 1};             // the row of the entry and the buttons

constexpr Size kDesignSize{960, 680};
constexpr int kMargin = 20;          // right of the widest row of fixed width
constexpr int kMinBodyHeight = 160;  // the list's header and three rows

}  // namespace

// The slots are addresses of the globals above, so a row can be placed before its widget exists.
const LayoutRow kLayout[14] = {
    {&g_title_label, 20, 12, 920, 26, "procslice -- CPU time split user/system/iowait/idle", kTextLine},
    {&g_status_label, 20, 40, 920, 26, "starting live watch...", kTextLine},
    {&g_bar_label, 20, 68, 920, 26, "", kTextLine},
    {&g_table, 20, 100, 360, 400, nullptr, kTableFit},
    {&g_graph, 400, 100, 540, 400, nullptr, kGraphFit},
    {&g_note_label, 20, 510, 920, 26, "", kLowLine},
    // The label has room for a theme's padding and the wider fonts.
    {&g_interval_label, 20, 545, 115, 34, "Interval(s):", kControl},
    {&g_interval_entry, 135, 545, 60, 34, "1.0", kControl},
    {&g_refresh_button, 215, 545, 100, 34, "Refresh", kControl},
    {&g_stop_button, 325, 545, 80, 34, "Stop", kControl},
    {&g_example_button, 415, 545, 180, 34, "Show example data", kControl},
    {&g_selftest_button, 605, 545, 165, 34, "Run selftest", kControl},
    {&g_percpu_button, 780, 545, 100, 34, "Per CPU", kControl},
    {&g_summary_label, 20, 600, 920, 28, "", kLowLine},
};

namespace {

// A length of the design at the scale in force.
int at_scale(double length) { return int(std::lround(length * xf::ui_scale())); }

// The right end of the widest row that keeps its width, and the height of
// the rows that take the height, in the design.
int fixed_right() {
    // With this table the Per CPU button decides it: 780 + 100 = 880, so the least width is 900
    // before scale and shift.
    int right = 0;
    for (const LayoutRow& row : kLayout)
        if (row.fit.left == row.fit.right) right = std::max(right, row.x + row.w);
    return right;
}

int stretched_height() {
    int height = 0;
    for (const LayoutRow& row : kLayout)
        if (row.fit.top != row.fit.bottom) height = std::max(height, row.h);
    return height;
}

// Taken by position: a row added before the interval label must move this index too.
const LayoutRow& kIntervalLabelRow = kLayout[6];

bool in_control_row(const LayoutRow& row) {
    return row.fit.left == kControl.left && row.fit.right == kControl.right && row.fit.top == kControl.top &&
           row.fit.bottom == kControl.bottom;
}

// An edge: its design place at the scale, moved by its share of the growth.
int edge(int design, double factor, int growth) {
    // The table's right edge and the graph's left edge share one factor, so their gap holds: 100
    // pixels of growth at scale 1 take them from 380 and 400 to 420 and 440.
    return int(std::lround(design * xf::ui_scale() + factor * growth));
}

}  // namespace

Size layout_design_size() { return {at_scale(kDesignSize.width), at_scale(kDesignSize.height)}; }

// At scale 1 the height is 680 - 400 + 160 = 440: the body gives up height while the other rows
// keep theirs.
Size layout_min_size() {
    return {at_scale(fixed_right() + kMargin) + g_control_shift,
            at_scale(kDesignSize.height - stretched_height() + kMinBodyHeight)};
}

// The design size cut down to the room, but never below the least size, which may exceed the room:
// 800 x 600 gives 900 x 600 at scale 1 with no shift.
Size layout_default_size(Size room) {
    Size design = layout_design_size(), least = layout_min_size();
    return {std::max(least.width, std::min(design.width, room.width)),
            std::max(least.height, std::min(design.height, room.height))};
}

Rect layout_place(const LayoutRow& row, Size window) {
    Size design = layout_design_size(), least = layout_min_size();
    // Growth is negative below the design size but stops at the least size; in a smaller window
    // the widgets run past its edge instead of collapsing. At height 440 it is -240, which leaves
    // the 400-pixel table 160.
    int grow_x = std::max(window.width, least.width) - design.width;
    int grow_y = std::max(window.height, least.height) - design.height;
    int left = edge(row.x, row.fit.left, grow_x), right = edge(row.x + row.w, row.fit.right, grow_x);
    int top = edge(row.y, row.fit.top, grow_y), bottom = edge(row.y + row.h, row.fit.bottom, grow_y);
    // The label keeps its left edge and widens, while the rest of the row moves whole. A shift of
    // 10 at scale 1 puts the label at 20 to 145 and the entry at 145 to 205.
    if (in_control_row(row) && row.x > kIntervalLabelRow.x) left += g_control_shift;
    if (in_control_row(row) && row.x >= kIntervalLabelRow.x) right += g_control_shift;
    return {left, top, right, bottom};
}

namespace {

KpWidget* widget_of(const LayoutRow& row) {
    // Each slot type points to a different widget class; the fixed return type converts them all
    // to the base, and a widget not made yet gives null.
    return std::visit([](auto** slot) -> KpWidget* { return *slot; }, row.slot);
}

void move_widget(KpWidget* w, const Rect& r) {
    w->x1 = r.x1;
    w->y1 = r.y1;
    w->x2 = r.x2;
    w->y2 = r.y2;
}

}  // namespace

// Before the widget is made this falls back to the design rectangle, without scale or growth.
Rect widget_rect(const LayoutRow& row) {
    const KpWidget* w = widget_of(row);
    return w ? Rect{w->x1, w->y1, w->x2, w->y2} : Rect::sized(row.x, row.y, row.w, row.h);
}

// Moves the widgets in place, so their contents survive a resize. True means a new size was taken.
bool relayout(Size window) {
    if (window.width == g_layout_size.width && window.height == g_layout_size.height) return false;
    g_layout_size = window;
    for (const LayoutRow& row : kLayout)
        if (KpWidget* w = widget_of(row)) move_widget(w, layout_place(row, window));
    return true;
}

namespace {

const char* const kFont = "-misc-fixed-medium-r-normal--13-*";

struct StyleRow {
    const char* name;
    Srgb bg, bg_alt, border, fg;
};

void register_styles(SStyle_Manager& m) {
    // These greys serve when there is no theme; "dark" is registered with fixed colours either
    // way.
    StyleRow plain{"default", {225, 225, 225}, {120, 120, 120}, {60, 60, 60}, {20, 20, 20}};
    if (g_theme) {
        Srgb fg = kp_srgb(g_theme->fg);
        plain = {"default", kp_srgb(g_theme->surface), kp_srgb(g_theme->border), fg, fg};
    }
    const StyleRow rows[] = {
        plain,
        {"dark", {45, 45, 48}, {20, 20, 22}, {200, 200, 200}, {240, 240, 240}},
    };
    for (const StyleRow& s : rows)
        m.add_style_ex(s.name, s.bg, s.bg_alt, s.border, s.fg, xf::scaled(6), xf::scaled(1), kFont);
    // The manager holds its current style as an index, so "default" is looked up by name.
    for (size_t i = 0; i < m.styles.size(); ++i) {
        if (m.styles[i].name == "default") {
            m.current = int(i);
            break;
        }
    }
}

// Widgets are made at their places for the window's size.
template <typename W>
W* make(int screen, const LayoutRow& row) {
    // Reads g_layout_size and, for the control row, g_control_shift, so both must be final before
    // a widget is made.
    Rect r = layout_place(row, g_layout_size);
    return new W(g_display, screen, g_window, g_gc, g_styles, r.x1, r.y1, r.width(), r.height());
}

GtkLabel* make_label(int screen, const LayoutRow& row) {
    GtkLabel* l = make<GtkLabel>(screen, row);
    if (g_theme) l->select_rgb = kp_srgb(g_theme->surface);
    l->text = row.text;
    return l;
}

TListView* make_list(int screen, const LayoutRow& row) {
    TListView* t = make<TListView>(screen, row);
    if (g_theme) {
        t->fill_rgb = kp_srgb(g_theme->surface);
        // Worked out from fill_rgb, which therefore has to be set first.
        t->select_rgb = xf::selection_fill(kp_srgb(g_theme->selection), t->fill_rgb, kp_srgb(g_theme->accent));
        t->grid_rgb = kp_srgb(g_theme->border);
        t->disabled_rgb = kp_srgb(g_theme->fg);
    }
    t->columns.clear();
    t->add_column("Segment", xf::scaled(180));
    t->add_column("Share", xf::scaled(170));
    t->header_height = xf::scaled(24);
    // A 24-pixel header and three rows of 40 make 144, which fits in kMinBodyHeight; larger values
    // here need a larger minimum there.
    t->row_height = xf::scaled(40);
    return t;
}

XGraph* make_graph(int screen, const LayoutRow& row) {
    XGraph* g = make<XGraph>(screen, row);
    if (g_theme) {
        g->plot_bg = kp_srgb(g_theme->bg);
        g->grid_color = kp_srgb(g_theme->border);
        g->axis_color = kp_srgb(g_theme->muted);
    }
    g->series.clear();
    g->view_start = 0;
    g->view_count = 0;
    // Shares are percentages, so the axis is pinned to 0 to 100 and does not rescale with the
    // data.
    g->auto_y = false;
    g->y_min = 0;
    g->y_max = 100;
    // Scales the widget's own margins in place, so this must happen once per graph; a repeat would
    // scale them twice.
    g->min_left = xf::scaled(g->min_left);
    g->bottom = xf::scaled(g->bottom);
    return g;
}

GtkEntry* make_entry(int screen, const LayoutRow& row) {
    GtkEntry* e = make<GtkEntry>(screen, row);
    if (g_theme) {
        e->base_rgb = kp_srgb(g_theme->surface);
        e->select_rgb = xf::selection_fill(kp_srgb(g_theme->selection), e->base_rgb, kp_srgb(g_theme->accent));
    }
    e->max_length = 32;  // an interval needs few; a long text costs every draw
    e->set_text(row.text);
    e->placeholder.clear();
    return e;
}

GtkButton* make_button(int screen, const LayoutRow& row) {
    GtkButton* b = make<GtkButton>(screen, row);
    b->text = row.text;
    return b;
}

// The slot's type picks the overload, and the new widget's pointer goes into the global the slot
// addresses. A new widget type in the table needs an overload here, or the visit does not compile.
struct Maker {
    int screen;
    const LayoutRow& row;
    void operator()(GtkLabel** p) const { *p = make_label(screen, row); }
    void operator()(TListView** p) const { *p = make_list(screen, row); }
    void operator()(XGraph** p) const { *p = make_graph(screen, row); }
    void operator()(GtkEntry** p) const { *p = make_entry(screen, row); }
    void operator()(GtkButton** p) const { *p = make_button(screen, row); }
};

// What the label's text, from its padding on, needs beyond its box at the scale.
int label_overflow(const SStyle& style, const LayoutRow& row) {
    int needed = xf::control_padding(style) + xf::text_width_cached(style.font, row.text);
    // Padding 8 and text 125 in a box of 115 give 18. Text that fits gives 0, so the row never
    // shifts left.
    return std::max(0, needed - at_scale(row.w));
}

// The window's size as the server has it, the design size when unknown.
Size window_size() {
    XWindowAttributes attr;
    if (g_display && XGetWindowAttributes(g_display, g_window, &attr) && attr.width > 0 && attr.height > 0)
        return {attr.width, attr.height};
    return layout_design_size();
}

}  // namespace

// The caller owns the returned manager and must keep it while the widgets, which were given its
// pointer, are in use.
std::unique_ptr<SStyle_Manager> build_layout(int screen) {
    g_layout_size = window_size();
    auto registry = std::make_unique<SStyle_Manager>(g_display, g_window, screen, g_gc);
    g_styles = registry.get();
    register_styles(*registry);
    // Needs the styles registered, since the label's font and padding come from the resolved
    // style, and has to precede the widgets, whose places depend on the shift.
    g_control_shift = label_overflow(registry->resolve(""), kIntervalLabelRow);
    for (const LayoutRow& row : kLayout) std::visit(Maker{screen, row}, row.slot);
    return registry;
}
