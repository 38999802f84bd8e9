// Drawing primitives of the widgets: boxes drawn plain (Xlib rectangles, arcs
// and lines in the style's pixels) or, while the rounded style is in force
// and the style has real colours, as shaded cards; rounded-corner geometry
// shared with hit testing; text fitting with an ellipsis; control padding.
// Rectangles are given by two corners (x1, y1)-(x2, y2).
#pragma once
#include <string>
#include <vector>

#include "kelp/kpx.h"
#include "kelp/rect.h"
#include "kelp/style.h"

namespace xf {

// The most recent fill_rounded_rect: valid when it drew a card, so that an
// outline of the same box can be skipped (the card has its own border band).
struct RoundedFillMemo {
    int valid = 0;
    Rect box;
};
RoundedFillMemo& rounded_fill_rect();

// The rectangles of the drawable that the drawing under way can change:
// the clip its caller set (empty: all of it). What falls wholly outside
// them is not sent at all, as toolkits leave out what an expose does not
// cover: the server would take each request and lay out every glyph only
// to clip it away. The frame sets them around each widget it draws.
void set_shown(const std::vector<XRectangle>& rects);
const std::vector<XRectangle>& shown_rects();
// Whether any of the box (x1, y1)-(x2, y2), right and bottom exclusive, can show.
bool shows(int x1, int y1, int x2, int y2);
// The same for a list of shown rectangles of the caller's own.
bool shows_in(const std::vector<XRectangle>& rects, int x1, int y1, int x2, int y2);
bool shows(const XRectangle& r);
bool shows(const Rect& r);

// ascent + descent of the style's font, 0 without one.
int font_height(const SStyle& style);

// Corner radius for a box (large boxes get the larger factor).
int radius_for(int w, int h, int font_h);
// Corner radius of controls, whatever their size.
int control_radius(int w, int h, int font_h);
// Inner margin of labels, buttons and entries.
int control_padding(const SStyle& style);

bool rounded_contains(int px, int py, int x1, int y1, int x2, int y2, int radius);

// The gradient ends of a card of the given fill colour.
Srgb card_top(Srgb fill);
Srgb card_bottom(Srgb fill);

void fill_rounded_rect(Display* d, Drawable dr, GC gc, const SStyle& style, int x1, int y1, int x2, int y2);
void draw_rounded_outline(Display* d, Drawable dr, GC gc, const SStyle& style, int x1, int y1, int x2, int y2);
// Fill plus outline: panels and items, then buttons and other controls.
void draw_polished(Display* d, Drawable dr, GC gc, const SStyle& style, int x1, int y1, int x2, int y2);
void draw_polished_control(Display* d, Drawable dr, GC gc, const SStyle& style, int x1, int y1, int x2, int y2);

// An axis-aligned line `width` pixels wide as X draws it (butt caps: the
// pixel of the higher end is left out), solid or in on/off dashes of `dash`
// pixels counted from the start (X's default dashes are 4), drawn as filled
// rectangles: X takes every line of width 1 or more through its wide-line
// polygon code, where a rectangle is a plain fill. Slanted and width-0 lines
// go to XDrawLine.
void draw_axis_line(Display* d, Drawable dr, GC gc, int x1, int y1, int x2, int y2, int width, int dash = 0);
// The rectangle of such a line, solid, width 1 or more, of a length above 0.
XRectangle axis_line_box(int x1, int y1, int x2, int y2, int width);
// XDrawLine with a GC line `width` pixels wide, unless the line misses the
// shown rectangles.
void draw_line_shown(Display* d, Drawable dr, GC gc, int x1, int y1, int x2, int y2, int width);
// The dashes of such a line, width 1 or more, after those in `out`: a caller
// sends several lines' dashes in one request.
void axis_dashes(int x1, int y1, int x2, int y2, int width, int dash, std::vector<XRectangle>& out);
// XDrawLines of the n points (CoordModeOrigin) with a solid GC line
// `width` pixels wide (1 and up), butt caps and miter joins, sent as the
// filled rectangles of the very pixels X draws for it: X's wide-line code
// costs the server several times what those rectangles do. Each segment's
// and each join's pixels are worked out once for their shape and kept; a
// piece whose pixels could depend on where it lies (a pixel centre exactly
// on a slanted edge) goes to XDrawLines with the points around it.
void draw_wide_lines(Display* d, Drawable dr, GC gc, const XPoint* points, int n, int width);
// XFillRectangles of those of the `n` rectangles that can show; the array
// keeps them at its start.
void fill_shown(Display* d, Drawable dr, GC gc, XRectangle* rects, size_t n);
// XDrawRectangle's outline (x, y, w, h) with lines `width` pixels wide.
void draw_outline_rect(Display* d, Drawable dr, GC gc, int x, int y, int w, int h, int width);

// Where a text `width` pixels wide drawn at (x, baseline) in the style's
// font may put ink: a glyph may reach beyond its advance and the font's
// ascent and descent. No width without a font.
Rect text_ink_box(const SStyle& style, int x, int baseline, int width);
// A box that holds every pixel in which a line of text drawn at (x,
// baseline) differs between `before` and `now`: from the first character
// that differs to the last, or to the end of the longer line when what
// follows moved; empty when they are the same.
Rect changed_ink(const SStyle& style, int x, int baseline, const std::string& before, const std::string& now);

// The text in the style's font and foreground at (x, baseline), unless the
// shown rectangles leave out all the ink it may put.
void draw_text(Display* d, Drawable dr, GC gc, const SStyle& style, int x, int baseline, const std::string& text);

// The text, or the longest head of it that fits max_w, with "..." when room.
std::string fit_text(const SStyle& style, const std::string& text, int max_w);

}  // namespace xf
