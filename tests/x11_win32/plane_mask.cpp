// The GC's plane mask: every drawing path writes only the planes in the
// mask and keeps the others of each pixel it draws, under every function.
#include <cstdlib>
#include <functional>

#include "pixmap_canvas.h"

using namespace testsupport;

namespace {

// Draws in one colour over another through a GC with a partial plane mask and compares the pixels
// read back with what the mask allows. The first test runs a table of drawing calls through all
// sixteen functions, with prepare() restoring the pixmap and the GC before each draw. The second
// draws text and checks only the planes that must stay. The fixture fills its pixmaps and image
// with the drawing colour, so that fills, tiles, copies and images share one table of results.
const unsigned long kBefore = 0x3c5a96, kSource = 0xa5c3e1, kPlanes = 0xf00ff0;

// What Xvfb leaves at a pixel of kBefore drawn in kSource under kPlanes,
// by function (GXclear to GXset): the same for every call below.
const uint32_t kAfter[16] = {0x0c5006, 0x2c5286, 0x8c5166, 0xac53e6, 0x1c5816, 0x3c5a96, 0x9c5976, 0xbc5bf6,
                             0x4c5406, 0x6c5686, 0xcc5566, 0xec57e6, 0x5c5c16, 0x7c5e96, 0xdc5d76, 0xfc5ff6};

class PlaneMask : public PixmapCanvas {
protected:
    // The base comes first: it opens the display that every call here needs.
    void SetUp() override {
        PixmapCanvas::SetUp();
        src = XCreatePixmap(dpy, 1, 8, 8, 32);
        tile = XCreatePixmap(dpy, 1, 2, 2, 32);
        // Depth 1, as a clip mask must have. It gets its own GC below, because a GC serves only
        // drawables of the depth it was made for.
        bitmap = XCreatePixmap(dpy, 1, kSize, kSize, 1);
        GC g = XCreateGC(dpy, src, 0, nullptr);
        XSetForeground(dpy, g, kSource);
        XFillRectangle(dpy, src, g, 0, 0, 8, 8);
        XFillRectangle(dpy, tile, g, 0, 0, 2, 2);
        XFreeGC(dpy, g);
        GC bits = XCreateGC(dpy, bitmap, 0, nullptr);
        XSetForeground(dpy, bits, 1);
        XFillRectangle(dpy, bitmap, bits, 0, 0, kSize, kSize);
        XFreeGC(dpy, bits);
        // Read only after src has been filled, so the image holds kSource in all 64 pixels.
        image = XGetImage(dpy, src, 0, 0, 8, 8, AllPlanes, ZPixmap);
    }
    void TearDown() override {
        XDestroyImage(image);
        PixmapCanvas::TearDown();
    }
    // The cell in kBefore and the GC as a fresh one drawing kSource under
    // kPlanes with the function.
    void prepare(int function) {
        // The order matters: kBefore is painted while the GC still has GXcopy and all planes, and
        // only then come the tested function and mask. Set earlier, they would alter the starting
        // colour itself. Clip, fill style and line width are reset because the previous case may
        // have changed them.
        XGCValues v{};
        v.function = GXcopy;
        v.plane_mask = AllPlanes;
        v.foreground = kBefore;
        v.fill_style = FillSolid;
        v.line_width = 0;
        v.clip_mask = None;
        XChangeGC(dpy, gc, GCFunction | GCPlaneMask | GCForeground | GCFillStyle | GCLineWidth | GCClipMask, &v);
        XFillRectangle(dpy, pix, gc, 0, 0, kSize, kSize);
        XSetFunction(dpy, gc, function);
        XSetPlaneMask(dpy, gc, kPlanes);
        XSetForeground(dpy, gc, kSource);
    }

public:  // to the cases' calls
    using PixmapCanvas::dpy;
    using PixmapCanvas::gc;
    using PixmapCanvas::pix;
    // The rectangle covers the whole pixmap, so clipping is switched on without removing a pixel,
    // and the expected results stay those of the unclipped call.
    void clip_to_cell() {
        XRectangle r = {0, 0, kSize, kSize};
        XSetClipRectangles(dpy, gc, 0, 0, &r, 1, Unsorted);
    }
    Pixmap src = 0, tile = 0, bitmap = 0;
    XImage* image = nullptr;
};

TEST_F(PlaneMask, EveryDrawingPathWritesOnlyTheMaskedPlanes) {
    using Draw = std::function<void(PlaneMask&)>;
    // Each sample must be drawn exactly once, since a second pass under GXxor or GXinvert would
    // undo the first. The outline is therefore sampled on its left side, away from the corners,
    // and the thin arc at (10, 5), where angle 0 starts.
    const struct Case {
        const char* what;
        int x, y;  // a pixel the call draws once
        Draw draw;
    } cases[] = {
        {"fill", 1, 1, [](PlaneMask& t) { XFillRectangle(t.dpy, t.pix, t.gc, 0, 0, 4, 4); }},
        {"clipped fill", 1, 1,
         [](PlaneMask& t) {
             t.clip_to_cell();
             XFillRectangle(t.dpy, t.pix, t.gc, 0, 0, 4, 4);
         }},
        {"tiled fill", 1, 1,
         [](PlaneMask& t) {
             XSetTile(t.dpy, t.gc, t.tile);
             XSetFillStyle(t.dpy, t.gc, FillTiled);
             XFillRectangle(t.dpy, t.pix, t.gc, 0, 0, 4, 4);
         }},
        {"point", 5, 5, [](PlaneMask& t) { XDrawPoint(t.dpy, t.pix, t.gc, 5, 5); }},
        {"thin line", 9, 8, [](PlaneMask& t) { XDrawLine(t.dpy, t.pix, t.gc, 8, 8, 11, 8); }},
        {"wide line", 5, 5,
         [](PlaneMask& t) {
             // Width 3 around y = 5 covers rows 4 to 6, so the sample lies on the middle row.
             XSetLineAttributes(t.dpy, t.gc, 3, LineSolid, CapButt, JoinMiter);
             XDrawLine(t.dpy, t.pix, t.gc, 0, 5, 10, 5);
         }},
        {"outline", 0, 2, [](PlaneMask& t) { XDrawRectangle(t.dpy, t.pix, t.gc, 0, 0, 5, 5); }},
        {"thin arc", 10, 5, [](PlaneMask& t) { XDrawArc(t.dpy, t.pix, t.gc, 0, 0, 10, 10, 0, 90 * 64); }},
        {"filled arc", 5, 5, [](PlaneMask& t) { XFillArc(t.dpy, t.pix, t.gc, 0, 0, 10, 10, 0, 360 * 64); }},
        {"polygon", 2, 2,
         [](PlaneMask& t) {
             XPoint p[] = {{0, 0}, {10, 0}, {0, 10}};
             XFillPolygon(t.dpy, t.pix, t.gc, p, 3, Convex, CoordModeOrigin);
         }},
        {"copy", 3, 3, [](PlaneMask& t) { XCopyArea(t.dpy, t.src, t.pix, t.gc, 0, 0, 8, 8, 0, 0); }},
        {"clipped copy", 3, 3,
         [](PlaneMask& t) {
             t.clip_to_cell();
             XCopyArea(t.dpy, t.src, t.pix, t.gc, 0, 0, 8, 8, 0, 0);
         }},
        {"copy under a mask", 3, 3,
         [](PlaneMask& t) {
             // The bitmap is all ones, so the mask lets every pixel of the copy through.
             XSetClipMask(t.dpy, t.gc, t.bitmap);
             XCopyArea(t.dpy, t.src, t.pix, t.gc, 0, 0, 8, 8, 0, 0);
         }},
        {"image", 3, 3, [](PlaneMask& t) { XPutImage(t.dpy, t.pix, t.gc, t.image, 0, 0, 0, 0, 8, 8); }},
        {"clipped image", 3, 3,
         [](PlaneMask& t) {
             t.clip_to_cell();
             XPutImage(t.dpy, t.pix, t.gc, t.image, 0, 0, 0, 0, 8, 8);
         }},
    };
    for (const Case& c : cases)
        for (int function = GXclear; function <= GXset; ++function) {
            // Needed for every function, not just every case, as the last draw left its result in
            // the sampled pixel.
            prepare(function);
            c.draw(*this);
            // With GXcopy (3), the masked planes of kSource, 0xa003e0, join the kept planes of
            // kBefore, 0x0c5006, to give 0xac53e6.
            EXPECT_EQ(at(c.x, c.y), kAfter[function]) << c.what << " function " << function;
            EXPECT_EQ(at(11, 11), kBefore) << c.what << " drew outside";
        }
    EXPECT_TRUE(x_errors().empty());
}

// Text is drawn as GDI draws it (smoothed, the function aside), and still
// only in the masked planes: its ink, and image text's cell of background.
TEST_F(PlaneMask, TextKeepsThePlanesOutsideTheMask) {
    for (bool image : {false, true}) {
        SCOPED_TRACE(image ? "image text" : "text");
        // The second round needs this as well, or it would start on the first round's text.
        prepare(GXcopy);
        XSetBackground(dpy, gc, kWhite);
        (image ? XDrawImageString : XDrawString)(dpy, pix, gc, 1, 10, "WM", 2);
        int changed = 0;
        for (uint32_t p : read_back(dpy, pix, 0, 0, kSize, kSize)) {
            // The kept planes are 0x0ff00f, so each pixel must still show 0x0c5006 there, whatever
            // shade smoothing gave the others. The top byte is left out of the comparison.
            EXPECT_EQ(p & ~kPlanes & 0xffffff, kBefore & ~kPlanes & 0xffffff) << std::hex << p;
            // Without this count, text that drew nothing at all would pass the check above.
            changed += p != kBefore;
        }
        EXPECT_GT(changed, 0);
    }
}

}  // namespace
