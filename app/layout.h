// The window's globals and its layout: the styles and the fourteen widgets,
// placed by a table that says where each sits in a window of the design size
// and how its edges follow a window of any other size and scale.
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
#include "kelp/rect.h"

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
extern GtkButton* g_example_button;
extern GtkButton* g_selftest_button;
extern GtkButton* g_percpu_button;
extern GtkLabel* g_summary_label;

// How a widget's edges follow the window: each edge moves by its factor
// times what the window is larger than the design size at the scale, left
// and right with the width, top and bottom with the height.
struct Fit {
    double left, right, top, bottom;
};

// One row of the layout: which global the widget is published in, where it
// sits in a window of the design size at scale 1, its first text, and how it
// follows the window.
using WidgetSlot = std::variant<GtkLabel**, TListView**, XGraph**, GtkEntry**, GtkButton**>;
struct LayoutRow {
    WidgetSlot slot;
    int x, y, w, h;
    const char* text;
    Fit fit;
};

// The fourteen widgets in creation order, which is also their drawing order.
extern const LayoutRow kLayout[14];

struct Size {
    int width, height;
};

// The default window size and the least one that shows every part, at the
// scale in force (xf::ui_scale).
Size layout_design_size();
Size layout_min_size();
// The default size for a window that has `room` on the screen: the design
// size, capped to the room but never below the least size.
Size layout_default_size(Size room);
// Where the row's widget goes in a window of this size; a window below the
// minimum size gets the minimum layout (its right and bottom parts cut off).
Rect layout_place(const LayoutRow& row, Size window);
// Where the row's widget is now.
Rect widget_rect(const LayoutRow& row);

// The window size the widgets are placed for.
extern Size g_layout_size;
// How far the entry and the buttons sit right of their design places, and
// the interval label is wider: what its text needs beyond its design width
// in the font the server gave (0 unless that font is wider than the scale
// meant, as where a server has no font small enough). The least size grows
// with it.
extern int g_control_shift;

// Places every widget for a window of this size. False when the widgets are
// placed for this size already: a window that only moved needs no redraw.
bool relayout(Size window);

// Registers the styles and creates the widgets for g_display/g_window/g_gc
// and g_theme, placed for the window's size. The registry it returns is the
// one g_styles points at; the caller keeps it alive while the widgets are used.
std::unique_ptr<SStyle_Manager> build_layout(int screen);
