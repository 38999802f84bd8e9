// Display, root and window objects: ids, back buffers, resizing, destroying,
// attributes and geometry, reopening, and misuse that must not crash.
#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "pixmap_canvas.h"
#include "raster.h"
#include "readback.h"
#include "x11_win32.h"

using testsupport::Mask;
using testsupport::mask_of;
using testsupport::masks_equal;
using testsupport::read_back;
using testsupport::record_x_error;
using testsupport::x_errors;
using testsupport::XError;

namespace {

// Three different channel values, so a swapped byte order shows: with red and blue exchanged
// 0x336699 would read back as 0x996633.
const unsigned long kBg = 0x336699;
const unsigned long kInk = 0xff0000;

// Gives each test a freshly opened display and an empty error list. Closing restarts the ids, so a
// test's first object has id 2. Tests that close the display themselves open it again, because
// TearDown closes dpy once more.
class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        x_errors().clear();
        XSetErrorHandler(record_x_error);
        dpy = XOpenDisplay(nullptr);
    }
    void TearDown() override {
        XCloseDisplay(dpy);
        XSetErrorHandler(nullptr);
    }
    Display* dpy = nullptr;

    std::vector<uint32_t> pixels(Drawable d, int w, int h) { return read_back(dpy, d, 0, 0, w, h); }
    // Sets the colour on the default GC and then draws with a null GC, so it relies on null
    // standing for the default one.
    void fill(Drawable d, int x, int y, int w, int h) {
        XSetForeground(dpy, KPXDefaultGC(dpy, 0), kInk);
        XFillRectangle(dpy, d, nullptr, x, y, unsigned(w), unsigned(h));
    }
};

// Windows and pixmaps share one id counter that starts behind the root's 1, so the three objects
// made here get 2, 3 and 4.
TEST_F(DisplayTest, OpeningTwiceGivesOneDisplayWithRootOne) {
    EXPECT_NE(dpy, nullptr);
    EXPECT_EQ(XOpenDisplay(":0"), dpy);
    unsigned w = 0, h = 0, depth = 0;
    Window root = 0;
    ASSERT_EQ(XGetGeometry(dpy, 1, &root, nullptr, nullptr, &w, &h, nullptr, &depth), 1);
    EXPECT_EQ(int(w), KPXDisplayWidth(dpy, 0));
    EXPECT_EQ(int(h), KPXDisplayHeight(dpy, 0));
    EXPECT_EQ(depth, 32u);
    EXPECT_EQ(XCreateSimpleWindow(dpy, 1, 0, 0, 10, 10, 0, 0, kBg), 2u);
    EXPECT_EQ(XCreatePixmap(dpy, 1, 4, 4, 32), 3u);
    EXPECT_EQ(XCreateSimpleWindow(dpy, 1, 0, 0, 10, 10, 0, 0, kBg), 4u);
}

TEST_F(DisplayTest, ScreenFunctionsDescribeOneTrueColorVisual) {
    EXPECT_EQ(KPXDefaultScreen(dpy), 0);
    EXPECT_EQ(KPXRootWindow(dpy, 0), 1u);
    EXPECT_EQ(KPXBlackPixel(dpy, 0), 0u);
    EXPECT_EQ(KPXWhitePixel(dpy, 0), 0xffffffu);
    EXPECT_EQ(KPXDefaultDepth(dpy, 0), 32);
    EXPECT_EQ(KPXDefaultColormap(dpy, 0), 1u);
    EXPECT_NE(KPXDefaultGC(dpy, 0), nullptr);
    EXPECT_EQ(KPXDefaultGC(nullptr, 0), nullptr);
    Visual* v = KPXDefaultVisual(dpy, 0);
    ASSERT_EQ(static_cast<void*>(v), static_cast<void*>(dpy));
    EXPECT_EQ(v->visualid, 0x21u);
    EXPECT_EQ(v->c_class, TrueColor);
    EXPECT_EQ(v->red_mask, 0xff0000u);
    EXPECT_EQ(v->green_mask, 0xff00u);
    EXPECT_EQ(v->blue_mask, 0xffu);
    EXPECT_EQ(v->bits_per_rgb, 8);
    EXPECT_EQ(v->map_entries, 256);
    EXPECT_EQ(XInitThreads(), 1);
}

TEST_F(DisplayTest, NewWindowBufferHoldsTheBackground) {
    Window w = XCreateSimpleWindow(dpy, 1, 10, 10, 400, 300, 1, 0, kBg);
    ASSERT_NE(w, 0u);
    std::vector<uint32_t> px = pixels(w, 400, 300);
    // read_back gives an empty vector on failure, and the loop below would then pass without
    // having seen a pixel.
    ASSERT_EQ(px.size(), 400u * 300u);
    for (uint32_t p : px) ASSERT_EQ(p, kBg);
    XWindowAttributes a{};
    ASSERT_EQ(XGetWindowAttributes(dpy, w, &a), 1);
    EXPECT_EQ(a.width, 400);
    EXPECT_EQ(a.height, 300);
    EXPECT_EQ(a.map_state, IsUnmapped);
    EXPECT_EQ(a.depth, 32);
    EXPECT_EQ(a.root, 1u);
    EXPECT_EQ(a.colormap, 1u);
    EXPECT_EQ(static_cast<void*>(a.visual), static_cast<void*>(dpy));
}

// Follows one window through map, move and unmap. x and y mean the outer window, width and height
// the client area, so a frame must not change the 200 x 150.
TEST_F(DisplayTest, AttributesFollowMappingAndInputMask) {
    Window w = XCreateSimpleWindow(dpy, 1, 40, 50, 200, 150, 0, 0, kBg);
    XSelectInput(dpy, w, ExposureMask | KeyPressMask);
    XMapWindow(dpy, w);
    XWindowAttributes a{};
    ASSERT_EQ(XGetWindowAttributes(dpy, w, &a), 1);
    EXPECT_EQ(a.map_state, IsViewable);
    EXPECT_EQ(a.x, 40) << "the outer window's top-left";
    EXPECT_EQ(a.y, 50);
    EXPECT_EQ(XMoveWindow(dpy, w, 70, 90), 1);
    XGetWindowAttributes(dpy, w, &a);
    EXPECT_EQ(a.x, 70);
    EXPECT_EQ(a.y, 90);
    EXPECT_EQ(a.width, 200) << "the client size, not the outer one";
    EXPECT_EQ(a.your_event_mask, ExposureMask | KeyPressMask);
    EXPECT_EQ(a.all_event_masks, ExposureMask | KeyPressMask);
    EXPECT_EQ(a.border_width, 0);
    XUnmapWindow(dpy, w);
    XGetWindowAttributes(dpy, w, &a);
    EXPECT_EQ(a.map_state, IsUnmapped);
}

TEST_F(DisplayTest, PixmapGeometryAndAttributes) {
    Pixmap p = XCreatePixmap(dpy, 1, 7, 5, 24);
    ASSERT_NE(p, 0u);
    // The outputs that start at 9 expect 0 or 1, so a value the call fails to write cannot pass.
    Window root = 9;
    int x = 9, y = 9;
    unsigned w = 0, h = 0, bw = 9, depth = 0;
    ASSERT_EQ(XGetGeometry(dpy, p, &root, &x, &y, &w, &h, &bw, &depth), 1);
    EXPECT_EQ(root, 1u);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(w, 7u);
    EXPECT_EQ(h, 5u);
    EXPECT_EQ(bw, 0u);
    EXPECT_EQ(depth, 24u);
    XWindowAttributes a{};
    a.x = 5;
    // Succeeds although p is a pixmap, which an X server would refuse with BadWindow; the x of 5
    // set above must be overwritten.
    ASSERT_EQ(XGetWindowAttributes(dpy, p, &a), 1);
    EXPECT_EQ(a.x, 0);
    EXPECT_EQ(a.y, 0);
    EXPECT_EQ(a.width, 7);
    EXPECT_EQ(a.map_state, IsUnmapped);
    // New pixmaps are zeroed here, while the X protocol leaves their first contents undefined.
    for (uint32_t px : pixels(p, 7, 5)) ASSERT_EQ(px, 0u);
}

TEST_F(DisplayTest, ResizeKeepsTopLeftAndFillsWithBackground) {
    // Left unmapped, because mapping a window this small would let the system enlarge it.
    Window w = XCreateSimpleWindow(dpy, 1, 0, 0, 4, 3, 0, 0, kBg);
    fill(w, 2, 1, 2, 2);
    EXPECT_EQ(XResizeWindow(dpy, w, 4, 3), 1);
    EXPECT_TRUE(masks_equal({"0000", "0011", "0011"}, mask_of(pixels(w, 4, 3), 4, 3, kInk)));
    ASSERT_EQ(XResizeWindow(dpy, w, 6, 4), 1);
    std::vector<uint32_t> grown = pixels(w, 6, 4);
    EXPECT_TRUE(masks_equal({"000000", "001100", "001100", "000000"}, mask_of(grown, 6, 4, kInk)));
    // A 0 in the ink mask says only that there is no ink; this one shows that the new columns 4
    // and 5 and row 3 hold kBg.
    EXPECT_TRUE(masks_equal({"111111", "110011", "110011", "111111"}, mask_of(grown, 6, 4, kBg)));
    // Shrinking cuts off right and bottom: of the ink from (2,1) to (3,2) only (2,1) lies inside 3
    // x 2.
    ASSERT_EQ(XResizeWindow(dpy, w, 3, 2), 1);
    unsigned gw = 0, gh = 0;
    XGetGeometry(dpy, w, nullptr, nullptr, nullptr, &gw, &gh, nullptr, nullptr);
    EXPECT_EQ(gw, 3u);
    EXPECT_EQ(gh, 2u);
    EXPECT_TRUE(masks_equal({"000", "001"}, mask_of(pixels(w, 3, 2), 3, 2, kInk)));
}

TEST_F(DisplayTest, ClearWindowUsesTheCurrentBackground) {
    Window w = XCreateSimpleWindow(dpy, 1, 0, 0, 3, 2, 0, 0, kBg);
    fill(w, 0, 0, 3, 2);
    // Only stores the colour; the pixels change at the next XClearWindow. Green is neither kBg nor
    // kInk, so a clear with the old background would fail the last check.
    EXPECT_EQ(XSetWindowBackground(dpy, w, 0x00ff00), 1);
    EXPECT_EQ(mask_of(pixels(w, 3, 2), 3, 2, kInk), Mask({"111", "111"})) << "nothing repainted";
    EXPECT_EQ(XClearWindow(dpy, w), 1);
    EXPECT_EQ(mask_of(pixels(w, 3, 2), 3, 2, 0x00ff00), Mask({"111", "111"}));
}

// As in X, a destroyed window's id names nothing: it takes no drawing, and
// the id is not given again.
TEST_F(DisplayTest, DestroyedWindowTakesNoDrawing) {
    // Large enough for the system's smallest window, so mapping keeps the size.
    Window w = XCreateSimpleWindow(dpy, 1, 0, 0, 200, 150, 0, 0, kBg);
    XMapWindow(dpy, w);
    ASSERT_EQ(XDestroyWindow(dpy, w), 1);
    EXPECT_EQ(XMapWindow(dpy, w), 0);
    EXPECT_EQ(XUnmapWindow(dpy, w), 0);
    EXPECT_EQ(XResizeWindow(dpy, w, 9, 9), 0);
    fill(w, 1, 1, 1, 1);
    EXPECT_EQ(XGetImage(dpy, w, 0, 0, 1, 1, AllPlanes, ZPixmap), nullptr);
    XWindowAttributes a{};
    XGetWindowAttributes(dpy, w, &a);
    EXPECT_EQ(a.map_state, IsUnmapped);
    EXPECT_EQ(XFlush(dpy), 0) << "skips the destroyed window";
    EXPECT_EQ(XCreateSimpleWindow(dpy, 1, 0, 0, 5, 4, 0, 0, kBg), w + 1) << "ids are not reused";
    EXPECT_EQ(XDestroyWindow(dpy, w), 1);
    // The exact list in call order: the fill, XGetImage and the second destroy report an error,
    // while the refused map, unmap and resize, the attribute query and the flush report none.
    EXPECT_EQ(x_errors(), (std::vector<XError>{{BadDrawable, X_PolyFillRectangle},
                                                          {BadDrawable, X_GetImage}, {BadWindow, X_DestroyWindow}}));
}

// The window gets id 2 and the pixmap 3; after the reopen both are gone and 2 is given again, so
// ids are unique only within one opening.
TEST_F(DisplayTest, ReopenAfterCloseStartsAgainAtRootOne) {
    Window old = XCreateSimpleWindow(dpy, 1, 0, 0, 5, 4, 0, 0, kBg);
    XCreatePixmap(dpy, 1, 5, 4, 32);
    XCloseDisplay(dpy);
    EXPECT_EQ(XGetGeometry(dpy, old, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    dpy = XOpenDisplay(nullptr);
    ASSERT_NE(dpy, nullptr);
    EXPECT_EQ(XGetGeometry(dpy, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(XGetGeometry(dpy, 3, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(XCreateSimpleWindow(dpy, 1, 0, 0, 5, 4, 0, 0, kBg), 2u);
}

TEST_F(DisplayTest, WindowOnAClosedDisplayOpensItAgain) {
    XCloseDisplay(dpy);
    // With a null display and none open, the call opens the display itself, and its window gets
    // the first id behind the root.
    Window w = XCreateSimpleWindow(nullptr, 1, 0, 0, 5, 4, 0, 0, kBg);
    EXPECT_EQ(w, 2u);
    dpy = XOpenDisplay(nullptr);
    EXPECT_NE(KPXDefaultGC(dpy, 0), nullptr);
}

TEST_F(DisplayTest, InvalidIdsAndNullPointersChangeNothing) {
    Window w = XCreateSimpleWindow(dpy, 1, 0, 0, 5, 4, 0, 0, kBg);
    // Zero, an id never handed out, and the largest one. The queries, map, unmap, both resizes and
    // clear must return 0; destroy, store name, select input, move, raise and set background
    // return 1 all the same.
    for (Window bad : {Window(0), Window(99), Window(~0UL)}) {
        SCOPED_TRACE(bad);
        XWindowAttributes a{};
        EXPECT_EQ(XGetWindowAttributes(dpy, bad, &a), 0);
        EXPECT_EQ(XGetGeometry(dpy, bad, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(XDestroyWindow(dpy, bad), 1) << "X's BadWindow";
        EXPECT_EQ(XMapWindow(dpy, bad), 0);
        EXPECT_EQ(XUnmapWindow(dpy, bad), 0);
        EXPECT_EQ(XResizeWindow(dpy, bad, 3, 3), 0);
        EXPECT_EQ(XMoveResizeWindow(dpy, bad, 0, 0, 3, 3), 0);
        EXPECT_EQ(XClearWindow(dpy, bad), 0);
        EXPECT_EQ(XStoreName(dpy, bad, "x"), 1);
        EXPECT_EQ(XSelectInput(dpy, bad, ExposureMask), 1);
        EXPECT_EQ(XMoveWindow(dpy, bad, 1, 1), 1);
        EXPECT_EQ(XRaiseWindow(dpy, bad), 1);
        EXPECT_EQ(XSetWindowBackground(dpy, bad, 0), 1);
    }
    EXPECT_EQ(XGetWindowAttributes(dpy, w, nullptr), 0);
    EXPECT_EQ(XStoreName(dpy, w, nullptr), 1);
    EXPECT_EQ(XMapWindow(dpy, 1), 0) << "the root has no window handle";
    EXPECT_EQ(XFree(nullptr), 1);
}

TEST_F(DisplayTest, UnrepresentableSizesAreRefused) {
    // Cut to 16 bits, 0x80000000 is a side of 0. The last case is 65535 x 65535 as a window: each
    // side is allowed alone, but together they make about 4.3 billion pixels, or 17 GB at 4 bytes
    // each.
    struct Case {
        unsigned w, h;
    } cases[] = {{0, 10}, {10, 0}, {0x80000000u, 1}, {0xffffffffu, 0xffffffffu}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        EXPECT_EQ(XCreateSimpleWindow(dpy, 1, 0, 0, c.w, c.h, 0, 0, kBg), 0u);
        EXPECT_EQ(XCreatePixmap(dpy, 1, c.w, c.h, 32), 0u);
    }
    // A pixmap's sides are not cut to 16 bits as a window's are; cut, this would be an ordinary
    // 4464 x 4464.
    EXPECT_EQ(XCreatePixmap(dpy, 1, 70000, 70000, 32), 0u);
    Window w = XCreateSimpleWindow(dpy, 1, 0, 0, 5, 4, 0, 0, kBg);
    EXPECT_EQ(XResizeWindow(dpy, w, 0, 4), 0);
    unsigned gw = 0;
    XGetGeometry(dpy, w, nullptr, nullptr, nullptr, &gw, nullptr, nullptr, nullptr);
    EXPECT_EQ(gw, 5u);
    EXPECT_EQ(w, 2u) << "refused sizes use up no id";
}

// X takes a window's position as 16 bits with a sign and its size as 16
// bits without (read from Xvfb: x = 40000 puts it at -25536, a width of
// 70000 makes one of 4464); a side of 0 then is BadValue naming 0, and the
// request does nothing, not even the move of a move and resize.
TEST_F(DisplayTest, WindowGeometryTakesTheProtocolsBits) {
    struct Sized {
        unsigned w, h, want_w, want_h;
    } sized[] = {{70000, 20, 4464, 20}, {0xffffffffu, 5, 65535, 5}, {20, 65541, 20, 5}};
    for (const Sized& c : sized) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        Window w = XCreateSimpleWindow(dpy, 1, 0, 0, c.w, c.h, 70000, 0, kBg);
        unsigned gw = 0, gh = 0;
        ASSERT_EQ(XGetGeometry(dpy, w, nullptr, nullptr, nullptr, &gw, &gh, nullptr, nullptr), 1);
        EXPECT_EQ(gw, c.want_w);
        EXPECT_EQ(gh, c.want_h);
        XDestroyWindow(dpy, w);
    }
    EXPECT_EQ(XCreateSimpleWindow(dpy, 1, 0, 0, 65536, 7, 0, 0, kBg), 0u);
    EXPECT_EQ(XCreateSimpleWindow(dpy, 1, 0, 0, 9, 0, 0, 0, kBg), 0u);
    // Two equal entries and nothing else, which also shows that the three oversized windows above,
    // with their border width of 70000, were made without an error.
    EXPECT_EQ(x_errors(), std::vector<XError>(2, {BadValue, X_CreateWindow}));
    x_errors().clear();

    Window w = XCreateSimpleWindow(dpy, 1, 5, 6, 30, 40, 0, 0, kBg);
    auto geometry = [&] {
        XWindowAttributes a{};
        XGetWindowAttributes(dpy, w, &a);
        return std::vector<int>{a.x, a.y, a.width, a.height};
    };
    XMoveWindow(dpy, w, 40000, -40000);
    EXPECT_EQ(geometry(), (std::vector<int>{-25536, 25536, 30, 40}));
    // 70001 - 65536 = 4465, one more than the 4464 the width wraps to, so a mix-up of x and width
    // would show.
    XMoveWindow(dpy, w, 70001, 3);
    XResizeWindow(dpy, w, 70000, 20);
    EXPECT_EQ(geometry(), (std::vector<int>{4465, 3, 4464, 20}));
    EXPECT_EQ(XResizeWindow(dpy, w, 20, 65536), 0);
    EXPECT_EQ(XMoveResizeWindow(dpy, w, 40000, 1, 0, 5), 0);
    EXPECT_EQ(geometry(), (std::vector<int>{4465, 3, 4464, 20})) << "neither moved nor resized";
    EXPECT_EQ(x_errors(), std::vector<XError>(2, {BadValue, X_ConfigureWindow}));
    XMoveResizeWindow(dpy, w, 3, 4, 70000, 65541);
    EXPECT_EQ(geometry(), (std::vector<int>{3, 4, 4464, 5}));
}

TEST_F(DisplayTest, CallsAfterCloseAreHarmless) {
    Window w = XCreateSimpleWindow(dpy, 1, 0, 0, 5, 4, 0, 0, kBg);
    GC gc = XCreateGC(dpy, w, 0, nullptr);
    XCloseDisplay(dpy);
    EXPECT_EQ(KPXDefaultGC(dpy, 0), nullptr);
    EXPECT_EQ(XFillRectangle(dpy, w, gc, 0, 0, 2, 2), 1);
    EXPECT_EQ(XFillRectangle(dpy, w, nullptr, 0, 0, 2, 2), 1);
    EXPECT_EQ(x_errors(), std::vector<XError>(2, {BadDrawable, X_PolyFillRectangle})) << "no such window any more";
    EXPECT_EQ(XSetForeground(dpy, gc, 1), 1);
    EXPECT_EQ(XFreeGC(dpy, gc), 0);
    EXPECT_EQ(XMapWindow(dpy, w), 0);
    EXPECT_EQ(XGetImage(dpy, w, 0, 0, 1, 1, AllPlanes, ZPixmap), nullptr);
    EXPECT_EQ(XFlush(dpy), 0);
    EXPECT_EQ(XCloseDisplay(dpy), 0) << "closing twice";
    dpy = XOpenDisplay(nullptr);
}

TEST_F(DisplayTest, LockDisplayKeepsOtherThreadsOut) {
    Window w = XCreateSimpleWindow(dpy, 1, 0, 0, 5, 4, 0, 0, kBg);
    std::atomic<bool> drew{false};
    XLockDisplay(dpy);
    XLockDisplay(dpy);  // nests for the holder
    std::thread other([&] {
        XFillRectangle(dpy, w, nullptr, 0, 0, 1, 1);
        drew = true;
    });
    // Gives the other thread time to reach the fill; if the lock did not hold it back, drew would
    // be true by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_FALSE(drew.load());
    // One unlock for each lock, and both before join: the other thread waits for the display, so
    // joining while it is still held would never return.
    XUnlockDisplay(dpy);
    XUnlockDisplay(dpy);
    other.join();
    EXPECT_TRUE(drew.load());
}

// Windows belong to the thread that made them, but any thread may draw into
// their back buffers and present them.
TEST_F(DisplayTest, AnotherThreadDrawsAndPresents) {
    Window w = XCreateSimpleWindow(dpy, 1, 0, 0, 200, 150, 0, 0, kBg);
    XMapWindow(dpy, w);
    std::thread other([&] {
        // Held over the whole of fill, which sets the foreground of the shared default GC and
        // draws in two separate calls.
        XLockDisplay(dpy);
        fill(w, 10, 10, 5, 5);
        XFlush(dpy);
        XUnlockDisplay(dpy);
    });
    // The thread that made the window is blocked here and handles no messages, so the other
    // thread's flush has to finish without its help.
    other.join();
    XPending(dpy);
    // Row 12, column 12 of a 20-wide raster, inside the ink square that covers 10 to 14 both ways.
    EXPECT_EQ(pixels(w, 20, 20)[12 * 20 + 12], kInk);
}

}  // namespace
