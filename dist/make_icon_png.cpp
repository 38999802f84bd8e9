// Writes the program's icon as the PNG files of the desktop's icon theme:
// OUT/NxN/apps/procslice.png for N = 16, 32 and 48.
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "kelp/icon.h"
#include "kelp/png.h"

namespace {

// mkdir makes only the last component of a path, so the size directory has to come before its apps
// directory. Its result is ignored, which lets a rerun go on over directories that already exist.
bool write_icon(const std::string& dir, int size, std::string& err) {
    std::string path = dir;
    for (const std::string& part : {"/" + std::to_string(size) + "x" + std::to_string(size), std::string("/apps")}) {
        path += part;
        mkdir(path.c_str(), 0755);
    }
    std::vector<uint8_t> rgb;
    // Red, green and blue are taken from the top down and the alpha byte is dropped: 0xFF102030
    // gives 0x10, 0x20, 0x30.
    for (std::uint32_t argb : kp_icon_argb(size))
        for (int shift : {16, 8, 0}) rgb.push_back(uint8_t(argb >> shift));
    return kp_write_png_rgb(path + "/procslice.png", size, size, rgb, err);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icon_png OUTDIR\n");
        return 2;
    }
    mkdir(argv[1], 0755);
    for (int size : {16, 32, 48}) {
        std::string err;
        // The first size that fails ends the run; smaller icons already written stay.
        if (!write_icon(argv[1], size, err)) {
            std::fprintf(stderr, "error: %s\n", err.c_str());
            return 1;
        }
    }
    return 0;
}
