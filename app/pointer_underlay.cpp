/*
 * Keeps one pixmap the size of the graph's box: underlay_for finds or makes it, and copy_underlay
 * moves damaged parts between it and the scene, shifting them by the box's corner.
 */
#include "app/pointer_underlay.h"

#include "app/layout.h"

namespace {

PointerUnderlay& pointer_underlay() {
    static PointerUnderlay u;
    return u;
}

}  // namespace

PointerUnderlay* underlay_for(const XGraph* graph, Drawable target) {
    PointerUnderlay& u = pointer_underlay();
    if (!graph || target == g_window) {
        u.valid = false;
        return nullptr;
    }
    Box b{graph->x1, graph->y1, graph->x2, graph->y2};
    // A box that only moved keeps its pixmap, since the contents are stored relative to its
    // corner; a new size or window starts again with valid false.
    if (!u.pixmap || u.window != g_window || u.box.x2 - u.box.x1 != b.x2 - b.x1 || u.box.y2 - u.box.y1 != b.y2 - b.y1) {
        if (u.pixmap) XFreePixmap(g_display, u.pixmap);
        int depth = KPXDefaultDepth(g_display, KPXDefaultScreen(g_display));
        u = PointerUnderlay{XCreatePixmap(g_display, g_window, unsigned(b.x2 - b.x1), unsigned(b.y2 - b.y1),
                                          unsigned(depth)),
                            g_window, b, false};
    }
    u.box = b;
    return &u;
}

void copy_underlay(const PointerUnderlay& u, const std::vector<Box>& damage, Drawable scene, bool to_scene) {
    static std::vector<Box> parts;
    parts.clear();
    for (const Box& r : damage) {  // in the coordinates of the drawable copied from
        Box p = meet(r, u.box);
        if (p.empty()) continue;
        // With the box's corner at 100,40, a scene rectangle starting at 110,50 is read from 10,10
        // of the pixmap.
        parts.push_back(to_scene ? Box{p.x1 - u.box.x1, p.y1 - u.box.y1, p.x2 - u.box.x1, p.y2 - u.box.y1} : p);
    }
    if (to_scene) copy_boxes(g_display, g_gc, u.pixmap, scene, parts, u.box.x1, u.box.y1);
    else copy_boxes(g_display, g_gc, scene, u.pixmap, parts, -u.box.x1, -u.box.y1);
}
