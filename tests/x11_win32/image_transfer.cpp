// Pixmaps, bitmaps and images: bit order of bitmap data, XFreePixmap on
// windows, the root and twice, XCopyArea, both image layouts, XPutImage
// with and without clipping, and reads and writes out of range.
#include <cstdlib>
#include <cstring>

#include "pixmap_canvas.h"

using namespace testsupport;

namespace {

// Moves pixels between bitmap data, pixmaps, windows and client-side images, then reads them back
// and compares exact values. Sources are either a flat fill of ink or a numbered pattern in which
// the value tells where a pixel came from. Many requests return 1 even when they are refused, so
// refusals are checked in the list x_errors(), which collects entries in call order until a test
// clears it. Copies also queue GraphicsExpose or NoExpose events, and tests that look at these
// must take them off the queue before the next copy.
class ImageTransfer : public PixmapCanvas {
protected:
    // A depth-32 image over malloc'ed data, pixel (x, y) = base + 0x10 * y + x.
    XImage* pattern(int w, int h, unsigned long base) {
        // The image takes over this block: XDestroyImage frees it along with the image, so it has
        // to come from malloc and callers must not free it themselves.
        char* data = static_cast<char*>(std::malloc(size_t(w) * h * 4));
        XImage* im = XCreateImage(dpy, KPXDefaultVisual(dpy, 0), 32, ZPixmap, 0, data, unsigned(w),
                                  unsigned(h), 32, 0);
        // The row step of 0x10 keeps the values distinct for widths up to 16. With base 0x100000,
        // pixel (2, 1) is 0x100012.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) XPutPixel(im, x, y, base + 0x10 * y + x);
        return im;
    }
};

TEST_F(ImageTransfer, BitmapDataIsLeastSignificantBitFirstInWholeBytes) {
    // In row 0, 0x03 sets x = 0 and 1, and bit 1 of 0x02 sets x = 9. In row 1, 0x80 sets x = 7 and
    // 0x01 sets x = 8. The upper six bits of each second byte are padding.
    const char bits[] = {0x03, 0x02, (char)0x80, 0x01};  // 10 x 2: two bytes per row
    Pixmap bm = XCreateBitmapFromData(dpy, pix, bits, 10, 2);
    ASSERT_NE(bm, 0u);
    std::vector<uint32_t> px = read_back(dpy, bm, 0, 0, 10, 2);
    EXPECT_EQ(px, std::vector<uint32_t>({1, 1, 0, 0, 0, 0, 0, 0, 0, 1,  //
                                         0, 0, 0, 0, 0, 0, 0, 1, 1, 0}));
    unsigned depth = 0;
    XGetGeometry(dpy, bm, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &depth);
    EXPECT_EQ(depth, 1u);
    EXPECT_EQ(XCreateBitmapFromData(dpy, pix, nullptr, 10, 2), 0u);
}

TEST_F(ImageTransfer, FreePixmapOnlyFreesPixmaps) {
    Window w = XCreateSimpleWindow(dpy, 1, 0, 0, 6, 6, 0, 0, 0x123456);
    Pixmap p = XCreatePixmap(dpy, 1, 4, 4, 32);
    // The return value is 1 whether or not anything was freed; a refusal shows only in x_errors().
    EXPECT_EQ(XFreePixmap(dpy, w), 1);
    EXPECT_EQ(read_back(dpy, w, 0, 0, 1, 1).at(0), 0x123456u) << "the window is intact";
    EXPECT_EQ(XFreePixmap(dpy, 1), 1) << "the root";
    EXPECT_EQ(XFreePixmap(dpy, 0), 1);
    EXPECT_EQ(XFreePixmap(dpy, 777), 1);
    // One entry each for the window, the root, id 0 and an id never given out.
    EXPECT_EQ(x_errors(), std::vector<XError>(4, {BadPixmap, X_FreePixmap}));
    x_errors().clear();
    EXPECT_EQ(XFreePixmap(dpy, p), 1);
    EXPECT_TRUE(x_errors().empty());
    EXPECT_EQ(XFreePixmap(dpy, p), 1) << "twice";
    EXPECT_EQ(XFillRectangle(dpy, p, gc, 0, 0, 2, 2), 1) << "nothing to draw on";
    EXPECT_EQ(XGetImage(dpy, p, 0, 0, 1, 1, AllPlanes, ZPixmap), nullptr);
    EXPECT_EQ(x_errors(), (std::vector<XError>{{BadPixmap, X_FreePixmap}, {BadDrawable, X_PolyFillRectangle},
                                            {BadDrawable, X_GetImage}}));
    // No id was given out since p, so p + 1 shows that ids count on after a free and the stale p
    // does not come to name the new pixmap.
    EXPECT_EQ(XCreatePixmap(dpy, 1, 4, 4, 32), p + 1) << "the id is not reused";
}

TEST_F(ImageTransfer, CopyAreaClipsToBothBuffersAndTheGc) {
    Pixmap src = XCreatePixmap(dpy, 1, 4, 3, 32);
    XFillRectangle(dpy, src, gc, 0, 0, 4, 3);
    // Source column -2 falls on column 0, so the four real columns land on 2 to 5. Starting at
    // source row 1 of 3 leaves two rows, 0 and 1.
    EXPECT_EQ(XCopyArea(dpy, src, pix, gc, -2, 1, 8, 8, 0, 0), 1);
    // Only 2 x 2 of the 4 x 3 source fits between (10, 10) and the canvas edge.
    EXPECT_EQ(XCopyArea(dpy, src, pix, gc, 0, 0, 4, 3, 10, 10), 1);
    // The clip is column 6 alone, so the copy to columns 5 to 8 shows one column on rows 5 to 7.
    XRectangle clip = {6, 0, 1, 12};
    XSetClipRectangles(dpy, gc, 0, 0, &clip, 1, Unsorted);
    EXPECT_EQ(XCopyArea(dpy, src, pix, gc, 0, 0, 4, 3, 5, 5), 1);
    EXPECT_TRUE(masks_equal({"001111000000",
                             "001111000000",
                             "000000000000",
                             "000000000000",
                             "000000000000",
                             "000000100000",
                             "000000100000",
                             "000000100000",
                             "000000000000",
                             "000000000000",
                             "000000000011",
                             "000000000011"},
                            ink()));
    // Extreme sizes and positions must be cut without overflow: the far edge is INT_MIN +
    // 0xffffffff = INT_MAX, a sum that needs more than 32 bits on the way. Having nothing to copy
    // is not an error.
    EXPECT_EQ(XCopyArea(dpy, src, pix, gc, 0, 0, 0xffffffffu, 0xffffffffu, INT_MIN, INT_MIN), 1);
    EXPECT_TRUE(x_errors().empty());
    EXPECT_EQ(XCopyArea(dpy, 0, pix, gc, 0, 0, 1, 1, 0, 0), 1);
    EXPECT_EQ(XCopyArea(dpy, src, 99, gc, 0, 0, 1, 1, 0, 0), 1);
    Pixmap bitmap = XCreatePixmap(dpy, 1, 4, 4, 1);
    EXPECT_EQ(XCopyArea(dpy, bitmap, pix, gc, 0, 0, 1, 1, 0, 0), 1);
    EXPECT_EQ(x_errors(), (std::vector<XError>{{BadDrawable, X_CopyArea}, {BadDrawable, X_CopyArea},
                                            {BadMatch, X_CopyArea}}))
        << "no source, no destination, another depth";
}

// Where a copy's source lies outside its drawable, X sends a GraphicsExpose
// for each part of the destination it could not fill (top to bottom, the
// count of those still to come), or one NoExpose; graphics_exposures off,
// none. A window's parts get its background.
TEST_F(ImageTransfer, CopiesTellWhatTheyCouldNotTake) {
    Pixmap src = XCreatePixmap(dpy, 1, 4, 3, 32);
    XEvent e{};
    // Empties the queue of both event types, so that the events checked below belong to the copies
    // made here.
    while (XCheckTypedEvent(dpy, GraphicsExpose, &e) || XCheckTypedEvent(dpy, NoExpose, &e)) {
    }
    XCopyArea(dpy, src, pix, gc, -2, 1, 8, 8, 0, 0);
    // Columns are x, y, width, height and count. The source fills columns 2 to 5 of rows 0 and 1
    // in the 8 x 8 destination, which leaves a piece to the left, one to the right and the six
    // full rows below.
    const int want[][5] = {{0, 0, 2, 2, 2}, {6, 0, 2, 2, 1}, {0, 2, 8, 6, 0}};
    for (const auto& w : want) {
        ASSERT_TRUE(XCheckTypedEvent(dpy, GraphicsExpose, &e));
        const XGraphicsExposeEvent& g = e.xgraphicsexpose;
        EXPECT_EQ(g.drawable, pix);
        EXPECT_EQ((std::vector<int>{g.x, g.y, g.width, g.height, g.count, g.major_code}),
                  (std::vector<int>{w[0], w[1], w[2], w[3], w[4], X_CopyArea}));
    }
    EXPECT_FALSE(XCheckTypedEvent(dpy, GraphicsExpose, &e));
    // The source covers this copy completely, so it is answered by a NoExpose.
    XCopyArea(dpy, src, pix, gc, 0, 0, 4, 3, 1, 1);
    ASSERT_TRUE(XCheckTypedEvent(dpy, NoExpose, &e));
    EXPECT_EQ(e.xnoexpose.drawable, pix);
    EXPECT_EQ(e.xnoexpose.major_code, X_CopyArea);
    XGCValues v{};
    // The same two copies as above, one short of source and one complete, must now both stay
    // silent.
    v.graphics_exposures = False;
    XChangeGC(dpy, gc, GCGraphicsExposures, &v);
    XCopyArea(dpy, src, pix, gc, -2, 1, 8, 8, 0, 0);
    XCopyArea(dpy, src, pix, gc, 0, 0, 4, 3, 1, 1);
    EXPECT_FALSE(XCheckTypedEvent(dpy, GraphicsExpose, &e));
    EXPECT_FALSE(XCheckTypedEvent(dpy, NoExpose, &e));
    Window w = XCreateSimpleWindow(dpy, 1, 0, 0, 200, 150, 0, 0, 0x123456);
    // Covers the window's background first, so that background found afterwards was painted by the
    // copy and not left from the window's creation.
    XFillRectangle(dpy, w, gc, 0, 0, 10, 10);
    // Source columns 2 and 3 exist and 4 and 5 do not. The background is painted although
    // graphics_exposures is still off. src was never drawn on, so the test counts on a new pixmap
    // reading as 0.
    XCopyArea(dpy, src, w, gc, 2, 0, 4, 3, 0, 0);
    EXPECT_EQ(read_back(dpy, w, 0, 0, 4, 1), (std::vector<uint32_t>{0, 0, 0x123456, 0x123456}))
        << "the source's two columns, then the window's background";
}

// The parts a copy could not take are cut by the GC's clip (rectangles or
// mask) and by the destination, and come as X's rectangles of a region:
// bands top to bottom whose rows hold the same runs, each run one event.
// Literal rectangles read from Xvfb for the same copies of a 10 x 10
// source onto a 32 x 32 pixmap.
TEST_F(ImageTransfer, ExposuresAreCutByTheClipAndTheDestination) {
    enum Clip { kNone, kOne, kTwo, kEmpty, kMask };
    // In the first case the source lands on columns and rows 5 to 14 of a 20 x 20 destination,
    // leaving a frame: a full band above, two side pieces, a full band below. With kTwo, rows 4 to
    // 19 are one band, because the clip leaves columns 0 to 2 in each of them, above, beside and
    // below the source alike.
    const struct Case {
        int sx, sy, w, h, dx, dy;
        Clip clip;
        std::vector<std::vector<int>> want;  // x, y, width, height; none: NoExpose
    } cases[] = {
        {-5, -5, 20, 20, 0, 0, kNone, {{0, 0, 20, 5}, {0, 5, 5, 10}, {15, 5, 5, 10}, {0, 15, 20, 5}}},
        {-5, -5, 20, 20, 0, 0, kOne, {{2, 2, 6, 3}, {2, 5, 3, 3}}},
        {-5, -5, 20, 20, 0, 0, kTwo, {{0, 0, 3, 4}, {15, 0, 4, 4}, {0, 4, 3, 16}}},
        {-5, -5, 20, 20, 0, 0, kEmpty, {}},
        {-5, -5, 20, 20, 0, 0, kMask, {{12, 0, 2, 1}, {1, 1, 3, 3}, {12, 1, 2, 3}, {12, 4, 2, 1}, {12, 15, 2, 5}}},
        {0, 0, 20, 20, 25, 25, kNone, {}},
        {-5, -5, 20, 20, -3, -3, kNone, {{0, 0, 17, 2}, {0, 2, 2, 10}, {12, 2, 5, 10}, {0, 12, 17, 5}}},
        {-20, -5, 10, 20, 0, 0, kNone, {{0, 0, 10, 20}}},
        {5, -5, 10, 20, 0, 0, kNone, {{0, 0, 10, 5}, {5, 5, 5, 10}, {0, 15, 10, 5}}},
    };
    Pixmap src = XCreatePixmap(dpy, 1, 10, 10, 32), dest = XCreatePixmap(dpy, 1, 32, 32, 32);
    Pixmap mask = XCreatePixmap(dpy, 1, 32, 32, 1);
    GC mask_gc = XCreateGC(dpy, mask, 0, nullptr);
    XSetForeground(dpy, mask_gc, 0);
    XFillRectangle(dpy, mask, mask_gc, 0, 0, 32, 32);
    XSetForeground(dpy, mask_gc, 1);
    XFillRectangle(dpy, mask, mask_gc, 1, 1, 3, 3);
    // This strip is taller than the copy. Rows 5 to 14 of it are filled from the source and the
    // copy ends at row 19, so its last exposed piece is {12, 15, 2, 5}.
    XFillRectangle(dpy, mask, mask_gc, 12, 0, 2, 30);
    XRectangle one = {2, 2, 6, 6}, two[] = {{0, 0, 3, 20}, {15, 0, 4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sx << "," << c.sy << " " << c.w << "x" << c.h << " to " << c.dx << ","
                                        << c.dy << " clip " << c.clip);
        // The cases share one gc, so each sets its clip afresh, kNone included; otherwise the
        // previous case's clip would carry over.
        switch (c.clip) {
        case kNone: XSetClipMask(dpy, gc, None); break;
        case kOne: XSetClipRectangles(dpy, gc, 0, 0, &one, 1, Unsorted); break;
        case kTwo: XSetClipRectangles(dpy, gc, 0, 0, two, 2, Unsorted); break;
        case kEmpty: XSetClipRectangles(dpy, gc, 0, 0, nullptr, 0, Unsorted); break;
        case kMask: XSetClipMask(dpy, gc, mask); break;
        }
        XCopyArea(dpy, src, dest, gc, c.sx, c.sy, unsigned(c.w), unsigned(c.h), c.dx, c.dy);
        std::vector<std::vector<int>> got;
        XEvent e{};
        while (XCheckTypedEvent(dpy, GraphicsExpose, &e)) {
            const XGraphicsExposeEvent& g = e.xgraphicsexpose;
            got.push_back({g.x, g.y, g.width, g.height});
            // The event just taken is already in got, so the count is what is still to come: four
            // rectangles count 3, 2, 1, 0.
            EXPECT_EQ(g.count, int(c.want.size() - got.size()));
        }
        EXPECT_EQ(got, c.want);
        // A NoExpose comes exactly when no rectangle is expected, also when an empty clip hides
        // the whole copy. Taking it here keeps it out of the next case.
        EXPECT_EQ(XCheckTypedEvent(dpy, NoExpose, &e), c.want.empty());
    }
    // A window's background goes where the events say, inside the clip only.
    Window w = XCreateSimpleWindow(dpy, 1, 0, 0, 40, 40, 0, 0, 0x00ff00);
    // The clip of the last case must go, or the fill below would leave background outside it that
    // the copy did not paint.
    XSetClipMask(dpy, gc, None);
    XFillRectangle(dpy, w, gc, 0, 0, 40, 40);
    XSetClipRectangles(dpy, gc, 0, 0, &one, 1, Unsorted);
    // The clip spans columns and rows 2 to 7 and the source begins at (5, 5). Background therefore
    // fills rows 2 to 4 across the clip, but only columns 2 to 4 on rows 5 to 7.
    XCopyArea(dpy, src, w, gc, -5, -5, 20, 20, 0, 0);
    Mask background = mask_of(read_back(dpy, w, 0, 0, 10, 10), 10, 10, 0x00ff00);
    const Mask want = {"0000000000", "0000000000", "0011111100", "0011111100", "0011111100",
                       "0011100000", "0011100000", "0011100000", "0000000000", "0000000000"};
    EXPECT_TRUE(masks_equal(want, background));
}

// A pixmap copied onto itself, overlapping, in every direction, with no
// clip, one clip rectangle and two: each pixel of the destination inside
// the clip holds the source's pixel from before the copy.
TEST_F(ImageTransfer, CopyAreaOntoItselfMovesTheOldPixels) {
    const struct Case {
        int dx, dy, clips;
    } cases[] = {{2, 3, 0}, {-2, -1, 0}, {3, -2, 1}, {-1, 2, 1}, {0, 1, 2}, {1, 0, 2}, {-3, 0, 0}, {0, -3, 2}};
    // A case uses the first c.clips of these. Columns 7 and 8 lie in neither, so with both set a
    // copy reaching them must leave the old pixels there.
    const XRectangle clips[] = {{0, 0, 7, 12}, {9, 2, 3, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE("dx " + std::to_string(c.dx) + " dy " + std::to_string(c.dy) + " clips " +
                     std::to_string(c.clips));
        XImage* im = pattern(kSize, kSize, 0x100000);
        XPutImage(dpy, pix, gc, im, 0, 0, 0, 0, kSize, kSize);
        XDestroyImage(im);
        // Read back rather than computed, since the put above still goes through the clip left by
        // the previous case.
        std::vector<uint32_t> before = read_back(dpy, pix, 0, 0, kSize, kSize);
        if (c.clips)
            XSetClipRectangles(dpy, gc, 0, 0, const_cast<XRectangle*>(clips), c.clips, Unsorted);
        else
            XSetClipMask(dpy, gc, 0);
        // The block has three free pixels on each side of the canvas, so shifts of up to 3 keep
        // the destination inside and the index into want valid.
        const int x = 3, y = 3, w = 6, h = 6;
        EXPECT_EQ(XCopyArea(dpy, pix, pix, gc, x, y, w, h, x + c.dx, y + c.dy), 1);
        // Values are taken from before and never from want, so overlapping rows and columns cannot
        // feed moved pixels back into the expectation.
        std::vector<uint32_t> want = before;
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col) {
                int tx = x + c.dx + col, ty = y + c.dy + row;
                bool shown = c.clips == 0;
                // A pixel is shown if at least one of the rectangles contains it.
                for (int i = 0; i < c.clips; ++i)
                    shown |= tx >= clips[i].x && tx < clips[i].x + clips[i].width && ty >= clips[i].y &&
                             ty < clips[i].y + clips[i].height;
                if (shown) want[size_t(ty * kSize + tx)] = before[size_t((y + row) * kSize + x + col)];
            }
        EXPECT_EQ(read_back(dpy, pix, 0, 0, kSize, kSize), want);
    }
}

TEST_F(ImageTransfer, CopyAreaToAWindowIsPresented) {
    Window w = XCreateSimpleWindow(dpy, 1, 0, 0, 200, 150, 0, 0, kWhite);
    XMapWindow(dpy, w);
    Pixmap src = XCreatePixmap(dpy, 1, 5, 5, 32);
    XFillRectangle(dpy, src, gc, 0, 0, 5, 5);
    EXPECT_EQ(XCopyArea(dpy, src, w, gc, 0, 0, 5, 5, 3, 4), 1);
    EXPECT_EQ(XFlush(dpy), 0);
    EXPECT_EQ(read_back(dpy, w, 3, 4, 1, 1).at(0), kInk);
    // The copy covers columns 3 to 7, so column 8 is the first one it must not touch.
    EXPECT_EQ(read_back(dpy, w, 8, 4, 1, 1).at(0), kWhite);
}

// An area that is not wholly inside the drawable is X's BadMatch; inside,
// the words come back masked to 24 bits.
TEST_F(ImageTransfer, GetImageOfTheDrawableOnlyMasksTo24Bits) {
    // The 4 x 4 areas stick out at the top left, stick out on the right (9 + 4 = 13 of 12
    // columns), and lie wholly below the drawable. A partial overlap is refused like none at all.
    for (auto xy : {std::make_pair(-2, -2), std::make_pair(kSize - 3, 0), std::make_pair(0, kSize + 5)})
        EXPECT_EQ(XGetImage(dpy, pix, xy.first, xy.second, 4, 4, AllPlanes, ZPixmap), nullptr) << xy.first;
    EXPECT_EQ(x_errors(), std::vector<XError>(3, {BadMatch, X_GetImage}));
    XFillRectangle(dpy, pix, gc, 2, 2, 2, 2);
    XImage* im = XGetImage(dpy, pix, 0, 0, 4, 4, AllPlanes, ZPixmap);
    ASSERT_NE(im, nullptr);
    EXPECT_EQ(im->width, 4);
    EXPECT_EQ(im->bytes_per_line, 16);
    EXPECT_EQ(im->bits_per_pixel, 32);
    EXPECT_EQ(im->depth, 32);
    EXPECT_EQ(im->format, ZPixmap);
    EXPECT_EQ(im->red_mask, 0xff0000u);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(XGetPixel(im, x, y), x >= 2 && y >= 2 ? kInk : kWhite) << x << "," << y;
    // The stored word is unmasked; XGetPixel masks it to 24 bits.
    uint32_t word = 0xab000000u | 0x123456u;
    // Writes the first pixel's word directly, because its top byte is what XGetPixel has to drop.
    std::memcpy(im->data, &word, 4);
    EXPECT_EQ(XGetPixel(im, 0, 0), 0x123456u);
    // One step beyond each side: reading gives 0 and writing reports 0.
    for (auto xy : {std::make_pair(-1, 0), std::make_pair(0, -1), std::make_pair(4, 0), std::make_pair(0, 4)}) {
        EXPECT_EQ(XGetPixel(im, xy.first, xy.second), 0u);
        EXPECT_EQ(XPutPixel(im, xy.first, xy.second, 1), 0);
    }
    XDestroyImage(im);
    EXPECT_EQ(XGetImage(dpy, 99, 0, 0, 1, 1, AllPlanes, ZPixmap), nullptr);
    EXPECT_EQ(XGetImage(dpy, pix, 0, 0, 0, 1, AllPlanes, ZPixmap), nullptr);
    // One row alone would take 0x40000000 * 4 = 2^32 bytes, so a size worked out in 32 bits would
    // wrap to 0.
    EXPECT_EQ(XGetImage(dpy, pix, 0, 0, 0x40000000u, 0x40000000u, AllPlanes, ZPixmap), nullptr)
        << "a size that cannot be allocated is refused";
}

TEST_F(ImageTransfer, PutImageRoundTripKeepsColours) {
    for (int i = 0; i < kSize; ++i) {
        // Each column gets its own colour with three different channel bytes, up to 0x788490 in
        // the last, so swapped channels or shifted columns would show.
        XSetForeground(dpy, gc, 0x0a0b0c * (i + 1) & 0xffffff);
        XDrawLine(dpy, pix, gc, i, 0, i, kSize - 1);
    }
    std::vector<uint32_t> before = read_back(dpy, pix, 0, 0, kSize, kSize);
    XImage* im = XGetImage(dpy, pix, 0, 0, kSize, kSize, AllPlanes, ZPixmap);
    ASSERT_NE(im, nullptr);
    EXPECT_EQ(XPutImage(dpy, pix, gc, im, 0, 0, 0, 0, kSize, kSize), 1);
    XDestroyImage(im);
    EXPECT_EQ(read_back(dpy, pix, 0, 0, kSize, kSize), before);
}

TEST_F(ImageTransfer, PutImageWithAndWithoutClipping) {
    XImage* im = pattern(4, 3, 0x100000);
    // Image column 1 falls on canvas column -1 and is skipped; columns 2 and 3 of image row 1
    // reach canvas columns 0 and 1. The width of 5 asks for more than the image has, and those
    // pixels stay white.
    EXPECT_EQ(XPutImage(dpy, pix, gc, im, 1, 1, -1, 0, 5, 3), 1);
    std::vector<uint32_t> row0 = read_back(dpy, pix, 0, 0, 5, 1);
    EXPECT_EQ(row0, std::vector<uint32_t>({0x100012, 0x100013, kWhite, kWhite, kWhite}))
        << "beyond the image nothing is put, as Xlib cuts the rectangle; outside the buffer: skipped";
    // Only canvas columns 2 and 3 are open from row 6 down, so image columns 0 and 1 must not
    // appear. Row 8 shows image row 2, hence 0x100022.
    XRectangle clip = {2, 6, 2, 6};
    XSetClipRectangles(dpy, gc, 0, 0, &clip, 1, Unsorted);
    EXPECT_EQ(XPutImage(dpy, pix, gc, im, 0, 0, 0, 6, 4, 3), 1);
    EXPECT_EQ(read_back(dpy, pix, 0, 6, 4, 1),
              std::vector<uint32_t>({kWhite, kWhite, 0x100002, 0x100003}));
    EXPECT_EQ(read_back(dpy, pix, 0, 8, 4, 1),
              std::vector<uint32_t>({kWhite, kWhite, 0x100022, 0x100023}));
    // The put lies far outside the canvas, and adding the sizes to these positions does not fit an
    // int; it must still end as a put of nothing.
    EXPECT_EQ(XPutImage(dpy, pix, gc, im, 0, 0, -100000, INT_MAX, 0xffffffffu, 0xffffffffu), 1);
    // A null image returns 0 and adds no X error, while an unknown drawable returns 1 and adds
    // BadDrawable.
    EXPECT_EQ(XPutImage(dpy, pix, gc, nullptr, 0, 0, 0, 0, 1, 1), 0);
    EXPECT_EQ(XPutImage(dpy, 99, gc, im, 0, 0, 0, 0, 1, 1), 1);
    EXPECT_EQ(x_errors(), (std::vector<XError>{{BadDrawable, X_PutImage}}));
    XDestroyImage(im);
}

// A drawable holds the bits of its depth: a fill of a bitmap keeps the
// foreground's lowest bit, as X does.
TEST_F(ImageTransfer, FillsOfABitmapKeepItsOneBit) {
    Pixmap bitmap = XCreatePixmap(dpy, 1, 4, 1, 1);
    GC bgc = XCreateGC(dpy, bitmap, 0, nullptr);
    // On row 0 the slanted edge from (2, -1) to (4, 3) passes x = 2.5, so the polygon covers pixel
    // 3 but not pixel 2, which stays 0 between the two fills.
    XPoint triangle[] = {{2, -1}, {4, -1}, {4, 3}};
    // The lowest bits are 1 and 0. The second round must turn the ones of the first back to 0,
    // although its colour is not zero.
    for (unsigned long fg : {0xff00ffUL, 0xfffffeUL}) {
        SCOPED_TRACE(fg);
        XSetForeground(dpy, bgc, fg);
        XFillRectangle(dpy, bitmap, bgc, 0, 0, 2, 1);
        XFillPolygon(dpy, bitmap, bgc, triangle, 3, Convex, CoordModeOrigin);
        uint32_t bit = uint32_t(fg & 1);
        EXPECT_EQ(read_back(dpy, bitmap, 0, 0, 4, 1), std::vector<uint32_t>({bit, bit, 0, bit}));
    }
    XFreeGC(dpy, bgc);
}

TEST_F(ImageTransfer, OneBitImagesAreWrittenAsPixelValues) {
    // Nine pixels need two bytes per row, and there are three rows. Zeroed memory lets the checks
    // below compare whole bytes.
    char* data = static_cast<char*>(std::calloc(2, 3));
    XImage* im = XCreateImage(dpy, nullptr, 1, XYBitmap, 0, data, 9, 3, 8, 0);
    ASSERT_NE(im, nullptr);
    EXPECT_EQ(im->bits_per_pixel, 1);
    EXPECT_EQ(im->bytes_per_line, 2);
    EXPECT_EQ(im->bitmap_bit_order, LSBFirst);
    // A value other than zero sets the bit, even one whose lowest bit is 0 as here. Fills of a
    // bitmap differ: they keep the foreground's lowest bit.
    EXPECT_EQ(XPutPixel(im, 8, 0, 0xff0000), 1);
    EXPECT_EQ(XPutPixel(im, 0, 2, 7), 1);
    EXPECT_EQ(XPutPixel(im, 0, 2, 0), 1);
    EXPECT_EQ(XPutPixel(im, 1, 2, 1), 1);
    EXPECT_EQ(static_cast<unsigned char>(data[1]), 0x01) << "bit 0 of byte 1 is x = 8";
    // Row 2 starts at byte 2 * 2 = 4. Pixel 0 was set and cleared again, so only bit 1 for x = 1
    // remains.
    EXPECT_EQ(static_cast<unsigned char>(data[4]), 0x02);
    EXPECT_EQ(XGetPixel(im, 8, 0), 1u);
    EXPECT_EQ(XGetPixel(im, 1, 2), 1u);
    EXPECT_EQ(XGetPixel(im, 0, 2), 0u);
    XSetForeground(dpy, gc, 0xff0000);  // plays no part
    // The image's bits arrive as the pixel values 0 and 1; zeros are written too, overwriting
    // white. Column 9 lies past the image and stays white.
    XPutImage(dpy, pix, gc, im, 0, 0, 0, 0, 9, 3);
    EXPECT_EQ(read_back(dpy, pix, 7, 0, 3, 1), std::vector<uint32_t>({0, 1, kWhite}));
    EXPECT_EQ(read_back(dpy, pix, 0, 2, 2, 1), std::vector<uint32_t>({0, 1}));
    XDestroyImage(im);
}

TEST_F(ImageTransfer, CreateImageMembersAndRefusals) {
    // A pad and a row length of 0 ask for defaults: 32-bit units and 5 * 4 = 20 bytes per row,
    // also for depth 24.
    XImage* im = XCreateImage(dpy, nullptr, 24, ZPixmap, 3, nullptr, 5, 2, 0, 0);
    ASSERT_NE(im, nullptr);
    EXPECT_EQ(im->bits_per_pixel, 32);
    EXPECT_EQ(im->bytes_per_line, 20);
    EXPECT_EQ(im->bitmap_pad, 32);
    EXPECT_EQ(im->bitmap_unit, 32);
    EXPECT_EQ(im->xoffset, 3);
    EXPECT_EQ(im->depth, 24);
    EXPECT_EQ(im->byte_order, LSBFirst);
    EXPECT_EQ(im->blue_mask, 0xffu);
    // The image's function table is not filled in, so pixels have to be reached through XGetPixel
    // and XPutPixel and not through f.
    EXPECT_EQ(im->f.get_pixel, nullptr);
    EXPECT_EQ(XGetPixel(im, 0, 0), 0u) << "no data";
    EXPECT_EQ(XPutPixel(im, 0, 0, 1), 0);
    EXPECT_EQ(XDestroyImage(im), 1);
    EXPECT_EQ(XDestroyImage(nullptr), 0);
    // Rows shorter than the width needs are not read or written.
    char* data = static_cast<char*>(std::calloc(1, 8));
    // Four pixels need 16 bytes but a row has 4. Pixel (3, 1) would sit at byte 4 + 12 = 16,
    // beyond the 8 allocated, so both calls must refuse by returning 0.
    XImage* narrow = XCreateImage(dpy, nullptr, 32, ZPixmap, 0, data, 4, 2, 32, 4);
    EXPECT_EQ(XPutPixel(narrow, 3, 1, 1), 0);
    EXPECT_EQ(XPutImage(dpy, pix, gc, narrow, 0, 0, 0, 0, 4, 2), 0);
    XDestroyImage(narrow);
    // The row would need 0x40000000 * 4 = 2^32 bytes, which the int bytes_per_line cannot hold.
    EXPECT_EQ(XCreateImage(dpy, nullptr, 32, ZPixmap, 0, nullptr, 0x40000000u, 1, 32, 0), nullptr)
        << "a row too long for bytes_per_line";
}

}  // namespace
