// The encoder of both builds, read back by independent decoders: pngcheck
// (CRCs, the zlib stream), zlib itself and ImageMagick (libpng) must give
// back exactly the pixels that were written.
#include "common_e2e.h"

#include <zlib.h>

using namespace testsupport;

namespace {

std::string pattern(int w, int h) {
    std::string rgb;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            rgb += char(uint8_t(x * 7 + y));
            rgb += char(uint8_t(y * 13 + x / 3));
            rgb += char(uint8_t(x ^ y));
        }
    }
    return rgb;
}

// zlib inflates the one IDAT chunk; every row must carry filter type 0. Empty
// on any fault, which no expected pattern is.
std::string zlib_pixels(const std::string& png) {
    auto be32 = [&](size_t at) {
        return uint32_t(uint8_t(png[at])) << 24 | uint32_t(uint8_t(png[at + 1])) << 16 |
               uint32_t(uint8_t(png[at + 2])) << 8 | uint32_t(uint8_t(png[at + 3]));
    };
    size_t idat = png.find("IDAT");
    if (png.size() < 24 || idat == std::string::npos || idat < 4) return "";
    uint32_t w = be32(16), h = be32(20), n = be32(idat - 4);
    if (idat + 4 + n > png.size()) return "";
    const size_t row = 1 + 3 * size_t(w);
    std::string raw(row * h, '\0');
    uLongf got = raw.size();
    const Bytef* stream = reinterpret_cast<const Bytef*>(png.data() + idat + 4);
    if (uncompress(reinterpret_cast<Bytef*>(&raw[0]), &got, stream, n) != Z_OK || got != raw.size()) return "";
    std::string rgb;
    for (size_t k = 0; k < raw.size(); k += row) {
        if (raw[k] != 0) return "";
        rgb.append(raw, k + 1, row - 1);
    }
    return rgb;
}

const int kMagickLimit = 16384;  // ImageMagick's policy refuses wider or taller images

}  // namespace

TEST(ScreenshotPng, WrittenFilesDecodeToExactlyThePixelsGiven) {
    struct Size {
        int w, h;
    } sizes[] = {{1, 1}, {3, 2}, {1456, 15}, {21845, 1}, {5461, 4}, {300, 250}, {1, 70000}};
    std::string dir = fresh_dir("e2e_screenshot_png_files");
    for (const Build& b : procslice_builds()) {
        Build writer = build_program(b, "helper_png_write");
        for (const Size& s : sizes) {
            std::string path = dir + "/" + b.name + "_" + std::to_string(s.w) + "x" + std::to_string(s.h) + ".png";
            SCOPED_TRACE(path);
            Result r = run(writer, {path, std::to_string(s.w), std::to_string(s.h)});
            ASSERT_EQ(r.status, 0) << r.err;
            int status = 0;
            std::string check = shell_output("pngcheck '" + path + "' 2>&1", status);
            EXPECT_EQ(status, 0) << check;
            EXPECT_NE(check.find("OK"), std::string::npos) << check;
            const std::string expected = pattern(s.w, s.h);
            std::string pixels = zlib_pixels(read_file(path));
            EXPECT_TRUE(pixels == expected) << "zlib: " << pixels.size() << " bytes, differ";
            if (s.w > kMagickLimit || s.h > kMagickLimit) continue;
            pixels = shell_output("convert '" + path + "' -depth 8 rgb:- 2>/dev/null", status);
            EXPECT_EQ(status, 0);
            EXPECT_TRUE(pixels == expected) << "ImageMagick: " << pixels.size() << " bytes, differ";
        }
    }
}
