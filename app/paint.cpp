// Drawing the window. A frame redraws only the rectangles whose widgets
// changed since the last drawing: each is filled with the background and
// every widget that reaches into it draws again, clipped to it, in the
// layout's order, so the result equals a drawing of the whole window. In the
// dirty and retained render modes the widgets draw into the scene's pixmap
// and the window receives copies of those rectangles.
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "app/boxes.h"
#include "app/layout.h"
#include "app/pointer_underlay.h"
#include "app/view.h"
#include "app/widget_keys.h"
#include "kelp/card.h"
#include "kelp/design.h"
#include "kelp/draw.h"
#include "kelp/scale.h"
#include "kelp/scene.h"

namespace {

// Widgets draw their borders on the box's last pixels and a focus frame
// around them; a card's shadow and edge reach further.
constexpr int kEdge = 2;

int reach_margin() {
    if (!xf::rounded_enabled()) return kEdge;
    const xf::Design& d = xf::design_ref();
    return std::max(kEdge, std::abs(d.shadow_dy) + d.shadow_blur + 2);
}

Box box_of(const KpWidget& w, int margin) {
    return Box{w.x1 - margin, w.y1 - margin, w.x2 + margin, w.y2 + margin};
}

// One widget of the layout as the frame sees it.
struct Slot {
    KpWidget* widget = nullptr;
    WidgetKeys keys;
    void (*draw)(KpWidget*) = nullptr;
    const TListView* list = nullptr;
    const XGraph* graph = nullptr;
    const GtkLabel* label = nullptr;
    bool fills_box = false;  // its drawing starts by filling its whole box
    int reach = 0;           // how far beyond its box it draws
};

struct SlotOf {
    template <typename W>
    Slot operator()(W** slot) const {
        Slot s;
        if (!*slot) return s;
        s.widget = *slot;
        s.draw = [](KpWidget* w) { static_cast<W*>(w)->draw(); };
        if constexpr (std::is_same_v<W, TListView>) s.list = *slot;
        if constexpr (std::is_same_v<W, XGraph>) s.graph = *slot;
        if constexpr (std::is_same_v<W, GtkLabel>) s.label = *slot;
        // Lists and graphs fill their box; a card is copied whole, with what
        // lies under its corners and shadow.
        constexpr bool control = std::is_same_v<W, GtkButton> || std::is_same_v<W, GtkEntry>;
        s.fills_box = (*slot)->visible && (!std::is_same_v<W, GtkLabel> && (!control || xf::rounded_enabled()));
        s.reach = std::is_same_v<W, GtkLabel> ? kEdge : reach_margin();  // labels draw no cards
        return s;
    }
};

// The layout's slots, made again at every frame around their keys, which
// keep their buffers from one frame to the next.
std::vector<Slot>& current_slots() {
    static std::vector<Slot> slots(std::size(kLayout));
    for (size_t i = 0; i < slots.size(); ++i) {
        WidgetKeys keys = std::move(slots[i].keys);
        slots[i] = std::visit(SlotOf{}, kLayout[i].slot);
        std::visit([&keys](auto* w) { if (*w) keys_of(**w, keys); }, kLayout[i].slot);
        slots[i].keys = std::move(keys);
    }
    return slots;
}

// What the last drawing was made of.
struct Drawn {
    bool valid = false;
    std::uint64_t setting = 0;
    std::vector<WidgetKeys> keys;
};

Drawn& drawn() {
    static Drawn d;
    return d;
}

Size& window_size() {
    static Size s;
    return s;
}

Size known_window_size() {
    Size& s = window_size();
    XWindowAttributes attr;
    if (s.width <= 0 && XGetWindowAttributes(g_display, g_window, &attr)) s = Size{attr.width, attr.height};
    return s;
}

// Everything outside the widgets that the drawing depends on.
std::uint64_t setting_key(Drawable target, Size size, const std::vector<Slot>& slots) {
    const xf::Design& d = xf::design_ref();
    KeyHash h;
    h(d.radius_large)(d.radius_small)(d.pad_factor)(d.shadow_alpha)(d.lighten)(d.darken)(d.base_size)(
        d.card_border)(d.shadow_dy)(d.shadow_blur)(d.backdrop)(xf::rounded_enabled())(xf::render_mode_state());
    h(size.width)(size.height)(xf::ui_scale())(g_styles ? g_styles->current : -1)(static_cast<const void*>(g_theme))(
        static_cast<const void*>(g_styles))(std::uint64_t(target));
    for (const Slot& s : slots) h(static_cast<const void*>(s.widget));
    return h.value();
}

Box box_of(const PartBox& b) { return Box{b.x1, b.y1, b.x2, b.y2}; }
Box box_of(const XRectangle& r) { return Box{r.x, r.y, r.x + r.width, r.y + r.height}; }
Box box_of(const RowBox& r) { return Box{r.x, r.y, r.x + r.w, r.y + r.h}; }

// The crosshair's lines through the pointer and the tooltip.
void add_pointer_marks(const WidgetKeys& k, std::vector<Box>& damage) {
    if (!k.pointer_over) return;
    for (const XRectangle& r : k.marks.crosshair) damage.push_back(box_of(r));
    damage.push_back(box_of(k.marks.tooltip));
}

long area_of(const Box& b) { return b.empty() ? 0 : long(b.x2 - b.x1) * long(b.y2 - b.y1); }

// A crosshair line or the tooltip before and after a short move, as one box
// where that covers little more than the two: the same pixels in fewer
// requests, and no band cut into pieces around the other.
void add_moved(const Box& before, const Box& now, std::vector<Box>& damage) {
    Box both{std::min(before.x1, now.x1), std::min(before.y1, now.y1), std::max(before.x2, now.x2),
             std::max(before.y2, now.y2)};
    if (!before.empty() && !now.empty() && area_of(both) <= 2 * (area_of(before) + area_of(now))) {
        damage.push_back(both);
        return;
    }
    damage.push_back(before);
    damage.push_back(now);
}

// The crosshair and tooltip before and after the pointer moved.
void add_pointer_moves(const WidgetKeys& now, const WidgetKeys& before, std::vector<Box>& damage) {
    if (!now.pointer_over || !before.pointer_over) {
        add_pointer_marks(before, damage);
        add_pointer_marks(now, damage);
        return;
    }
    for (size_t i = 0; i < 2; ++i) add_moved(box_of(before.marks.crosshair[i]), box_of(now.marks.crosshair[i]), damage);
    add_moved(box_of(before.marks.tooltip), box_of(now.marks.tooltip), damage);
}

bool pointer_moved(const WidgetKeys& now, const WidgetKeys& before) {
    if (now.pointer_over != before.pointer_over) return true;
    return now.pointer_over && (now.pointer_x != before.pointer_x || now.pointer_y != before.pointer_y);
}

// The cells of a list's visible row i that changed: only their texts did,
// so only the rows where a text may put ink.
void add_row_changes(const TListView& list, const WidgetKeys& now, const WidgetKeys& before, size_t i,
                     std::vector<Box>& damage) {
    size_t n = list.columns.size();
    std::pair<int, int> ink = list.text_rows(int(i));
    for (size_t c = 0; c < n; ++c) {
        if (now.cells[i * n + c] == before.cells[i * n + c]) continue;
        Box cell = box_of(list_cell_box(list, int(i), c));
        damage.push_back(ink.first < ink.second ? meet(cell, Box{cell.x1, ink.first, cell.x2, ink.second}) : cell);
    }
}

// A graph's marks and a label's text extent are measured only when what
// places them changed since the last drawing; otherwise they are still the
// ones measured then. A graph's lines and legend boxes are then taken over
// from the last drawing, which this frame replaces and which reads them only
// when the plot changed; its tooltip and crosshair stay there too. The
// marks measured anew go into the buffers of the last drawing but one.
void know_extents(Slot& now, WidgetKeys* before) {
    WidgetKeys& k = now.keys;
    bool same = before && before->chrome == k.chrome && before->content == k.content;
    if (now.graph && same && before->plot == k.plot) {
        XGraph::Marks& last = before->marks;
        std::swap(k.marks, last);
        last.tooltip = k.marks.tooltip;
        std::copy(std::begin(k.marks.crosshair), std::end(k.marks.crosshair), last.crosshair);
        if (pointer_moved(k, *before)) now.graph->pointer_marks(k.marks);
    } else if (now.graph) {
        now.graph->marks(k.marks);
    }
    if (now.label && same && before->text == k.text) k.text_box = before->text_box;
    else if (now.label) k.text_box = now.label->text_extent();
}

// A graph whose series alone changed: its marks before and after and, when
// the items moved, the band of the time labels.
void add_plot_changes(const Slot& now, const WidgetKeys& before, std::vector<Box>& damage) {
    const WidgetKeys& k = now.keys;
    Box widget = box_of(*now.widget, kEdge);
    static std::vector<XRectangle> changed;
    XGraph::changed_boxes(before.marks, k.marks, changed);
    for (const XRectangle& r : changed) damage.push_back(meet(box_of(r), widget));
    for (const XGraph::Marks* m : {&before.marks, &k.marks}) {
        for (const XRectangle& r : m->boxes) damage.push_back(meet(box_of(r), widget));
        damage.push_back(box_of(m->tooltip));
    }
    if (k.items != before.items) damage.push_back(meet(box_of(k.items_box), widget));
}

// The widget's box when its content changed; a list whose row count stayed
// gives only the boxes of the cells that changed, a graph whose pointer moved
// only the places of its crosshair and tooltip before and after, one whose
// series alone changed only its marks, a label whose text alone changed only
// where the old and the new text put ink.
void add_changes(const Slot& now, const WidgetKeys& before, std::vector<Box>& damage) {
    if (!now.widget) return;
    if (now.keys.content == before.content && pointer_moved(now.keys, before)) add_pointer_moves(now.keys, before, damage);
    const WidgetKeys& k = now.keys;
    if (k.content == before.content && k.plot != before.plot) add_plot_changes(now, before, damage);
    if (k.content == before.content && k.text != before.text) {
        Box widget = box_of(*now.widget, kEdge);
        damage.push_back(meet(box_of(before.text_box), widget));
        damage.push_back(meet(box_of(k.text_box), widget));
    }
    bool by_rows = now.list && now.keys.rows.size() == before.rows.size();
    if (now.keys.content != before.content || (!by_rows && now.keys.rows != before.rows)) {
        damage.push_back(box_of(*now.widget, kEdge));
        return;
    }
    for (size_t i = 0; by_rows && i < now.keys.rows.size(); ++i)
        if (now.keys.rows[i] != before.rows[i]) add_row_changes(*now.list, now.keys, before, i, damage);
}

struct Damage {
    std::vector<Box> rects;
    bool whole = false;
    bool pointer_only = false;  // only a graph's crosshair and tooltip moved
};

// Whether the widget changed nothing but where its pointer is.
bool same_but_pointer(const WidgetKeys& now, const WidgetKeys& before) {
    return now.chrome == before.chrome && now.content == before.content && now.plot == before.plot &&
           now.items == before.items && now.text == before.text && now.rows == before.rows && now.cells == before.cells;
}

// The rectangles to draw again; the whole window when a setting, a card or
// the set of widgets changed.
Damage damage_of(std::vector<Slot>& slots, std::uint64_t setting, Size size) {
    Drawn& last = drawn();
    bool same_set = last.valid && last.setting == setting && last.keys.size() == slots.size();
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].widget) know_extents(slots[i], same_set ? &last.keys[i] : nullptr);
    Box window{0, 0, size.width, size.height};
    bool same_cards = same_set;
    for (size_t i = 0; same_cards && i < slots.size(); ++i) same_cards = slots[i].keys.chrome == last.keys[i].chrome;
    if (!same_cards) return Damage{{window}, true};
    Damage damage;
    damage.pointer_only = true;
    for (size_t i = 0; i < slots.size(); ++i) {
        add_changes(slots[i], last.keys[i], damage.rects);
        damage.pointer_only = damage.pointer_only && same_but_pointer(slots[i].keys, last.keys[i]);
    }
    std::vector<Box>& rects = damage.rects;
    for (Box& r : rects) r = meet(r, window);
    rects.erase(std::remove_if(rects.begin(), rects.end(), [](const Box& r) { return r.empty(); }), rects.end());
    rects = disjoint(coalesced(std::move(rects)));
    return damage;
}

// The damage that no widget fills by itself: only that needs the background.
std::vector<Box> bare_parts(const std::vector<Slot>& slots, std::vector<Box> rects) {
    for (const Slot& s : slots) {
        if (!s.fills_box) continue;
        std::vector<Box> left;
        for (const Box& r : rects) subtract(r, box_of(*s.widget, 0), left);
        rects.swap(left);
    }
    return rects;
}

// The GC state a widget may take as given: what every widget found before
// the frames drew only parts of the window. Copies between drawables the
// program owns need no NoExpose event each.
void reset_gc() {
    XGCValues v{};
    v.line_width = 1;
    v.line_style = LineSolid;
    v.graphics_exposures = False;
    XChangeGC(g_display, g_gc, GCLineWidth | GCLineStyle | GCGraphicsExposures, &v);
}

// Each widget draws clipped to the damage within its reach, so that what it
// draws beyond its box is the same in every frame. A whole drawing does not
// tell the widgets its clip: it is the reference for the frames drawn from
// the damage, which leave out what their clip hides.
void draw_widgets(const std::vector<Slot>& slots, const std::vector<Box>& damage, Drawable target, bool whole) {
    for (const Slot& s : slots) {
        if (!s.widget) continue;
        std::vector<Box> clip;
        for (const Box& r : damage) {
            Box part = meet(r, box_of(*s.widget, s.reach));
            if (!part.empty()) clip.push_back(part);
        }
        if (clip.empty()) continue;
        std::vector<XRectangle> xr = x_rects(clip);
        XSetClipRectangles(g_display, g_gc, 0, 0, xr.data(), int(xr.size()), Unsorted);
        reset_gc();
        s.widget->window = target;
        xf::set_shown(whole ? std::vector<XRectangle>{} : xr);
        s.draw(s.widget);
    }
    xf::set_shown({});
    XSetClipMask(g_display, g_gc, None);
}

// The scene's pixmap, made anew for a new size; 0 in the immediate mode.
Pixmap scene_pixmap(Size size) {
    xf::RetainedScene& scene = xf::retained_scene();
    if (xf::render_mode_state() == xf::kRenderImmediate || size.width <= 0 || size.height <= 0) return 0;
    if (scene.pixmap && scene.window == g_window && scene.width == size.width && scene.height == size.height)
        return scene.pixmap;
    if (scene.pixmap) XFreePixmap(g_display, scene.pixmap);
    int depth = KPXDefaultDepth(g_display, KPXDefaultScreen(g_display));
    scene = xf::RetainedScene{XCreatePixmap(g_display, g_window, unsigned(size.width), unsigned(size.height),
                                            unsigned(depth)),
                              size.width, size.height, false, g_window};
    return scene.pixmap;
}

XGraph* shown_graph(const std::vector<Slot>& slots) {
    for (const Slot& s : slots)
        if (s.graph && s.graph->visible) return static_cast<XGraph*>(s.widget);
    return nullptr;
}

// The crosshair and the tooltip over the damage, clipped to it.
void draw_pointer(XGraph& graph, const std::vector<Box>& damage, Drawable target, bool whole) {
    std::vector<Box> clip;
    for (const Box& r : damage) {
        Box part = meet(r, box_of(graph, 0));
        if (!part.empty()) clip.push_back(part);
    }
    if (clip.empty()) return;
    std::vector<XRectangle> xr = x_rects(clip);
    XSetClipRectangles(g_display, g_gc, 0, 0, xr.data(), int(xr.size()), Unsorted);
    reset_gc();
    graph.window = target;
    if (!whole) xf::set_shown(xr);
    graph.draw_pointer();
    xf::set_shown({});
    XSetClipMask(g_display, g_gc, None);
}

void copy_to_window(const std::vector<Box>& damage, Drawable target) {
    if (target != g_window) copy_boxes(g_display, g_gc, target, g_window, damage, 0, 0);
}

// Motion alone: the old crosshair and tooltip give way to the underlay.
bool draw_pointer_moves(const std::vector<Slot>& slots, const std::vector<Box>& damage, Drawable target) {
    XGraph* graph = shown_graph(slots);
    PointerUnderlay* u = underlay_for(graph, target);
    if (!u || !u->valid) return false;
    reset_gc();
    copy_underlay(*u, damage, target, true);
    draw_pointer(*graph, damage, target, false);
    copy_to_window(damage, target);
    return true;
}

void draw_damage(const std::vector<Slot>& slots, const std::vector<Box>& damage, Drawable target, Size size,
                 bool whole) {
    unsigned long bg = window_background_pixel();
    bool cards = whole && xf::rounded_enabled();
    if (cards) xf::open_card_underlay(g_display, target, size.width, size.height, uint32_t(bg));
    reset_gc();
    // A whole drawing starts from the background everywhere, the reference
    // that the frames drawn from the damage are tested against.
    std::vector<XRectangle> bare = x_rects(whole ? damage : bare_parts(slots, damage));
    XSetForeground(g_display, g_gc, bg);
    XFillRectangles(g_display, target, g_gc, bare.data(), int(bare.size()));
    XGraph* graph = shown_graph(slots);
    PointerUnderlay* u = underlay_for(graph, target);
    // The underlay is kept only while the pointer is over the graph. When it
    // comes back, no crosshair or tooltip is anywhere in the scene: the
    // whole box goes to the underlay once.
    bool pointer = u && graph->pointer_over_box();
    if (u && !pointer) u->valid = false;
    if (pointer) graph->pointer_apart = true;
    draw_widgets(slots, damage, target, whole);
    if (pointer) {
        graph->pointer_apart = false;
        copy_underlay(*u, u->valid ? damage : std::vector<Box>{u->box}, target, false);
        u->valid = true;
        draw_pointer(*graph, damage, target, whole);
    }
    if (cards) xf::close_card_underlay();
    copy_to_window(damage, target);
}

void draw_frame() {
    Size size = known_window_size();
    Pixmap pixmap = scene_pixmap(size);
    Drawable target = pixmap ? Drawable(pixmap) : Drawable(g_window);
    std::vector<Slot>& slots = current_slots();
    std::uint64_t setting = setting_key(target, size, slots);
    Damage damage = damage_of(slots, setting, size);
    if (!damage.rects.empty()) {
        if (!damage.pointer_only || !draw_pointer_moves(slots, damage.rects, target))
            draw_damage(slots, damage.rects, target, size, damage.whole);
        XFlush(g_display);
    }
    Drawn& d = drawn();
    d.valid = true;
    d.setting = setting;
    d.keys.resize(slots.size());
    for (size_t i = 0; i < slots.size(); ++i) std::swap(d.keys[i], slots[i].keys);
    if (pixmap) xf::retained_scene().valid = true;
}

// The display lock keeps the screenshot thread from reading a half-drawn frame.
struct DisplayLock {
    DisplayLock() { XLockDisplay(g_display); }
    ~DisplayLock() { XUnlockDisplay(g_display); }
};

// Copies the exposed rectangle, clipped to the scene, in the dirty mode;
// the whole scene otherwise.
void copy_from_scene(const XExposeEvent& ev, int mode) {
    const xf::RetainedScene& scene = xf::retained_scene();
    Box r{0, 0, scene.width, scene.height};
    if (mode == xf::kRenderDirty && ev.width > 0 && ev.height > 0)
        r = meet(r, Box{ev.x, ev.y, ev.x + ev.width, ev.y + ev.height});
    if (!r.empty())
        XCopyArea(g_display, scene.pixmap, g_window, g_gc, r.x1, r.y1, unsigned(r.x2 - r.x1), unsigned(r.y2 - r.y1),
                  r.x1, r.y1);
    XFlush(g_display);
}

}  // namespace

unsigned long window_background_pixel() {
    int screen = KPXDefaultScreen(g_display);
    if (!g_theme) return KPXWhitePixel(g_display, screen);
    return xf::alloc_color_cached(g_display, screen, Srgb{g_theme->bg.r, g_theme->bg.g, g_theme->bg.b});
}

void note_window_size(int width, int height) { window_size() = Size{width, height}; }

void draw_all() {
    DisplayLock lock;
    draw_frame();
}

void redraw_all() {
    DisplayLock lock;
    drawn().valid = false;
    draw_frame();
}

void repaint_exposed(const XExposeEvent& ev) {
    DisplayLock lock;
    xf::RetainedScene& scene = xf::retained_scene();
    int mode = xf::render_mode_state();
    if (mode == xf::kRenderImmediate) {
        drawn().valid = false;
        return draw_frame();
    }
    XWindowAttributes attr;
    if (XGetWindowAttributes(g_display, g_window, &attr)) note_window_size(attr.width, attr.height);
    Size size = window_size();
    if (!scene.valid || !scene.pixmap || scene.window != g_window || size.width != scene.width ||
        size.height != scene.height) {
        scene.valid = false;
        drawn().valid = false;
        return draw_frame();
    }
    copy_from_scene(ev, mode);
}
