#include "kelp/rect.h"

namespace {

// Two boxes side by side over the same rows, or one above the other over the
// same columns, that meet or overlap: one box covers both and no more.
bool joins(const Rect& a, const Rect& b) {
    bool rows = a.y1 == b.y1 && a.y2 == b.y2 && a.x1 <= b.x2 && b.x1 <= a.x2;
    bool columns = a.x1 == b.x1 && a.x2 == b.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
    return rows || columns;
}

}  // namespace

void subtract(const Rect& r, const Rect& b, std::vector<Rect>& out) {
    Rect in = meet(r, b);
    if (in.empty()) {
        if (!r.empty()) out.push_back(r);
        return;
    }
    const Rect parts[4] = {{r.x1, r.y1, r.x2, in.y1},
                           {r.x1, in.y2, r.x2, r.y2},
                           {r.x1, in.y1, in.x1, in.y2},
                           {in.x2, in.y1, r.x2, in.y2}};
    for (const Rect& p : parts)
        if (!p.empty()) out.push_back(p);
}

std::vector<Rect> coalesced(std::vector<Rect> rects) {
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                if (!joins(rects[i], rects[j])) continue;
                rects[i] = union_box(rects[i], rects[j]);
                rects.erase(rects.begin() + long(j));
                merged = true;
                --j;
            }
    }
    return rects;
}

// The pieces of each box that no box before it covers; the buffers for them
// are kept (frames are drawn on the main thread alone).
std::vector<Rect> disjoint(const std::vector<Rect>& rects) {
    static std::vector<Rect> pieces, rest;
    std::vector<Rect> out;
    out.reserve(rects.size());
    for (const Rect& r : rects) {
        pieces.assign(1, r);
        for (size_t i = 0; i < out.size() && !pieces.empty(); ++i) {
            rest.clear();
            for (const Rect& p : pieces) subtract(p, out[i], rest);
            pieces.swap(rest);
        }
        out.insert(out.end(), pieces.begin(), pieces.end());
    }
    return out;
}

std::vector<XRectangle> x_rects(const std::vector<Rect>& rects) {
    std::vector<XRectangle> out;
    out.reserve(rects.size());
    for (const Rect& r : rects) out.push_back(r.x_rect());
    return out;
}
