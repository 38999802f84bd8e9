// Writes a test picture with kp_write_png_rgb: png_write PATH WIDTH HEIGHT.
// Pixel (x, y) is red x*7+y, green y*13+x/3, blue x^y (each mod 256), the
// same pattern the decoding test computes.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kelp/png.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: png_write PATH WIDTH HEIGHT\n");
        return 2;
    }
    int w = std::atoi(argv[2]), h = std::atoi(argv[3]);
    std::vector<uint8_t> rgb;
    rgb.reserve(size_t(w > 0 ? w : 0) * size_t(h > 0 ? h : 0) * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            rgb.push_back(uint8_t(x * 7 + y));
            rgb.push_back(uint8_t(y * 13 + x / 3));
            rgb.push_back(uint8_t(x ^ y));
        }
    }
    std::string err;
    if (!kp_write_png_rgb(argv[1], w, h, rgb, err)) {
        std::fprintf(stderr, "error: %s\n", err.c_str());
        return 1;
    }
    return 0;
}
