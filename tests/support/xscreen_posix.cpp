/*
 * Finds windows of running programs on the X server, reads and disturbs their pixels, and sends
 * them input. Screen works over its own connection, with window ids that may belong to other
 * clients and may vanish at any time, so failed requests come back as zero or empty results.
 * Pointer and keyboard input goes through xdotool, started with run from program.h. Both routes
 * pass through test_display, which sets DISPLAY once.
 */
#include "xscreen.h"

#include <cstdlib>
#include <functional>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "program.h"

namespace testsupport {

namespace {

// Reading back a window that is partly off screen is an error the tests
// expect; record nothing and go on instead of Xlib's default exit.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

Display* dpy(void* d) { return static_cast<Display*>(d); }

// Visits each child before its own children, but not w itself. If a window vanishes during the
// walk, XQueryTree fails and that branch is skipped.
void each_window(Display* d, Window w, const std::function<void(Window)>& visit) {
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) return;
    for (unsigned i = 0; i < n; ++i) {
        visit(children[i]);
        each_window(d, children[i], visit);
    }
    if (children) XFree(children);
}

// Returns -1 when the property is missing, which matches no process, as find_window asks only for
// a pid above 0.
long wm_pid(Display* d, Window w) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    long pid = -1;
    Atom net_wm_pid = XInternAtom(d, "_NET_WM_PID", False);
    if (XGetWindowProperty(d, w, net_wm_pid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data && count == 1)
        pid = *reinterpret_cast<long*>(data);
    if (data) XFree(data);
    return pid;
}

bool has_title(Display* d, Window w, const std::string& title) {
    char* name = nullptr;
    bool match = XFetchName(d, w, &name) && name && title == name;
    if (name) XFree(name);
    return match;
}

}  // namespace

// One connection stays open for the whole test program: an X server resets
// when its last client leaves, and a connection made during the reset fails.
const std::string& test_display() {
    // The static initialiser runs once, on the first call, so DISPLAY is set before a caller
    // starts a program that inherits it.
    static const std::string name = [] {
        std::string n = private_display();
        if (!n.empty()) setenv("DISPLAY", n.c_str(), 1);
        XOpenDisplay(n.c_str());
        return n;
    }();
    return name;
}

Screen::Screen() {
    // The handler applies to the whole process, so it also covers the other connections of the
    // test program.
    XSetErrorHandler(ignore_x_error);
    display_ = XOpenDisplay(test_display().c_str());
}

Screen::~Screen() {
    if (display_) XCloseDisplay(dpy(display_));
}

unsigned long Screen::find_window(const std::string& title, double timeout_s, int pid) {
    Display* d = dpy(display_);
    double end = now_seconds() + timeout_s;
    // The search runs at least once, even with a timeout of 0, and then repeats about every 50 ms.
    do {
        Window found = 0;
        each_window(d, DefaultRootWindow(d), [&](Window w) {
            XWindowAttributes a;
            // The first match wins; the walk still goes on, but later windows return here at once.
            if (found || !has_title(d, w, title) || !XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable)
                return;
            if (pid <= 0 || wm_pid(d, w) == pid) found = w;
        });
        if (found) return found;
        usleep(50000);
    } while (now_seconds() < end);
    return 0;
}

bool Screen::window_exists(unsigned long window) {
    XWindowAttributes a;
    return XGetWindowAttributes(dpy(display_), window, &a) != 0;
}

WindowGeometry Screen::geometry(unsigned long window) {
    Display* d = dpy(display_);
    WindowGeometry g;
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, window, &a)) return g;
    Window child;
    // The x and y in the attributes are relative to the parent, which may be a window manager's
    // frame, so the window's origin is translated to root coordinates.
    XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &g.x, &g.y, &child);
    g.width = a.width;
    g.height = a.height;
    return g;
}

std::vector<uint32_t> Screen::pixels(unsigned long window, int x, int y, int w, int h) {
    Display* d = dpy(display_);
    XSync(d, False);
    std::vector<uint32_t> out;
    XImage* img = XGetImage(d, window, x, y, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    if (!img) return out;
    out.reserve(size_t(w) * size_t(h));
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) out.push_back(uint32_t(XGetPixel(img, col, row)) & 0xffffffu);
    XDestroyImage(img);
    return out;
}

uint32_t Screen::pixel(unsigned long window, int x, int y) {
    std::vector<uint32_t> p = pixels(window, x, y, 1, 1);
    // Real pixels have a zero top byte, so this failure value equals no 0x00RRGGBB colour.
    return p.empty() ? 0xff000000u : p[0];
}

uint32_t Screen::wait_pixel(unsigned long window, int x, int y, uint32_t rgb, double timeout_s) {
    double end = now_seconds() + timeout_s;
    // One read comes before the deadline is checked, so a timeout of 0 still returns a current
    // pixel.
    uint32_t got = pixel(window, x, y);
    while (got != rgb && now_seconds() < end) {
        usleep(50000);
        got = pixel(window, x, y);
    }
    return got;
}

void Screen::paint_mark(unsigned long window, int x, int y, int w, int h, uint32_t rgb) {
    Display* d = dpy(display_);
    GC gc = XCreateGC(d, window, 0, nullptr);
    // The colour is used directly as the pixel value, which relies on a visual with 8 bits each of
    // red, green and blue in that order.
    XSetForeground(d, gc, rgb);
    XFillRectangle(d, window, gc, x, y, unsigned(w), unsigned(h));
    XFreeGC(d, gc);
    // Once this returns the server has painted the mark, so a redraw the test triggers afterwards
    // comes later.
    XSync(d, False);
}

void Screen::expose_area(unsigned long window, int x, int y, int w, int h) {
    Display* d = dpy(display_);
    WindowGeometry g = geometry(window);
    XSetWindowAttributes a{};
    // A window manager leaves such a window alone, so it appears exactly where it is placed.
    a.override_redirect = True;
    a.background_pixel = 0x00FF00;
    // The cover is a child of the root, so the area is shifted by the window's position: (10, 20)
    // in a window at (100, 50) becomes (110, 70).
    Window cover = XCreateWindow(d, DefaultRootWindow(d), g.x + x, g.y + y, unsigned(w), unsigned(h), 0,
                                 CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
    XMapRaised(d, cover);
    XSync(d, False);
    usleep(200000);
    // Destroying the cover is what uncovers the area; the sync before the pause made sure it had
    // been mapped first.
    XDestroyWindow(d, cover);
    XSync(d, False);
}

void Screen::send_client_message(unsigned long window, const std::string& type, const std::string& atom) {
    Display* d = dpy(display_);
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = XInternAtom(d, type.c_str(), False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = long(XInternAtom(d, atom.c_str(), False));
    ev.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever that client selected.
    XSendEvent(d, window, False, NoEventMask, &ev);
    // This only sends the request; the program reacts later, so a test has to wait for the effect.
    XFlush(d);
}

bool xdotool(const std::vector<std::string>& args) {
    // Called for its side effect: DISPLAY must be set before xdotool inherits the environment.
    test_display();
    // A run killed at the 20 second limit normally has status -1 and so counts as a failure.
    Result r = run(Build{"xdotool", {"/usr/bin/xdotool"}, false}, args, {}, 20);
    return r.status == 0;
}

bool click(unsigned long window, int x, int y) {
    // Both actions go into one xdotool call, so the click follows the move directly. The --window
    // option makes x and y relative to that window.
    return xdotool({"mousemove", "--window", std::to_string(window), std::to_string(x), std::to_string(y),
                    "click", "1"});
}

bool type_text(const std::string& text) { return xdotool({"type", "--delay", "30", text}); }

bool press_keys(const std::vector<std::string>& keys) {
    // The options must come before the key names, which are pressed in the order given.
    std::vector<std::string> args{"key", "--delay", "30"};
    args.insert(args.end(), keys.begin(), keys.end());
    return xdotool(args);
}

}  // namespace testsupport
