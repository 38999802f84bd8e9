// Reads a small area of a drawable back with XGetImage, as 0x00RRGGBB words
// row by row, for comparison with literal masks (raster.h). Works against
// libX11 and against our Xlib subset alike.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kelp/kpx.h"

namespace testsupport {

inline std::vector<uint32_t> read_back(Display* display, Drawable d, int x, int y, int w, int h) {
    std::vector<uint32_t> out;
    XImage* im = XGetImage(display, d, x, y, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    if (!im) return out;
    out.reserve(size_t(w) * size_t(h));
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) out.push_back(uint32_t(XGetPixel(im, col, row)) & 0xffffffu);
    XDestroyImage(im);
    return out;
}

// How many pixels differ; all of them when the areas differ in size.
inline size_t differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.size() != b.size()) return std::max(a.size(), b.size());
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

}  // namespace testsupport
