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
    for (const Box& r : damage) {
        Box p = meet(r, u.box);
        if (p.empty()) continue;
        unsigned w = unsigned(p.x2 - p.x1), h = unsigned(p.y2 - p.y1);
        int ux = p.x1 - u.box.x1, uy = p.y1 - u.box.y1;
        if (to_scene) XCopyArea(g_display, u.pixmap, scene, g_gc, ux, uy, w, h, p.x1, p.y1);
        else XCopyArea(g_display, scene, u.pixmap, g_gc, p.x1, p.y1, w, h, ux, uy);
    }
}
