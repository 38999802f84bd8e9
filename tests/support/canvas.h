// A real drawable for widget tests: the display, a pixmap canvas with its GC,
// a style registry with one style on the "fixed" font, and read-back of its
// pixels as 0xRRGGBB words. Widgets draw into the pixmap as into a window.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "raster.h"  // gtest before Xlib, whose macros clash with it

#include "kelp/style.h"

namespace testsupport {

// The colours of the canvas style, distinct from every widget default.
struct CanvasColors {
    Srgb bg{250, 250, 240};
    Srgb bg_alt{230, 230, 220};
    Srgb border{0, 0, 200};
    Srgb fg{0, 0, 0};
};

class Canvas {
public:
    Canvas() = default;
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // False (with the reason in `error`) when there is no display or no font.
    bool open(int width, int height, const CanvasColors& colors = CanvasColors());
    void clear(Srgb color);
    std::vector<uint32_t> pixels(int x, int y, int w, int h) const;
    std::vector<uint32_t> all() const { return pixels(0, 0, width, height); }
    uint32_t at(int x, int y) const;
    unsigned long pixel(Srgb c) const;

    Display* display = nullptr;
    int screen = 0;
    Window drawable = 0;
    GC gc = nullptr;
    SStyle_Manager* styles = nullptr;
    int width = 0, height = 0;
    std::string error;
};

inline uint32_t rgb(Srgb c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b); }

// Pixels of `p` that differ from `background`, in a w-wide raster, as boxes.
struct InkBox {
    int left = -1, top = -1, right = -1, bottom = -1;  // inclusive; -1 when no ink
    bool empty() const { return left < 0; }
};
InkBox ink_box(const std::vector<uint32_t>& p, int w, uint32_t background);

// `actual` with a '?' wherever `expected` has one: cells where the builds
// may rasterise differently (the last pixel of a 1-pixel-wide line).
Mask with_dont_care(const Mask& expected, Mask actual);

}  // namespace testsupport
