// What a frame must draw again: each widget's draw keys (what its drawing
// depends on, as hashes) are compared with those of the last drawing, and
// the widgets that changed give the boxes of the window to draw again.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "kelp/button.h"
#include "kelp/entry.h"
#include "kelp/graph.h"
#include "kelp/label.h"
#include "kelp/listview.h"
#include "kelp/rect.h"

// A multiplicative hash taking a 64-bit word at a time: the keys of every
// widget are made again at every frame.
class KeyHash {
public:
    KeyHash& word(std::uint64_t w) {
        h_ = (h_ ^ w) * 0x9E3779B97F4A7C15ull;
        h_ ^= h_ >> 29;
        return *this;
    }
    KeyHash& bytes(const void* p, size_t n) {
        const unsigned char* b = static_cast<const unsigned char*>(p);
        std::uint64_t w;
        for (; n >= sizeof w; n -= sizeof w, b += sizeof w) {
            std::memcpy(&w, b, sizeof w);
            word(w);
        }
        if (n == 0) return *this;
        w = 0;
        std::memcpy(&w, b, n);
        return word(w);
    }
    KeyHash& operator()(int v) { return word(std::uint64_t(std::uint32_t(v))); }
    KeyHash& operator()(std::uint64_t v) { return word(v); }
    KeyHash& operator()(const void* p) { return bytes(&p, sizeof p); }
    KeyHash& operator()(bool v) { return (*this)(int(v)); }
    KeyHash& operator()(double v) { return bytes(&v, sizeof v); }
    KeyHash& operator()(Srgb c) { return (*this)(c.r)(c.g)(c.b); }
    // The length first: the last word is padded with zeros.
    KeyHash& operator()(const std::string& s) { return (*this)(int(s.size())).bytes(s.data(), s.size()); }
    KeyHash& operator()(const std::vector<double>& v) {
        return (*this)(int(v.size())).bytes(v.data(), v.size() * sizeof(double));
    }
    KeyHash& operator()(const std::vector<std::string>& v) {
        (*this)(int(v.size()));
        for (const std::string& s : v) (*this)(s);
        return *this;
    }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 1469598103934665603ull;
};

// What a widget's drawing depends on. Each widget fills them in its
// draw_keys(), beside its draw(); the graph's marks and the label's ink are
// measured by the damage, only when what places them changed.
struct DrawKeys {
    // What the cards drawn under the widget depend on: a change redraws the
    // whole window, as the blend of every card over the ones before is kept.
    std::uint64_t chrome = 0;
    std::uint64_t content = 0;    // everything else the drawing shows
    std::vector<std::uint64_t> rows;  // a list's visible rows, one key each
    std::vector<std::string> cells{};  // their cells' texts, one for each column, row after row
    // A label's text apart from the rest of its content: while only the text
    // changes, only where the old and the new text put ink changes.
    std::uint64_t text = 0;
    GtkLabel::TextInk ink;  // where the text puts ink
    // A graph's series and the places of its items, apart from the rest of
    // its content: while only they change, only the graph's marks before and
    // after (its lines, legend texts and tooltip) and, when the items moved,
    // the band of the time labels under the plot change.
    std::uint64_t plot = 0;
    std::uint64_t items = 0;
    Rect items_box{};
    XGraph::Marks marks{};
    // Where the graph draws its crosshair and tooltip: only there do the
    // pixels follow the pointer.
    bool pointer_over = false;
    int pointer_x = 0;
    int pointer_y = 0;

    // Keys as fresh ones have them, but for the two given and the graph's
    // marks; the buffers stay.
    void start(std::uint64_t chrome_key, std::uint64_t content_key);
};

namespace xf {

// The widgets a window draws, in their drawing order.
using PaintedWidget = std::variant<GtkLabel*, TListView*, XGraph*, GtkEntry*, GtkButton*>;

// One widget of the window as a frame sees it.
struct PaintSlot {
    KpWidget* widget = nullptr;
    DrawKeys keys;
    void (*draw)(KpWidget*) = nullptr;
    const TListView* list = nullptr;
    XGraph* graph = nullptr;
    const GtkLabel* label = nullptr;
    bool fills_box = false;  // its drawing starts by filling its whole box
    int reach = 0;           // how far beyond its box it draws
};

// The widgets' slots with their keys as they stand; the keys keep their
// buffers from one frame to the next.
std::vector<PaintSlot>& current_slots(const std::vector<PaintedWidget>& widgets);

// Everything outside the widgets that the drawing depends on.
std::uint64_t setting_key(Drawable target, int width, int height, unsigned long background,
                          const std::vector<PaintSlot>& slots);

struct Damage {
    std::vector<Rect> rects;  // disjoint, within the window
    bool whole = false;
    bool pointer_only = false;  // only a graph's crosshair and tooltip moved
};

// The boxes to draw again since the last drawing; the whole window when a
// setting, a card or the set of widgets changed.
Damage damage_of(std::vector<PaintSlot>& slots, std::uint64_t setting, int width, int height);
// The damage that no widget fills by itself: only that needs the background.
std::vector<Rect> bare_parts(const std::vector<PaintSlot>& slots, std::vector<Rect> rects);
// The keys of the drawing just made become the last drawing's.
void keep_drawn(std::vector<PaintSlot>& slots, std::uint64_t setting);
// The next frame draws the whole window.
void forget_drawn();

}  // namespace xf
