// The drawing target of the widget tests: an XCanvas with a style registry
// holding one style on the "fixed" font, so that widgets draw real text into
// the pixmap as into their window, plus read-back helpers in Srgb terms.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "raster.h"
#include "xcanvas.h"

#include "kelp/style.h"

namespace testsupport {

// The colours of the canvas style, distinct from every widget default.
struct CanvasColors {
    Srgb bg{250, 250, 240};
    Srgb bg_alt{230, 230, 220};
    Srgb border{0, 0, 200};
    Srgb fg{0, 0, 0};
};

struct WidgetCanvas : XCanvas {
    SStyle_Manager* styles = nullptr;  // lives as long as the canvas

    WidgetCanvas() = default;
    ~WidgetCanvas();
    WidgetCanvas(const WidgetCanvas&) = delete;
    WidgetCanvas& operator=(const WidgetCanvas&) = delete;

    // False (with the reason) when there is no display or the font does not load.
    bool open_styled(int w, int h, std::string* why, const CanvasColors& colors = CanvasColors());
    unsigned long pixel(Srgb c) const;
    void clear(Srgb c) { XCanvas::clear(pixel(c)); }
};

#define WIDGET_CANVAS_OPEN(canvas, w, h)                            \
    do {                                                            \
        std::string why_;                                           \
        ASSERT_TRUE((canvas).open_styled((w), (h), &why_)) << why_; \
    } while (0)

inline uint32_t rgb(Srgb c) { return rgb_word(c.r, c.g, c.b); }

// The bounding box of the pixels of a w-wide raster that differ from `background`.
struct InkBox {
    int left = -1, top = -1, right = -1, bottom = -1;  // inclusive; -1 when no ink
    bool empty() const { return left < 0; }
};
InkBox ink_box(const std::vector<uint32_t>& p, int w, uint32_t background);

// The pixels that differ from `background`.
std::vector<uint32_t> ink_pixels(const std::vector<uint32_t>& p, uint32_t background);
// Every pixel lies at or above `color` in each channel: text drawn in that
// colour over a lighter box (anti-aliased text included) and nothing darker.
bool no_darker_than(const std::vector<uint32_t>& pixels, Srgb color);

// `actual` with a '?' wherever `expected` has one: cells where the builds
// may rasterise differently (the last pixel of a 1-pixel-wide line).
Mask with_dont_care(const Mask& expected, Mask actual);

}  // namespace testsupport
