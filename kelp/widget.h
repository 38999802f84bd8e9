// The part every widget starts with: where it draws, its box, its text and
// style name, and the visible / enabled / focused switches; with the drawing
// convention (style by value, disabled colour) and the pointer hit test.
// A widget's draw leaves its requests unflushed: whoever draws a frame
// flushes once at its end, so that a frame costs one write to the server
// (and under the Win32 layer one presentation), not one per widget.
#pragma once
#include <string>

#include "kelp/kpx.h"
#include "kelp/style.h"

class KeyHash;
struct DrawKeys;

struct KpWidget {
    Display* display;
    int screen;
    Window window;
    GC gc;
    SStyle_Manager* styles;  // not owned
    int x1, y1;
    int x2, y2;  // x + width, y + height
    std::string type_name;
    std::string text;
    std::string style_name;  // empty: the registry's fallback style
    bool visible = true;
    bool enabled = true;
    bool focused = false;

    KpWidget(Display* display, int screen, Window window, GC gc, SStyle_Manager* styles, int x, int y,
             int width, int height, const char* type_name, const char* text);

    // The style to draw with, by value; while disabled its text colour is `disabled`.
    SStyle draw_style(Srgb disabled) const;
    // The point is on the widget: inside the box and, while the rounded style
    // is in force, not in a cut-off corner.
    bool hit(int x, int y) const;
    // The rule of buttons, entries and list views: visible, hit, enabled, button 1.
    bool accepts_press(int x, int y, unsigned button) const;
    // What the cards under any widget depend on (kelp/damage.h): its box,
    // switches and style; each widget adds its own to it in draw_keys().
    KeyHash chrome_keys() const;
};
