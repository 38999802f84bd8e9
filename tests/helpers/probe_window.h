// The window of a probe helper: a reference drawing made by the toolkit in a
// window of its own, below where procslice's window is so that it covers
// nothing of it, for an end-to-end test to compare with the program's.
#pragma once
#include <cstdio>
#include <ctime>

#include "kelp/kpx.h"
#include "kelp/style.h"

struct ProbeWindow {
    Display* display = nullptr;
    int screen = 0;
    Window window = 0;
    GC gc = nullptr;
    Atom close = 0;
};

// A white window of the given title and height; display null when there is none.
inline ProbeWindow open_probe_window(const char* title, unsigned height) {
    ProbeWindow p;
    p.display = XOpenDisplay(nullptr);
    if (!p.display) return p;
    Display* d = p.display;
    p.screen = KPXDefaultScreen(d);
    p.window = XCreateSimpleWindow(d, KPXRootWindow(d, p.screen), 20, 720, 960, height, 1,
                                   KPXBlackPixel(d, p.screen), KPXWhitePixel(d, p.screen));
    XStoreName(d, p.window, title);
    XSelectInput(d, p.window, ExposureMask);
    p.close = XInternAtom(d, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(d, p.window, &p.close, 1);
    XMapWindow(d, p.window);
    p.gc = KPXDefaultGC(d, p.screen);
    return p;
}

// The plain "default" style procslice draws with when it has no theme.
inline void add_plain_style(SStyle_Manager& styles) {
    styles.add_style_ex("default", {225, 225, 225}, {120, 120, 120}, {60, 60, 60}, {20, 20, 20}, 6, 1,
                        "-misc-fixed-medium-r-normal--13-*");
}

// Draws at every Expose and says "drawn" on standard output, until the
// close request or for 60 s; then closes the display.
template <typename Draw>
int serve_probe(ProbeWindow& p, Draw draw) {
    std::time_t end = std::time(nullptr) + 60;
    while (std::time(nullptr) < end) {
        XEvent ev;
        XNextEvent(p.display, &ev);
        if (ev.type == Expose) {
            draw();
            XFlush(p.display);
            std::printf("drawn\n");
            std::fflush(stdout);
        }
        if (ev.type == ClientMessage && Atom(ev.xclient.data.l[0]) == p.close) break;
    }
    XCloseDisplay(p.display);
    return 0;
}
