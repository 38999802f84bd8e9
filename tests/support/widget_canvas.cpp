/*
 * Adds a style registry to the pixmap canvas and examines pixels read back from it. pixel and
 * clear need the display that open_styled opens, while the remaining functions work on plain
 * vectors and masks.
 */
#include "widget_canvas.h"

#include <algorithm>

namespace testsupport {

WidgetCanvas::~WidgetCanvas() {
    // The registry goes first, as it was built on the display, pixmap and GC that close gives up.
    delete styles;
    close();
}

bool WidgetCanvas::open_styled(int w, int h, std::string* why, const CanvasColors& c) {
    if (!open(w, h, why)) return false;
    styles = new SStyle_Manager(display, pixmap, screen, gc);
    styles->add_style_ex("canvas", c.bg, c.bg_alt, c.border, c.fg, 0, 1, "fixed");
    if (styles->styles.empty()) {
        *why = "the font \"fixed\" does not load";
        return false;
    }
    clear(Srgb{255, 255, 255});
    return true;
}

unsigned long WidgetCanvas::pixel(Srgb c) const {
    return xf::alloc_color_cached(display, screen, c);
}

InkBox ink_box(const std::vector<uint32_t>& p, int w, uint32_t background) {
    InkBox b;
    for (size_t k = 0; k < p.size(); ++k) {
        if (p[k] == background) continue;
        // In a raster 5 wide, index 13 is x 3, y 2.
        int x = int(k % size_t(w)), y = int(k / size_t(w));
        // The first ink pixel sets all four edges; otherwise min would keep left and top at -1.
        if (b.empty()) b = {x, y, x, y};
        b.left = std::min(b.left, x);
        b.right = std::max(b.right, x);
        b.top = std::min(b.top, y);
        b.bottom = std::max(b.bottom, y);
    }
    return b;
}

std::vector<uint32_t> ink_pixels(const std::vector<uint32_t>& p, uint32_t background) {
    std::vector<uint32_t> out;
    for (uint32_t v : p)
        if (v != background) out.push_back(v);
    return out;
}

// A single channel below the limit fails the check; an empty list passes.
bool no_darker_than(const std::vector<uint32_t>& pixels, Srgb color) {
    for (uint32_t p : pixels)
        if (int(p >> 16 & 255) < color.r || int(p >> 8 & 255) < color.g || int(p & 255) < color.b)
            return false;
    return true;
}

// Only cells present in both masks are changed, so a difference in size still fails a later
// comparison.
Mask with_dont_care(const Mask& expected, Mask actual) {
    for (size_t y = 0; y < expected.size() && y < actual.size(); ++y)
        for (size_t x = 0; x < expected[y].size() && x < actual[y].size(); ++x)
            if (expected[y][x] == '?') actual[y][x] = '?';
    return actual;
}

}  // namespace testsupport
