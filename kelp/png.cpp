#include "kelp/png.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "kelp/fileio.h"
#include "kelp/paint.h"

namespace {

using Bytes = std::vector<uint8_t>;

const int kCaptureAttempts = 3;
const int kCapturePauseMs = 300;
// A stored deflate block gives its length in 16 bits, so longer data has to be split.
const size_t kStoredBlockMax = 65535;

void put_be32(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

void put_le16(Bytes& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

uint32_t crc32_of(const uint8_t* p, size_t n) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The checksum that ends a zlib stream. A single byte of value 1 gives s1 = 2 and s2 = 2, hence
// 0x00020002.
uint32_t adler32_of(const Bytes& data) {
    uint32_t s1 = 1, s2 = 0;
    for (uint8_t b : data) {
        s1 = (s1 + b) % 65521;
        s2 = (s2 + s1) % 65521;
    }
    return (s2 << 16) | s1;
}

// Length, type, data, then the CRC of type and data.
void put_chunk(Bytes& out, const char* type, const Bytes& data) {
    put_be32(out, uint32_t(data.size()));
    // The CRC leaves out the length field, so its start is marked only after the length is in
    // place.
    size_t crc_from = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put_be32(out, crc32_of(out.data() + crc_from, out.size() - crc_from));
}

// Colour types with 8 bits per channel: RGB or RGB and alpha.
const uint8_t kColourRgb = 2, kColourRgba = 6;

size_t channels_of(uint8_t colour_type) { return colour_type == kColourRgba ? 4 : 3; }

Bytes ihdr_data(int width, int height, uint8_t colour_type) {
    Bytes d;
    put_be32(d, uint32_t(width));
    put_be32(d, uint32_t(height));
    for (uint8_t b : {uint8_t(8), colour_type, uint8_t(0), uint8_t(0), uint8_t(0)}) d.push_back(b);  // no interlace
    return d;
}

// Each row: filter type 0, then its pixel bytes.
Bytes raw_scan_lines(int width, int height, size_t channels, const Bytes& rgb) {
    size_t row_bytes = size_t(width) * channels;
    Bytes raw;
    // The extra 1 is the filter byte: 2x2 RGB pixels take 2 * (1 + 6) = 14 bytes.
    raw.reserve(size_t(height) * (1 + row_bytes));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        auto row = rgb.begin() + ptrdiff_t(size_t(y) * row_bytes);
        raw.insert(raw.end(), row, row + ptrdiff_t(row_bytes));
    }
    return raw;
}

// Wraps the data without compressing it: header, stored blocks, then the Adler-32 of the raw
// bytes. 70000 bytes become one block of 65535 and a final one of 4465.
Bytes zlib_stored(const Bytes& raw) {
    Bytes z = {0x78, 0x01};
    size_t pos = 0;
    // The body runs at least once because even empty input needs a block marked final.
    do {
        size_t len = std::min(kStoredBlockMax, raw.size() - pos);
        bool final_block = pos + len == raw.size();
        z.push_back(final_block ? 1 : 0);
        put_le16(z, uint16_t(len));
        // The length is repeated with its bits inverted, which decoders check against the first
        // copy.
        put_le16(z, uint16_t(~len));
        z.insert(z.end(), raw.begin() + ptrdiff_t(pos), raw.begin() + ptrdiff_t(pos + len));
        pos += len;
    } while (pos < raw.size());
    put_be32(z, adler32_of(raw));
    return z;
}

Bytes png_file(int width, int height, uint8_t colour_type, const Bytes& pixels) {
    Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    put_chunk(png, "IHDR", ihdr_data(width, height, colour_type));
    put_chunk(png, "IDAT", zlib_stored(raw_scan_lines(width, height, channels_of(colour_type), pixels)));
    put_chunk(png, "IEND", {});
    return png;
}

// The window as RGB bytes, taken from what was drawn for it; false when
// XGetImage gives nothing. `lit` tells whether any byte is not zero.
bool capture_rgb(Display* display, Window window, int width, int height, Bytes& rgb, bool& lit) {
    Drawable drawn = xf::drawn_pixels(window);
    XImage* image = XGetImage(display, drawn, 0, 0, unsigned(width), unsigned(height), ~0UL, ZPixmap);
    if (!image) return false;
    rgb.assign(size_t(width) * size_t(height) * 3, 0);
    lit = false;
    size_t i = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned long pixel = XGetPixel(image, x, y);
            // Bits 16 to 23 go out first, as red: pixel 0x336699 gives the bytes 0x33, 0x66, 0x99.
            for (int shift : {16, 8, 0}) {
                rgb[i] = uint8_t(pixel >> shift);
                lit = lit || rgb[i] != 0;
                ++i;
            }
        }
    }
    XDestroyImage(image);
    return true;
}

}  // namespace

// The whole file in one write, beside the path and then in its place, so
// that a picture that was there is lost only to a whole new one; the
// directories made for a file that could not be written are removed.
bool kp_write_png_rgb(const std::string& path, int width, int height, const Bytes& rgb,
                      std::string& err) {
    if (width < 1 || height < 1 || rgb.size() < size_t(width) * size_t(height) * 3) {
        err = "invalid screenshot size " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    Bytes png = png_file(width, height, kColourRgb, rgb);
    std::vector<std::string> made;
    std::string reason;
    bool existed = kp_path_exists(path);
    if (kp_path_usable(path, reason) && (existed || kp_make_parent_dirs(path, made, reason)) &&
        kp_write_file_whole(path, png.data(), png.size(), reason))
        return true;
    kp_remove_dirs(made);
    err = "cannot write screenshot " + path + ": " + reason;
    return false;
}

// Precondition: rgba holds at least width * height * 4 bytes, since the rows are copied by that
// arithmetic.
Bytes kp_png_rgba(int width, int height, const Bytes& rgba) {
    return png_file(width, height, kColourRgba, rgba);
}

bool kp_screenshot_window(Display* display, Window window, int width, int height,
                          const std::string& path, std::string& err) {
    XWindowAttributes attrs;
    // The current size replaces the caller's because XGetImage raises an X error for a rectangle
    // that reaches outside the drawable.
    if (XGetWindowAttributes(display, window, &attrs)) {
        width = attrs.width;
        height = attrs.height;
    }
    Bytes rgb;
    bool lit = false;
    // A window that has just been mapped may not show anything yet.
    for (int attempt = 0; attempt < kCaptureAttempts && !lit; ++attempt) {
        // Sync and pause come before the first capture too, so a window that stays black costs
        // about 900 ms. A failed XGetImage ends the loop at once.
        XSync(display, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(kCapturePauseMs));
        if (!capture_rgb(display, window, width, height, rgb, lit)) {
            err = "XGetImage failed";
            return false;
        }
    }
    if (!lit) {
        err = "screenshot is solid black after retries";
        return false;
    }
    return kp_write_png_rgb(path, width, height, rgb, err);
}
