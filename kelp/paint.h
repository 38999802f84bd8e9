// Painting a window of widgets. A frame redraws only the boxes that the
// damage (kelp/damage.h) gives: each is filled with the background and every
// widget that reaches into it draws again, clipped to it, in the widgets'
// order, so the result equals a drawing of the whole window. In the dirty and
// retained render modes the widgets draw into an off-screen scene of the
// window's size and the window receives copies of those boxes, so Expose
// repaints and screenshots come from what was drawn, whatever part of the
// window is on screen.
#pragma once
#include <vector>

#include "kelp/damage.h"
#include "kelp/kpx.h"

namespace xf {

struct RetainedScene {
    Pixmap pixmap = 0;  // 0 = none
    int width = 0;
    int height = 0;
    bool valid = false;  // the pixmap holds the whole window as last drawn
    Window window = 0;   // the window the pixmap belongs to
};
RetainedScene& retained_scene();

// The drawable that holds what was last drawn for `window`: its scene's
// pixmap when that is complete, else the window itself. Callers on another
// thread hold the display lock, which the drawing holds for a whole frame.
Drawable drawn_pixels(Window window);

// The window painted and what it draws with.
struct PaintWindow {
    Display* display;
    Window window;
    GC gc;
    unsigned long background;
};

// Draws what changed since the last drawing and shows it.
void paint_changes(const PaintWindow& w, const std::vector<PaintedWidget>& widgets);
// Draws the whole window again and shows it.
void paint_whole(const PaintWindow& w, const std::vector<PaintedWidget>& widgets);
// Expose: repaints from the retained scene where it can, else draws all.
void paint_exposed(const PaintWindow& w, const std::vector<PaintedWidget>& widgets, const XExposeEvent& ev);
// The window's size as the last ConfigureNotify gave it; 0 x 0 asks the
// server at the next drawing.
void note_window_size(int width, int height);

}  // namespace xf
