// A push button: a shaded or plain box with a centred caption, a pressed
// look and a focus frame; clicked by button 1 or, with focus, Return or space.
#pragma once
#include <functional>

#include "kelp/widget.h"

class GtkButton : public KpWidget {
public:
    bool pressed = false;  // accepted press, release still to come
    Srgb disabled_rgb{140, 140, 140};
    std::function<void()> on_click;

    GtkButton(Display* display, int screen, Window window, GC gc, SStyle_Manager* styles, int x, int y, int width,
              int height);

    void draw();
    // What draw() depends on, into `keys` (kelp/damage.h).
    void draw_keys(DrawKeys& keys) const;
    bool on_button_press(int x, int y, unsigned button);
    bool on_button_release(int x, int y, unsigned button);
    bool on_key(KeySym keysym, const char* text);

private:
    void draw_caption(const SStyle& style);
    void click();
};
