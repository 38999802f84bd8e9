// Spans drawn into a small grid of cells, for the rasteriser's own tests:
// '1' for the spans of the foreground, '2' for those of the background.
#pragma once
#include <string>
#include <vector>

#include "raster/rasteriser.h"
#include "raster.h"

namespace rastertest {

inline void draw(const raster::Spans& spans, char ink, testsupport::Mask& m) {
    for (const raster::Span& s : spans)
        for (int x = s.x0; x < s.x1; ++x)
            if (s.y >= 0 && s.y < int(m.size()) && x >= 0 && x < int(m[size_t(s.y)].size()))
                m[size_t(s.y)][size_t(x)] = ink;
}

inline testsupport::Mask grid(int w, int h) { return testsupport::Mask(size_t(h), std::string(size_t(w), '.')); }

inline testsupport::Mask mask_of(const raster::LineSpans& spans, int w, int h) {
    testsupport::Mask m = grid(w, h);
    draw(spans.bg, '2', m);
    draw(spans.fg, '1', m);
    for (const raster::LineSpans::Round& r : spans.later) {  // a pixel shows its last visit
        draw(r.bg, '2', m);
        draw(r.fg, '1', m);
    }
    return m;
}

}  // namespace rastertest
