// The encoder of both builds, read back by independent decoders: pngcheck
// (CRCs, the zlib stream), zlib itself (through Python) and ImageMagick
// (libpng) must give back exactly the pixels that were written.
#include "common_e2e.h"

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

// zlib inflates the one IDAT chunk; every row must carry filter type 0.
const char kZlibDecode[] =
    "python3 -c 'import sys,zlib\n"
    "d=open(sys.argv[1],\"rb\").read()\n"
    "i=d.index(b\"IDAT\");n=int.from_bytes(d[i-4:i],\"big\")\n"
    "w=int.from_bytes(d[16:20],\"big\");raw=zlib.decompress(d[i+4:i+4+n])\n"
    "rows=[raw[k:k+1+3*w] for k in range(0,len(raw),1+3*w)]\n"
    "assert all(r[0]==0 for r in rows)\n"
    "sys.stdout.buffer.write(b\"\".join(r[1:] for r in rows))' ";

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
            std::string pixels = shell_output(kZlibDecode + ("'" + path + "'"), status);
            EXPECT_EQ(status, 0);
            EXPECT_TRUE(pixels == expected) << "zlib: " << pixels.size() << " bytes, differ";
            if (s.w > kMagickLimit || s.h > kMagickLimit) continue;
            pixels = shell_output("convert '" + path + "' -depth 8 rgb:- 2>/dev/null", status);
            EXPECT_EQ(status, 0);
            EXPECT_TRUE(pixels == expected) << "ImageMagick: " << pixels.size() << " bytes, differ";
        }
    }
}
