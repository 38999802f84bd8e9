// Opens one window titled by the first argument, selects every kind of input,
// registers the close protocol (with the atom named by the second argument,
// WM_DELETE_WINDOW by default) and prints each event it receives as one line
// of "name key=value ..." on stdout until a ClientMessage arrives. The same
// source runs on the Windows build (the window layer under Wine) and on the
// Linux build (libX11), so a test can drive either window from outside.
#include "kelp/kpx.h"

#include <cstdio>
#include <string>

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

}  // namespace

int main(int argc, char** argv) {
    const char* title = argc > 1 ? argv[1] : "x11_events";
    const char* close_name = argc > 2 ? argv[2] : "WM_DELETE_WINDOW";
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
        XEvent e;
        XNextEvent(d, &e);
        more = print_event(e);
        std::fflush(stdout);
    }
    XCloseDisplay(d);
    return 0;
}
