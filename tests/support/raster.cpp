/*
 * Turns pixels into rows of '0' and '1' and compares two such masks, listing every row side by
 * side when they differ.
 */
#include "raster.h"

namespace testsupport {

Mask mask_of(const std::vector<uint32_t>& pixels, int w, int h, uint32_t ink) {
    Mask m(size_t(h), std::string(size_t(w), '0'));
    // The top byte is ignored on both sides, so 0xff102030 matches the ink 0x00102030. The vector
    // must hold at least w*h words.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((pixels[size_t(y) * size_t(w) + size_t(x)] & 0xffffffu) == (ink & 0xffffffu))
                m[size_t(y)][size_t(x)] = '1';
    return m;
}

::testing::AssertionResult masks_equal(const Mask& expected, const Mask& actual) {
    bool same = expected == actual;
    if (same) return ::testing::AssertionSuccess();
    auto out = ::testing::AssertionFailure();
    out << "mask differs (expected | actual | diff, X marks a difference)\n";
    size_t rows = expected.size() > actual.size() ? expected.size() : actual.size();
    // The longer mask and the longer row set the limits, so missing cells count as differences:
    // "110" against "10" prints ".XX".
    for (size_t y = 0; y < rows; ++y) {
        std::string e = y < expected.size() ? expected[y] : "";
        std::string a = y < actual.size() ? actual[y] : "";
        std::string d;
        size_t cols = e.size() > a.size() ? e.size() : a.size();
        for (size_t x = 0; x < cols; ++x)
            d += (x < e.size() && x < a.size() && e[x] == a[x]) ? '.' : 'X';
        out << "  " << e << " | " << a << " | " << d << "\n";
    }
    return out;
}

}  // namespace testsupport
