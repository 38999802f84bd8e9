#include "kelp/icon.h"

#include <algorithm>
#include <cstdio>

namespace {

// The picture on a 48 x 48 grid: a dark tile with the user, system and idle
// bars of the graph's colours, each a rounded rectangle, later ones on top.
struct IconShape {
    int x1, y1, x2, y2, radius;
    std::uint32_t rgb;
};
const IconShape kIconShapes[] = {
    {2, 2, 46, 46, 9, 0x23303f},   // tile
    {9, 20, 18, 39, 2, 0x4a9ff5},  // user
    {20, 28, 29, 39, 2, 0xe8604c}, // system
    {31, 10, 40, 39, 2, 0x5cc46a}, // idle
    {7, 39, 42, 41, 1, 0xc8d2dc},  // baseline
};
constexpr int kGrid = 48;
constexpr int kSamples = 4;  // per pixel and axis

// All in one integer unit so that every size rasterises exactly alike on
// every platform: a sample at (2 * kSamples * pixel + 2 * sub + 1) * kGrid,
// a grid line at grid * 2 * kSamples * size.
bool inside(const IconShape& s, std::int64_t x, std::int64_t y, std::int64_t unit) {
    std::int64_t x1 = s.x1 * unit, x2 = s.x2 * unit, y1 = s.y1 * unit, y2 = s.y2 * unit, r = s.radius * unit;
    if (x < x1 || x > x2 || y < y1 || y > y2) return false;
    std::int64_t dx = x - std::clamp(x, x1 + r, x2 - r);
    std::int64_t dy = y - std::clamp(y, y1 + r, y2 - r);
    return dx * dx + dy * dy <= r * r;
}

// The colour of the topmost shape under a sample; false where none is.
bool sample_colour(std::int64_t x, std::int64_t y, std::int64_t unit, std::uint32_t& rgb) {
    for (int i = int(std::size(kIconShapes)) - 1; i >= 0; --i) {
        if (inside(kIconShapes[i], x, y, unit)) {
            rgb = kIconShapes[i].rgb;
            return true;
        }
    }
    return false;
}

std::uint32_t pixel(int px, int py, int size) {
    const std::int64_t unit = 2 * kSamples * size;
    int covered = 0;
    std::uint32_t sum[3] = {0, 0, 0};
    for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
            std::uint32_t rgb;
            std::int64_t x = (2 * kSamples * px + 2 * sx + 1) * std::int64_t(kGrid);
            std::int64_t y = (2 * kSamples * py + 2 * sy + 1) * std::int64_t(kGrid);
            if (!sample_colour(x, y, unit, rgb)) continue;
            ++covered;
            for (int c = 0; c < 3; ++c) sum[c] += (rgb >> (16 - 8 * c)) & 0xff;
        }
    }
    if (covered == 0) return 0;
    const int all = kSamples * kSamples;
    std::uint32_t argb = std::uint32_t((covered * 255 + all / 2) / all) << 24;
    for (int c = 0; c < 3; ++c) argb |= ((sum[c] + covered / 2) / covered) << (16 - 8 * c);
    return argb;
}

}  // namespace

std::vector<std::uint32_t> kp_icon_argb(int size) {
    if (std::find(std::begin(kKpIconSizes), std::end(kKpIconSizes), size) == std::end(kKpIconSizes)) return {};
    std::vector<std::uint32_t> pixels(size_t(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) pixels[size_t(y) * size + x] = pixel(x, y, size);
    return pixels;
}

std::string kp_icon_svg() {
    char line[160];
    std::snprintf(line, sizeof line,
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\">\n",
                  kGrid, kGrid, kGrid, kGrid);
    std::string svg = line;
    for (const IconShape& s : kIconShapes) {
        std::snprintf(line, sizeof line,
                      "  <rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" rx=\"%d\" fill=\"#%06x\"/>\n", s.x1,
                      s.y1, s.x2 - s.x1, s.y2 - s.y1, s.radius, unsigned(s.rgb));
        svg += line;
    }
    return svg + "</svg>\n";
}
