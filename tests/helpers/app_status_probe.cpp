// Draws one status text the way procslice's status line shows it without a
// theme (the plain "default" style, a label at 20, 40, 920 x 26 on white),
// in a window titled "procslice-status-probe", so that an end-to-end test can
// compare the program's status line with it pixel for pixel. The window sits
// below where procslice's window is, so that it covers nothing of it.
// Usage: helper_app_status_probe TEXT; ends on the close request or after 60 s.
#include <cstdio>
#include <ctime>

#include "kelp/kpx.h"
#include "kelp/label.h"
#include "kelp/style.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: helper_app_status_probe TEXT\n");
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 1;
    int screen = KPXDefaultScreen(d);
    Window w = XCreateSimpleWindow(d, KPXRootWindow(d, screen), 20, 720, 960, 100, 1, KPXBlackPixel(d, screen),
                                   KPXWhitePixel(d, screen));
    XStoreName(d, w, "procslice-status-probe");
    XSelectInput(d, w, ExposureMask);
    Atom close = XInternAtom(d, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(d, w, &close, 1);
    XMapWindow(d, w);
    SStyle_Manager styles(d, w, screen, KPXDefaultGC(d, screen));
    styles.add_style_ex("default", {225, 225, 225}, {120, 120, 120}, {60, 60, 60}, {20, 20, 20}, 6, 1,
                        "-misc-fixed-medium-r-normal--13-*");
    GtkLabel label(d, screen, w, KPXDefaultGC(d, screen), &styles, 20, 40, 920, 26);
    label.text = argv[1];
    std::time_t end = std::time(nullptr) + 60;
    while (std::time(nullptr) < end) {
        XEvent ev;
        XNextEvent(d, &ev);
        if (ev.type == Expose) {
            XClearArea(d, w, 20, 40, 920, 26, False);
            label.draw();
            XFlush(d);
            std::printf("drawn\n");
            std::fflush(stdout);
        }
        if (ev.type == ClientMessage && Atom(ev.xclient.data.l[0]) == close) break;
    }
    XCloseDisplay(d);
    return 0;
}
