#include "kelp/card.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "kelp/design.h"
#include "kelp/draw.h"
#include "kelp/xerror.h"

namespace xf {

namespace {

int round_channel(double v) { return int(std::lround(v)); }

double clamp01(double v) { return std::min(1.0, std::max(0.0, v)); }

double smooth(double u) {
    if (u <= 0) return 0;
    if (u >= 1) return 1;
    return u * u * (3 - 2 * u);
}

uint32_t pack(int r, int g, int b) { return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

// Signed distance from a pixel centre to the card outline, negative inside.
double outline_distance(const CardSpec& s, int x, int y) {
    double hw = s.width / 2.0, hh = s.height / 2.0;
    double qx = std::fabs(x + 0.5 - hw) - (hw - s.radius);
    double qy = std::fabs(y + 0.5 - hh) - (hh - s.radius);
    double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - s.radius;
}

Srgb row_colour(const CardSpec& s, int y) {
    double t = s.height < 2 ? 0.0 : clamp01(double(y) / (s.height - 1));
    auto mix = [t](int a, int b) { return round_channel(a + (b - a) * t); };
    return Srgb{mix(s.top.r, s.bottom.r), mix(s.top.g, s.bottom.g), mix(s.top.b, s.bottom.b)};
}

// One canvas pixel before it is packed: the card's colour (after the border
// blend), its coverage and the shadow under it.
struct CardSample {
    Srgb colour;
    double cov = 0;
    double shadow = 0;
};

CardSample sample(const CardSpec& s, int x, int y, Srgb row) {
    CardSample out;
    double d = outline_distance(s, x, y);
    out.cov = clamp01(0.5 - d);
    if (s.shadow_opacity > 0) {
        double u = 0.5 - outline_distance(s, x, y - s.shadow_dy) / std::max(s.shadow_blur, 1);
        out.shadow = s.shadow_opacity * smooth(u);
    }
    out.colour = row;
    int bw = s.border_width;
    if (out.cov > 0 && bw > 0 && d > -bw) {
        double k = clamp01((d + bw) / bw);
        auto blend = [k](int c, int b) { return round_channel(c + (b - c) * k); };
        out.colour = Srgb{blend(row.r, s.border.r), blend(row.g, s.border.g), blend(row.b, s.border.b)};
    }
    return out;
}

uint32_t argb_of(const CardSample& p) {
    if (p.cov <= 0) return p.shadow <= 0 ? 0u : uint32_t(round_channel(255 * p.shadow)) << 24;
    double a = p.shadow * (1 - p.cov) + p.cov;
    auto ch = [&p, a](int c) { return round_channel(c * p.cov / a); };
    return uint32_t(round_channel(255 * a)) << 24 | pack(ch(p.colour.r), ch(p.colour.g), ch(p.colour.b));
}

uint32_t opaque_of(const CardSample& p, Srgb backdrop) {
    auto under = [&p](int c) { return round_channel(c * (1 - p.shadow)); };
    Srgb b{under(backdrop.r), under(backdrop.g), under(backdrop.b)};
    if (p.cov <= 0) return pack(b.r, b.g, b.b);
    auto over = [&p](int c, int u) { return round_channel(u + (c - u) * p.cov); };
    return pack(over(p.colour.r, b.r), over(p.colour.g, b.g), over(p.colour.b, b.b));
}

// Inner pixels are the plain row colour; the formula gives the same there.
bool plain_interior(const CardSpec& s, int x, int y) {
    int bw = s.border_width;
    return x > s.radius && x < s.width - s.radius - 1 && x > bw && x < s.width - bw - 1 && y > bw &&
           y < s.height - bw - 1;
}

template <class Pack>
std::vector<uint32_t> render(const CardSpec& s, int& out_w, int& out_h, uint32_t opaque_alpha, Pack pack_pixel) {
    int m = card_margin(s);
    out_w = s.width + 2 * m;
    out_h = s.height + 2 * m;
    std::vector<uint32_t> px(size_t(out_w) * size_t(out_h), 0);
    for (int j = 0; j < out_h; ++j) {
        int y = j - m;
        Srgb row = row_colour(s, y);
        uint32_t* line = &px[size_t(j) * size_t(out_w)];
        for (int i = 0; i < out_w; ++i) {
            int x = i - m;
            line[i] = plain_interior(s, x, y) ? opaque_alpha | pack(row.r, row.g, row.b)
                                              : pack_pixel(sample(s, x, y, row));
        }
    }
    return px;
}

bool opaque_span(const uint32_t* row, int from, int to) {
    return std::all_of(row + from, row + to, [](uint32_t p) { return p >> 24 == 255; });
}

// The opaque run of the middle row, grown up and down over every row in
// which that run stays opaque: for a rounded card, all of it but the
// corners' rows.
Rect opaque_core(const std::vector<uint32_t>& px, int w, int h) {
    if (w <= 0 || h <= 0) return Rect{};
    const uint32_t* mid = &px[size_t(h / 2) * size_t(w)];
    int left = 0;
    while (left < w && mid[left] >> 24 != 255) ++left;
    int right = left;
    while (right < w && mid[right] >> 24 == 255) ++right;
    if (left == right) return Rect{};
    int top = h / 2, bottom = h / 2 + 1;
    while (top > 0 && opaque_span(&px[size_t(top - 1) * size_t(w)], left, right)) --top;
    while (bottom < h && opaque_span(&px[size_t(bottom) * size_t(w)], left, right)) ++bottom;
    return Rect{left, top, right, bottom};
}

// The bounding box of the words with some alpha.
Rect visible_box(const std::vector<uint32_t>& px, int w, int h) {
    Rect r{w, h, 0, 0};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (px[size_t(y) * size_t(w) + size_t(x)] >> 24) {
                r = Rect{std::min(r.x1, x), std::min(r.y1, y), std::max(r.x2, x + 1),
                               std::max(r.y2, y + 1)};
            }
    return r.x1 < r.x2 ? r : Rect{};
}

// Cards need direct 24-bit colour.
bool true_colour(Display* d) {
    int s = KPXDefaultScreen(d);
    Visual* v = KPXDefaultVisual(d, s);
    return v && v->c_class == TrueColor && KPXDefaultDepth(d, s) >= 24;
}

// One row of the read-back window pixels, straight from the image data when
// its layout is ours, else through XGetPixel.
void window_row(XImage* img, int row, int w, std::vector<uint32_t>& out) {
    out.resize(size_t(w));
    if (img->bits_per_pixel == 32 && img->byte_order == LSBFirst) {
        const char* line = img->data + size_t(row) * size_t(img->bytes_per_line);
        std::memcpy(out.data(), line, size_t(w) * 4);
        return;
    }
    for (int col = 0; col < w; ++col) out[size_t(col)] = uint32_t(XGetPixel(img, col, row));
}


// The part of b that lies on the drawable.
bool clip_to_drawable(Display* d, Drawable dr, const Rect& b, Rect& c) {
    Window root;
    int gx, gy;
    unsigned dw, dh, bw, depth;
    if (!XGetGeometry(d, dr, &root, &gx, &gy, &dw, &dh, &bw, &depth)) return false;
    c = meet(b, Rect{0, 0, int(dw), int(dh)});
    return true;
}

// Below this many pixels an opaque core is read back with the rest: one
// read-back costs a round trip to the server, which outweighs a small area.
constexpr int kCoreReadLimit = 16384;

// The card's opaque core on the drawable (clipped to c), or an empty box
// when it is too small to leave out of the read-back.
Rect core_on_drawable(const CachedCard& card, int x0, int y0, const Rect& c) {
    Rect core = meet(card.opaque.moved(x0, y0), c);
    if (core.empty() || core.width() * core.height() < kCoreReadLimit) return Rect{};
    return core;
}

// Rows of the canvas placed at (x0, y0) and of the result for c, at the
// drawable's point (x, y).
struct Placement {
    const CachedCard& card;
    int x0, y0;
    Rect c;
    std::vector<uint32_t>& out;
    const uint32_t* card_at(int x, int y) const {
        return &card.pixels[size_t(y - y0) * size_t(card.width) + size_t(x - x0)];
    }
    uint32_t* out_at(int x, int y) const {
        return &out[size_t(y - c.y1) * size_t(c.width()) + size_t(x - c.x1)];
    }
};

void copy_core(const Placement& p, const Rect& core) {
    for (int y = core.y1; y < core.y2; ++y) {
        const uint32_t* src = p.card_at(core.x1, y);
        uint32_t* dst = p.out_at(core.x1, y);
        for (int i = 0; i < core.width(); ++i) dst[i] = src[i] & 0xffffffu;
    }
}

// Blends the canvas over the window pixels of one part, read back.
bool blend_part(Display* d, Drawable dr, const Placement& p, const Rect& part) {
    static std::vector<uint32_t> under_row;  // reused: no allocation per row
    XImage* under = XGetImage(d, dr, part.x1, part.y1, unsigned(part.width()), unsigned(part.height()),
                              AllPlanes, ZPixmap);
    if (!under) return false;
    for (int y = part.y1; y < part.y2; ++y) {
        const uint32_t* src = p.card_at(part.x1, y);
        uint32_t* dst = p.out_at(part.x1, y);
        window_row(under, y - part.y1, part.width(), under_row);
        for (int i = 0; i < part.width(); ++i) dst[i] = card_over(src[i], under_row[size_t(i)]);
    }
    XDestroyImage(under);
    return true;
}

// The clipped part c of the canvas placed at (x0, y0), blended over what the
// drawable holds there, into out; false when a read-back fails.
bool blend_over_drawable(Display* d, Drawable dr, const CachedCard& card, int x0, int y0, const Rect& c,
                         std::vector<uint32_t>& out) {
    out.resize(size_t(c.width()) * size_t(c.height()));
    Placement p{card, x0, y0, c, out};
    Rect core = core_on_drawable(card, x0, y0, c);
    copy_core(p, core);
    // The window pixels the blend needs: c itself, or c around the core.
    static std::vector<Rect> parts;
    parts.clear();
    subtract(c, core, parts);
    for (const Rect& part : parts)
        if (!blend_part(d, dr, p, part)) return false;
    return true;
}

}  // namespace

bool operator==(const CardKey& a, const CardKey& b) {
    return a.width == b.width && a.height == b.height && a.radius == b.radius &&
           a.border_width == b.border_width && a.shadow_dy == b.shadow_dy && a.shadow_blur == b.shadow_blur &&
           a.shadow_opacity == b.shadow_opacity && a.top == b.top && a.bottom == b.bottom &&
           a.border == b.border && a.backdrop == b.backdrop;
}

size_t CardKeyHash::operator()(const CardKey& k) const {
    const uint64_t prime = 1099511628211ull;
    uint64_t h = 1469598103934665603ull;
    for (int v : {k.width, k.height, k.radius, k.border_width, k.shadow_dy, k.shadow_blur}) {
        h ^= uint64_t(int64_t(v));
        h *= prime;
    }
    h ^= k.shadow_opacity == 0.0 ? 0 : uint64_t(std::hash<double>{}(k.shadow_opacity));
    for (const Srgb& c : {k.top, k.bottom, k.border, k.backdrop}) {
        h *= prime;
        h ^= uint64_t(int64_t((c.r << 16) | (c.g << 8) | c.b));
    }
    return size_t(h * prime);
}

CardCache& card_cache() {
    static CardCache cache;
    return cache;
}

const CachedCard& cached_card(const CardSpec& spec) {
    CardCache& cache = card_cache();
    auto it = cache.find(spec);
    if (it != cache.end()) return it->second;
    if (cache.size() > kCardCacheLimit) cache.clear();
    CachedCard c;
    c.pixels = render_card_rgba(spec, c.width, c.height);
    c.margin = card_margin(spec);
    c.visible = visible_box(c.pixels, c.width, c.height);
    c.opaque = opaque_core(c.pixels, c.width, c.height);
    return cache.emplace(spec, std::move(c)).first->second;
}

uint32_t card_over(uint32_t card, uint32_t under) {
    uint32_t a = card >> 24;
    if (a == 255) return card & 0xffffffu;
    if (a == 0) return under & 0xffffffu;
    auto ch = [a, card, under](int shift) {
        return (((card >> shift) & 255) * a + ((under >> shift) & 255) * (255 - a)) / 255;
    };
    return ch(16) << 16 | ch(8) << 8 | ch(0);
}

bool put_card_words(Display* d, Drawable dr, GC gc, uint32_t* words, int x, int y, int w, int h) {
    int s = KPXDefaultScreen(d);
    XImage* img = XCreateImage(d, KPXDefaultVisual(d, s), unsigned(KPXDefaultDepth(d, s)), ZPixmap, 0,
                               reinterpret_cast<char*>(words), unsigned(w), unsigned(h), 32, w * 4);
    if (!img) return false;
    if (img->bits_per_pixel != 32) {  // a server that packs depth 24 into 3 bytes
        img->data = nullptr;
        XDestroyImage(img);
        return false;
    }
    img->byte_order = LSBFirst;
    XPutImage(d, dr, gc, img, 0, 0, x, y, unsigned(w), unsigned(h));
    img->data = nullptr;  // the buffer belongs to the caller
    XDestroyImage(img);
    return true;
}

int card_margin(const CardSpec& s) {
    return s.shadow_opacity > 0 ? std::abs(s.shadow_dy) + s.shadow_blur + 2 : 2;
}

std::vector<uint32_t> render_card_rgba(const CardSpec& spec, int& out_width, int& out_height) {
    return render(spec, out_width, out_height, 0xff000000u, argb_of);
}

std::vector<uint32_t> render_card(const CardSpec& spec, int& out_width, int& out_height) {
    return render(spec, out_width, out_height, 0u,
                  [&spec](const CardSample& p) { return opaque_of(p, spec.backdrop); });
}

bool draw_card(Display* d, Drawable dr, GC gc, int x1, int y1, int x2, int y2, int radius, Srgb top,
               Srgb bottom, Srgb border, double shadow, const Srgb* backdrop) {
    int w = x2 - x1, h = y2 - y1;
    if (w <= 2 || h <= 2 || !true_colour(d)) return false;
    const Design& de = design_ref();
    CardSpec spec{w, h, std::min(radius, std::min(w, h) / 2), de.card_border, de.shadow_dy, de.shadow_blur,
                  shadow * de.shadow_alpha, top, bottom, border, backdrop ? *backdrop : de.backdrop};
    const CachedCard& card = cached_card(spec);
    int x0 = x1 - card.margin, y0 = y1 - card.margin;
    Rect shown = card.visible.moved(x0, y0);
    if (shown.empty() || !shows(shown.x1, shown.y1, shown.x2, shown.y2) ||
        draw_placed_card(d, dr, gc, spec, x0, y0))
        return true;
    ++card_read_backs();
    kp_tolerate_x_errors();
    static std::vector<uint32_t> out;  // reused: no allocation per card
    // A read-back succeeds only inside the drawable, so a card whose reads
    // all succeed needs no clipping and no question about the drawable's size.
    if (shown.x1 >= 0 && shown.y1 >= 0 && blend_over_drawable(d, dr, card, x0, y0, shown, out))
        return put_card_words(d, dr, gc, out.data(), shown.x1, shown.y1, shown.width(), shown.height());
    Rect c;
    if (!clip_to_drawable(d, dr, shown, c)) return false;
    if (c.empty()) return true;
    if (blend_over_drawable(d, dr, card, x0, y0, c, out))
        return put_card_words(d, dr, gc, out.data(), c.x1, c.y1, c.width(), c.height());
    int cw, ch;
    std::vector<uint32_t> opaque = render_card(spec, cw, ch);
    return put_card_words(d, dr, gc, opaque.data(), x0, y0, cw, ch);
}

bool& shell_rounded_flag() {
    static bool flag = false;
    return flag;
}

void draw_shell(Display* d, Drawable dr, GC gc, const SStyle& style, Srgb colour, bool card, double shadow,
                int x1, int y1, int x2, int y2, bool panel) {
    bool& flag = shell_rounded_flag();
    flag = false;
    if (rounded_enabled() && card) {
        if (panel && style.has_rgb && colour == Srgb{255, 255, 255}) colour = style.bg_rgb;
        auto dim = [](int v) { return int(std::lround(v - 0.22 * v)); };
        Srgb border = style.has_rgb ? style.border_rgb : Srgb{dim(colour.r), dim(colour.g), dim(colour.b)};
        int r = radius_for(x2 - x1, y2 - y1, font_height(style));
        if (draw_card(d, dr, gc, x1, y1, x2, y2, r, card_top(colour), card_bottom(colour), border, shadow,
                      nullptr)) {
            flag = true;
            return;
        }
    }
    if (shows(x1, y1, x2, y2)) XFillRectangle(d, dr, gc, x1, y1, unsigned(x2 - x1), unsigned(y2 - y1));
}

}  // namespace xf
