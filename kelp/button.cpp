/*
 * Draws a push button and turns mouse and key input into calls of on_click. A press that
 * accepts_press lets through sets focused and pressed, which draw() shows as an inner frame and
 * swapped shading; the release clears pressed and clicks if the pointer is still over the button.
 * Keys go straight to click() and leave pressed alone.
 */
#include "kelp/button.h"

#include <algorithm>
#include <utility>

#include "kelp/damage.h"
#include "kelp/draw.h"
#include "kelp/scale.h"

GtkButton::GtkButton(Display* display_, int screen_, Window window_, GC gc_, SStyle_Manager* styles_, int x, int y,
                     int width, int height)
    : KpWidget(display_, screen_, window_, gc_, styles_, x, y, width, height, "GtkButton", "Button") {}

void GtkButton::draw_caption(const SStyle& style) {
    if (!style.font || text.empty()) return;
    int w = x2 - x1, h = y2 - y1, pad = xf::control_padding(style);
    std::string s = xf::fit_text(style, text, w - 2 * pad);
    if (s.empty()) return;
    int sw = xf::text_width_cached(style.font, s);
    // Halves round toward minus infinity, like the layout arithmetic elsewhere.
    auto floor_half = [](int v) { return v >= 0 ? v / 2 : -((1 - v) / 2); };
    // A caption too wide for the padded space starts at the padding, not further left: with w 80,
    // pad 6 and sw 76, half the slack is 2, so x is x1 + 6.
    int x = x1 + std::max(pad, floor_half(w - sw));
    int y = y1 + floor_half(h + style.font->ascent - style.font->descent);
    xf::draw_text(display, window, gc, style, x, y, s);
}

void GtkButton::draw() {
    if (!visible) return;
    SStyle style = draw_style(disabled_rgb);
    if (pressed) {
        std::swap(style.bg, style.bg_alt);
        style.bg_rgb = style.bg_alt_rgb;
    }
    xf::draw_polished_control(display, window, gc, style, x1, y1, x2, y2);
    draw_caption(style);
    if (focused) {
        XSetForeground(display, gc, style.border);
        int in = xf::scaled(3);
        xf::draw_outline_rect(display, window, gc, x1 + in, y1 + in, std::max(x2 - x1 - 2 * in, 0),
                              std::max(y2 - y1 - 2 * in, 0), 0);
    }
}

bool GtkButton::on_button_press(int x, int y, unsigned button) {
    if (!accepts_press(x, y, button)) return false;
    focused = true;
    pressed = true;
    return true;
}

void GtkButton::draw_keys(DrawKeys& keys) const {
    KeyHash c;
    c(text)(disabled_rgb);
    keys.start(chrome_keys()(pressed).value(), c.value());
}

void GtkButton::click() {
    if (on_click) on_click();
}

bool GtkButton::on_button_release(int x, int y, unsigned button) {
    if (!pressed || button != 1) return false;
    // Cleared before the callback runs, so on_click sees the button up. A release outside the
    // button is still consumed but clicks nothing.
    pressed = false;
    if (visible && hit(x, y)) click();
    return true;
}

bool GtkButton::on_key(KeySym keysym, const char*) {
    if (!focused || !enabled || (keysym != 0xff0d && keysym != 0x20)) return false;
    click();
    return true;
}
