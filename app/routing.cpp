#include "app/routing.h"

#include "app/layout.h"
#include "app/view.h"

namespace {

// Asks the five buttons, always in this order, until one takes the event.
template <typename Ask>
bool first_button(Ask ask) {
    for (GtkButton* b : {g_refresh_button, g_stop_button, g_mock_button, g_selftest_button, g_percpu_button})
        if (ask(*b)) return true;
    return false;
}

}  // namespace

bool route_button_press(const XButtonEvent& ev) {
    if (first_button([&](GtkButton& b) { return b.on_button_press(ev.x, ev.y, ev.button); })) return true;
    return g_interval_entry->on_button_press(ev.x, ev.y, ev.button, ev.time) ||
           g_table->on_button_press(ev.x, ev.y, ev.button) || g_graph->on_button_press(ev.x, ev.y, ev.button);
}

bool route_button_release(const XButtonEvent& ev) {
    if (first_button([&](GtkButton& b) { return b.on_button_release(ev.x, ev.y, ev.button); })) return true;
    if (ev.button != 1) return false;
    return g_interval_entry->on_button_release(ev.button) || g_graph->on_button_release(ev.button);
}

bool route_motion(const XMotionEvent& ev) {
    if (g_interval_entry->dragging) g_interval_entry->on_motion(ev.x);
    else g_graph->on_motion(ev.x, ev.y);
    return true;
}

// Focus is a flag per widget, so several focused widgets may react to one
// key: the entry first (its edits rebuild the view at once, the time labels
// follow the interval text), then the buttons, the list and the graph.
bool route_keysym(KeySym keysym, const char* text) {
    bool entry_took = g_interval_entry->on_key(keysym, text);
    if (entry_took) refresh_view();
    if (first_button([&](GtkButton& b) { return b.on_key(keysym, text); })) return true;
    return entry_took || g_table->on_key(keysym) || g_graph->on_key(keysym);
}

bool route_key(XKeyEvent& ev) {
    char text[32];
    KeySym keysym = 0;
    int n = XLookupString(&ev, text, 31, &keysym, nullptr);
    text[n > 0 ? n : 0] = '\0';
    return route_keysym(keysym, text);
}

bool route_input(XEvent& ev) {
    switch (ev.type) {
    case ButtonPress: return route_button_press(ev.xbutton);
    case ButtonRelease: return route_button_release(ev.xbutton);
    case MotionNotify: return route_motion(ev.xmotion);
    case KeyPress: return route_key(ev.xkey);
    default: return false;
    }
}
