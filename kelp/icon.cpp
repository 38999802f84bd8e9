#include "kelp/icon.h"

#include <cstddef>

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;
constexpr std::uint32_t kTile = 0x1F2430u;
constexpr std::uint32_t kBaseline = 0x8B949Eu;

// The bars left to right in the graph's series colours, each with its height
// in parts of 8 of the tile's inner height.
const struct {
    std::uint32_t rgb;
    int eighths;
} kBars[] = {{0x1E78C8u, 5}, {0xC83C1Eu, 3}, {0x3CA03Cu, 7}};

}  // namespace

std::vector<std::uint32_t> kp_icon_argb(int size) {
    if (size <= 0) return {};
    std::vector<std::uint32_t> px(std::size_t(size) * std::size_t(size), kOpaque | kTile);
    int margin = size / 8, inner = size - 2 * margin, gap = (size + 15) / 16;
    int bar_width = (inner - 2 * gap) / 3;
    int base = size - margin;  // the row under the bars
    for (int x = margin; x < size - margin; ++x) px[std::size_t(base - 1) * size + x] = kOpaque | kBaseline;
    int left = margin + (inner - 3 * bar_width - 2 * gap) / 2;
    for (const auto& bar : kBars) {
        int top = base - 1 - (inner - gap) * bar.eighths / 8;
        for (int y = top; y < base - 1; ++y)
            for (int x = left; x < left + bar_width; ++x) px[std::size_t(y) * size + x] = kOpaque | bar.rgb;
        left += bar_width + gap;
    }
    return px;
}
