// What each widget's drawing depends on, as hashes: a frame compares them
// with the ones of the last drawing to find what changed.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "kelp/button.h"
#include "kelp/entry.h"
#include "kelp/graph.h"
#include "kelp/label.h"
#include "kelp/listview.h"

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

struct PartBox {
    int x1, y1, x2, y2;  // right and bottom exclusive
};

struct WidgetKeys {
    // What the cards drawn under the widget depend on: a change redraws the
    // whole window, as the blend of every card over the ones before is kept.
    std::uint64_t chrome = 0;
    std::uint64_t content = 0;    // everything else the drawing shows
    std::vector<std::uint64_t> rows;  // a list's visible rows, one key each
    std::vector<std::uint64_t> cells{};  // their cells, a key for each column, row after row
    // A label's text apart from the rest of its content: while only the text
    // changes, only where the old and the new text put ink changes.
    std::uint64_t text = 0;
    XRectangle text_box{};
    // A graph's series and the places of its items, apart from the rest of
    // its content: while only they change, only the graph's marks before and
    // after (its lines, legend texts and tooltip) and, when the items moved,
    // the band of the time labels under the plot change.
    std::uint64_t plot = 0;
    std::uint64_t items = 0;
    PartBox items_box{};
    XGraph::Marks marks{};
    // Where the graph draws its crosshair and tooltip: only there do the
    // pixels follow the pointer.
    bool pointer_over = false;
    int pointer_x = 0;
    int pointer_y = 0;
};

// The keys of a widget as it stands, into `keys`: its buffers are reused,
// the graph's marks are left to the caller.
void keys_of(const GtkLabel& w, WidgetKeys& keys);
void keys_of(const GtkButton& w, WidgetKeys& keys);
void keys_of(const GtkEntry& w, WidgetKeys& keys);
void keys_of(const TListView& w, WidgetKeys& keys);
void keys_of(const XGraph& w, WidgetKeys& keys);

// Where a list's visible row i lies, as x, y, width, height.
struct RowBox {
    int x, y, w, h;
};
RowBox list_row_box(const TListView& w, int i);
// Where the cell of column c in visible row i lies: a cell's text is cut to
// its column.
RowBox list_cell_box(const TListView& w, int i, size_t c);
