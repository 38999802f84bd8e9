// The window as last drawn, off screen: in the dirty and retained render
// modes the widgets draw into a pixmap of the window's size and the window
// receives copies of the rectangles that changed, so Expose repaints and
// screenshots come from what was drawn, whatever part of the window is on
// screen.
#pragma once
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

}  // namespace xf
