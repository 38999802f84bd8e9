// Opens one window titled by the first argument, selects every kind of input,
// registers the close protocol (with the atom named by the second argument,
// WM_DELETE_WINDOW by default) and prints each event it receives as one line
// of "name key=value ..." on stdout until a ClientMessage arrives. The same
// source runs on the Windows build (the window layer under Wine) and on the
// Linux build (libX11), so a test can drive either window from outside.
// With "wait" as the third argument it waits for input as an event loop
// does, up to 3 s at a time, and prints each wait's outcome too.
#include "kelp/kpx.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#ifndef _WIN32
#include <sys/select.h>
#endif

namespace {

const long kAllInput = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                       PointerMotionMask | ExposureMask | StructureNotifyMask;

// The typed text as hex bytes ("0d" for a carriage return), "-" when empty.
std::string hex_text(const char* text, int n) {
    std::string hex;
    char pair[3];
    for (int i = 0; i < n; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", (unsigned char)text[i]);
        hex += pair;
    }
    return hex.empty() ? "-" : hex;
}

void print_key(const char* name, XKeyEvent& k) {
    char text[32];
    KeySym sym = NoSymbol;
    int n = XLookupString(&k, text, sizeof text, &sym, nullptr);
    std::printf("%s serial=%lu window=%lu keycode=%u state=0x%x x=%d y=%d keysym=0x%lx text=%s\n",
                name, k.serial, k.window, k.keycode, k.state, k.x, k.y, sym,
                hex_text(text, n).c_str());
}

void print_button(const char* name, const XButtonEvent& b) {
    std::printf("%s serial=%lu window=%lu button=%u state=0x%x x=%d y=%d x_root=%d y_root=%d\n",
                name, b.serial, b.window, b.button, b.state, b.x, b.y, b.x_root, b.y_root);
}

void print_motion(const XMotionEvent& m) {
    std::printf("MotionNotify serial=%lu window=%lu state=0x%x x=%d y=%d x_root=%d y_root=%d\n",
                m.serial, m.window, m.state, m.x, m.y, m.x_root, m.y_root);
}

// False once a close request has been printed.
bool print_event(XEvent& e) {
    switch (e.type) {
    case KeyPress: print_key("KeyPress", e.xkey); break;
    case KeyRelease: print_key("KeyRelease", e.xkey); break;
    case ButtonPress: print_button("ButtonPress", e.xbutton); break;
    case ButtonRelease: print_button("ButtonRelease", e.xbutton); break;
    case MotionNotify: print_motion(e.xmotion); break;
    case Expose:
        std::printf("Expose serial=%lu window=%lu x=%d y=%d width=%d height=%d\n", e.xexpose.serial,
                    e.xexpose.window, e.xexpose.x, e.xexpose.y, e.xexpose.width, e.xexpose.height);
        break;
    case ConfigureNotify:
        std::printf("ConfigureNotify serial=%lu window=%lu width=%d height=%d\n",
                    e.xconfigure.serial, e.xconfigure.window, e.xconfigure.width,
                    e.xconfigure.height);
        break;
    case ClientMessage:
        std::printf("ClientMessage serial=%lu window=%lu message_type=%lu format=%d l0=%ld\n",
                    e.xclient.serial, e.xclient.window, e.xclient.message_type, e.xclient.format,
                    e.xclient.data.l[0]);
        return false;
    default: std::printf("Other type=%d serial=%lu\n", e.type, e.xany.serial);
    }
    return true;
}

// The wait of an event loop: the layer's input wait on Windows, select() on
// the connection elsewhere. 1 when input came, 0 after the time.
int wait_for_input(Display* d, unsigned timeout_ms) {
#ifdef _WIN32
    (void)d;
    return kp_win32_wait_input(timeout_ms);
#else
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(ConnectionNumber(d), &readable);
    timeval limit{long(timeout_ms / 1000), long(timeout_ms % 1000) * 1000};
    return select(ConnectionNumber(d) + 1, &readable, nullptr, nullptr, &limit) > 0;
#endif
}

void wait_while_idle(Display* d) {
    while (XPending(d) == 0) {
        auto start = std::chrono::steady_clock::now();
        int woke = wait_for_input(d, 3000);
        auto took = std::chrono::steady_clock::now() - start;
        std::printf("Waited result=%d ms=%lld\n", woke,
                    (long long)std::chrono::duration_cast<std::chrono::milliseconds>(took).count());
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const char* title = argc > 1 ? argv[1] : "x11_events";
    const char* close_name = argc > 2 ? argv[2] : "WM_DELETE_WINDOW";
    bool waits = argc > 3 && std::strcmp(argv[3], "wait") == 0;
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "x11_events: cannot open the display\n");
        return 1;
    }
    Window w = XCreateSimpleWindow(d, KPXRootWindow(d, 0), 40, 40, 320, 240, 0, 0,
                                   KPXWhitePixel(d, 0));
    XStoreName(d, w, title);
    XSelectInput(d, w, kAllInput);
    Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    Atom delete_atom = XInternAtom(d, "WM_DELETE_WINDOW", False);
    Atom close_atom = XInternAtom(d, close_name, False);
    XSetWMProtocols(d, w, &close_atom, 1);
    XMapWindow(d, w);
    XFlush(d);
    std::printf("ready window=%lu protocols=%lu delete=%lu close=%lu\n", w, protocols,
                delete_atom, close_atom);
    std::fflush(stdout);
    for (bool more = true; more;) {
        if (waits) wait_while_idle(d);
        XEvent e;
        XNextEvent(d, &e);
        more = print_event(e);
        std::fflush(stdout);
    }
    XCloseDisplay(d);
    return 0;
}
