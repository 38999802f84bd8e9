#include "kelp/draw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "kelp/card.h"
#include "kelp/design.h"
#include "kelp/scale.h"

namespace xf {

namespace {

constexpr int kDeg = 64;  // Xlib arc angles are in 64ths of a degree

std::vector<XRectangle>& shown_list() {
    static std::vector<XRectangle> rects;
    return rects;
}

// Half the shorter side is the limit, so opposite corners never overlap; a negative size gives 0.
int clamp_radius(int r, int w, int h) { return std::max(0, std::min(r, std::min(w, h) / 2)); }

// The font height can raise the base above base_size, but not past scaled(40). With base_size 16
// and a 13-pixel font the base is 16, so a factor of 1.1 gives 17.6, rounded to 18.
int scaled_base(int font_h, double factor) {
    int base = std::min(std::max(design_ref().base_size, font_h), scaled(40));
    return int(std::lround(base * factor));
}

bool shaded(const SStyle& style) { return rounded_enabled() && style.has_rgb; }

// The four 2r x 2r quarter arcs of a rounded box, in the order of the corners
// top-left, top-right, bottom-right, bottom-left.
void corner_arcs(XArc arcs[4], int x1, int y1, int x2, int y2, int r) {
    // An arc is placed by the top-left of its full circle's box, hence the 2 * r taken off at the
    // right and bottom. Angles run counterclockwise from three o'clock, so the top-left quarter
    // starts at 90.
    const int xs[4] = {x1, x2 - 2 * r, x2 - 2 * r, x1};
    const int ys[4] = {y1, y1, y2 - 2 * r, y2 - 2 * r};
    const int starts[4] = {90, 0, 270, 180};
    for (int i = 0; i < 4; ++i)
        arcs[i] = XArc{short(xs[i]), short(ys[i]), (unsigned short)(2 * r), (unsigned short)(2 * r),
                       short(starts[i] * kDeg), short(90 * kDeg)};
}

void plain_fill(Display* d, Drawable dr, GC gc, const SStyle& style, int x1, int y1, int x2, int y2) {
    int w = x2 - x1, h = y2 - y1, r = style.radius;
    // Set before the visibility test, so the GC's foreground is style.bg afterwards whether or not
    // the box was drawn.
    XSetForeground(d, gc, style.bg);
    if (!shows(x1, y1, x2, y2)) return;
    // Two crossing rectangles leave only the corners to the arcs: a 100 x 40 box with radius 8
    // takes 84 x 40, 100 x 24 and four quarters of 16 x 16 circles. A radius of half the shorter
    // side or more gives a square box.
    if (r > 0 && 2 * r < std::min(w, h)) {
        XFillRectangle(d, dr, gc, x1 + r, y1, unsigned(w - 2 * r), unsigned(h));
        XFillRectangle(d, dr, gc, x1, y1 + r, unsigned(w), unsigned(h - 2 * r));
        XArc arcs[4];
        corner_arcs(arcs, x1, y1, x2, y2, r);
        for (const XArc& a : arcs) XFillArc(d, dr, gc, a.x, a.y, a.width, a.height, a.angle1, a.angle2);
    } else {
        XFillRectangle(d, dr, gc, x1, y1, unsigned(w), unsigned(h));
    }
}

void plain_outline(Display* d, Drawable dr, GC gc, const SStyle& style, int x1, int y1, int x2, int y2) {
    RoundedFillMemo& memo = rounded_fill_rect();
    bool after_card = memo.valid && memo.box == Rect{x1, y1, x2, y2};
    memo.valid = 0;
    if (after_card && (style.line_width == 0 || style.line_width == 1)) return;
    XSetForeground(d, gc, style.border);
    XGCValues v{};
    v.line_width = style.line_width;
    XChangeGC(d, gc, GCLineWidth, &v);
    int r = style.radius, w = style.line_width;
    if (r <= 0) {
        draw_outline_rect(d, dr, gc, x1, y1, x2 - x1, y2 - y1, w);
        return;
    }
    draw_axis_line(d, dr, gc, x1 + r, y1, x2 - r, y1, w);
    draw_axis_line(d, dr, gc, x2, y1 + r, x2, y2 - r, w);
    draw_axis_line(d, dr, gc, x1, y1 + r, x1, y2 - r, w);
    draw_axis_line(d, dr, gc, x1 + r, y2, x2 - r, y2, w);
    XArc arcs[4];
    corner_arcs(arcs, x1, y1, x2, y2, r);
    for (const XArc& a : arcs)
        if (shows(a.x - w - 1, a.y - w - 1, a.x + a.width + w + 2, a.y + a.height + w + 2))
            XDrawArc(d, dr, gc, a.x, a.y, a.width, a.height, a.angle1, a.angle2);
}

// False means no card was drawn, and the caller must paint the box by other means.
bool card_for(Display* d, Drawable dr, GC gc, const SStyle& style, int x1, int y1, int x2, int y2,
              int radius, double shadow) {
    return draw_card(d, dr, gc, x1, y1, x2, y2, radius, card_top(style.bg_rgb), card_bottom(style.bg_rgb),
                     style.border_rgb, shadow, nullptr);
}

void polished(Display* d, Drawable dr, GC gc, const SStyle& style, int x1, int y1, int x2, int y2,
              int radius) {
    if (shaded(style) && card_for(d, dr, gc, style, x1, y1, x2, y2, radius, 1.0)) return;
    // With shading on, this tries a card again, with the radius of radius_for and half the shadow.
    // The memo it leaves tells plain_outline whether a thin border is still needed.
    fill_rounded_rect(d, dr, gc, style, x1, y1, x2, y2);
    plain_outline(d, dr, gc, style, x1, y1, x2, y2);
}

}  // namespace

// Copies the rectangles, so the caller's vector may change or go away afterwards.
void set_shown(const std::vector<XRectangle>& rects) { shown_list().assign(rects.begin(), rects.end()); }

// This is the live list, not a snapshot: a caller that means to restore it after set_shown must
// copy it first.
const std::vector<XRectangle>& shown_rects() { return shown_list(); }

bool shows(int x1, int y1, int x2, int y2) { return shows_in(shown_list(), x1, y1, x2, y2); }

bool shows_in(const std::vector<XRectangle>& rects, int x1, int y1, int x2, int y2) {
    // Empty stands for no limit, so it cannot be used to say that nothing shows.
    if (rects.empty()) return true;
    // Boxes that merely touch do not overlap: a rectangle at x 10, 5 wide, covers 10 to 14, and a
    // box starting at 15 misses it.
    for (const XRectangle& c : rects)
        if (x1 < c.x + c.width && c.x < x2 && y1 < c.y + c.height && c.y < y2) return true;
    return false;
}

// The sums are made in int, so a far edge beyond the range of a short does not wrap.
bool shows(const XRectangle& r) { return shows(r.x, r.y, r.x + r.width, r.y + r.height); }

bool shows(const Rect& r) { return shows(r.x1, r.y1, r.x2, r.y2); }

// One memo serves all drawables and holds just the latest fill, so another fill between a box and
// its outline replaces it.
RoundedFillMemo& rounded_fill_rect() {
    static RoundedFillMemo memo;
    return memo;
}

int font_height(const SStyle& style) { return style.font ? style.font->ascent + style.font->descent : 0; }

int radius_for(int w, int h, int font_h) {
    const Design& de = design_ref();
    double factor = (h >= 90 || w >= 300) ? de.radius_large : de.radius_small;
    return clamp_radius(scaled_base(font_h, factor), w, h);
}

int control_radius(int w, int h, int font_h) {
    return clamp_radius(scaled_base(font_h, design_ref().radius_small), w, h);
}

int control_padding(const SStyle& style) {
    if (!rounded_enabled()) return scaled(2);
    // The floor of 2 keeps text off the border when a small pad_factor would round the margin
    // away.
    return std::max(2, scaled_base(font_height(style), design_ref().pad_factor));
}

// Here the right and bottom edges count as inside, unlike in shows(). With rounding off or no
// radius, the bounding box decides alone.
bool rounded_contains(int px, int py, int x1, int y1, int x2, int y2, int radius) {
    if (px < x1 || px > x2 || py < y1 || py > y2) return false;
    if (!rounded_enabled() || radius <= 0) return true;
    // The box is not empty here, so the halving never meets a negative size.
    int r = std::min(radius, std::min(x2 - x1, y2 - y1) / 2);
    // The clamp finds the nearest point of the box shrunk by r, so only a point in a corner square
    // is off in both directions. For (0, 0)-(20, 20) with r = 8, (3, 3) is 5 and 5 away, 50 <= 64,
    // inside; (2, 2) gives 72, outside.
    long cx = std::clamp(px, x1 + r, x2 - r);
    long cy = std::clamp(py, y1 + r, y2 - r);
    long dx = px - cx, dy = py - cy;
    return dx * dx + dy * dy <= long(r) * r;
}

// Each component covers the fraction `lighten` of its distance to 255: at 0.07, 100 becomes
// 110.85, rounded to 111, and 255 stays put. A fraction within 0..1 keeps the result in range.
Srgb card_top(Srgb v) {
    double k = design_ref().lighten;
    auto up = [k](int c) { return int(std::lround((255 - c) * k + c)); };
    return Srgb{up(v.r), up(v.g), up(v.b)};
}

// The mirror of card_top, toward 0: at 0.05, 100 becomes 95 and 0 stays 0.
Srgb card_bottom(Srgb v) {
    double k = design_ref().darken;
    auto down = [k](int c) { return int(std::lround(c - c * k)); };
    return Srgb{down(v.r), down(v.g), down(v.b)};
}

void fill_rounded_rect(Display* d, Drawable dr, GC gc, const SStyle& style, int x1, int y1, int x2, int y2) {
    RoundedFillMemo& memo = rounded_fill_rect();
    if (shaded(style)) {
        int r = radius_for(x2 - x1, y2 - y1, font_height(style));
        if (card_for(d, dr, gc, style, x1, y1, x2, y2, r, 0.5)) {
            memo = RoundedFillMemo{1, Rect{x1, y1, x2, y2}};
            return;
        }
    }
    memo = RoundedFillMemo{0, Rect{x1, y1, x2, y2}};
    plain_fill(d, dr, gc, style, x1, y1, x2, y2);
}

// Shares the memo with fill_rounded_rect: right after a card of the same four corners a thin
// outline draws nothing, but a second call does draw.
void draw_rounded_outline(Display* d, Drawable dr, GC gc, const SStyle& style, int x1, int y1, int x2,
                          int y2) {
    plain_outline(d, dr, gc, style, x1, y1, x2, y2);
}

void draw_polished(Display* d, Drawable dr, GC gc, const SStyle& style, int x1, int y1, int x2, int y2) {
    polished(d, dr, gc, style, x1, y1, x2, y2, radius_for(x2 - x1, y2 - y1, font_height(style)));
}

void draw_polished_control(Display* d, Drawable dr, GC gc, const SStyle& style, int x1, int y1, int x2,
                           int y2) {
    polished(d, dr, gc, style, x1, y1, x2, y2, control_radius(x2 - x1, y2 - y1, font_height(style)));
}

namespace {

// The pixels from `from` up to, not including, `to` along a line whose
// centre is at `across`, `width` pixels wide: a side that falls between
// pixels takes the one after it.
XRectangle band(bool horizontal, int from, int to, int across, int width) {
    // Around 10, width 1 takes pixel 10, width 2 takes 9 and 10, and width 3 takes 9 to 11.
    int a = across - width / 2;
    if (horizontal) return XRectangle{short(from), short(a), (unsigned short)(to - from), (unsigned short)width};
    return XRectangle{short(a), short(from), (unsigned short)width, (unsigned short)(to - from)};
}

}  // namespace

void draw_axis_line(Display* d, Drawable dr, GC gc, int x1, int y1, int x2, int y2, int width, int dash) {
    bool horizontal = y1 == y2, vertical = x1 == x2;
    // The dash length is not passed on, so a slanted or width-0 line is dashed only if the GC
    // itself is.
    if (width <= 0 || (!horizontal && !vertical)) return draw_line_shown(d, dr, gc, x1, y1, x2, y2, width);
    if (horizontal && vertical) return;  // butt caps on no length: nothing
    if (dash <= 0) {
        XRectangle r = axis_line_box(x1, y1, x2, y2, width);
        if (shows(r)) XFillRectangle(d, dr, gc, r.x, r.y, r.width, r.height);
        return;
    }
    // Kept between calls to reuse its storage, and cleared first because axis_dashes appends.
    static std::vector<XRectangle> dashes;
    dashes.clear();
    axis_dashes(x1, y1, x2, y2, width, dash, dashes);
    fill_shown(d, dr, gc, dashes.data(), dashes.size());
}

// `width` serves only the visibility test; the GC must already hold it. At width 3 the reach is 2,
// so a line (10, 10)-(20, 10) is tested as the box (8, 8)-(23, 13), its far sides exclusive.
void draw_line_shown(Display* d, Drawable dr, GC gc, int x1, int y1, int x2, int y2, int width) {
    int reach = width / 2 + 1;
    if (shows(std::min(x1, x2) - reach, std::min(y1, y2) - reach, std::max(x1, x2) + reach + 1,
              std::max(y1, y2) + reach + 1))
        XDrawLine(d, dr, gc, x1, y1, x2, y2);
}

// Compacts in place: `kept` never passes `i`, so no rectangle is overwritten before it is read,
// and the order stays. The caller's array is changed.
void fill_shown(Display* d, Drawable dr, GC gc, XRectangle* rects, size_t n) {
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i)
        if (shows(rects[i])) rects[kept++] = rects[i];
    if (kept) XFillRectangles(d, dr, gc, rects, int(kept));
}

// Sorting the ends makes direction irrelevant: (20, 5)-(10, 5) and its reverse both cover x 10 to
// 19.
XRectangle axis_line_box(int x1, int y1, int x2, int y2, int width) {
    bool horizontal = y1 == y2;
    int start = horizontal ? x1 : y1, end = horizontal ? x2 : y2, across = horizontal ? y1 : x1;
    return band(horizontal, std::min(start, end), std::max(start, end), across, width);
}

// A dash covers the distances [on, on + dash) from the start.
void axis_dashes(int x1, int y1, int x2, int y2, int width, int dash, std::vector<XRectangle>& out) {
    bool horizontal = y1 == y2;
    int start = horizontal ? x1 : y1, end = horizontal ? x2 : y2, across = horizontal ? y1 : x1;
    int length = std::abs(end - start), step = end > start ? 1 : -1;
    // `dash` must be above 0, or `on` would not advance. Length 10 with dash 4 gives [0, 4) and
    // [8, 10), the last cut at the end; drawn from 10 to 0 these become pixels 6 to 9 and 0 to 1.
    for (int on = 0; on < length; on += 2 * dash) {
        int a = start + step * on, b = start + step * std::min(on + dash, length);
        out.push_back(band(horizontal, std::min(a, b), std::max(a, b), across, width));
    }
}

void draw_outline_rect(Display* d, Drawable dr, GC gc, int x, int y, int w, int h, int width) {
    if (width <= 0 || w <= 0 || h <= 0) {
        // Its four edges, ends included, widened by what the GC's line may be.
        int ex = x + std::max(w, 0), ey = y + std::max(h, 0), o = std::max(width, 0) / 2 + 3;
        // The edges are tested one by one, so a shown area wholly in the interior does not cause a
        // request.
        if (shows(x - o, y - o, ex + o, y + o) || shows(x - o, ey - o, ex + o, ey + o) ||
            shows(x - o, y - o, x + o, ey + o) || shows(ex - o, y - o, ex + o, ey + o))
            XDrawRectangle(d, dr, gc, x, y, unsigned(w), unsigned(h));
        return;
    }
    // The top and bottom bands reach over the corners; the sides fill between.
    int o = width / 2;
    // For a 10 x 6 outline at (0, 0), width 2, the top band fills rows -1 and 0, the bottom 5 and
    // 6, and the sides rows 1 to 4, so no pixel is filled twice.
    XRectangle sides[4] = {{short(x - o), short(y - o), (unsigned short)(w + width), (unsigned short)width},
                           {short(x - o), short(y + h - o), (unsigned short)(w + width), (unsigned short)width},
                           {short(x - o), short(y - o + width), (unsigned short)width, (unsigned short)(h - width)},
                           {short(x + w - o), short(y - o + width), (unsigned short)width, (unsigned short)(h - width)}};
    // When h is no more than the width, the top and bottom bands already meet and the side heights
    // would be zero or wrap round, so the sides are left out.
    fill_shown(d, dr, gc, sides, h > width ? 4 : 2);
}

namespace {

// How far a glyph's ink may reach past its cell.
int ink_pad(const XFontStruct& f) { return std::max(2, f.max_bounds.width / 2); }

}  // namespace

Rect text_ink_box(const SStyle& style, int x, int baseline, int width) {
    if (!style.font) return Rect{};
    const XFontStruct& f = *style.font;
    int pad = ink_pad(f);
    int ascent = std::max(f.ascent, int(f.max_bounds.ascent)) + 1;
    int descent = std::max(f.descent, int(f.max_bounds.descent)) + 1;
    return Rect{x - pad, baseline - ascent, x + width + pad, baseline + descent};
}

Rect changed_ink(const SStyle& style, int x, int baseline, const std::string& before, const std::string& now) {
    const std::string &a = before, &b = now;
    auto inside_char = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    size_t same = 0, n = std::min(a.size(), b.size());
    while (same < n && a[same] == b[same]) ++same;
    if (same == a.size() && same == b.size()) return Rect{};
    while (same > 0 && same < a.size() && inside_char(a[same])) --same;  // whole UTF-8 characters
    size_t tail = 0;
    while (tail < n - same && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
    while (tail > 0 && inside_char(a[a.size() - tail])) --tail;
    auto x_at = [&](const std::string& s, size_t i) { return x + text_width_cached(style.font, s.substr(0, i)); };
    // What follows the change keeps its place when the change kept its width.
    int end_a = x_at(a, a.size() - tail), end_b = x_at(b, b.size() - tail);
    int left = x_at(a, same), right = end_a == end_b ? end_a : std::max(x_at(a, a.size()), x_at(b, b.size()));
    return text_ink_box(style, left, baseline, right - left);
}

namespace {

// The rows the text's glyphs reach above and below its baseline, where the
// font measures each of its characters (a core font does); the font's
// bounds for a font that does not, or a character it lacks.
bool glyph_rows(const XFontStruct& f, const std::string& text, int& ascent, int& descent) {
    // Without per_char there are no single measurements, and a font with a nonzero first byte is
    // not indexed by one byte alone.
    if (!f.per_char || f.min_byte1 != 0 || f.max_byte1 != 0) return false;
    // Starts at the lowest short, so the first glyph sets both values, even negative ones. Empty
    // text would leave them there, and after a false return they mean nothing.
    ascent = descent = -32768;
    for (unsigned char c : text) {
        if (c < f.min_char_or_byte2 || c > f.max_char_or_byte2) return false;
        const XCharStruct& m = f.per_char[c - f.min_char_or_byte2];
        // Xlib marks a character the font lacks by metrics that are all zero.
        if (m.width == 0 && m.lbearing == 0 && m.rbearing == 0 && m.ascent == 0 && m.descent == 0) return false;
        ascent = std::max<int>(ascent, m.ascent), descent = std::max<int>(descent, m.descent);
    }
    return true;
}

// The text's ink box, its rows those of its own glyphs where they are known:
// a frame that shows only the rows next to a text need not send it.
Rect glyph_ink_box(const SStyle& style, int x, int baseline, const std::string& text) {
    Rect box = text_ink_box(style, x, baseline, text_width_cached(style.font, text));
    int ascent = 0, descent = 0;
    if (!glyph_rows(*style.font, text, ascent, descent)) return box;
    box.y1 = baseline - ascent - 1;
    box.y2 = box.y1 + std::max(0, ascent + descent + 2);
    return box;
}

// Of a text in a font whose glyphs all have one width, the bytes from
// `first` to `last` (exclusive) are those whose glyphs can reach what shows
// of `ink`: a frame that shows a few changed cells of a line sends those
// alone. Other fonts and texts beyond ASCII keep all their bytes.
void shown_glyphs(const XFontStruct& f, int x, const std::string& text, const Rect& ink, size_t& first, size_t& last) {
    first = 0;
    last = text.size();
    int cell = f.max_bounds.width;
    if (cell <= 0 || f.min_bounds.width != cell) return;
    if (std::any_of(text.begin(), text.end(), [](char c) { return (unsigned char)(c) >= 0x80; })) return;
    int lo = ink.x2, hi = ink.x1;
    for (const XRectangle& r : shown_list()) {
        Rect part = meet(Rect::sized(r.x, r.y, r.width, r.height), ink);
        if (!part.empty()) lo = std::min(lo, part.x1), hi = std::max(hi, part.x2);
    }
    int pad = ink_pad(f);
    while (first < last && x + int(first + 1) * cell + pad <= lo) ++first;
    while (last > first && x + int(last - 1) * cell - pad >= hi) --last;
}

}  // namespace

void draw_text(Display* d, Drawable dr, GC gc, const SStyle& style, int x, int baseline, const std::string& text) {
    if (!style.font || text.empty()) return;
    size_t first = 0, last = text.size();
    if (!shown_list().empty()) {
        Rect ink = glyph_ink_box(style, x, baseline, text);
        if (!shows(ink)) return;
        shown_glyphs(*style.font, x, text, ink, first, last);
    }
    XSetFont(d, gc, style.font->fid);
    XSetForeground(d, gc, style.fg);
    XDrawString(d, dr, gc, x + int(first) * style.font->max_bounds.width, baseline, text.data() + first,
                int(last - first));
}

std::string fit_text(const SStyle& style, const std::string& text, int max_w) {
    if (max_w <= 0) return std::string();
    auto width = [&style](const std::string& s) { return text_width_cached(style.font, s); };
    if (width(text) <= max_w) return text;
    const std::string dots = "...";
    const std::string tail = width(dots) <= max_w ? dots : std::string();
    // A longer head is never narrower, so the longest that fits is found by
    // halves: a tooltip cut at every pointer move measures a few heads, not
    // one for each byte cut off.
    size_t fits = 0, most = text.size() - 1;
    while (fits < most) {
        size_t mid = (fits + most + 1) / 2;
        if (width(text.substr(0, mid) + tail) <= max_w) fits = mid;
        else most = mid - 1;
    }
    return text.substr(0, fits) + tail;
}

}  // namespace xf
