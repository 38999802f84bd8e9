// Drawing a frame's damage and presenting it: the off-screen scene, the
// copies to the window, the graph pointer's underlay and Expose.
#include "kelp/paint.h"

#include "kelp/card.h"
#include "kelp/design.h"
#include "kelp/draw.h"

namespace xf {

namespace {

// The graph's box as the scene holds it without the crosshair and the
// tooltip, kept beside the scene: motion alone copies the places of the old
// ones back from it and draws the new ones, instead of the series and grid
// under them. Every frame drawn into the scene copies its damage there
// before the pointer's parts go on top.
struct PointerUnderlay {
    Pixmap pixmap = 0;
    Window window = 0;
    Rect box;
    bool valid = false;
};

int default_depth(Display* d) { return KPXDefaultDepth(d, KPXDefaultScreen(d)); }

// The boxes of `from` (disjoint, as a clip wants them) copied to `to`, moved
// by (dx, dy): several as one copy of the box around them under a clip of
// them, which costs the server one request instead of one per box. The
// GC's clip is none before and after.
void copy_boxes(const PaintWindow& w, Drawable from, Drawable to, const std::vector<Rect>& boxes, int dx, int dy) {
    if (boxes.size() < 4) {  // a clip costs two requests of its own
        for (const Rect& r : boxes)
            XCopyArea(w.display, from, to, w.gc, r.x1, r.y1, unsigned(r.width()), unsigned(r.height()), r.x1 + dx,
                      r.y1 + dy);
        return;
    }
    Rect all = boxes[0];
    for (const Rect& r : boxes) all = union_box(all, r);
    std::vector<XRectangle> clip = x_rects(boxes);
    XSetClipRectangles(w.display, w.gc, dx, dy, clip.data(), int(clip.size()), Unsorted);
    XCopyArea(w.display, from, to, w.gc, all.x1, all.y1, unsigned(all.width()), unsigned(all.height()), all.x1 + dx,
              all.y1 + dy);
    XSetClipMask(w.display, w.gc, None);
}

// The underlay for the graph's box, made anew for a new size; none without
// a graph or a scene to draw into.
PointerUnderlay* underlay_for(const PaintWindow& w, const XGraph* graph, Drawable target) {
    static PointerUnderlay u;
    if (!graph || target == w.window) {
        u.valid = false;
        return nullptr;
    }
    Rect b{graph->x1, graph->y1, graph->x2, graph->y2};
    if (!u.pixmap || u.window != w.window || u.box.width() != b.width() || u.box.height() != b.height()) {
        if (u.pixmap) XFreePixmap(w.display, u.pixmap);
        u = PointerUnderlay{XCreatePixmap(w.display, w.window, unsigned(b.width()), unsigned(b.height()),
                                          unsigned(default_depth(w.display))),
                            w.window, b, false};
    }
    u.box = b;
    return &u;
}

// The damage within the graph's box, from the scene to the underlay or back.
void copy_underlay(const PaintWindow& w, const PointerUnderlay& u, const std::vector<Rect>& damage, Drawable scene,
                   bool to_scene) {
    static std::vector<Rect> parts;
    parts.clear();
    for (const Rect& r : damage) {  // in the coordinates of the drawable copied from
        Rect p = meet(r, u.box);
        if (!p.empty()) parts.push_back(to_scene ? p.moved(-u.box.x1, -u.box.y1) : p);
    }
    if (to_scene) copy_boxes(w, u.pixmap, scene, parts, u.box.x1, u.box.y1);
    else copy_boxes(w, scene, u.pixmap, parts, -u.box.x1, -u.box.y1);
}

struct Size {
    int width = 0, height = 0;
};

Size& window_size() {
    static Size s;
    return s;
}

Size known_window_size(const PaintWindow& w) {
    Size& s = window_size();
    XWindowAttributes attr;
    if (s.width <= 0 && XGetWindowAttributes(w.display, w.window, &attr)) s = Size{attr.width, attr.height};
    return s;
}

// The GC state a widget may take as given: what every widget found before
// the frames drew only parts of the window. Copies between drawables the
// program owns need no NoExpose event each.
void reset_gc(const PaintWindow& w) {
    XGCValues v{};
    v.line_width = 1;
    v.line_style = LineSolid;
    v.graphics_exposures = False;
    XChangeGC(w.display, w.gc, GCLineWidth | GCLineStyle | GCGraphicsExposures, &v);
}

// Clips the GC and what the widgets take as shown to the damage within
// `reach`; false when none of the damage is there. A whole drawing does not
// tell the widgets its clip: it is the reference for the frames drawn from
// the damage, which leave out what their clip hides.
bool clip_to(const PaintWindow& w, const std::vector<Rect>& damage, const Rect& reach, bool whole) {
    static std::vector<Rect> clip;
    clip.clear();
    for (const Rect& r : damage) {
        Rect part = meet(r, reach);
        if (!part.empty()) clip.push_back(part);
    }
    if (clip.empty()) return false;
    std::vector<XRectangle> xr = x_rects(clip);
    XSetClipRectangles(w.display, w.gc, 0, 0, xr.data(), int(xr.size()), Unsorted);
    reset_gc(w);
    set_shown(whole ? std::vector<XRectangle>{} : xr);
    return true;
}

void unclip(const PaintWindow& w) {
    set_shown({});
    XSetClipMask(w.display, w.gc, None);
}

// Each widget draws clipped to the damage within its reach, so that what it
// draws beyond its box is the same in every frame.
void draw_widgets(const PaintWindow& w, const std::vector<PaintSlot>& slots, const std::vector<Rect>& damage,
                  Drawable target, bool whole) {
    for (const PaintSlot& s : slots) {
        if (!s.widget) continue;
        Rect reach = Rect{s.widget->x1, s.widget->y1, s.widget->x2, s.widget->y2}.grown(s.reach);
        if (!clip_to(w, damage, reach, whole)) continue;
        s.widget->window = target;
        s.draw(s.widget);
    }
    unclip(w);
}

// The crosshair and the tooltip over the damage, clipped to it.
void draw_pointer(const PaintWindow& w, XGraph& graph, const std::vector<Rect>& damage, Drawable target, bool whole) {
    if (!clip_to(w, damage, Rect{graph.x1, graph.y1, graph.x2, graph.y2}, whole)) return;
    graph.window = target;
    graph.draw_pointer();
    unclip(w);
}

// The scene's pixmap, made anew for a new size; 0 in the immediate mode.
Pixmap scene_pixmap(const PaintWindow& w, Size size) {
    RetainedScene& scene = retained_scene();
    if (render_mode_state() == kRenderImmediate || size.width <= 0 || size.height <= 0) return 0;
    if (scene.pixmap && scene.window == w.window && scene.width == size.width && scene.height == size.height)
        return scene.pixmap;
    if (scene.pixmap) XFreePixmap(w.display, scene.pixmap);
    scene = RetainedScene{XCreatePixmap(w.display, w.window, unsigned(size.width), unsigned(size.height),
                                        unsigned(default_depth(w.display))),
                          size.width, size.height, false, w.window};
    return scene.pixmap;
}

const PaintSlot* shown_graph_slot(const std::vector<PaintSlot>& slots) {
    for (const PaintSlot& s : slots)
        if (s.graph && s.graph->visible) return &s;
    return nullptr;
}

XGraph* shown_graph(const std::vector<PaintSlot>& slots) {
    const PaintSlot* s = shown_graph_slot(slots);
    return s ? s->graph : nullptr;
}

void copy_to_window(const PaintWindow& w, const std::vector<Rect>& damage, Drawable target) {
    if (target != w.window) copy_boxes(w, target, w.window, damage, 0, 0);
}

// Motion alone: the old crosshair and tooltip give way to the underlay,
// but where the new tooltip's background covers them. The damage holds the
// new ones whole, so they are drawn without a clip.
bool draw_pointer_moves(const PaintWindow& w, const std::vector<PaintSlot>& slots, const std::vector<Rect>& damage,
                        Drawable target) {
    const PaintSlot* slot = shown_graph_slot(slots);
    PointerUnderlay* u = underlay_for(w, slot ? slot->graph : nullptr, target);
    if (!u || !u->valid) return false;
    reset_gc(w);
    static std::vector<Rect> restored;
    restored.clear();
    for (const Rect& r : damage) subtract(r, slot->keys.marks.tooltip_fill, restored);
    copy_underlay(w, *u, restored, target, true);
    slot->graph->window = target;
    slot->graph->draw_pointer();
    copy_to_window(w, damage, target);
    return true;
}

void draw_damage(const PaintWindow& w, const std::vector<PaintSlot>& slots, const std::vector<Rect>& damage,
                 Drawable target, Size size, bool whole) {
    bool cards = whole && rounded_enabled();
    if (cards) open_card_underlay(w.display, target, size.width, size.height, uint32_t(w.background));
    reset_gc(w);
    // A whole drawing starts from the background everywhere, the reference
    // that the frames drawn from the damage are tested against.
    std::vector<XRectangle> bare = x_rects(whole ? damage : bare_parts(slots, damage));
    XSetForeground(w.display, w.gc, w.background);
    XFillRectangles(w.display, target, w.gc, bare.data(), int(bare.size()));
    XGraph* graph = shown_graph(slots);
    PointerUnderlay* u = underlay_for(w, graph, target);
    // The underlay is kept only while the pointer is over the graph. When it
    // comes back, no crosshair or tooltip is anywhere in the scene: the
    // whole box goes to the underlay once.
    bool pointer = u && graph->pointer_over_box();
    if (u && !pointer) u->valid = false;
    if (pointer) graph->pointer_apart = true;
    draw_widgets(w, slots, damage, target, whole);
    if (pointer) {
        graph->pointer_apart = false;
        copy_underlay(w, *u, u->valid ? damage : std::vector<Rect>{u->box}, target, false);
        u->valid = true;
        draw_pointer(w, *graph, damage, target, whole);
    }
    if (cards) close_card_underlay();
    copy_to_window(w, damage, target);
}

void draw_frame(const PaintWindow& w, const std::vector<PaintedWidget>& widgets) {
    Size size = known_window_size(w);
    Pixmap pixmap = scene_pixmap(w, size);
    Drawable target = pixmap ? Drawable(pixmap) : Drawable(w.window);
    std::vector<PaintSlot>& slots = current_slots(widgets);
    std::uint64_t setting = setting_key(target, size.width, size.height, w.background, slots);
    Damage damage = damage_of(slots, setting, size.width, size.height);
    if (!damage.rects.empty()) {
        if (!damage.pointer_only || !draw_pointer_moves(w, slots, damage.rects, target))
            draw_damage(w, slots, damage.rects, target, size, damage.whole);
        XFlush(w.display);
    }
    keep_drawn(slots, setting);
    if (pixmap) retained_scene().valid = true;
}

// The display lock keeps the screenshot thread from reading a half-drawn frame.
struct DisplayLock {
    explicit DisplayLock(Display* d) : display(d) { XLockDisplay(display); }
    ~DisplayLock() { XUnlockDisplay(display); }
    Display* display;
};

// Copies the exposed rectangle, clipped to the scene, in the dirty mode;
// the whole scene otherwise.
void copy_from_scene(const PaintWindow& w, const XExposeEvent& ev, int mode) {
    const RetainedScene& scene = retained_scene();
    Rect r{0, 0, scene.width, scene.height};
    if (mode == kRenderDirty && ev.width > 0 && ev.height > 0) r = meet(r, Rect::sized(ev.x, ev.y, ev.width, ev.height));
    if (!r.empty())
        XCopyArea(w.display, scene.pixmap, w.window, w.gc, r.x1, r.y1, unsigned(r.width()), unsigned(r.height()),
                  r.x1, r.y1);
    XFlush(w.display);
}

}  // namespace

RetainedScene& retained_scene() {
    static RetainedScene scene;
    return scene;
}

Drawable drawn_pixels(Window window) {
    const RetainedScene& s = retained_scene();
    return s.valid && s.pixmap && s.window == window ? Drawable(s.pixmap) : Drawable(window);
}

void note_window_size(int width, int height) { window_size() = Size{width, height}; }

void paint_changes(const PaintWindow& w, const std::vector<PaintedWidget>& widgets) {
    DisplayLock lock(w.display);
    draw_frame(w, widgets);
}

void paint_whole(const PaintWindow& w, const std::vector<PaintedWidget>& widgets) {
    DisplayLock lock(w.display);
    forget_drawn();
    draw_frame(w, widgets);
}

void paint_exposed(const PaintWindow& w, const std::vector<PaintedWidget>& widgets, const XExposeEvent& ev) {
    DisplayLock lock(w.display);
    RetainedScene& scene = retained_scene();
    int mode = render_mode_state();
    if (mode == kRenderImmediate) {
        forget_drawn();
        return draw_frame(w, widgets);
    }
    XWindowAttributes attr;
    if (XGetWindowAttributes(w.display, w.window, &attr)) note_window_size(attr.width, attr.height);
    Size size = window_size();
    if (!scene.valid || !scene.pixmap || scene.window != w.window || size.width != scene.width ||
        size.height != scene.height) {
        scene.valid = false;
        forget_drawn();
        return draw_frame(w, widgets);
    }
    copy_from_scene(w, ev, mode);
}

}  // namespace xf
