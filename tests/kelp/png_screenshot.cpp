// Window capture: the file holds exactly the window's pixels; a window that
// stays black is retried three times 300 ms apart and then refused; one that
// lights up between attempts is taken at the first lit attempt.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "kelp/png.h"
#include "private_display.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

namespace {

const std::string kDir = "png_screenshot_files";
const int kW = 160, kH = 120;  // wide enough for a Windows title bar

Bytes read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Display* test_display() {
    static Display* d = [] {
        XInitThreads();  // the painter thread below draws while the capture runs
        std::string name = testsupport::private_display();
        return XOpenDisplay(name.empty() ? nullptr : name.c_str());
    }();
    return d;
}

struct Fill {
    int x, y, w, h;
    unsigned long pixel;  // 0xRRGGBB
};

class Screenshot : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(kDir);
        fs::create_directories(kDir);
        d_ = test_display();
        ASSERT_NE(d_, nullptr) << "no display";
        int s = KPXDefaultScreen(d_);
        win_ = XCreateSimpleWindow(d_, KPXRootWindow(d_, s), 0, 0, kW, kH, 0, 0, 0);
        XSelectInput(d_, win_, ExposureMask);
        XMapWindow(d_, win_);
        XEvent ev;
        do XNextEvent(d_, &ev);
        while (ev.type != Expose);
        gc_ = XCreateGC(d_, win_, 0, nullptr);
    }
    void TearDown() override {
        if (!d_) return;
        XFreeGC(d_, gc_);
        XDestroyWindow(d_, win_);
        XSync(d_, False);
    }

    void paint(const std::vector<Fill>& rects) {
        for (const Fill& r : rects) {
            XSetForeground(d_, gc_, r.pixel);
            XFillRectangle(d_, win_, gc_, r.x, r.y, unsigned(r.w), unsigned(r.h));
        }
        XFlush(d_);
    }

    // The file kp_write_png_rgb makes of the window painted with `rects` over black.
    Bytes expected_png(const std::vector<Fill>& rects) {
        Bytes rgb(size_t(kW) * kH * 3, 0);
        for (const Fill& r : rects)
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x)
                    for (int c = 0; c < 3; ++c) rgb[(size_t(y) * kW + x) * 3 + c] = uint8_t(r.pixel >> (16 - 8 * c));
        std::string err, path = kDir + "/expected.png";
        EXPECT_TRUE(kp_write_png_rgb(path, kW, kH, rgb, err)) << err;
        return read_bytes(path);
    }

    Display* d_ = nullptr;
    Window win_ = 0;
    GC gc_ = nullptr;
};

}  // namespace

TEST_F(Screenshot, FileHoldsExactlyTheWindowsPixels) {
    const std::vector<Fill> rects = {
        {0, 0, 80, 120, 0xFF0000}, {80, 0, 80, 120, 0x123456}, {5, 7, 3, 2, 0xFFFFFF},
        {159, 119, 1, 1, 0x00FF01}, {0, 119, 1, 1, 0x000001},
    };
    paint(rects);
    std::string err, path = kDir + "/shot/window.png";
    XLockDisplay(d_);
    bool ok = kp_screenshot_window(d_, win_, 0, 0, path, err);
    XUnlockDisplay(d_);
    ASSERT_TRUE(ok) << err;
    EXPECT_EQ(read_bytes(path), expected_png(rects));
}

TEST_F(Screenshot, WindowStillBlackAfterThreeAttemptsIsRefused) {
    std::string err, path = kDir + "/black.png";
    auto start = Clock::now();
    EXPECT_FALSE(kp_screenshot_window(d_, win_, 0, 0, path, err));
    auto spent = Clock::now() - start;
    EXPECT_EQ(err, "screenshot is solid black after retries");
    EXPECT_FALSE(fs::exists(path));
    EXPECT_GE(spent, std::chrono::milliseconds(900)) << "three pauses of 300 ms";
}

// Attempts run at about 300, 600 and 900 ms: the window turns green between
// the first and the second, blue between the second and the third. Green
// in the file means the second attempt was taken and there was no third.
TEST_F(Screenshot, FirstLitAttemptIsTakenWithoutAThird) {
    const std::vector<Fill> green = {{0, 0, kW, kH, 0x00C000}}, blue = {{0, 0, kW, kH, 0x0000C0}};
    auto start = Clock::now();
    std::thread painter([&] {
        std::this_thread::sleep_until(start + std::chrono::milliseconds(450));
        paint(green);
        std::this_thread::sleep_until(start + std::chrono::milliseconds(750));
        paint(blue);
    });
    std::string err, path = kDir + "/late.png";
    bool ok = kp_screenshot_window(d_, win_, 0, 0, path, err);
    painter.join();
    ASSERT_TRUE(ok) << err;
    EXPECT_EQ(read_bytes(path), expected_png(green));
}

TEST_F(Screenshot, UnwritablePathIsReportedAfterTheCapture) {
    paint({{0, 0, kW, kH, 0x808080}});
    std::ofstream(kDir + "/plain_file") << "x";
    std::string err, path = kDir + "/plain_file/x.png";
    EXPECT_FALSE(kp_screenshot_window(d_, win_, 0, 0, path, err));
    EXPECT_EQ(err, "cannot write screenshot " + path + ": cannot make directory " + kDir + "/plain_file: " +
                       "Not a directory");
}
