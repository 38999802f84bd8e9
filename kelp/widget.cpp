#include "kelp/widget.h"

#include "kelp/damage.h"
#include "kelp/draw.h"

KpWidget::KpWidget(Display* display_, int screen_, Window window_, GC gc_, SStyle_Manager* styles_, int x,
                   int y, int width, int height, const char* type_name_, const char* text_)
    : display(display_), screen(screen_), window(window_), gc(gc_), styles(styles_), x1(x), y1(y),
      x2(x + width), y2(y + height), type_name(type_name_), text(text_) {}

SStyle KpWidget::draw_style(Srgb disabled) const {
    SStyle s = styles ? styles->resolve(style_name) : SStyle();
    if (!enabled) {
        Display* d = styles ? styles->display : display;
        int scr = styles ? styles->screen : screen;
        // Pixel and RGB triple change together, and only in the local copy, so the resolved style
        // keeps its own colour.
        s.fg = xf::alloc_color_cached(d, scr, disabled);
        s.fg_rgb = disabled;
        s.has_rgb = true;
    }
    return s;
}

bool KpWidget::hit(int x, int y) const {
    return xf::rounded_contains(x, y, x1, y1, x2, y2, xf::radius_for(x2 - x1, y2 - y1, 0));
}

bool KpWidget::accepts_press(int x, int y, unsigned button) const {
    return visible && hit(x, y) && enabled && button == 1;
}

KeyHash KpWidget::chrome_keys() const {
    KeyHash h;
    h(x1)(y1)(x2)(y2)(visible)(enabled)(focused)(style_name);
    return h;
}
