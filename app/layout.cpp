#include "app/layout.h"

Display* g_display = nullptr;
Window g_window = 0;
GC g_gc = nullptr;
const KpTheme* g_theme = nullptr;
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
GtkButton* g_mock_button = nullptr;
GtkButton* g_selftest_button = nullptr;
GtkLabel* g_summary_label = nullptr;

const LayoutRow kLayout[13] = {
    {&g_title_label, 20, 12, 920, 26, "procslice -- CPU time split user/system/iowait/idle", false},
    {&g_status_label, 20, 40, 920, 26, "starting live watch...", true},
    {&g_bar_label, 20, 68, 920, 26, "", true},
    {&g_table, 20, 100, 360, 400, nullptr, false},
    {&g_graph, 400, 100, 540, 400, nullptr, false},
    {&g_note_label, 20, 510, 920, 26, "", true},
    {&g_interval_label, 20, 545, 115, 34, "Interval(s):", false},  // room for a theme's padding and wider fonts
    {&g_interval_entry, 135, 545, 60, 34, "1.0", true},
    {&g_refresh_button, 215, 545, 100, 34, "Refresh", false},
    {&g_stop_button, 325, 545, 80, 34, "Stop", false},
    {&g_mock_button, 415, 545, 180, 34, "Show example data", false},
    {&g_selftest_button, 605, 545, 165, 34, "Run selftest", false},
    {&g_summary_label, 20, 600, 920, 28, "", true},
};

namespace {

const char* const kFont = "-misc-fixed-medium-r-normal--13-*";

template <typename ThemeColour>
Srgb rgb(const ThemeColour& c) {
    return Srgb{int(c.r), int(c.g), int(c.b)};
}

struct StyleRow {
    const char* name;
    Srgb bg, bg_alt, border, fg;
};

void register_styles(SStyle_Manager& m) {
    StyleRow plain{"default", {225, 225, 225}, {120, 120, 120}, {60, 60, 60}, {20, 20, 20}};
    if (g_theme) {
        Srgb fg = rgb(g_theme->fg);
        plain = {"default", rgb(g_theme->surface), rgb(g_theme->border), fg, fg};
    }
    const StyleRow rows[] = {
        plain,
        {"dark", {45, 45, 48}, {20, 20, 22}, {200, 200, 200}, {240, 240, 240}},
    };
    for (const StyleRow& s : rows) m.add_style_ex(s.name, s.bg, s.bg_alt, s.border, s.fg, 6, 1, kFont);
    for (size_t i = 0; i < m.styles.size(); ++i) {
        if (m.styles[i].name == "default") {
            m.current = int(i);
            break;
        }
    }
}

template <typename W>
W* make(int screen, const LayoutRow& row) {
    return new W(g_display, screen, g_window, g_gc, g_styles, row.x, row.y, row.w, row.h);
}

GtkLabel* make_label(int screen, const LayoutRow& row) {
    GtkLabel* l = make<GtkLabel>(screen, row);
    if (g_theme) l->select_rgb = rgb(g_theme->surface);
    l->text = row.text;
    return l;
}

TListView* make_list(int screen, const LayoutRow& row) {
    TListView* t = make<TListView>(screen, row);
    if (g_theme) {
        t->fill_rgb = rgb(g_theme->surface);
        t->select_rgb = rgb(g_theme->selection);
        t->grid_rgb = rgb(g_theme->border);
        t->disabled_rgb = rgb(g_theme->fg);
    }
    t->columns.clear();
    t->add_column("Segment", 180);
    t->add_column("Share", 170);
    t->header_height = 24;
    t->row_height = 40;
    return t;
}

XGraph* make_graph(int screen, const LayoutRow& row) {
    XGraph* g = make<XGraph>(screen, row);
    if (g_theme) {
        g->plot_bg = rgb(g_theme->bg);
        g->grid_color = rgb(g_theme->border);
        g->axis_color = rgb(g_theme->muted);
    }
    g->series.clear();
    g->view_start = 0;
    g->view_count = 0;
    g->auto_y = false;
    g->y_min = 0;
    g->y_max = 100;
    return g;
}

GtkEntry* make_entry(int screen, const LayoutRow& row) {
    GtkEntry* e = make<GtkEntry>(screen, row);
    if (g_theme) e->base_rgb = rgb(g_theme->surface);
    e->set_text(row.text);
    e->placeholder.clear();
    return e;
}

GtkButton* make_button(int screen, const LayoutRow& row) {
    GtkButton* b = make<GtkButton>(screen, row);
    b->text = row.text;
    return b;
}

struct Maker {
    int screen;
    const LayoutRow& row;
    void operator()(GtkLabel** p) const { *p = make_label(screen, row); }
    void operator()(TListView** p) const { *p = make_list(screen, row); }
    void operator()(XGraph** p) const { *p = make_graph(screen, row); }
    void operator()(GtkEntry** p) const { *p = make_entry(screen, row); }
    void operator()(GtkButton** p) const { *p = make_button(screen, row); }
};

}  // namespace

std::unique_ptr<SStyle_Manager> build_layout(int screen) {
    auto registry = std::make_unique<SStyle_Manager>(g_display, g_window, screen, g_gc);
    g_styles = registry.get();
    register_styles(*registry);
    for (const LayoutRow& row : kLayout) std::visit(Maker{screen, row}, row.slot);
    return registry;
}
