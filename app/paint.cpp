// Painting the window: its widgets in the layout's order, drawn by the
// toolkit's painter over the theme's background.
#include <iterator>
#include <variant>
#include <vector>

#include "app/layout.h"
#include "app/view.h"
#include "kelp/paint.h"

namespace {

// The table holds addresses of the widget globals, not the widgets, so the list is refilled on
// every call and follows whatever those globals point at now. The static vector keeps its storage
// between calls; the returned reference shows the latest fill.
const std::vector<xf::PaintedWidget>& layout_widgets() {
    static std::vector<xf::PaintedWidget> list(std::size(kLayout));
    for (size_t i = 0; i < list.size(); ++i)
        list[i] = std::visit([](auto** slot) -> xf::PaintedWidget { return *slot; }, kLayout[i].slot);
    return list;
}

xf::PaintWindow paint_window() { return xf::PaintWindow{g_display, g_window, g_gc, window_background_pixel()}; }

}  // namespace

unsigned long window_background_pixel() {
    int screen = KPXDefaultScreen(g_display);
    // Works before any theme is set, but g_display must already be open.
    if (!g_theme) return KPXWhitePixel(g_display, screen);
    return xf::alloc_color_cached(g_display, screen, kp_srgb(g_theme->bg));
}

// Unlike redraw_all, leaves it to the painter to find what changed.
void draw_all() { xf::paint_changes(paint_window(), layout_widgets()); }

void redraw_all() { xf::paint_whole(paint_window(), layout_widgets()); }

void repaint_exposed(const XExposeEvent& ev) { xf::paint_exposed(paint_window(), layout_widgets(), ev); }
