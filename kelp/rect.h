// The rectangle of the toolkit and the program: a box of pixels given by its
// corners, right and bottom exclusive, with the operations a frame's damage
// needs. XRectangle is only what goes to Xlib.
#pragma once
#include <algorithm>
#include <vector>

#include "kelp/kpx.h"

struct Rect {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;

    static Rect sized(int x, int y, int width, int height) { return Rect{x, y, x + width, y + height}; }
    int width() const { return x2 - x1; }
    int height() const { return y2 - y1; }
    long area() const { return empty() ? 0 : long(width()) * long(height()); }
    bool empty() const { return x1 >= x2 || y1 >= y2; }
    // Grown by m on every side.
    Rect grown(int m) const { return Rect{x1 - m, y1 - m, x2 + m, y2 + m}; }
    Rect moved(int dx, int dy) const { return Rect{x1 + dx, y1 + dy, x2 + dx, y2 + dy}; }
    bool operator==(const Rect& o) const { return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2; }
    XRectangle x_rect() const {
        return XRectangle{short(x1), short(y1), (unsigned short)(width()), (unsigned short)(height())};
    }
};

// Where two boxes overlap (empty when they do not).
inline Rect meet(const Rect& a, const Rect& b) {
    return Rect{std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2)};
}
// The least box around both.
inline Rect union_box(const Rect& a, const Rect& b) {
    return Rect{std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2)};
}
// Into `out`, the parts of r outside b, no more than four: the bands above
// and below b, then the strips left and right of it.
void subtract(const Rect& r, const Rect& b, std::vector<Rect>& out);
// Fewer boxes for the same area where they join: a graph's marks before and
// after a frame lie in the same columns.
std::vector<Rect> coalesced(std::vector<Rect> rects);
// The same area in rectangles that do not overlap, as X wants its clip
// rectangles.
std::vector<Rect> disjoint(const std::vector<Rect>& rects);
std::vector<XRectangle> x_rects(const std::vector<Rect>& rects);
