// Cards drawn without reading the drawable back: blended once over a
// client-side copy of what lies under them, then kept on the server.
#include <algorithm>
#include <unordered_map>

#include "kelp/card.h"

namespace xf {

namespace {

// What the cards of one drawable are drawn over, while a full redraw of it
// runs: 0x00RRGGBB words, row-major.
struct Underlay {
    Display* display = nullptr;
    Drawable drawable = 0;
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    GC upload_gc = nullptr;  // without the caller's clip, for the kept pixmaps
};

Underlay& underlay() {
    static Underlay u;
    return u;
}

Rect clipped(const Rect& r, const Underlay& u) { return meet(r, Rect{0, 0, u.width, u.height}); }

struct PlaceKey {
    Drawable drawable;
    CardSpec spec;
    int x0, y0;  // the canvas's top-left corner on the drawable
};

bool operator==(const PlaceKey& a, const PlaceKey& b) {
    return a.drawable == b.drawable && a.x0 == b.x0 && a.y0 == b.y0 && a.spec == b.spec;
}

struct PlaceKeyHash {
    size_t operator()(const PlaceKey& k) const {
        size_t h = CardKeyHash{}(k.spec);
        for (size_t v : {size_t(k.drawable), size_t(unsigned(k.x0)), size_t(unsigned(k.y0))})
            h = (h ^ v) * size_t(1099511628211ull);
        return h;
    }
};

// A card as it was last drawn at one place: its visible part, on the server,
// with a hash of its words; `used` while a full redraw finds it again.
struct Placed {
    Pixmap pixmap = 0;
    Rect at{};
    uint64_t words = 0;
    bool used = false;
};

using Placements = std::unordered_map<PlaceKey, Placed, PlaceKeyHash>;

Placements& placements() {
    static Placements kept;
    return kept;
}

// Frees the placements that the full redraw that ends did not draw again.
void forget_unused_placements(Display* d) {
    Placements& kept = placements();
    for (auto it = kept.begin(); it != kept.end();) {
        if (it->second.used) {
            ++it;
            continue;
        }
        XFreePixmap(d, it->second.pixmap);
        it = kept.erase(it);
    }
}

uint64_t hash_words(const std::vector<uint32_t>& words) {
    uint64_t h = 14695981039346656037ull;
    for (uint32_t w : words) h = (h ^ w) * 1099511628211ull;
    return h;
}

// The card over the underlay within c; the underlay takes the result, so
// later cards blend over this one.
std::vector<uint32_t>& blend_into_underlay(const CachedCard& card, int x0, int y0, const Rect& c) {
    static std::vector<uint32_t> out;  // reused: no allocation per card
    Underlay& u = underlay();
    out.resize(size_t(c.width()) * size_t(c.height()));
    uint32_t* dst = out.data();
    for (int y = c.y1; y < c.y2; ++y) {
        const uint32_t* src = &card.pixels[size_t(y - y0) * size_t(card.width) + size_t(c.x1 - x0)];
        uint32_t* under = &u.pixels[size_t(y) * size_t(u.width) + size_t(c.x1)];
        for (int i = 0; i < c.width(); ++i) *dst++ = under[i] = card_over(src[i], under[i]);
    }
    return out;
}

// A full redraw mostly puts the same cards at the same places over the same
// pixels: a kept pixmap of the same words is copied again as it is, one of
// another content is written anew, and only a new place makes a pixmap.
bool keep_and_copy(Display* d, Drawable dr, GC gc, const PlaceKey& key, std::vector<uint32_t>& words,
                   const Rect& c) {
    Underlay& u = underlay();
    unsigned w = unsigned(c.width()), h = unsigned(c.height());
    uint64_t hash = hash_words(words);
    Placed& slot = placements()[key];
    bool same_box = slot.pixmap && slot.at.x1 == c.x1 && slot.at.y1 == c.y1 && slot.at.width() == c.width() &&
                    slot.at.height() == c.height();
    if (!same_box || slot.words != hash) {
        Pixmap pm = same_box ? slot.pixmap : XCreatePixmap(d, dr, w, h, unsigned(KPXDefaultDepth(d, KPXDefaultScreen(d))));
        if (!pm || !put_card_words(d, pm, u.upload_gc, words.data(), 0, 0, c.width(), c.height())) {
            if (pm) XFreePixmap(d, pm);
            placements().erase(key);
            return false;
        }
        if (slot.pixmap && !same_box) XFreePixmap(d, slot.pixmap);
        slot = Placed{pm, c, hash, true};
    }
    slot.used = true;
    XCopyArea(d, slot.pixmap, dr, gc, 0, 0, w, h, c.x1, c.y1);
    return true;
}

}  // namespace

void open_card_underlay(Display* d, Drawable dr, int width, int height, uint32_t background) {
    close_card_underlay();
    // What this redraw does not draw again goes when it ends, with the cards
    // kept for another drawable (a scene of another size): any drawing there
    // starts with a full redraw.
    for (auto& [key, placed] : placements()) placed.used = false;
    Underlay& u = underlay();
    u.display = d;
    u.drawable = dr;
    u.width = std::max(width, 0);
    u.height = std::max(height, 0);
    u.pixels.assign(size_t(u.width) * size_t(u.height), background & 0xffffffu);
    u.upload_gc = XCreateGC(d, dr, 0, nullptr);
}

void close_card_underlay() {
    Underlay& u = underlay();
    if (u.drawable) forget_unused_placements(u.display);
    if (u.upload_gc) XFreeGC(u.display, u.upload_gc);
    u = Underlay{};  // gives the copy's memory back
}

void note_underlay_fill(Drawable dr, int x, int y, int w, int h, uint32_t pixel) {
    Underlay& u = underlay();
    if (!u.drawable || u.drawable != dr) return;
    Rect c = clipped(Rect::sized(x, y, w, h), u);
    for (int row = c.y1; row < c.y2; ++row)
        std::fill_n(&u.pixels[size_t(row) * size_t(u.width) + size_t(c.x1)], c.width(), pixel & 0xffffffu);
}

bool draw_placed_card(Display* d, Drawable dr, GC gc, const CardSpec& spec, int x0, int y0) {
    PlaceKey key{dr, spec, x0, y0};
    Underlay& u = underlay();
    if (u.drawable == dr && u.display == d) {
        const CachedCard& card = cached_card(spec);
        Rect c = clipped(card.visible.moved(x0, y0), u);
        if (c.empty()) return true;
        return keep_and_copy(d, dr, gc, key, blend_into_underlay(card, x0, y0, c), c);
    }
    auto it = placements().find(key);
    if (it == placements().end()) return false;
    const Rect& at = it->second.at;
    XCopyArea(d, it->second.pixmap, dr, gc, 0, 0, unsigned(at.width()), unsigned(at.height()), at.x1, at.y1);
    return true;
}

long& card_read_backs() {
    static long count = 0;
    return count;
}

}  // namespace xf
