// Client images: plain memory in the layer's one 32-bit layout (0x00RRGGBB
// words) or 1 bit per pixel, least significant bit first. Transfers to and
// from back buffers are per-pixel loops over the part inside both.
#include "internal.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

using namespace x11w;

namespace {

bool one_bit(const XImage& im) { return im.bits_per_pixel == 1; }

// Bytes one row needs, in a wide type so that no size wraps.
long long row_bytes(const XImage& im) {
    return one_bit(im) ? (im.width + 7LL) / 8 : im.width * 4LL;
}

bool pixel_inside(const XImage* im, int x, int y) {
    return im && im->data && x >= 0 && y >= 0 && x < im->width && y < im->height &&
           im->bytes_per_line >= row_bytes(*im);
}

unsigned char* byte_of(XImage& im, int x, int y) {
    size_t offset = size_t(y) * size_t(im.bytes_per_line);
    return reinterpret_cast<unsigned char*>(im.data) + offset + (one_bit(im) ? x / 8 : x * 4);
}

uint32_t read_pixel(XImage& im, int x, int y) {
    unsigned char* p = byte_of(im, x, y);
    if (one_bit(im)) return (*p >> (x % 8)) & 1;
    uint32_t word;
    std::memcpy(&word, p, 4);
    return word & 0xffffff;
}

// The pixel XPutImage writes: image pixels inside the image, 0 outside.
uint32_t source_pixel(XImage& im, long long x, long long y) {
    if (x < 0 || y < 0 || x >= im.width || y >= im.height) return 0;
    return read_pixel(im, int(x), int(y));
}

XImage* new_image(unsigned int width, unsigned int height, unsigned int depth, int format) {
    if (width > INT_MAX / 4 || height > INT_MAX) return nullptr;
    XImage* im = static_cast<XImage*>(std::calloc(1, sizeof(XImage)));
    if (!im) return nullptr;
    im->width = int(width);
    im->height = int(height);
    im->format = format;
    im->byte_order = LSBFirst;
    im->bitmap_bit_order = LSBFirst;
    im->bitmap_unit = 32;
    im->bitmap_pad = 32;
    im->depth = int(std::min(depth, 32u));
    im->bits_per_pixel = depth < 2 ? 1 : 32;
    im->bytes_per_line = int(row_bytes(*im));
    im->red_mask = 0xff0000;
    im->green_mask = 0xff00;
    im->blue_mask = 0xff;
    return im;
}

// The destination rectangle clipped to the buffer, in destination pixels.
struct Area {
    long long x0, y0, x1, y1;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

Area clip_to(const DrawableImpl& d, int x, int y, unsigned int width, unsigned int height) {
    return Area{std::max(0LL, 0LL + x), std::max(0LL, 0LL + y),
                std::min<long long>(0LL + x + width, d.width),
                std::min<long long>(0LL + y + height, d.height)};
}

// One destination row whose source lies wholly inside a 32-bit image: words
// copied with their top byte cleared, as read_pixel gives them.
bool put_row_of_words(DrawableImpl& d, XImage& im, const Area& a, long long y, long long dx, long long dy) {
    long long sy = y + dy, sx = a.x0 + dx, n = a.x1 - a.x0;
    if (one_bit(im) || sy < 0 || sy >= im.height || sx < 0 || sx + n > im.width) return false;
    const unsigned char* src = byte_of(im, int(sx), int(sy));
    uint32_t* dst = d.pixels + y * d.width + a.x0;
    for (long long i = 0; i < n; ++i) {
        uint32_t word;
        std::memcpy(&word, src + i * 4, 4);
        dst[i] = word & 0xffffff;
    }
    return true;
}

// Writes the area's source pixels straight into the buffer under the
// function.
void put_direct(DrawableImpl& d, const _XGC& gc, XImage& im, const Area& a, long long dx, long long dy) {
    PlaneWrite planes(d, gc);
    for (long long y = a.y0; y < a.y1; ++y) {
        if (gc.function == GXcopy && planes.all() && put_row_of_words(d, im, a, y, dx, dy)) continue;
        for (long long x = a.x0; x < a.x1; ++x) {
            uint32_t& to = d.pixels[y * d.width + x];
            to = planes(to, apply_function(gc.function, source_pixel(im, x + dx, y + dy), to));
        }
    }
}

// Only the part of the rectangle within the image is put: Xlib cuts it at
// the image's right and bottom edges. (Before its left or top edge Xlib
// reads outside the image's data; here the destination moves with the
// corner instead.)
bool within_image(const XImage& im, int& src_x, int& src_y, int& dest_x, int& dest_y, unsigned& width,
                  unsigned& height) {
    long long w = width, h = height;
    if (src_x < 0) {
        w += src_x;
        dest_x -= src_x;
        src_x = 0;
    }
    if (src_y < 0) {
        h += src_y;
        dest_y -= src_y;
        src_y = 0;
    }
    w = std::min<long long>(w, 0LL + im.width - src_x);
    h = std::min<long long>(h, 0LL + im.height - src_y);
    if (w <= 0 || h <= 0) return false;
    width = unsigned(w);
    height = unsigned(h);
    return true;
}

// Under a clip, the pixels go through a temporary buffer and one BitBlt,
// which writes only inside the GC's clip region.
int put_clipped(DrawableImpl& d, const _XGC& gc, XImage& im, const Area& a, long long dx,
                long long dy) {
    DrawableImpl tmp;
    if (!make_dib(tmp, int(a.x1 - a.x0), int(a.y1 - a.y0))) return 0;
    for (int y = 0; y < tmp.height; ++y)
        for (int x = 0; x < tmp.width; ++x)
            tmp.pixels[size_t(y) * tmp.width + x] = source_pixel(im, a.x0 + x + dx, a.y0 + y + dy);
    {
        Applied applied(d, gc);
        BitBlt(d.mem_dc, int(a.x0), int(a.y0), tmp.width, tmp.height, tmp.mem_dc, 0, 0, copy_rop_of(gc.function));
    }
    free_dib(tmp);
    return 1;
}

}  // namespace

extern "C" XImage* XCreateImage(Display*, Visual*, unsigned int depth, int format, int offset,
                                char* data, unsigned int width, unsigned int height,
                                int bitmap_pad, int bytes_per_line) {
    XImage* im = new_image(width, height, depth, format);
    if (!im) return nullptr;
    im->xoffset = offset;
    im->data = data;
    if (bitmap_pad) im->bitmap_pad = bitmap_pad;
    if (bytes_per_line) im->bytes_per_line = bytes_per_line;
    return im;
}

extern "C" int XDestroyImage(XImage* image) {
    if (!image) return 0;
    std::free(image->data);
    std::free(image);
    return 1;
}

extern "C" unsigned long XGetPixel(XImage* image, int x, int y) {
    return pixel_inside(image, x, y) ? read_pixel(*image, x, y) : 0;
}

extern "C" int XPutPixel(XImage* image, int x, int y, unsigned long pixel) {
    if (!pixel_inside(image, x, y)) return 0;
    unsigned char* p = byte_of(*image, x, y);
    if (one_bit(*image)) {
        unsigned char bit = (unsigned char)(1u << (x % 8));
        *p = pixel ? (*p | bit) : (*p & ~bit);
    } else {
        uint32_t word = uint32_t(pixel);
        std::memcpy(p, &word, 4);
    }
    return 1;
}

// 1-bit images are written as pixel values 0 and 1, not as the GC's colours;
// the GC's clip and function apply.
extern "C" int XPutImage(Display*, Drawable id, GC gc, XImage* image, int src_x, int src_y,
                         int dest_x, int dest_y, unsigned int width, unsigned int height) {
    cut_to_wire(dest_x, dest_y, width, height);
    Lock lock(g_mu);
    if (!drawable_and_gc(id, gc, X_PutImage)) return 1;
    DrawableImpl* d = lookup(id);
    if (!d || !d->pixels || !image || !image->data || image->bytes_per_line < row_bytes(*image))
        return 0;
    _XGC* g = resolve_gc(gc);
    if (!within_image(*image, src_x, src_y, dest_x, dest_y, width, height)) return 1;
    Area a = clip_to(*d, dest_x, dest_y, width, height);
    if (a.empty()) return 1;
    long long dx = 0LL + src_x - dest_x, dy = 0LL + src_y - dest_y;
    mark_dirty(*d, a.x0, a.y0, a.x1, a.y1);
    if (g->clip_mask || g->has_clip_rects) return put_clipped(*d, *g, *image, a, dx, dy);
    put_direct(*d, *g, *image, a, dx, dy);
    return 1;
}

extern "C" XImage* XGetImage(Display*, Drawable id, int x, int y, unsigned int width,
                             unsigned int height, unsigned long, int format) {
    cut_to_wire(x, y, width, height);
    Lock lock(g_mu);
    DrawableImpl* d = live_drawable(id, X_GetImage);
    if (!d) return nullptr;
    // The area must lie within the drawable (X asks a window's to be on
    // the screen too; here a window's buffer is all there).
    if (x < 0 || y < 0 || 0LL + x + width > d->width || 0LL + y + height > d->height) {
        report_error(BadMatch, X_GetImage, id);
        return nullptr;
    }
    size_t count = pixel_count(width, height);
    if (!d->pixels || count == 0) return nullptr;
    XImage* im = new_image(width, height, 32, format);
    if (!im) return nullptr;
    uint32_t* out = static_cast<uint32_t*>(std::calloc(count, 4));
    if (!out) {
        std::free(im);
        return nullptr;
    }
    im->data = reinterpret_cast<char*>(out);
    Area a = clip_to(*d, x, y, width, height);
    // An area wholly beside the buffer is empty in x while its rows are not.
    for (long long row = a.y0; !a.empty() && row < a.y1; ++row)
        std::copy(d->pixels + row * d->width + a.x0, d->pixels + row * d->width + a.x1,
                  out + (row - y) * im->width + (a.x0 - x));
    return im;
}
