/*
 * Draws into an off-screen pixmap and reads it back, so that tests can compare pixels without a
 * window. open() has to succeed before the drawing and reading methods are used, because they take
 * its display, pixmap and GC unchecked. Colours go in through pixel() and come back through
 * pixels(), on which at() is built. ink_box() and with_dont_care() work on plain data and need no
 * display.
 */
#include "canvas.h"

#include <algorithm>

namespace testsupport {

namespace {

// One connection for the whole test program, as in the real program: the
// toolkit's caches are keyed by the Display pointer and outlive every canvas.
Display* shared_display() {
    // A failed open is remembered too: the null stays in the static, so later canvases fail
    // without a new attempt.
    static Display* d = XOpenDisplay(nullptr);
    return d;
}

}  // namespace

Canvas::~Canvas() {
    // The styles go first, while the GC and pixmap they were given still exist. The shared display
    // stays open for other canvases.
    delete styles;
    if (gc) XFreeGC(display, gc);
    if (drawable) XFreePixmap(display, drawable);
}

bool Canvas::open(int w, int h, const CanvasColors& c) {
    display = shared_display();
    if (!display) {
        error = "no display (DISPLAY unset or the X server is not running)";
        return false;
    }
    screen = KPXDefaultScreen(display);
    width = w;
    height = h;
    drawable = XCreatePixmap(display, KPXRootWindow(display, screen), unsigned(w), unsigned(h),
                             unsigned(KPXDefaultDepth(display, screen)));
    gc = XCreateGC(display, drawable, 0, nullptr);
    styles = new SStyle_Manager(display, drawable, screen, gc);
    styles->add_style_ex("canvas", c.bg, c.bg_alt, c.border, c.fg, 0, 1, "fixed");
    // An empty registry is the sign that the font did not load. The pixmap and GC already made are
    // left to the destructor.
    if (styles->styles.empty()) {
        error = "the font \"fixed\" does not load";
        return false;
    }
    clear({255, 255, 255});
    return true;
}

void Canvas::clear(Srgb color) {
    XSetForeground(display, gc, pixel(color));
    XFillRectangle(display, drawable, gc, 0, 0, unsigned(width), unsigned(height));
}

unsigned long Canvas::pixel(Srgb c) const { return xf::alloc_color_cached(display, screen, c); }

std::vector<uint32_t> Canvas::pixels(int x, int y, int w, int h) const {
    std::vector<uint32_t> out;
    XImage* img = XGetImage(display, drawable, x, y, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    if (!img) return out;
    // Row by row, so pixel (i, j) lands at index j * w + i, the layout ink_box() expects.
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) out.push_back(uint32_t(XGetPixel(img, i, j)) & 0xffffffu);
    XDestroyImage(img);
    return out;
}

uint32_t Canvas::at(int x, int y) const {
    std::vector<uint32_t> p = pixels(x, y, 1, 1);
    // A failed read gives a value with bits above the low 24, which no pixel from pixels() can
    // equal.
    return p.empty() ? 0xff000000u : p[0];
}

InkBox ink_box(const std::vector<uint32_t>& p, int w, uint32_t background) {
    InkBox b;
    for (size_t k = 0; k < p.size(); ++k) {
        if (p[k] == background) continue;
        // With w = 10, index 23 is x = 3, y = 2.
        int x = int(k % size_t(w)), y = int(k / size_t(w));
        // The first ink pixel sets all four edges; otherwise the initial -1 would win every min().
        if (b.empty()) b = {x, y, x, y};
        b.left = std::min(b.left, x);
        b.right = std::max(b.right, x);
        b.top = std::min(b.top, y);
        b.bottom = std::max(b.bottom, y);
    }
    return b;
}

Mask with_dont_care(const Mask& expected, Mask actual) {
    // Cells outside the overlap stay as they are, so a difference in size still shows when the
    // masks are compared.
    for (size_t y = 0; y < expected.size() && y < actual.size(); ++y)
        for (size_t x = 0; x < expected[y].size() && x < actual[y].size(); ++x)
            if (expected[y][x] == '?') actual[y][x] = '?';
    return actual;
}

}  // namespace testsupport
