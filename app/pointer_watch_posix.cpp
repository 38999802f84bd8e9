#include "app/pointer_watch.h"

#include <algorithm>

#include "app/layout.h"

namespace {

// An input-only child of the main window over the graph: it draws nothing
// and covers nothing the main window draws.
Window g_watch = 0;
int g_watch_x = 0, g_watch_y = 0;

void make_watch(int x, int y, unsigned width, unsigned height) {
    XSetWindowAttributes attr{};
    attr.event_mask = PointerMotionMask | EnterWindowMask | LeaveWindowMask;
    g_watch = XCreateWindow(g_display, g_window, x, y, width, height, 0, 0, InputOnly, CopyFromParent, CWEventMask,
                            &attr);
    XMapWindow(g_display, g_watch);
}

// Motion at the crossing's place, as the main window sees it.
void as_motion(XEvent& ev) {
    XCrossingEvent c = ev.xcrossing;
    XMotionEvent& m = ev.xmotion;
    m = XMotionEvent{};
    m.type = MotionNotify;
    m.serial = c.serial;
    m.send_event = c.send_event;
    m.display = c.display;
    m.root = c.root;
    m.time = c.time;
    m.x = c.x;
    m.y = c.y;
    m.x_root = c.x_root;
    m.y_root = c.y_root;
    m.state = c.state;
    m.same_screen = c.same_screen;
}

}  // namespace

// Drags follow the pointer everywhere: a press makes the main window hold
// the pointer, so its motion comes there while a button is down.
long main_window_pointer_mask() { return ButtonMotionMask | LeaveWindowMask; }

void place_pointer_watch() {
    // The graph's box includes its right and bottom edges, as the hover does.
    int x = g_graph->x1, y = g_graph->y1;
    unsigned width = unsigned(std::max(g_graph->x2 - x + 1, 1)), height = unsigned(std::max(g_graph->y2 - y + 1, 1));
    if (!g_watch) make_watch(x, y, width, height);
    else XMoveResizeWindow(g_display, g_watch, x, y, width, height);
    g_watch_x = x;
    g_watch_y = y;
}

void take_pointer_watch_event(XEvent& ev) {
    if (!g_watch || ev.xany.window != g_watch) return;
    if (ev.type == EnterNotify) as_motion(ev);
    if (ev.type == MotionNotify) {
        ev.xmotion.x += g_watch_x;
        ev.xmotion.y += g_watch_y;
    } else if (ev.type == LeaveNotify) {
        ev.xcrossing.x += g_watch_x;
        ev.xcrossing.y += g_watch_y;
    }
    ev.xany.window = g_window;
}
