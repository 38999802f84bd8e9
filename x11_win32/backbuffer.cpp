// Back buffers: every drawable owns a 32-bit top-down DIB section selected
// into its own memory DC, so drawing is GDI on memory and pixel access is a
// plain word access.
#include "internal.h"

#include <algorithm>
#include <climits>
#include <emmintrin.h>

#include "xformat/pixel.h"

namespace x11w {

// Ids are positions in g_drawables counted from 1, so id 1 is slot 0 and 0 means no drawable. The
// pointer returned is still owned by the table.
DrawableImpl* lookup(Drawable id) {
    if (id == 0 || id > g_drawables.size()) return nullptr;
    return g_drawables[id - 1].get();
}

// The window carries its id in its user data; where none has been stored this gives 0, which
// lookup answers with null.
Drawable window_id(HWND hwnd) {
    return Drawable(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// Returns 0 for a size that cannot be used, so callers need one test. Dividing the limit avoids an
// overflowing product: at width 40000, 536870911 / 40000 allows 13421 rows and refuses 13422.
size_t pixel_count(long long width, long long height) {
    if (width <= 0 || height <= 0) return 0;
    // GDI sizes a DIB in signed 32-bit bytes; anything larger is refused.
    if (width > INT_MAX / 4 || height > INT_MAX / 4 / width) return 0;
    return size_t(width) * size_t(height);
}

// Fills in d once bitmap and DC both exist, so a failure leaves it as it was. Handles already in d
// would be overwritten without being freed; resize_dib therefore builds into a fresh object.
bool make_dib(DrawableImpl& d, int width, int height) {
    if (pixel_count(width, height) == 0) return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down: row 0 first in memory
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (!dib || !bits) {
        if (dib) DeleteObject(dib);
        return false;
    }
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) {
        DeleteObject(dib);
        return false;
    }
    SelectObject(dc, dib);
    SetBoundsRect(dc, nullptr, DCB_ENABLE | DCB_RESET);  // gathers what GDI draws
    d.dib = dib;
    d.mem_dc = dc;
    // This memory belongs to the bitmap and goes away with it, which is why free_dib clears the
    // pointer too.
    d.pixels = static_cast<uint32_t*>(bits);
    d.width = width;
    d.height = height;
    return true;
}

// The DC goes first, because GDI does not delete a bitmap that is still selected into one. The
// note of the selected font is cleared as well, since a new DC starts with the default font.
void free_dib(DrawableImpl& d) {
    if (d.mem_dc) DeleteDC(d.mem_dc);
    if (d.dib) DeleteObject(d.dib);
    d.mem_dc = nullptr;
    d.dib = nullptr;
    d.selected_font = 0;
    d.pixels = nullptr;
    d.width = 0;
    d.height = 0;
}

// Writes four pixels at a time and the rest singly: for n = 10, two stores and then two words. The
// unaligned store lets words start at any pixel.
void fill_words(uint32_t* words, size_t n, uint32_t pixel) {
    const __m128i four = _mm_set1_epi32(int(pixel));
    size_t i = 0;
    for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(words + i), four);
    for (; i < n; ++i) words[i] = pixel;
}

void fill_pixels(DrawableImpl& d, uint32_t pixel) {
    if (!d.pixels) return;
    fill_words(d.pixels, size_t(d.width) * size_t(d.height), pixel);
    mark_dirty(d, 0, 0, d.width, d.height);
}

// Builds the new buffer aside, so the old picture survives a failed allocation. Going from 80 x 60
// to 100 x 50 copies 50 rows of 80 pixels and leaves the 20 new columns in the background colour.
// Source and target rows advance by their own widths.
void resize_dib(DrawableImpl& d, int width, int height) {
    if (width <= 0 || height <= 0 || (width == d.width && height == d.height)) return;
    DrawableImpl fresh;
    fresh.background = d.background;
    if (!make_dib(fresh, width, height)) return;
    fill_pixels(fresh, uint32_t(d.background));
    int rows = std::min(d.height, height), cols = std::min(d.width, width);
    for (int y = 0; d.pixels && y < rows; ++y)
        std::copy_n(d.pixels + size_t(y) * d.width, cols, fresh.pixels + size_t(y) * width);
    free_dib(d);
    d.mem_dc = fresh.mem_dc;
    d.dib = fresh.dib;
    d.pixels = fresh.pixels;
    d.width = width;
    d.height = height;
    mark_dirty(d, 0, 0, width, height);
}

// Copies the whole buffer and leaves the dirty rectangles as they are, unlike present_dirty.
void present_to(const DrawableImpl& d, HDC dc) {
    if (d.mem_dc && dc) BitBlt(dc, 0, 0, d.width, d.height, d.mem_dc, 0, 0, SRCCOPY);
}

namespace {

// More rectangles than this are merged: each costs the window a copy.
const size_t kMaxDirty = 8;

// The 1LL makes the product 64-bit, as LONG is 32 bits wide on Windows.
long long area(const RECT& r) { return 1LL * (r.right - r.left) * (r.bottom - r.top); }

// Shared edges count as inside, so a rectangle equal to a known one is covered by it.
bool inside(const RECT& a, const RECT& b) {
    return a.left >= b.left && a.top >= b.top && a.right <= b.right && a.bottom <= b.bottom;
}

RECT united(const RECT& a, const RECT& b) {
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// Merges the two rectangles whose union adds the fewest pixels.
void merge_closest(std::vector<RECT>& rects) {
    size_t best_i = 0, best_j = 1;
    long long best = LLONG_MAX;
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size(); ++j) {
            // Negative when the two overlap: 10 x 10 squares shifted by 5 give 150 - 100 - 100 =
            // -50, so they are merged before separate ones.
            long long waste = area(united(rects[i], rects[j])) - area(rects[i]) - area(rects[j]);
            if (waste < best) {
                best = waste;
                best_i = i;
                best_j = j;
            }
        }
    rects[best_i] = united(rects[best_i], rects[best_j]);
    // best_j is greater than best_i, so erasing it does not move the merged rectangle.
    rects.erase(rects.begin() + long(best_j));
}

// Moves what GDI has drawn since the last call into the dirty rectangles.
void take_gdi_bounds(DrawableImpl& d) {
    // DCB_SET consists of two bits, hence the comparison with the full value. DCB_RESET empties
    // the DC's record in the same call, so the same drawing is not reported twice.
    RECT b;
    if (d.mem_dc && (GetBoundsRect(d.mem_dc, &b, DCB_RESET) & DCB_SET) == DCB_SET)
        mark_dirty(d, b.left, b.top, b.right, b.bottom);
}

}  // namespace

// Only a window is presented: a pixmap's drawing has nowhere to go.
void mark_dirty(DrawableImpl& d, long long x0, long long y0, long long x1, long long y1) {
    if (!d.is_window) return;
    // Clips while the numbers are still 64-bit, so that the narrowing to LONG below cannot cut
    // them; what lies wholly outside is dropped.
    x0 = std::max(x0, 0LL);
    y0 = std::max(y0, 0LL);
    x1 = std::min<long long>(x1, d.width);
    y1 = std::min<long long>(y1, d.height);
    if (x0 >= x1 || y0 >= y1) return;
    RECT r{LONG(x0), LONG(y0), LONG(x1), LONG(y1)};
    std::vector<RECT>& rects = d.dirty;
    for (const RECT& known : rects)
        if (inside(r, known)) return;
    // Known rectangles that the new one covers go first, which keeps the list short before a merge
    // is considered.
    rects.erase(std::remove_if(rects.begin(), rects.end(), [&](const RECT& known) { return inside(known, r); }),
                rects.end());
    rects.push_back(r);
    if (rects.size() > kMaxDirty) merge_closest(rects);
}

// GDI's own record is fetched first, since text and shapes drawn through the DC may not be in the
// list yet.
void present_dirty(DrawableImpl& d) {
    take_gdi_bounds(d);
    if (!d.hwnd || d.dirty.empty()) return;
    HDC dc = GetDC(d.hwnd);
    if (!dc) return;  // kept for the next presentation
    for (const RECT& r : d.dirty)
        BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, d.mem_dc, r.left, r.top, SRCCOPY);
    ReleaseDC(d.hwnd, dc);
    d.dirty.clear();
}

// Resets the DC's record too; otherwise the next present_dirty would bring the forgotten drawing
// back.
void forget_dirty(DrawableImpl& d) {
    RECT b;
    if (d.mem_dc) GetBoundsRect(d.mem_dc, &b, DCB_RESET);
    d.dirty.clear();
}

// A negative length means up to the terminating zero; otherwise a zero byte within the length
// still ends the text. Null, empty or unconvertible text gives an empty string.
std::wstring widen(const char* s, int length) {
    if (!s) return std::wstring();
    size_t n = 0;
    while ((length < 0 || n < size_t(length)) && s[n]) ++n;
    if (n == 0 || n > size_t(INT_MAX)) return std::wstring();
    // The first call only measures: the two UTF-8 bytes of an accented e, for example, become one
    // unit.
    int units = MultiByteToWideChar(CP_UTF8, 0, s, int(n), nullptr, 0);
    if (units <= 0) return std::wstring();
    std::wstring out(size_t(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s, int(n), &out[0], units);
    return out;
}

COLORREF to_colorref(unsigned long pixel) {
    return RGB(xformat::red_of(pixel), xformat::green_of(pixel), xformat::blue_of(pixel));
}

}  // namespace x11w
