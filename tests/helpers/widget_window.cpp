// One window (titled by the first argument) with a text entry, a list view
// and a graph, each with its construction content, and a small event loop
// that hands pointer and key input to them: presses to the one under the
// pointer, motion to a dragging entry or else the graph, keys to the widget
// pressed last. After every event a widget took it redraws and prints one
// line "state key=value ... text=..." with the widgets' state, so that a test can
// drive the real window with xdotool on either build and read the result.
#include <cstdio>
#include <string>

#include "kelp/entry.h"
#include "kelp/graph.h"
#include "kelp/listview.h"

namespace {

const long kInput = KeyPressMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                    ExposureMask | StructureNotifyMask;

struct Widgets {
    GtkEntry& entry;
    TListView& list;
    XGraph& graph;
    int changes = 0;
    int activations = 0;
    int selections = 0;
    int view_changes = 0;
    enum { kNone, kEntry, kList, kGraph } keys_to = kNone;

    void draw_all() {
        entry.draw();
        list.draw();
        graph.draw();
        XFlush(entry.display);
    }

    // The entry's text comes last and runs to the end of the line.
    void print_state() const {
        std::printf(
            "state cursor=%d anchor=%d scroll=%d changes=%d activations=%d selected=%d "
            "first_visible=%d selections=%d view_start=%g view_count=%g view_changes=%d "
            "dragging=%d text=%s\n",
            entry.cursor, entry.anchor, entry.scroll, changes, activations, list.selected,
            list.first_visible, selections, graph.view_start, graph.view_count, view_changes,
            graph.dragging ? 1 : 0, entry.text.c_str());
        std::fflush(stdout);
    }

    bool press(const XButtonEvent& b) {
        if (entry.on_button_press(b.x, b.y, b.button))
            keys_to = kEntry;
        else if (list.on_button_press(b.x, b.y, b.button))
            keys_to = kList;
        else if (graph.on_button_press(b.x, b.y, b.button))
            keys_to = kGraph;
        else
            return false;
        return true;
    }
    bool release(const XButtonEvent& b) {
        return entry.on_button_release(b.button) || graph.on_button_release(b.button);
    }
    bool motion(const XMotionEvent& m) {
        if (entry.dragging) {
            entry.on_motion(m.x);
            return true;
        }
        return graph.on_motion(m.x, m.y);
    }
    bool key(XKeyEvent& k) {
        char text[32];
        KeySym sym = 0;
        int n = XLookupString(&k, text, sizeof text, &sym, nullptr);
        std::string typed(text, size_t(n > 0 ? n : 0));
        if (keys_to == kEntry) return entry.on_key(sym, typed);
        if (keys_to == kList) return list.on_key(sym);
        if (keys_to == kGraph) return graph.on_key(sym);
        return false;
    }

    // True when a widget took the event; false once the window is to close.
    bool handle(XEvent& e, bool& taken) {
        taken = false;
        switch (e.type) {
        case ButtonPress: taken = press(e.xbutton); break;
        case ButtonRelease: taken = release(e.xbutton); break;
        case MotionNotify: taken = motion(e.xmotion); break;
        case KeyPress: taken = key(e.xkey); break;
        case Expose: draw_all(); break;
        case ClientMessage: return false;
        default: break;
        }
        return true;
    }
};

}  // namespace

int main(int argc, char** argv) {
    const char* title = argc > 1 ? argv[1] : "widget_window";
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "widget_window: cannot open the display\n");
        return 1;
    }
    int screen = KPXDefaultScreen(d);
    Window w = XCreateSimpleWindow(d, KPXRootWindow(d, screen), 40, 40, 800, 320, 0, 0,
                                   KPXWhitePixel(d, screen));
    XStoreName(d, w, title);
    XSelectInput(d, w, kInput);
    Atom close_atom = XInternAtom(d, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(d, w, &close_atom, 1);
    GC gc = KPXDefaultGC(d, screen);
    SStyle_Manager styles(d, w, screen, gc);
    styles.add_style_ex("widgets", {250, 250, 240}, {230, 230, 220}, {0, 0, 200}, {0, 0, 0}, 0, 1,
                        "fixed");

    GtkEntry entry(d, screen, w, gc, &styles, 20, 20, 200, 30);
    TListView list(d, screen, w, gc, &styles, 20, 70, 360, 200);
    XGraph graph(d, screen, w, gc, &styles, 400, 20, 380, 280);
    Widgets widgets{entry, list, graph};
    entry.on_change = [&] { ++widgets.changes; };
    entry.on_activate = [&] { ++widgets.activations; };
    list.on_select = [&] { ++widgets.selections; };
    graph.on_view_change = [&](double, double) { ++widgets.view_changes; };

    XMapWindow(d, w);
    XFlush(d);
    std::printf("ready window=%lu\n", w);
    widgets.print_state();
    for (bool more = true; more;) {
        XEvent e;
        XNextEvent(d, &e);
        bool taken = false;
        more = widgets.handle(e, taken);
        if (!taken) continue;
        widgets.draw_all();
        widgets.print_state();
    }
    XCloseDisplay(d);
    return 0;
}
