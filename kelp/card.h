// Cards: shaded rounded boxes with a vertical gradient, a border band, an
// anti-aliased outline and a soft drop shadow, rendered in software into
// 32-bit canvases, cached by everything that shapes them and composited over
// the pixels the drawable already holds.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "kelp/kpx.h"
#include "kelp/rect.h"
#include "kelp/style.h"

namespace xf {

struct CardSpec {
    int width = 0;
    int height = 0;
    int radius = 0;  // at most min(width, height) / 2
    int border_width = 0;
    int shadow_dy = 0;
    int shadow_blur = 0;
    double shadow_opacity = 0;  // 0 or less: no shadow
    Srgb top;
    Srgb bottom;
    Srgb border;
    Srgb backdrop;  // only the opaque rendering uses it
};

using CardKey = CardSpec;
bool operator==(const CardKey& a, const CardKey& b);

struct CardKeyHash {
    size_t operator()(const CardKey& k) const;
};

struct CachedCard {
    std::vector<uint32_t> pixels;  // ARGB, row-major
    int width = 0;
    int height = 0;
    int margin = 0;  // from the canvas's top-left corner to the card's
    // Boxes of the canvas. Outside this one every word has alpha 0: the drawable keeps its pixels
    // there, so they are neither read back nor put.
    Rect visible;
    // Every word in here has alpha 255, so what lies under it need not be
    // read back; empty when the card has no such part.
    Rect opaque;
};

using CardCache = std::unordered_map<CardKey, CachedCard, CardKeyHash>;
CardCache& card_cache();
// The cache is emptied when a new card finds more than this many entries.
constexpr size_t kCardCacheLimit = 1024;

// The cached canvas of a card, rendered on first use.
const CachedCard& cached_card(const CardSpec& spec);
// A canvas word over a pixel: 0x00RRGGBB.
uint32_t card_over(uint32_t card, uint32_t under);
// Puts w x h words (0x00RRGGBB) at (x, y); false when the server's image
// layout is not 32 bits a pixel.
bool put_card_words(Display* d, Drawable dr, GC gc, uint32_t* words, int x, int y, int w, int h);

// Drawing a window's cards without reading it back. While an underlay is
// open for a drawable, cards are blended over its client-side copy of what
// lies under them (the background, the plain fills the widgets report and
// the cards drawn before) and each result is kept in a pixmap; later draws
// of the same card at the same place copy that pixmap, under the GC's clip.
// Opening an underlay forgets the cards kept for the drawable before.
void open_card_underlay(Display* d, Drawable dr, int width, int height, uint32_t background);
void close_card_underlay();
// A plain fill (pixel 0x00RRGGBB) that cards drawn later blend over.
void note_underlay_fill(Drawable dr, int x, int y, int w, int h, uint32_t pixel);
// Draws the card at canvas origin (x0, y0) from the underlay or a kept
// pixmap; false when neither knows what lies under it.
bool draw_placed_card(Display* d, Drawable dr, GC gc, const CardSpec& spec, int x0, int y0);
// How often a card had to read its drawable back.
long& card_read_backs();

// Room around the card for its shadow and anti-aliased edge.
int card_margin(const CardSpec& spec);

// The card with transparency: alpha << 24 | red << 16 | green << 8 | blue.
std::vector<uint32_t> render_card_rgba(const CardSpec& spec, int& out_width, int& out_height);
// The card painted over spec.backdrop, opaque: red << 16 | green << 8 | blue.
std::vector<uint32_t> render_card(const CardSpec& spec, int& out_width, int& out_height);

// True when the card is on the drawable or wholly outside it; false when
// nothing was drawn and the caller should draw the plain way. backdrop may be
// null (the design's backdrop is used).
bool draw_card(Display* d, Drawable dr, GC gc, int x1, int y1, int x2, int y2, int radius, Srgb top,
               Srgb bottom, Srgb border, double shadow, const Srgb* backdrop);

// True when the most recent draw_shell drew a card; its caller clears it.
bool& shell_rounded_flag();

// A panel: a card while the rounded style is in force and card is set, else a
// plain rectangle in the GC's current foreground.
void draw_shell(Display* d, Drawable dr, GC gc, const SStyle& style, Srgb colour, bool card, double shadow,
                int x1, int y1, int x2, int y2, bool panel);

}  // namespace xf
