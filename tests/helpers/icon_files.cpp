// Writes the program's icon files, made from kp_icon_argb and kp_icon_svg,
// into a folder: icon_files DIR writes DIR/procslice.ico (16 to 48 pixels as
// 32-bit bitmaps, 256 as a PNG inside, as Windows' own icons are),
// DIR/hicolor/NxN/apps/procslice.png at every size of kKpIconSizes and
// DIR/hicolor/scalable/apps/procslice.svg. The committed ones in dist/ are
// its output: build/linux/tests/helper_icon_files dist
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kelp/icon.h"
#include "kelp/png.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Bitmaps up to 48 pixels; from 256 on a PNG, as in Windows' own icons
// (Windows reads them since Vista).
const int kIcoSizes[] = {16, 24, 32, 48, 256};
constexpr int kIcoPngFrom = 256;

void put_le(Bytes& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}

// One icon image: a bitmap header of twice the height (colour rows, then the
// mask), the BGRA rows bottom up, then the 1-bit mask rows (1 = transparent),
// each padded to 32 bits.
Bytes ico_image(int size, const std::vector<std::uint32_t>& argb) {
    const int mask_row = (size + 31) / 32 * 4;
    Bytes out;
    for (std::uint32_t v : {40u, std::uint32_t(size), std::uint32_t(2 * size)}) put_le(out, v, 4);
    put_le(out, 1, 2);   // planes
    put_le(out, 32, 2);  // bits per pixel
    put_le(out, 0, 4);   // no compression
    put_le(out, std::uint32_t(size * size * 4 + mask_row * size), 4);
    for (int i = 0; i < 4; ++i) put_le(out, 0, 4);  // resolution and palette unused
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x) put_le(out, argb[size_t(y) * size + x], 4);  // B G R A in memory
    for (int y = size - 1; y >= 0; --y) {
        Bytes row(size_t(mask_row), 0);
        for (int x = 0; x < size; ++x)
            if ((argb[size_t(y) * size + x] >> 24) == 0) row[size_t(x / 8)] |= std::uint8_t(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

Bytes png_file(int size) {
    Bytes rgba;
    for (std::uint32_t p : kp_icon_argb(size))
        for (int shift : {16, 8, 0, 24}) rgba.push_back(std::uint8_t(p >> shift));
    return kp_png_rgba(size, size, rgba);
}

Bytes ico_file() {
    std::vector<Bytes> images;
    for (int size : kIcoSizes)
        images.push_back(size >= kIcoPngFrom ? png_file(size) : ico_image(size, kp_icon_argb(size)));
    Bytes out;
    put_le(out, 0, 2);  // reserved
    put_le(out, 1, 2);  // an icon
    put_le(out, std::uint32_t(images.size()), 2);
    std::uint32_t offset = 6 + 16 * std::uint32_t(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        // Width and height in a byte each, 0 for 256.
        out.push_back(std::uint8_t(kIcoSizes[i]));
        out.push_back(std::uint8_t(kIcoSizes[i]));
        put_le(out, 0, 2);   // no palette, reserved
        put_le(out, 1, 2);   // planes
        put_le(out, 32, 2);  // bits per pixel
        put_le(out, std::uint32_t(images[i].size()), 4);
        put_le(out, offset, 4);
        offset += std::uint32_t(images[i].size());
    }
    for (const Bytes& image : images) out.insert(out.end(), image.begin(), image.end());
    return out;
}

bool write(const std::filesystem::path& path, const Bytes& bytes) {
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: icon_files DIR\n");
        return 2;
    }
    std::filesystem::path dir = argv[1];
    bool ok = write(dir / "procslice.ico", ico_file());
    for (int size : kKpIconSizes) {
        std::string n = std::to_string(size);
        ok = write(dir / "hicolor" / (n + "x" + n) / "apps" / "procslice.png", png_file(size)) && ok;
    }
    std::string svg = kp_icon_svg();
    ok = write(dir / "hicolor" / "scalable" / "apps" / "procslice.svg", Bytes(svg.begin(), svg.end())) && ok;
    if (!ok) std::fprintf(stderr, "error: cannot write the icon files in %s\n", argv[1]);
    return ok ? 0 : 1;
}
