/*
 * Provides an off-screen pixmap to draw on, a mapped window for tests that need one, and a
 * temporary design record. Canvases share one display connection: open creates a window, pixmap
 * and GC on it, clear and read use them, and close frees them but leaves the connection for the
 * next canvas.
 */
#include "xcanvas.h"

#include <chrono>
#include <thread>

#include "env_var.h"

namespace testsupport {

// One connection per test program, as the toolkit has one per run (its
// caches are keyed by the display). Connecting is retried: a server that has
// just seen many short connections refuses some for a moment.
static Display* shared_display() {
    // A successful connection is kept for later calls. A failure leaves null after 50 tries, about
    // 2 seconds of pauses, and the next call tries again.
    static Display* d = nullptr;
    for (int attempt = 0; !d && attempt < 50; ++attempt) {
        d = XOpenDisplay(nullptr);
        if (!d) std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    return d;
}

bool XCanvas::open(int w, int h, std::string* why) {
    display = shared_display();
    if (!display) {
        *why = "cannot open the display (is DISPLAY set?)";
        return false;
    }
    screen = KPXDefaultScreen(display);
    window = XCreateSimpleWindow(display, KPXRootWindow(display, screen), 0, 0, 16, 16, 0,
                                 KPXBlackPixel(display, screen), KPXBlackPixel(display, screen));
    pixmap = XCreatePixmap(display, window, unsigned(w), unsigned(h), unsigned(KPXDefaultDepth(display, screen)));
    gc = XCreateGC(display, pixmap, 0, nullptr);
    width = w;
    height = h;
    if (!pixmap || !gc) {
        *why = "cannot create the pixmap or GC";
        return false;
    }
    return true;
}

void XCanvas::close() {
    // A null display marks a canvas that is closed or never reached a server, so a repeated close
    // does nothing.
    if (!display) return;
    XFreeGC(display, gc);
    XFreePixmap(display, pixmap);
    XDestroyWindow(display, window);
    XSync(display, False);
    display = nullptr;
}

void XCanvas::clear(unsigned long pixel) {
    // The GC keeps this foreground, so later drawing with it uses the same pixel until another is
    // set.
    XSetForeground(display, gc, pixel);
    XFillRectangle(display, pixmap, gc, 0, 0, unsigned(width), unsigned(height));
}

std::vector<uint32_t> XCanvas::read(Drawable d, int x, int y, int w, int h) const {
    XImage* img = XGetImage(display, d, x, y, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    if (!img) return {};
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    // Pixel (i, j) lands at j*w+i. Bits above the lower 24 are dropped, so the words compare
    // directly with rgb_word values.
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) px[size_t(j) * size_t(w) + size_t(i)] = uint32_t(XGetPixel(img, i, j)) & 0xffffffu;
    XDestroyImage(img);
    return px;
}

uint32_t XCanvas::pixel_at(int x, int y) const {
    std::vector<uint32_t> px = read(x, y, 1, 1);
    // The failure value cannot be a real pixel, because read clears the top byte.
    return px.empty() ? 0xffffffffu : px[0];
}

Window map_test_window(Display* d, int x, int y, int w, int h, unsigned long background) {
    int s = KPXDefaultScreen(d);
    Window win = XCreateSimpleWindow(d, KPXRootWindow(d, s), x, y, unsigned(w), unsigned(h), 0, background,
                                     background);
    XStoreName(d, win, "kelp core test window");
    // Exposure must be selected before mapping, or the first Expose could be missed and the loop
    // below would wait for ever.
    XSelectInput(d, win, ExposureMask);
    XMapWindow(d, win);
    XRaiseWindow(d, win);
    XEvent e;
    // Other events taken from the queue on the way are discarded, including an Expose for another
    // window.
    do XNextEvent(d, &e);
    while (e.type != Expose || e.xexpose.window != win);
    return win;
}

DesignScope::DesignScope(bool rounded) : saved_(xf::design_ref()) {
    // Starts from a default record, so settings left by earlier code do not carry over; only
    // enabled is then chosen.
    xf::design_ref() = xf::Design();
    xf::design_ref().enabled = rounded;
    set_env("KELP_ROUNDED", nullptr);
}

DesignScope::~DesignScope() {
    xf::design_ref() = saved_;
    set_env("KELP_ROUNDED", nullptr);
}

}  // namespace testsupport
