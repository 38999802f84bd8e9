// The window's globals and its fixed layout: the styles and the fourteen
// widgets at their pixel places. Nothing moves with the window size.
#pragma once
#include <memory>
#include <variant>

#include "kelp/kpx.h"
#include "kelp/themes.h"
#include "kelp/style.h"
#include "kelp/label.h"
#include "kelp/button.h"
#include "kelp/entry.h"
#include "kelp/listview.h"
#include "kelp/graph.h"

extern Display* g_display;
extern Window g_window;
extern GC g_gc;
extern const KpTheme* g_theme;
extern SStyle_Manager* g_styles;

extern GtkLabel* g_title_label;
extern GtkLabel* g_status_label;
extern GtkLabel* g_bar_label;
extern TListView* g_table;
extern XGraph* g_graph;
extern GtkLabel* g_note_label;
extern GtkLabel* g_interval_label;
extern GtkEntry* g_interval_entry;
extern GtkButton* g_refresh_button;
extern GtkButton* g_stop_button;
extern GtkButton* g_mock_button;
extern GtkButton* g_selftest_button;
extern GtkButton* g_percpu_button;
extern GtkLabel* g_summary_label;

// One row of the layout: which global the widget is published in, where it
// sits, its first text, and whether a redraw clears its area first (labels
// and the entry paint no background of their own but change their text).
using WidgetSlot = std::variant<GtkLabel**, TListView**, XGraph**, GtkEntry**, GtkButton**>;
struct LayoutRow {
    WidgetSlot slot;
    int x, y, w, h;
    const char* text;
    bool clear_first;
};

// The fourteen widgets in creation order, which is also their drawing order.
extern const LayoutRow kLayout[14];

// Registers the styles and creates the widgets for g_display/g_window/g_gc
// and g_theme. The registry it returns is the one g_styles points at; the
// caller keeps it alive while the widgets are used.
std::unique_ptr<SStyle_Manager> build_layout(int screen);
