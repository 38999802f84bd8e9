// Opens a 200 x 150 window titled by the first argument, maps it, waits for
// its first Expose, then carries out the drawing scenario named second,
// each step ending with XFlush. It then prints the window's pixels as the
// drawing side sees them ("buffer W H" and W x H hex words; on Windows the
// back buffer) and "done", and for the seconds given third (default 20)
// takes events without drawing (Wine hands a window's picture to X while
// its thread takes messages; the window is not invalidated, so no paint
// message copies the back buffer again). A native test compares the X
// server's copy of the window with it.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "kelp/kpx.h"

namespace {

const unsigned long kBackground = 0x203040;

struct Probe {
    Display* d;
    Window w;
    GC gc;
    void ink(unsigned long pixel) { XSetForeground(d, gc, pixel); }
    void flush() { XFlush(d); }
    void drop_events() {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
        }
    }
};

// Only the bottom right corner changes.
void corner(Probe& p) {
    p.ink(0xff0000);
    XFillRectangle(p.d, p.w, p.gc, 186, 136, 10, 10);
    p.flush();
}

// A flush with nothing new, then drawing at the other end, flushed twice.
void twice(Probe& p) {
    p.ink(0x00ff00);
    XDrawLine(p.d, p.w, p.gc, 2, 3, 30, 9);
    p.flush();
    p.flush();
    p.ink(0xffff00);
    XDrawRectangle(p.d, p.w, p.gc, 150, 100, 30, 20);
    p.flush();
    p.flush();
}

// Every kind of drawing call, each in a place of its own and flushed alone.
void shapes(Probe& p) {
    p.ink(0xff8000);
    XDrawPoint(p.d, p.w, p.gc, 5, 140);
    p.flush();
    XGCValues v{};
    v.line_width = 5;
    XChangeGC(p.d, p.gc, GCLineWidth, &v);
    XDrawLine(p.d, p.w, p.gc, 20, 20, 60, 40);
    p.flush();
    v.line_width = 0;
    XChangeGC(p.d, p.gc, GCLineWidth, &v);
    XDrawArc(p.d, p.w, p.gc, 70, 10, 30, 20, 0, 270 * 64);
    p.flush();
    XFillArc(p.d, p.w, p.gc, 110, 10, 25, 25, 45 * 64, 200 * 64);
    p.flush();
    XPoint tri[] = {{150, 10}, {190, 30}, {160, 45}};
    XFillPolygon(p.d, p.w, p.gc, tri, 3, Convex, CoordModeOrigin);
    p.flush();
    XFontStruct* font = XLoadQueryFont(p.d, "fixed");
    if (font) XSetFont(p.d, p.gc, font->fid);
    p.ink(0xffffff);
    XDrawString(p.d, p.w, p.gc, 10, 80, "flushed text", 12);
    p.flush();
    XSetWindowBackground(p.d, p.w, 0x004000);
    XClearArea(p.d, p.w, 120, 60, 40, 30, False);
    p.flush();
}

// A pixmap copied into the window, then a part of the window onto itself,
// then an image put.
void copies(Probe& p) {
    Pixmap pm = XCreatePixmap(p.d, p.w, 30, 20, unsigned(KPXDefaultDepth(p.d, KPXDefaultScreen(p.d))));
    p.ink(0x8040ff);
    XFillRectangle(p.d, pm, p.gc, 0, 0, 30, 20);
    p.ink(0xffffff);
    XDrawLine(p.d, pm, p.gc, 0, 0, 29, 19);
    XCopyArea(p.d, pm, p.w, p.gc, 0, 0, 30, 20, 100, 90);
    p.flush();
    XCopyArea(p.d, p.w, p.w, p.gc, 95, 85, 40, 30, 10, 10);
    p.flush();
    std::vector<uint32_t> words(16 * 8);
    for (size_t i = 0; i < words.size(); ++i) words[i] = uint32_t(0x10 * (i % 16)) << 8 | 0xc0;
    int s = KPXDefaultScreen(p.d);
    XImage* im = XCreateImage(p.d, KPXDefaultVisual(p.d, s), unsigned(KPXDefaultDepth(p.d, s)), ZPixmap, 0,
                              reinterpret_cast<char*>(words.data()), 16, 8, 32, 16 * 4);
    if (im) {
        im->byte_order = LSBFirst;
        XPutImage(p.d, p.w, p.gc, im, 0, 0, 170, 5, 16, 8);
        im->data = nullptr;
        XDestroyImage(im);
    }
    p.flush();
}

// Drawing in the area a resize added. (The resize invalidates the window
// on Windows; its paint message, taken here, copies all of it.)
void resize(Probe& p) {
    XResizeWindow(p.d, p.w, 260, 190);
    p.flush();
    p.drop_events();
    p.ink(0x00ffff);
    XFillRectangle(p.d, p.w, p.gc, 240, 170, 12, 12);
    p.flush();
}

// Clearing the whole window, then one mark.
void clear_all(Probe& p) {
    p.ink(0xff00ff);
    XFillRectangle(p.d, p.w, p.gc, 0, 0, 200, 150);
    p.flush();
    XSetWindowBackground(p.d, p.w, 0x400000);
    XClearWindow(p.d, p.w);
    p.flush();
    XDrawPoint(p.d, p.w, p.gc, 100, 75);
    p.flush();
}

// Many separate changes between two flushes (more than the Windows layer
// keeps apart, so some are presented together), then the window copied onto
// itself, overlapping, down and up.
void scattered(Probe& p) {
    Pixmap pm = XCreatePixmap(p.d, p.w, 6, 6, unsigned(KPXDefaultDepth(p.d, KPXDefaultScreen(p.d))));
    for (int i = 0; i < 20; ++i) {
        p.ink(0x102030u * unsigned(i + 1) & 0xffffff);
        XFillRectangle(p.d, pm, p.gc, 0, 0, 6, 6);
        XCopyArea(p.d, pm, p.w, p.gc, 0, 0, 6, 6, (i * 37) % 190, (i * 53) % 140);
    }
    p.ink(0xffffff);
    XDrawLine(p.d, p.w, p.gc, 3, 147, 196, 2);
    p.flush();
    XCopyArea(p.d, p.w, p.w, p.gc, 20, 20, 60, 50, 27, 31);
    p.flush();
    XCopyArea(p.d, p.w, p.w, p.gc, 110, 60, 60, 50, 104, 51);
    p.flush();
}

const struct Scenario {
    const char* name;
    void (*run)(Probe&);
} kScenarios[] = {
    {"corner", corner}, {"twice", twice}, {"shapes", shapes}, {"copies", copies}, {"resize", resize},
    {"clear", clear_all}, {"scattered", scattered},
};

void print_window(Display* d, Window w) {
    XWindowAttributes a;
    XGetWindowAttributes(d, w, &a);
    XImage* im = XGetImage(d, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    if (!im) return;
    std::printf("buffer %d %d\n", a.width, a.height);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) std::printf("%lx%c", XGetPixel(im, x, y) & 0xffffff, x + 1 < a.width ? ' ' : '\n');
    XDestroyImage(im);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const Scenario* scenario = nullptr;
    for (const Scenario& s : kScenarios)
        if (std::strcmp(s.name, argv[2]) == 0) scenario = &s;
    if (!scenario) return 2;
    double seconds = argc > 3 ? std::atof(argv[3]) : 20;
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 1;
    int screen = KPXDefaultScreen(d);
    Window w = XCreateSimpleWindow(d, KPXRootWindow(d, screen), 900, 700, 200, 150, 0, 0, kBackground);
    XStoreName(d, w, argv[1]);
    XSelectInput(d, w, ExposureMask);
    XMapWindow(d, w);
    XEvent e;
    do XNextEvent(d, &e);
    while (e.type != Expose);
    Probe p{d, w, XCreateGC(d, w, 0, nullptr)};
    XSync(d, False);
    scenario->run(p);  // no XSync after it: on Windows it takes messages, paints among them
    print_window(d, w);
    std::printf("done\n");
    std::fflush(stdout);
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        p.drop_events();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XCloseDisplay(d);
    return 0;
}
