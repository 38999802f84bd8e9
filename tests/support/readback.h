// Reads a small area of a drawable back with XGetImage, as 0x00RRGGBB words
// row by row, for comparison with literal masks (raster.h). Works against
// libX11 and against our Xlib subset alike.
#pragma once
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

}  // namespace testsupport
