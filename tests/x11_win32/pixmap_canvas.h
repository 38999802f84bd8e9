// A white 12 x 12 pixmap with its own GC drawing blue, on a display opened
// for each test and closed after it, read back as a mask of the ink colour.
// X errors are recorded (error code, request code) instead of ending the
// test.
#pragma once
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "raster.h"
#include "readback.h"
#include "x11_win32.h"

namespace testsupport {

const unsigned long kWhite = 0xffffff, kInk = 0x0000ff;

// The X errors reported since the test began: (error code, request code).
using XError = std::pair<int, int>;
inline std::vector<XError>& x_errors() {
    static std::vector<XError> seen;
    return seen;
}
inline int record_x_error(Display*, XErrorEvent* e) {
    x_errors().push_back({e->error_code, e->request_code});
    return 0;
}

class PixmapCanvas : public ::testing::Test {
protected:
    static const int kSize = 12;
    void SetUp() override {
        x_errors().clear();
        XSetErrorHandler(record_x_error);
        dpy = XOpenDisplay(nullptr);
        pix = XCreatePixmap(dpy, 1, kSize, kSize, 32);
        gc = XCreateGC(dpy, pix, 0, nullptr);
        clear();
    }
    void TearDown() override {
        XCloseDisplay(dpy);
        XSetErrorHandler(nullptr);
    }


    void clear() {
        XSetForeground(dpy, gc, kWhite);
        XFillRectangle(dpy, pix, gc, 0, 0, kSize, kSize);
        XSetForeground(dpy, gc, kInk);
    }
    Mask ink(unsigned long colour = kInk) { return ink_of(pix, colour); }
    Mask ink_of(Drawable d, unsigned long colour = kInk) {
        return mask_of(read_back(dpy, d, 0, 0, kSize, kSize), kSize, kSize, uint32_t(colour));
    }
    uint32_t at(int x, int y) { return read_back(dpy, pix, x, y, 1, 1).at(0); }
    static int count(const Mask& m) {
        int n = 0;
        for (const std::string& row : m) n += int(std::count(row.begin(), row.end(), '1'));
        return n;
    }

    Display* dpy = nullptr;
    Pixmap pix = 0;
    GC gc = nullptr;
};

}  // namespace testsupport
