// A drawing target for toolkit tests: the display, a GC and an off-screen
// pixmap of the default depth (so that windows of tests running at the same
// time on one X server cannot cover it), with read-back helpers.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>  // before the X headers, whose None clashes with it

#include "kelp/design.h"
#include "kelp/kpx.h"

namespace testsupport {

struct XCanvas {
    Display* display = nullptr;
    int screen = 0;
    Window window = 0;  // small unmapped window the pixmap and GC belong to
    Pixmap pixmap = 0;
    GC gc = nullptr;
    int width = 0;
    int height = 0;

    // False (with a message) when the display cannot be opened.
    bool open(int w, int h, std::string* why);
    void close();  // frees the pixmap, GC and window; the connection stays

    // Fills the whole pixmap with one pixel value.
    void clear(unsigned long pixel);
    // Pixels (0x00RRGGBB) of a rectangle of a drawable, row-major; empty on failure.
    std::vector<uint32_t> read(Drawable d, int x, int y, int w, int h) const;
    std::vector<uint32_t> read(int x, int y, int w, int h) const { return read(pixmap, x, y, w, h); }
    uint32_t pixel_at(int x, int y) const;
    // Every pixel of the pixmap.
    std::vector<uint32_t> all() const { return read(0, 0, width, height); }
};

// A window of the test's own at (x, y), mapped and exposed, ready to draw on.
Window map_test_window(Display* d, int x, int y, int w, int h, unsigned long background);

// The design record and KELP_ROUNDED for one test, restored afterwards.
class DesignScope {
public:
    // rounded: the design enabled with KELP_ROUNDED unset; else disabled.
    explicit DesignScope(bool rounded);
    ~DesignScope();

private:
    xf::Design saved_;
};

// The canvas for a test: fails the test when no display can be opened.
#define XCANVAS_OPEN(canvas, w, h)                                   \
    do {                                                             \
        std::string why_;                                            \
        ASSERT_TRUE((canvas).open((w), (h), &why_)) << why_;         \
    } while (0)

inline uint32_t rgb_word(int r, int g, int b) { return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

}  // namespace testsupport
