// The icon every window and package shows, at each of its sizes: a rounded
// tile, transparent outside its corners, with the user, system and idle bars.
#include <gtest/gtest.h>

#include <algorithm>

#include "kelp/icon.h"

namespace {

const std::uint32_t kTile = 0xFF23303Fu, kUser = 0xFF4A9FF5u, kSystem = 0xFFE8604Cu, kIdle = 0xFF5CC46Au;

// Rows holding at least one pixel of exactly this colour.
int rows_of(const std::vector<std::uint32_t>& px, int size, std::uint32_t colour) {
    int rows = 0;
    for (int y = 0; y < size; ++y)
        rows += std::count(px.begin() + y * size, px.begin() + (y + 1) * size, colour) > 0;
    return rows;
}

TEST(Icon, ThreeBarsOnARoundedTileAtEverySize) {
    for (int size : kKpIconSizes) {
        SCOPED_TRACE(size);
        std::vector<std::uint32_t> px = kp_icon_argb(size);
        ASSERT_EQ(px.size(), size_t(size * size));
        for (int corner : {0, size - 1, size * (size - 1), size * size - 1}) EXPECT_EQ(px[size_t(corner)], 0u);
        EXPECT_EQ(px[size_t(size / 10 * size + size / 2)], kTile) << "the tile's top edge, mid-width";
        // A little above the baseline the bars stand left to right.
        std::vector<std::uint32_t> seen;
        const int row = size * 36 / 48;
        for (int x = 0; x < size; ++x) {
            std::uint32_t p = px[size_t(row * size + x)];
            bool bar = p == kUser || p == kSystem || p == kIdle;
            if (bar && (seen.empty() || seen.back() != p)) seen.push_back(p);
        }
        EXPECT_EQ(seen, (std::vector<std::uint32_t>{kUser, kSystem, kIdle}));
        EXPECT_GT(rows_of(px, size, kIdle), rows_of(px, size, kUser));
        EXPECT_GT(rows_of(px, size, kUser), rows_of(px, size, kSystem));
    }
    for (int size : {0, 1, 20, 512}) EXPECT_TRUE(kp_icon_argb(size).empty()) << size;
}

}  // namespace
