// A white 12 x 12 pixmap with its own GC drawing blue, on a display opened
// for each test and closed after it, read back as a mask of the ink colour.
#pragma once
#include <gtest/gtest.h>

#include "raster.h"
#include "readback.h"
#include "x11_win32.h"

namespace testsupport {

const unsigned long kWhite = 0xffffff, kInk = 0x0000ff;

class PixmapCanvas : public ::testing::Test {
protected:
    static const int kSize = 12;
    void SetUp() override {
        dpy = XOpenDisplay(nullptr);
        pix = XCreatePixmap(dpy, 1, kSize, kSize, 32);
        gc = XCreateGC(dpy, pix, 0, nullptr);
        clear();
    }
    void TearDown() override { XCloseDisplay(dpy); }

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
