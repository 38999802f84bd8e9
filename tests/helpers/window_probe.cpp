// Opens one 400 x 300 window titled by the first argument followed by
// kTitleTail (non-ASCII UTF-8, kept in the source because Wine hands argv to
// a Windows program in the ANSI code page), draws a fixed
// picture into it before mapping it (a red block, a green bar and a yellow
// frame on the window's edge over a dark blue background), maps it, says
// "mapped" and keeps serving events for the seconds given second (default 20);
// with a third argument "idle" it only sleeps, taking no more events.
// Tests read the window from the X side: its size, its title, its pixels.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "kelp/kpx.h"

namespace {

const char kTitleTail[] = " \xe2\x9c\x93 t\xc3\xaftle \xe2\x80\x94 \xd0\xb6";  // ✓ tïtle — ж
const unsigned long kBackground = 0x203040, kRed = 0xff0000, kGreen = 0x00ff00, kFrame = 0xffff00;

void draw_picture(Display* dpy, Window w, GC gc) {
    XSetForeground(dpy, gc, kRed);
    XFillRectangle(dpy, w, gc, 20, 30, 100, 50);
    XSetForeground(dpy, gc, kGreen);
    XFillRectangle(dpy, w, gc, 200, 150, 150, 10);
    XSetForeground(dpy, gc, kFrame);
    XDrawRectangle(dpy, w, gc, 0, 0, 399, 299);
}

}  // namespace

int main(int argc, char** argv) {
    std::string title = std::string(argc > 1 ? argv[1] : "window probe") + kTitleTail;
    double seconds = argc > 2 ? std::atof(argv[2]) : 20;
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return 1;
    int screen = KPXDefaultScreen(dpy);
    Window w = XCreateSimpleWindow(dpy, KPXRootWindow(dpy, screen), 50, 60, 400, 300, 0, 0, kBackground);
    XStoreName(dpy, w, title.c_str());
    XSelectInput(dpy, w, ExposureMask);
    GC gc = XCreateGC(dpy, w, 0, nullptr);
    draw_picture(dpy, w, gc);
    XMapWindow(dpy, w);
    XFlush(dpy);
    std::printf("mapped %lu\n", w);
    std::fflush(stdout);
    bool idle = argc > 3 && std::string(argv[3]) == "idle";
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (idle && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    while (std::chrono::steady_clock::now() < end) {
        while (XPending(dpy)) {
            XEvent e;
            XNextEvent(dpy, &e);
            // libX11 keeps no contents for an unmapped window: draw on exposure.
            if (e.type == Expose) draw_picture(dpy, w, gc);
        }
        XFlush(dpy);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XCloseDisplay(dpy);
    return 0;
}
