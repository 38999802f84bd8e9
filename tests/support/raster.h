// Pixel-exact checks: a small raster read back from a drawable, turned into
// a mask of strings ("1" where the pixel has the ink colour), compared with
// a literal expected mask; a mismatch prints both with the differing cells.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include <gtest/gtest.h>

namespace testsupport {

using Mask = std::vector<std::string>;

// pixels: w*h words, row-major; a cell is '1' when (pixel & 0xffffff) == ink.
Mask mask_of(const std::vector<uint32_t>& pixels, int w, int h, uint32_t ink);

::testing::AssertionResult masks_equal(const Mask& expected, const Mask& actual);

}  // namespace testsupport
