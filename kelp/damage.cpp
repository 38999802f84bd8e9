// Working out what a frame draws again. A widget whose cards changed
// redraws the whole window; otherwise each widget gives the least boxes its
// change touches: a list the cells that changed, a graph the places of its
// marks and pointer before and after, a label where its old and new text
// put ink.
#include "kelp/damage.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <type_traits>
#include <utility>

#include "kelp/design.h"
#include "kelp/scale.h"
#include "kelp/themes.h"

void DrawKeys::start(std::uint64_t chrome_key, std::uint64_t content_key) {
    chrome = chrome_key;
    content = content_key;
    rows.clear();
    cells.clear();
    text = 0;
    plot = 0;
    items = 0;
    items_box = Rect{};
    pointer_over = false;
    pointer_x = 0;
    pointer_y = 0;
}

namespace xf {

namespace {

// Widgets draw their borders on the box's last pixels and a focus frame
// around them; a card's shadow and edge reach further.
constexpr int kEdge = 2;

int reach_margin() {
    if (!rounded_enabled()) return kEdge;
    const Design& d = design_ref();
    return std::max(kEdge, std::abs(d.shadow_dy) + d.shadow_blur + 2);
}

Rect box_of(const KpWidget& w, int margin) { return Rect{w.x1, w.y1, w.x2, w.y2}.grown(margin); }

// Fills in everything of a slot but its keys, which keep their buffers.
struct SlotOf {
    PaintSlot& s;
    template <typename W>
    void operator()(W* w) const {
        DrawKeys keys = std::move(s.keys);
        s = PaintSlot{};
        s.keys = std::move(keys);
        s.widget = w;
        if (!w) return;
        s.draw = [](KpWidget* k) { static_cast<W*>(k)->draw(); };
        if constexpr (std::is_same_v<W, TListView>) s.list = w;
        if constexpr (std::is_same_v<W, XGraph>) s.graph = w;
        if constexpr (std::is_same_v<W, GtkLabel>) s.label = w;
        // Lists and graphs fill their box; a card is copied whole, with what
        // lies under its corners and shadow.
        constexpr bool control = std::is_same_v<W, GtkButton> || std::is_same_v<W, GtkEntry>;
        s.fills_box = w->visible && (!std::is_same_v<W, GtkLabel> && (!control || rounded_enabled()));
        s.reach = std::is_same_v<W, GtkLabel> ? kEdge : reach_margin();  // labels draw no cards
        w->draw_keys(s.keys);
    }
};

// What the last drawing was made of.
struct Drawn {
    bool valid = false;
    std::uint64_t setting = 0;
    std::vector<DrawKeys> keys;
};

Drawn& drawn() {
    static Drawn d;
    return d;
}

// The crosshair's lines through the pointer and the tooltip.
void add_pointer_marks(const DrawKeys& k, std::vector<Rect>& damage) {
    if (!k.pointer_over) return;
    for (const Rect& r : k.marks.crosshair) damage.push_back(r);
    damage.push_back(k.marks.tooltip);
}

// A crosshair line or the tooltip before and after a short move, as one box
// where that covers little more than the two: the same pixels in fewer
// requests, and no band cut into pieces around the other.
void add_moved(const Rect& before, const Rect& now, std::vector<Rect>& damage) {
    Rect both = union_box(before, now);
    if (!before.empty() && !now.empty() && both.area() <= 2 * (before.area() + now.area())) {
        damage.push_back(both);
        return;
    }
    damage.push_back(before);
    damage.push_back(now);
}

// The crosshair and tooltip before and after the pointer moved.
void add_pointer_moves(const DrawKeys& now, const DrawKeys& before, std::vector<Rect>& damage) {
    if (!now.pointer_over || !before.pointer_over) {
        add_pointer_marks(before, damage);
        add_pointer_marks(now, damage);
        return;
    }
    for (size_t i = 0; i < 2; ++i)
        add_moved(before.marks.crosshair[i], now.marks.crosshair[i], damage);
    add_moved(before.marks.tooltip, now.marks.tooltip, damage);
}

bool pointer_moved(const DrawKeys& now, const DrawKeys& before) {
    if (now.pointer_over != before.pointer_over) return true;
    return now.pointer_over && (now.pointer_x != before.pointer_x || now.pointer_y != before.pointer_y);
}

// The cells of a list's visible row i that changed: only their texts did,
// so only where the old and the new text differ.
void add_row_changes(const TListView& list, const DrawKeys& now, const DrawKeys& before, size_t i,
                     std::vector<Rect>& damage) {
    size_t n = list.columns.size();
    for (size_t c = 0; c < n; ++c) {
        const std::string &was = before.cells[i * n + c], &is = now.cells[i * n + c];
        if (was != is) damage.push_back(list.cell_change(int(i), c, was, is));
    }
}

// A graph's marks and a label's text extent are measured only when what
// places them changed since the last drawing; otherwise they are still the
// ones measured then. A graph's lines and legend boxes are then taken over
// from the last drawing, which this frame replaces and which reads them only
// when the plot changed; its tooltip and crosshair stay there too. The
// marks measured anew go into the buffers of the last drawing but one.
void know_extents(PaintSlot& now, DrawKeys* before) {
    DrawKeys& k = now.keys;
    bool same = before && before->chrome == k.chrome && before->content == k.content;
    if (now.graph && same && before->plot == k.plot) {
        XGraph::Marks& last = before->marks;
        std::swap(k.marks, last);
        last.tooltip = k.marks.tooltip;
        last.tooltip_fill = k.marks.tooltip_fill;
        std::copy(std::begin(k.marks.crosshair), std::end(k.marks.crosshair), last.crosshair);
        if (pointer_moved(k, *before)) now.graph->pointer_marks(k.marks);
    } else if (now.graph) {
        now.graph->marks(k.marks);
    }
    if (now.label && same && before->text == k.text) std::swap(k.ink, before->ink);
    else if (now.label) now.label->text_ink(k.ink);
}

// A graph whose series alone changed: its marks before and after and, when
// the items moved, the band of the time labels.
void add_plot_changes(const PaintSlot& now, const DrawKeys& before, std::vector<Rect>& damage) {
    const DrawKeys& k = now.keys;
    Rect widget = box_of(*now.widget, kEdge);
    static std::vector<Rect> changed;
    XGraph::changed_boxes(before.marks, k.marks, changed);
    for (const Rect& r : changed) damage.push_back(meet(r, widget));
    for (const XGraph::Marks* m : {&before.marks, &k.marks}) {
        for (const Rect& r : m->boxes) damage.push_back(meet(r, widget));
        damage.push_back(m->tooltip);
    }
    if (k.items != before.items) damage.push_back(meet(k.items_box, widget));
}

// The widget's box when its content changed; a list whose row count stayed
// gives only the boxes of the cells that changed, a graph whose pointer moved
// only the places of its crosshair and tooltip before and after, one whose
// series alone changed only its marks, a label whose text alone changed only
// where the old and the new text put ink.
void add_changes(const PaintSlot& now, const DrawKeys& before, std::vector<Rect>& damage) {
    if (!now.widget) return;
    const DrawKeys& k = now.keys;
    if (k.content == before.content && pointer_moved(k, before)) add_pointer_moves(k, before, damage);
    if (k.content == before.content && k.plot != before.plot) add_plot_changes(now, before, damage);
    if (now.label && k.content == before.content && k.text != before.text) {
        static std::vector<Rect> changed;
        changed.clear();
        now.label->ink_changes(before.ink, k.ink, changed);
        for (const Rect& r : changed) damage.push_back(meet(r, box_of(*now.widget, kEdge)));
    }
    bool by_rows = now.list && k.rows.size() == before.rows.size();
    if (k.content != before.content || (!by_rows && k.rows != before.rows)) {
        damage.push_back(box_of(*now.widget, kEdge));
        return;
    }
    for (size_t i = 0; by_rows && i < k.rows.size(); ++i)
        if (k.rows[i] != before.rows[i]) add_row_changes(*now.list, k, before, i, damage);
}

// Whether the widget changed nothing but where its pointer is.
bool same_but_pointer(const DrawKeys& now, const DrawKeys& before) {
    return now.chrome == before.chrome && now.content == before.content && now.plot == before.plot &&
           now.items == before.items && now.text == before.text && now.rows == before.rows && now.cells == before.cells;
}

}  // namespace

std::vector<PaintSlot>& current_slots(const std::vector<PaintedWidget>& widgets) {
    static std::vector<PaintSlot> slots;
    slots.resize(widgets.size());
    for (size_t i = 0; i < slots.size(); ++i) std::visit(SlotOf{slots[i]}, widgets[i]);
    return slots;
}

std::uint64_t setting_key(Drawable target, int width, int height, unsigned long background,
                          const std::vector<PaintSlot>& slots) {
    const Design& d = design_ref();
    KeyHash h;
    h(d.radius_large)(d.radius_small)(d.pad_factor)(d.shadow_alpha)(d.lighten)(d.darken)(d.base_size)(
        d.card_border)(d.shadow_dy)(d.shadow_blur)(d.backdrop)(rounded_enabled())(render_mode_state());
    h(width)(height)(ui_scale())(static_cast<const void*>(kp_theme_active_ref()))(std::uint64_t(background))(
        std::uint64_t(target));
    for (const PaintSlot& s : slots) {
        h(static_cast<const void*>(s.widget));
        if (s.widget) h(static_cast<const void*>(s.widget->styles))(s.widget->styles ? s.widget->styles->current : -1);
    }
    return h.value();
}

Damage damage_of(std::vector<PaintSlot>& slots, std::uint64_t setting, int width, int height) {
    Drawn& last = drawn();
    bool same_set = last.valid && last.setting == setting && last.keys.size() == slots.size();
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].widget) know_extents(slots[i], same_set ? &last.keys[i] : nullptr);
    Rect window{0, 0, width, height};
    bool same_cards = same_set;
    for (size_t i = 0; same_cards && i < slots.size(); ++i) same_cards = slots[i].keys.chrome == last.keys[i].chrome;
    if (!same_cards) return Damage{{window}, true};
    Damage damage;
    damage.pointer_only = true;
    for (size_t i = 0; i < slots.size(); ++i) {
        add_changes(slots[i], last.keys[i], damage.rects);
        damage.pointer_only = damage.pointer_only && same_but_pointer(slots[i].keys, last.keys[i]);
    }
    std::vector<Rect>& rects = damage.rects;
    for (Rect& r : rects) r = meet(r, window);
    rects.erase(std::remove_if(rects.begin(), rects.end(), [](const Rect& r) { return r.empty(); }), rects.end());
    rects = disjoint(coalesced(std::move(rects)));
    return damage;
}

std::vector<Rect> bare_parts(const std::vector<PaintSlot>& slots, std::vector<Rect> rects) {
    for (const PaintSlot& s : slots) {
        if (!s.fills_box) continue;
        std::vector<Rect> left;
        for (const Rect& r : rects) subtract(r, box_of(*s.widget, 0), left);
        rects.swap(left);
    }
    return rects;
}

void keep_drawn(std::vector<PaintSlot>& slots, std::uint64_t setting) {
    Drawn& d = drawn();
    d.valid = true;
    d.setting = setting;
    d.keys.resize(slots.size());
    for (size_t i = 0; i < slots.size(); ++i) std::swap(d.keys[i], slots[i].keys);
}

void forget_drawn() { drawn().valid = false; }

}  // namespace xf
