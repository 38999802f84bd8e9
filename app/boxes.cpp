#include "app/boxes.h"

#include <algorithm>

namespace {

// Two boxes side by side over the same rows, or one above the other over the
// same columns, that meet or overlap: one box covers both and no more.
bool joins(const Box& a, const Box& b) {
    bool rows = a.y1 == b.y1 && a.y2 == b.y2 && a.x1 <= b.x2 && b.x1 <= a.x2;
    bool columns = a.x1 == b.x1 && a.x2 == b.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
    return rows || columns;
}

}  // namespace

void subtract(const Box& r, const Box& b, std::vector<Box>& out) {
    Box in = meet(r, b);
    if (in.empty()) {
        out.push_back(r);
        return;
    }
    const Box parts[4] = {{r.x1, r.y1, r.x2, in.y1},
                           {r.x1, in.y2, r.x2, r.y2},
                           {r.x1, in.y1, in.x1, in.y2},
                           {in.x2, in.y1, r.x2, in.y2}};
    for (const Box& p : parts)
        if (!p.empty()) out.push_back(p);
}

std::vector<Box> coalesced(std::vector<Box> rects) {
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                if (!joins(rects[i], rects[j])) continue;
                const Box& b = rects[j];
                rects[i] = Box{std::min(rects[i].x1, b.x1), std::min(rects[i].y1, b.y1), std::max(rects[i].x2, b.x2),
                               std::max(rects[i].y2, b.y2)};
                rects.erase(rects.begin() + long(j));
                merged = true;
                --j;
            }
    }
    return rects;
}

// The pieces of each box that no box before it covers; the buffers for them
// are kept (frames are drawn on the main thread alone).
std::vector<Box> disjoint(const std::vector<Box>& rects) {
    static std::vector<Box> pieces, rest;
    std::vector<Box> out;
    out.reserve(rects.size());
    for (const Box& r : rects) {
        pieces.assign(1, r);
        for (size_t i = 0; i < out.size() && !pieces.empty(); ++i) {
            rest.clear();
            for (const Box& p : pieces) subtract(p, out[i], rest);
            pieces.swap(rest);
        }
        out.insert(out.end(), pieces.begin(), pieces.end());
    }
    return out;
}

std::vector<XRectangle> x_rects(const std::vector<Box>& rects) {
    std::vector<XRectangle> out;
    out.reserve(rects.size());
    for (const Box& r : rects)
        out.push_back(XRectangle{short(r.x1), short(r.y1), (unsigned short)(r.x2 - r.x1),
                                 (unsigned short)(r.y2 - r.y1)});
    return out;
}

void copy_boxes(Display* d, GC gc, Drawable from, Drawable to, const std::vector<Box>& boxes, int dx, int dy) {
    if (boxes.size() < 4) {  // a clip costs two requests of its own
        for (const Box& r : boxes)
            XCopyArea(d, from, to, gc, r.x1, r.y1, unsigned(r.x2 - r.x1), unsigned(r.y2 - r.y1), r.x1 + dx, r.y1 + dy);
        return;
    }
    Box all = boxes[0];
    for (const Box& r : boxes)
        all = Box{std::min(all.x1, r.x1), std::min(all.y1, r.y1), std::max(all.x2, r.x2), std::max(all.y2, r.y2)};
    std::vector<XRectangle> clip = x_rects(boxes);
    XSetClipRectangles(d, gc, dx, dy, clip.data(), int(clip.size()), Unsorted);
    XCopyArea(d, from, to, gc, all.x1, all.y1, unsigned(all.x2 - all.x1), unsigned(all.y2 - all.y1), all.x1 + dx,
              all.y1 + dy);
    XSetClipMask(d, gc, None);
}
