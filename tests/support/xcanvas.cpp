#include "xcanvas.h"

namespace testsupport {

bool XCanvas::open(int w, int h, std::string* why) {
    display = XOpenDisplay(nullptr);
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
    if (!display) return;
    XFreeGC(display, gc);
    XFreePixmap(display, pixmap);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    display = nullptr;
}

void XCanvas::clear(unsigned long pixel) {
    XSetForeground(display, gc, pixel);
    XFillRectangle(display, pixmap, gc, 0, 0, unsigned(width), unsigned(height));
}

std::vector<uint32_t> XCanvas::read(Drawable d, int x, int y, int w, int h) const {
    XImage* img = XGetImage(display, d, x, y, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    if (!img) return {};
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) px[size_t(j) * size_t(w) + size_t(i)] = uint32_t(XGetPixel(img, i, j)) & 0xffffffu;
    XDestroyImage(img);
    return px;
}

uint32_t XCanvas::pixel_at(int x, int y) const {
    std::vector<uint32_t> px = read(x, y, 1, 1);
    return px.empty() ? 0xffffffffu : px[0];
}

}  // namespace testsupport
