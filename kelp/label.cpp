/*
 * Turns a label's text into placed lines and paints them, and reports the same ink to the damage
 * code without painting. Text loses its '&' markers, is wrapped to the box less its padding, and
 * is then given positions by alignment. Drawing and ink measurement both go through the same
 * style, placement and highlight steps, so a change in those steps reaches both. The keys hash the
 * fields that drawing reads, with the text kept apart so that a change of text alone can be
 * narrowed to the bytes that differ.
 */
#include "kelp/label.h"

#include <algorithm>

#include "kelp/damage.h"
#include "kelp/draw.h"
#include "kelp/theme_color.h"

GtkLabel::GtkLabel(Display* display_, int screen_, Window window_, GC gc_, SStyle_Manager* styles_, int x, int y,
                   int width, int height)
    : KpWidget(display_, screen_, window_, gc_, styles_, x, y, width, height, "GtkLabel", "Label"),
      disabled_rgb(xf::theme_color(&KpTheme::muted, Srgb{140, 140, 140})) {}

// With markers on, "Save && E&xit" becomes "Save & Exit", and a lone '&' at the very end is
// dropped.
std::string GtkLabel::shown_text() const {
    if (!mnemonic) return text;
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
        } else if (i + 1 < text.size()) {
            out += text[++i];  // "&&" gives '&'; "&x" gives 'x'
        }
    }
    return out;
}

// Starts with one empty word, so the result has at least one entry even for empty text. Two spaces
// in a row give an empty word between them, so joining with single spaces restores the original
// spacing.
static std::vector<std::string> split_at_spaces(const std::string& s) {
    std::vector<std::string> words(1);
    for (char c : s) {
        if (c == ' ')
            words.emplace_back();
        else
            words.back() += c;
    }
    return words;
}

// Fills greedily: a word joins the current line while the joined text still fits. A single word
// wider than the room is not broken but gets a line to itself. Spaces at the start of a line
// vanish, because an empty line is simply replaced by the next word.
std::vector<std::string> GtkLabel::wrap_lines(const SStyle& style) const {
    std::string source = shown_text();
    if (!wrap) return {source};
    int free_w = (x2 - x1) - 2 * xf::control_padding(style);
    std::vector<std::string> lines;
    std::string line;
    for (const std::string& word : split_at_spaces(source)) {
        if (line.empty()) {
            line = word;
        } else if (xf::text_width_cached(style.font, line + " " + word) <= free_w) {
            line += " " + word;
        } else {
            lines.push_back(line);
            line = word;
        }
    }
    // Pushed even when empty, so there is at least one line; placed_lines() relies on that when it
    // falls back to lines[0].
    lines.push_back(line);
    return lines;
}

// A font with ascent 11 and descent 3 gives 16, two pixels more than its glyphs need; 14 stands in
// when there is no font.
int GtkLabel::line_height(const SStyle& style) const {
    return style.font ? style.font->ascent + style.font->descent + 2 : 14;
}

SStyle GtkLabel::text_style() const {
    SStyle style = draw_style(disabled_rgb);
    if (text_rgb && enabled) style.fg = xf::alloc_color_cached(display, screen, *text_rgb);
    return style;
}

// The lines that fit, each at its place for the alignment; where not even
// one fits (a font larger than the scale meant), the first, centred on the
// box: a label never shows nothing for want of room.
GtkLabel::Placed GtkLabel::placed_lines(const SStyle& style) const {
    std::vector<std::string> lines = wrap_lines(style);
    int h = line_height(style), n = int(lines.size()), pad = xf::control_padding(style);
    int y0 = y1 + int(((y2 - y1) - h * n) * align_y);
    Placed placed;
    // Counts the lines the text makes, not those that fit, so a two-line text with room for one is
    // still not a single line.
    placed.one_line = n == 1;
    auto place = [&](std::string& line, int top) {
        int x0 = x1 + pad;
        int x = std::max(x0, x0 + int(((x2 - x1) - 2 * pad - xf::text_width_cached(style.font, line)) * align_x));
        placed.lines.push_back(PlacedLine{std::move(line), x, top, h});
    };
    for (int i = 0; i < n; ++i) {
        int top = y0 + h * i;
        if (top + h > y2) break;
        place(lines[size_t(i)], top);
    }
    // A 16 pixel line in a 10 pixel box starts 3 above it, and overhangs by the same amount below.
    if (placed.lines.empty() && h > y2 - y1) place(lines[0], y1 + ((y2 - y1) - h) / 2);
    return placed;
}

// selection_box() casts the offsets to unsigned and draw() takes the first placed line; the tests
// here make both valid.
bool GtkLabel::highlighted(const Placed& placed) const {
    return selectable && sel_start >= 0 && sel_start < sel_end && placed.one_line && !placed.lines.empty();
}

// The highlight covers text bytes, not the '&'-resolved line.
Rect GtkLabel::selection_box(const SStyle& style, const PlacedLine& line) const {
    size_t n = text.size();
    // Offsets may outlast a longer text, so they are cut to its length: for "Hello" with 1 to 99
    // the highlight covers "ello".
    size_t start = std::min(size_t(sel_start), n);
    size_t end = std::min(size_t(sel_end), n);
    std::string before = text.substr(0, start);
    std::string selected = start < end ? text.substr(start, end - start) : std::string();
    int bx = line.x + xf::text_width_cached(style.font, before);
    int sw = xf::text_width_cached(style.font, selected);
    return Rect::sized(bx, line.top + 1, std::max(sw, 0), std::max(line.height - 2, 0));
}

// The highlight goes down before the text, which would otherwise be covered by it.
void GtkLabel::draw() {
    if (!visible) return;
    SStyle style = text_style();
    Placed placed = placed_lines(style);
    if (highlighted(placed)) {
        Rect r = selection_box(style, placed.lines[0]);
        XSetForeground(display, gc, xf::alloc_color_cached(display, screen, select_rgb));
        if (xf::shows(r)) XFillRectangle(display, window, gc, r.x1, r.y1, unsigned(r.width()), unsigned(r.height()));
    }
    for (const PlacedLine& line : placed.lines)
        if (style.font) xf::draw_text(display, window, gc, style, line.x, line.top + style.font->ascent, line.text);
}

// A new field that changes the drawing has to be hashed here as well, or a change to it leaves the
// keys equal. Hashing has_value() beside the value tells an unset text colour from one set to the
// default Srgb.
void GtkLabel::draw_keys(DrawKeys& keys) const {
    KeyHash c;
    c(align_x)(align_y)(wrap)(selectable)(mnemonic)(sel_start)(sel_end)(disabled_rgb)(select_rgb)(
        text_rgb.has_value())(text_rgb.value_or(Srgb{}));
    keys.start(chrome_keys().value(), c.value());
    keys.text = KeyHash()(text).value();
}

Rect GtkLabel::text_extent() const {
    TextInk ink;
    text_ink(ink);
    return ink.box;
}

// Clears the result first, since the caller may pass one that still holds an earlier frame.
void GtkLabel::text_ink(TextInk& ink) const {
    ink.box = Rect{};
    ink.line.clear();
    ink.one_line = false;
    if (!visible) return;
    SStyle style = text_style();
    Placed placed = placed_lines(style);
    // The edges start inside out, so if nothing is taken the right stays left of the left edge and
    // the box remains empty.
    int left = x2, top = y2, right = x1, bottom = y1;
    auto take = [&](const Rect& r) {
        left = std::min(left, r.x1), top = std::min(top, r.y1);
        right = std::max(right, r.x2), bottom = std::max(bottom, r.y2);
    };
    for (const PlacedLine& line : placed.lines)
        if (style.font && !line.text.empty())
            take(xf::text_ink_box(style, line.x, line.top + style.font->ascent,
                                  xf::text_width_cached(style.font, line.text)));
    if (highlighted(placed)) take(selection_box(style, placed.lines[0]));
    if (right > left && bottom > top) ink.box = Rect{left, top, right, bottom};
    if (!placed.one_line || placed.lines.empty() || highlighted(placed)) return;
    ink.one_line = true;
    // The swap takes the string without copying it; nothing after this point reads the placed
    // text.
    ink.line.swap(placed.lines[0].text);
    ink.x = placed.lines[0].x;
    ink.baseline = placed.lines[0].top + (style.font ? style.font->ascent : 0);
}

void GtkLabel::ink_changes(const TextInk& before, const TextInk& now, std::vector<Rect>& out) const {
    SStyle style = text_style();
    // Comparing bytes only means something when both lines start at the same pixel; a centred
    // label whose width changes usually moves, and then both boxes are reported.
    if (!before.one_line || !now.one_line || before.x != now.x || before.baseline != now.baseline || !style.font) {
        out.push_back(before.box);
        out.push_back(now.box);
        return;
    }
    Rect changed = xf::changed_ink(style, now.x, now.baseline, before.line, now.line);
    if (!changed.empty()) out.push_back(changed);
}
