// Rectangles of the window as a frame's damage works them out.
#pragma once
#include <algorithm>
#include <vector>

#include "kelp/kpx.h"

struct Box {
    int x1, y1, x2, y2;  // right and bottom exclusive
    bool empty() const { return x1 >= x2 || y1 >= y2; }
};

inline Box meet(const Box& a, const Box& b) {
    return Box{std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2)};
}
// The parts of r outside b.
void subtract(const Box& r, const Box& b, std::vector<Box>& out);
// Fewer boxes for the same area where they join: a graph's marks before and
// after a frame lie in the same columns.
std::vector<Box> coalesced(std::vector<Box> rects);
// The same area in rectangles that do not overlap, as X wants its clip
// rectangles.
std::vector<Box> disjoint(const std::vector<Box>& rects);
std::vector<XRectangle> x_rects(const std::vector<Box>& rects);
// The boxes of `from` (disjoint, as a clip wants them) copied to `to`, moved
// by (dx, dy): several as one copy of the box around them under a clip of
// them, which costs the server one request instead of one per box. The
// GC's clip is none before and after.
void copy_boxes(Display* d, GC gc, Drawable from, Drawable to, const std::vector<Box>& boxes, int dx, int dy);
