// GtkEntry: the editing model, the key table, pointer placement and drawing.
#include "kelp/entry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "kelp/damage.h"
#include "kelp/design.h"
#include "kelp/draw.h"
#include "kelp/scale.h"

namespace {

// Used only while rounded corners are off; otherwise inset() works from the design's base size and
// padding factor.
constexpr int kPlainInset = 8;
constexpr int kDoubleClickSlop = 4;  // pixels the pointer may move between the two presses

// Bytes from 0x80 up are refused whether char is signed or not: they are then either below 0x20 or
// above 0x7e.
bool printable(char c) { return c >= 0x20 && c <= 0x7e; }

}  // namespace

GtkEntry::GtkEntry(Display* display, int screen, Window window, GC gc, SStyle_Manager* styles,
                   int x, int y, int w, int h)
    : KpWidget(display, screen, window, gc, styles, x, y, w, h, "GtkEntry", "Sample text"),
      cursor(int(text.size())),
      anchor(int(text.size())),
      base_rgb(xf::theme_color(&KpTheme::bg, {255, 255, 255})),
      disabled_bg_rgb(xf::theme_color(&KpTheme::surface, {235, 235, 235})),
      focus_rgb(xf::theme_color(&KpTheme::accent, {60, 120, 200})),
      select_rgb(xf::theme_color(&KpTheme::selection, {180, 205, 245})),
      placeholder_rgb(xf::theme_color(&KpTheme::muted, {150, 150, 150})),
      disabled_rgb(xf::theme_color(&KpTheme::muted, {140, 140, 140})),
      caret_rgb(xf::theme_color(&KpTheme::fg, {20, 20, 20})) {
    // -1 marks a byte not measured yet, since 0 is a possible width.
    byte_widths_.fill(-1);
}

// The unsigned char keeps the index within 0..255; a plain char could be negative and index before
// the array.
int GtkEntry::byte_width(XFontStruct* font, unsigned char c) {
    int& w = byte_widths_[c];
    if (w < 0) w = xf::text_width_cached(font, std::string(1, char(c)));
    return w;
}

// A core font has no kerning: a prefix is as wide as its bytes together.
// After an edit only the bytes between the unchanged start and the
// unchanged end are measured; the end moves by the change in width.
const std::vector<int>& GtkEntry::positions() {
    XFontStruct* font = styles->resolve(style_name).font;
    // The text itself is compared, so code that edits it has no cache to invalidate.
    if (font == measured_font_ && measured_ == text) return xs_;
    // Widths from another font are of no use. An empty measured text with the single position 0
    // makes the steps below measure every byte again.
    if (font != measured_font_) {
        byte_widths_.fill(-1);
        measured_.clear();
        xs_.assign(1, 0);
    }
    // From "abcd" to "abXcd" the unchanged start and end are 2 bytes each: only X is measured, and
    // the positions after c and d move by its width. xs_ holds one entry more than measured_ has
    // bytes, the first of them 0.
    const size_t old_n = measured_.size(), n = text.size();
    size_t same_start = 0, same_end = 0;
    while (same_start < std::min(old_n, n) && measured_[same_start] == text[same_start]) ++same_start;
    // Taking off same_start keeps the two parts from overlapping. From "aa" to "aaa" the start
    // takes 2 bytes, so the end may take none and the third a is measured.
    while (same_end < std::min(old_n, n) - same_start &&
           measured_[old_n - 1 - same_end] == text[n - 1 - same_end])
        ++same_end;
    std::vector<int> xs(xs_.begin(), xs_.begin() + std::ptrdiff_t(same_start + 1));
    xs.reserve(n + 1);
    for (size_t i = same_start; i < n - same_end; ++i)
        xs.push_back(xs.back() + byte_width(font, (unsigned char)text[i]));
    // How far the unchanged end moves. Taking b out of "abc" with widths 6, 7 and 6 gives 6 - 13 =
    // -7, so the last position goes from 19 to 12.
    const int shift = xs.back() - xs_[old_n - same_end];
    for (size_t i = old_n - same_end + 1; i <= old_n; ++i) xs.push_back(xs_[i] + shift);
    xs_ = std::move(xs);
    measured_ = text;
    measured_font_ = font;
    return xs_;
}

// An index outside the text is clamped to its start or end.
int GtkEntry::char_x(int i) {
    if (i <= 0) return 0;
    const std::vector<int>& xs = positions();
    return xs[std::min(size_t(i), xs.size() - 1)];
}

int GtkEntry::inset() const {
    if (!xf::rounded_enabled()) return xf::scaled(kPlainInset);
    const xf::Design& d = xf::design_ref();
    return int(std::lround(std::min(std::max(d.base_size, 0), 40) * d.pad_factor));
}

int GtkEntry::origin_x() {
    int ox = x1 + inset();
    if (align <= 0 || text.empty()) return ox;
    // With 200 pixels, an inset of 10 and text 80 wide, 100 are free: centred text starts 50
    // further right, right-aligned text 100. Text too wide for the box starts at the inset, and
    // scrolling does the rest.
    int free = (x2 - x1) - 2 * inset() - char_x(length());
    if (free > 0) ox += align == 1 ? free / 2 : free;
    return ox;
}

// Applies the filters to one byte; false when the byte is refused.
bool GtkEntry::accept_byte(char& c) const {
    if (digits_only && (c < '0' || c > '9')) return false;
    if (case_mode == 1 && c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (case_mode == 2 && c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return true;
}

// Filters run before the cut, so max_length counts only the bytes kept: "a1b2" with digits_only
// and a limit of 2 becomes "12". on_change is not called from here.
void GtkEntry::set_text(std::string value) {
    text.clear();
    for (char c : value)
        if (accept_byte(c)) text += c;
    if (max_length > 0 && length() > max_length) text.resize(size_t(max_length));
    cursor = anchor = length();
    scroll = 0;
    ensure_cursor_visible();
}

// Needs both ends within the text. The caret lands where the selection began; scrolling is left to
// the caller, as on_key() does it after every edit.
void GtkEntry::delete_selection() {
    int lo = std::min(cursor, anchor), hi = std::max(cursor, anchor);
    text.erase(size_t(lo), size_t(hi - lo));
    cursor = anchor = lo;
}

void GtkEntry::ensure_cursor_visible() {
    int cx = char_x(cursor);
    int inner = (x2 - x1) - 2 * inset();
    // With 100 pixels inside, a caret at 130 scrolls to 30, and one that then goes to 20 scrolls
    // back to 20. The order matters in a box narrower than its insets: inner is negative, this
    // line goes past the caret, and the next one returns to it.
    if (cx - scroll > inner) scroll = cx - inner;
    if (cx < scroll) scroll = cx;
    if (scroll < 0) scroll = 0;
}

// The positions grow from left to right: the first at or after `a`, or the
// first of those just before it when that is as near or nearer.
int GtkEntry::nearest_position(int pointer_x) {
    // Undoes the placement in draw(), where position i is at origin_x() + xs[i] - scroll.
    int a = pointer_x + scroll - origin_x();
    const std::vector<int>& xs = positions();
    auto after = std::lower_bound(xs.begin(), xs.end(), a);
    if (after == xs.begin()) return 0;
    // Bytes of zero width share one x, so this goes back to the first position with that x. With
    // positions 0, 10 and 20, a pointer at 14 or 15 gives index 1 and one at 16 gives index 2.
    auto before = std::lower_bound(xs.begin(), after, *(after - 1));
    if (after == xs.end() || a - *before <= *after - a) return int(before - xs.begin());
    return int(after - xs.begin());
}

bool GtkEntry::is_double_click(int x, int y, unsigned button, Time time) {
    // The subtraction is cut to 32 bits so that it survives the server clock's wrap: from
    // 0xFFFFFF00 to 0x64 is 356 ms, still a double click.
    bool twice = button == 1 && time != 0 && last_press_time_ != 0 &&
                 std::uint32_t(time - last_press_time_) <= kDoubleClickMs &&  // X time is 32 bits
                 std::abs(x - last_press_x_) <= kDoubleClickSlop &&
                 std::abs(y - last_press_y_) <= kDoubleClickSlop;
    last_press_time_ = time;  // a quick third press keeps the whole text selected
    last_press_x_ = x;
    last_press_y_ = y;
    return twice;
}

void GtkEntry::select_all() {
    anchor = 0;
    cursor = length();
    ensure_cursor_visible();
}

bool GtkEntry::on_button_press(int x, int y, unsigned button, Time time) {
    if (!accepts_press(x, y, button)) return false;
    focused = true;
    // Called on its own rather than inside the condition below, where select_on_click would skip
    // it and the press would not be remembered.
    bool twice = is_double_click(x, y, button, time);
    cursor = anchor = align > 0 && text.empty() ? 0 : nearest_position(x);
    if (select_on_click || twice) {
        anchor = 0;
        cursor = length();
    }
    dragging = !twice;  // a drag after a double click would undo the selection
    ensure_cursor_visible();
    return true;
}

void GtkEntry::on_motion(int x) {
    if (!dragging) return;
    // Only the caret moves; the anchor stays where the press left it, and the bytes between are
    // the selection. A pointer beyond the box reaches bytes out of view, which the next call
    // scrolls in.
    cursor = align > 0 && text.empty() ? 0 : nearest_position(x);
    ensure_cursor_visible();
}

bool GtkEntry::on_button_release(unsigned button) {
    // The release after a double click also returns false, because that press started no drag.
    if (button != 1 || !dragging) return false;
    dragging = false;
    return true;
}

bool GtkEntry::key_backspace() {
    if (has_selection()) {
        delete_selection();
        return true;
    }
    // False means that the text is unchanged: on_key() still takes the key but does not call
    // on_change.
    if (cursor <= 0) return false;
    text.erase(size_t(cursor - 1), 1);
    anchor = --cursor;
    return true;
}

bool GtkEntry::key_delete() {
    if (has_selection()) {
        delete_selection();
        return true;
    }
    if (cursor >= length()) return false;
    text.erase(size_t(cursor), 1);
    anchor = cursor;
    return true;
}

bool GtkEntry::key_type(const std::string& key_text) {
    // The selection goes first, so the room it frees counts: in a full field of 5 bytes, all
    // selected, a typed x replaces them.
    if (has_selection()) delete_selection();
    for (char c : key_text) {
        // A refused byte is skipped and uses no room, while reaching the limit below ends the
        // input. accept_byte() may change the case of c, which is this loop's own copy.
        if (!printable(c) || !accept_byte(c)) continue;
        if (max_length > 0 && length() + 1 > max_length) break;
        text.insert(size_t(cursor), 1, c);
        ++cursor;
    }
    anchor = cursor;
    return true;
}

bool GtkEntry::on_key(KeySym keysym, const std::string& key_text) {
    if (!focused || !enabled) return false;
    if (keysym == XK_Return || keysym == XK_KP_Enter) {
        // Comes before the editable test, so Return also activates a read-only field.
        if (on_activate) on_activate();
        return true;
    }
    // The text is tested as well as the key, so that a plain a is still typed.
    if ((keysym == XK_a || keysym == XK_A) && key_text == "\x01") {
        select_all();
        return true;
    }
    int lo = std::min(cursor, anchor), hi = std::max(cursor, anchor);
    bool changed = false;
    if (keysym == XK_Left) {
        // With a selection, an arrow key drops it and goes to its edge instead of moving one byte:
        // from 2..5, Left gives 2 and Right gives 5.
        cursor = anchor = has_selection() ? lo : std::max(cursor - 1, 0);
    } else if (keysym == XK_Right) {
        cursor = anchor = has_selection() ? hi : std::min(cursor + 1, length());
    } else if (keysym == XK_Home) {
        cursor = anchor = 0;
    } else if (keysym == XK_End) {
        cursor = anchor = length();
    } else if (!editable) {
        // The caret keys are handled above, so they work in a read-only field too; only editing is
        // refused.
        return false;
    } else if (keysym == XK_BackSpace) {
        changed = key_backspace();
    } else if (keysym == XK_Delete) {
        changed = key_delete();
    } else if (!key_text.empty() && printable(key_text[0])) {
        changed = key_type(key_text);
    } else {
        return false;
    }
    // Scrolling is settled before the callback, which may read or change this field: no member is
    // touched after it.
    ensure_cursor_visible();
    if (changed && on_change) on_change();
    return true;
}

unsigned long GtkEntry::pixel(Srgb c) const {
    return xf::alloc_color_cached(styles->display, styles->screen, c);
}

void GtkEntry::draw_box(const SStyle& s) {
    // Changes go into copies, because the unfocused outline below still needs the style's own
    // border.
    SStyle box = s;
    box.bg_rgb = enabled ? base_rgb : disabled_bg_rgb;
    box.bg = pixel(box.bg_rgb);
    box.has_rgb = true;
    xf::fill_rounded_rect(display, window, gc, box, x1, y1, x2, y2);
    if (!focused) {
        xf::draw_rounded_outline(display, window, gc, s, x1, y1, x2, y2);
        return;
    }
    SStyle outline = s;
    outline.border_rgb = focus_rgb;
    outline.border = pixel(focus_rgb);
    outline.has_rgb = true;
    outline.line_width = 2;
    // One pixel in, so that the wide line stays inside the box that a redraw
    // clears: the focus outline must go with the focus.
    xf::draw_rounded_outline(display, window, gc, outline, x1 + 1, y1 + 1, x2 - 1, y2 - 1);
}

// Each byte alone at its prefix position, only those inside the box (found
// by halving, the positions grow left to right); "*" for every byte of a
// hidden password.
void GtkEntry::draw_text_bytes(const SStyle& s, int ox, int baseline, const std::vector<int>& xs) {
    char hidden = '*';
    bool hide = password && !reveal;
    XSetFont(display, gc, s.font->fid);
    XSetForeground(display, gc, s.fg);
    // The first byte whose right edge lies beyond the left margin.
    int margin = xf::scaled(3);
    // Entry k of xs is the right edge of byte k - 1, hence the - 1 below. With positions 0, 10, 20
    // and 30 and a limit of 15, the edge found is 20, entry 2, so drawing starts at byte 1. If no
    // edge lies beyond the limit, the loop starts at text.size() and draws nothing.
    auto right_edge = std::upper_bound(xs.begin() + 1, xs.end(), x1 + margin - ox + scroll);
    for (size_t i = size_t(right_edge - xs.begin()) - 1; i < text.size(); ++i) {
        int x = ox + xs[i] - scroll;
        if (x >= x2 - margin) break;
        // A hidden byte's star goes at that byte's own position, which the caret, the selection
        // and the pointer use too.
        const char* glyph = hide ? &hidden : &text[i];
        XDrawString(display, window, gc, x, baseline, glyph, 1);
    }
}

void GtkEntry::draw() {
    if (!visible) return;
    SStyle s = styles->resolve(style_name);
    draw_box(s);
    // origin_x() calls positions() again, but with the same text and font it returns early, so
    // this reference stays valid.
    const std::vector<int>& xs = positions();
    int ox = origin_x();
    int lo = std::min(cursor, anchor), hi = std::max(cursor, anchor);
    // Filled before the text, which would otherwise be covered. hide_selection takes effect only
    // without the focus.
    if (cursor != anchor && (focused || !hide_selection)) {
        XSetForeground(display, gc, pixel(select_rgb));
        int in = xf::scaled(4);
        // The height is at least 1, as a negative one would turn into a huge unsigned number in a
        // very low box.
        XFillRectangle(display, window, gc, ox + xs[size_t(lo)] - scroll, y1 + in,
                       unsigned(xs[size_t(hi)] - xs[size_t(lo)]), unsigned(std::max((y2 - y1) - 2 * in, 1)));
    }
    int metrics = s.font ? s.font->ascent - s.font->descent : 10;
    // Centres ascent and descent together: in a box 24 high, with ascent 11 and descent 3, the
    // baseline is 16 down, leaving 5 pixels above and below.
    int baseline = y1 + ((y2 - y1) + metrics) / 2;
    if (!text.empty() && s.font) draw_text_bytes(draw_style(disabled_rgb), ox, baseline, xs);
    if (text.empty() && !placeholder.empty() && s.font) {
        XSetFont(display, gc, s.font->fid);
        XSetForeground(display, gc, pixel(placeholder_rgb));
        XDrawString(display, window, gc, ox, baseline, placeholder.c_str(),
                    int(placeholder.size()));
    }
    if (focused && enabled) {
        int cx = ox + xs[size_t(cursor)] - scroll;
        XSetForeground(display, gc, pixel(caret_rgb));
        XDrawLine(display, window, gc, cx, y1 + xf::scaled(5), cx, y2 - xf::scaled(5));
    }
}

void GtkEntry::draw_keys(DrawKeys& keys) const {
    // A member that changes what draw() shows must be in one of these two hashes: the box's fill
    // colours go with the chrome, the text, caret and selection in this one.
    KeyHash c;
    c(text)(placeholder)(cursor)(anchor)(scroll)(password)(reveal)(align)(hide_selection)(focus_rgb)(select_rgb)(
        placeholder_rgb)(disabled_rgb)(caret_rgb);
    keys.start(chrome_keys()(base_rgb)(disabled_bg_rgb).value(), c.value());
}
