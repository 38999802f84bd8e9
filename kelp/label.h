// A label: lines of text with alignment, optional word wrapping, '&' markers
// and a single-line selection highlight. It paints no background.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "kelp/rect.h"
#include "kelp/widget.h"

class GtkLabel : public KpWidget {
public:
    double align_x = 0.0;  // 0 left, 0.5 centre, 1 right
    double align_y = 0.5;
    bool wrap = false;
    bool selectable = false;
    bool mnemonic = true;  // '&' marks the next byte; "&&" is one '&'
    int sel_start = -1;    // byte offsets into text; -1 for none
    int sel_end = -1;
    Srgb disabled_rgb;
    Srgb select_rgb{160, 190, 230};
    std::optional<Srgb> text_rgb;  // instead of the style's text colour while enabled

    GtkLabel(Display* display, int screen, Window window, GC gc, SStyle_Manager* styles, int x, int y, int width,
             int height);

    std::vector<std::string> wrap_lines(const SStyle& style) const;
    void draw();
    // What draw() depends on, into `keys` (kelp/damage.h); the text apart.
    void draw_keys(DrawKeys& keys) const;
    // Where a draw puts ink (text and highlight), as a box of no width when
    // there is nothing to draw: outside it the label leaves what lies under it.
    Rect text_extent() const;
    // The ink and, for one line without a highlight, the line itself and
    // where it starts: what the damage compares with the last drawing's.
    struct TextInk {
        Rect box;
        std::string line;
        int x = 0, baseline = 0;
        bool one_line = false;
    };
    void text_ink(TextInk& ink) const;
    // Into `out`, boxes that hold every pixel in which a draw of `now`'s
    // text differs from one of `before`'s, all else the same: of one line
    // at the same place, only the bytes from the first that differs to the
    // last (the rest of the line when it moved), else both inks.
    void ink_changes(const TextInk& before, const TextInk& now, std::vector<Rect>& out) const;

private:
    struct PlacedLine {
        std::string text;
        int x, top, height;
    };
    struct Placed {
        std::vector<PlacedLine> lines;  // those that fit
        bool one_line = false;          // the text makes one line only
    };
    SStyle text_style() const;
    Placed placed_lines(const SStyle& style) const;
    bool highlighted(const Placed& placed) const;
    Rect selection_box(const SStyle& style, const PlacedLine& line) const;
    std::string shown_text() const;
    int line_height(const SStyle& style) const;
};
