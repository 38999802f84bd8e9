/*
 * Holds the process-wide retained scene and chooses between its pixmap and the window for reading
 * pixels.
 */
#include "kelp/scene.h"

namespace xf {

RetainedScene& retained_scene() {
    static RetainedScene scene;
    return scene;
}

Drawable drawn_pixels(Window window) {
    const RetainedScene& s = retained_scene();
    return s.valid && s.pixmap && s.window == window ? Drawable(s.pixmap) : Drawable(window);
}

}  // namespace xf
