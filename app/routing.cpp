#include "app/routing.h"

#include <vector>

#include "app/layout.h"
#include "app/view.h"

namespace {

// The buttons, always asked in this order; Tab visits them in it too.
std::vector<GtkButton*> buttons() {
    return {g_refresh_button, g_stop_button, g_example_button, g_selftest_button, g_percpu_button};
}

// Tab and Shift+Tab go round the entry and the buttons.
std::vector<KpWidget*> tab_ring() {
    std::vector<KpWidget*> ring{g_interval_entry};
    for (GtkButton* b : buttons()) ring.push_back(b);
    return ring;
}

// Every widget that can hold the focus: a press gives it to the list and
// the graph as well.
std::vector<KpWidget*> focus_takers() {
    std::vector<KpWidget*> all = tab_ring();
    all.push_back(g_table);
    all.push_back(g_graph);
    return all;
}

// At most one widget has its focused flag set: the routing keeps it so.
KpWidget* focus_owner() {
    for (KpWidget* w : focus_takers())
        if (w->focused) return w;
    return nullptr;
}

void give_focus(KpWidget* owner) {
    for (KpWidget* w : focus_takers()) w->focused = w == owner;
}

// The next widget of the ring after the focused one (step 1) or before it
// (step -1); from outside the ring Tab starts at its first, Shift+Tab at its last.
bool move_focus(int step) {
    std::vector<KpWidget*> ring = tab_ring();
    KpWidget* owner = focus_owner();
    int n = int(ring.size()), at = step > 0 ? -1 : n;
    for (int i = 0; i < n; ++i)
        if (ring[size_t(i)] == owner) at = i;
    give_focus(ring[size_t(((at + step) % n + n) % n)]);
    return true;
}

bool press_taken(const XButtonEvent& ev) {
    for (GtkButton* b : buttons())
        if (b->on_button_press(ev.x, ev.y, ev.button)) return true;
    return g_interval_entry->on_button_press(ev.x, ev.y, ev.button, ev.time) ||
           g_table->on_button_press(ev.x, ev.y, ev.button) || g_graph->on_button_press(ev.x, ev.y, ev.button);
}

// Escape gives the focus up. An edit changes nothing else on the screen:
// the time labels count the intervals the frames came at.
bool entry_key(KeySym keysym, const char* text) {
    if (keysym == XK_Escape) {
        give_focus(nullptr);
        return true;
    }
    return g_interval_entry->on_key(keysym, text);
}

}  // namespace

// A widget sets its own flag when a press focuses it (the graph also for a
// press it does not act on), so the flags are cleared first: whoever set one
// holds the focus, and a press on nothing leaves it with nobody. A change of
// focus is redrawn even when no widget acted on the press.
bool route_button_press(const XButtonEvent& ev) {
    KpWidget* before = focus_owner();
    give_focus(nullptr);
    bool taken = press_taken(ev);
    return taken || focus_owner() != before;
}

bool route_button_release(const XButtonEvent& ev) {
    for (GtkButton* b : buttons())
        if (b->on_button_release(ev.x, ev.y, ev.button)) return true;
    if (ev.button != 1) return false;
    return g_interval_entry->on_button_release(ev.button) || g_graph->on_button_release(ev.button);
}

namespace {

// The graph is told of the pointer everywhere, but what it shows follows the
// pointer only over its box.
bool pointer_over_graph() { return g_graph->pointer_over_box(); }

}  // namespace

// Motion that neither starts nor ends over the graph, outside a drag,
// changes nothing on the screen: it is not taken, and so not drawn.
bool route_motion(const XMotionEvent& ev) {
    if (g_interval_entry->dragging) {
        g_interval_entry->on_motion(ev.x);
        return true;
    }
    bool was_over = pointer_over_graph();
    g_graph->on_motion(ev.x, ev.y);
    return was_over || pointer_over_graph() || g_graph->dragging;
}

bool route_leave() {
    bool was_over = pointer_over_graph();
    g_graph->on_leave();
    return was_over;
}

bool route_keysym(KeySym keysym, const char* text) {
    if (keysym == XK_Tab) return move_focus(1);
    if (keysym == XK_ISO_Left_Tab) return move_focus(-1);
    KpWidget* owner = focus_owner();
    if (owner == g_interval_entry) return entry_key(keysym, text);
    for (GtkButton* b : buttons())
        if (owner == b) return b->on_key(keysym, text);
    if (owner == g_table) return g_table->on_key(keysym);
    if (owner == g_graph) return g_graph->on_key(keysym);
    return false;
}

// Shift+Tab is ISO_Left_Tab in the usual keymaps; one without it says Tab
// with Shift held.
bool route_key(XKeyEvent& ev) {
    char text[32];
    KeySym keysym = 0;
    int n = XLookupString(&ev, text, 31, &keysym, nullptr);
    text[n > 0 ? n : 0] = '\0';
    if (keysym == XK_Tab && (ev.state & ShiftMask)) keysym = XK_ISO_Left_Tab;
    return route_keysym(keysym, text);
}

bool route_input(XEvent& ev) {
    switch (ev.type) {
    case ButtonPress: return route_button_press(ev.xbutton);
    case ButtonRelease: return route_button_release(ev.xbutton);
    case MotionNotify: return route_motion(ev.xmotion);
    case LeaveNotify: return route_leave();
    case KeyPress: return route_key(ev.xkey);
    default: return false;
    }
}
