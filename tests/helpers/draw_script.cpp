// One drawing script for both builds: each case draws into a fresh white
// cell of a pixmap, and the cell is printed as hex pixels, so that a native
// test can compare libX11 on Xvfb with our Xlib subset under Wine pixel by
// pixel. The kind says how the two must agree: "exact", or one of "text",
// "text_width", "bitmap", which the test compares in their own ways. With
// "random SEED COUNT" it draws random cases instead (draw_script_random.h).
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kelp/kpx.h"

namespace {

// Side of the square cell in pixels; the pixmap, the clearing fill and the printed rows all depend
// on it.
const int kCell = 32;
// Pixel values written as 0xRRGGBB, which is also how print_cell shows them; the ink is blue.
const unsigned long kWhite = 0xffffff, kInk = 0x0000ff, kRed = 0xff0000;

// One pixmap and one GC serve every case in turn. main creates and frees them, and the drawing
// functions only borrow them, so whatever a case leaves on the GC has to be undone by reset_gc.
struct Canvas {
    Display* dpy;
    Pixmap pixmap;
    GC gc;
};

// Puts back the drawing state a case may have changed. Only fields named in the mask take effect,
// so a new field needs its GC bit as well. Font, tile and stipple are not reset: a case that
// depends on one must set it or use a GC of its own.
void reset_gc(Canvas& c) {
    XGCValues v{};
    v.function = GXcopy;
    v.foreground = kInk;
    v.background = kWhite;
    v.line_width = 0;
    v.line_style = LineSolid;
    v.cap_style = CapButt;
    v.join_style = JoinMiter;
    v.arc_mode = ArcPieSlice;
    // None also removes clip rectangles, not just a clip bitmap.
    v.clip_mask = None;
    v.clip_x_origin = v.clip_y_origin = 0;
    v.fill_rule = EvenOddRule;
    v.dash_offset = 0;
    // A single number stands for equal dashes and gaps, here 4 pixels on and 4 off.
    v.dashes = 4;
    v.fill_style = FillSolid;
    v.ts_x_origin = v.ts_y_origin = 0;
    v.plane_mask = AllPlanes;
    unsigned long mask = GCFunction | GCPlaneMask | GCForeground | GCBackground | GCLineWidth | GCLineStyle |
                         GCCapStyle | GCJoinStyle | GCArcMode | GCClipMask | GCClipXOrigin |
                         GCClipYOrigin | GCFillRule | GCDashOffset | GCDashList | GCFillStyle |
                         GCTileStipXOrigin | GCTileStipYOrigin;
    XChangeGC(c.dpy, c.gc, mask, &v);
}

// The reset comes first because a leftover clip, function or plane mask would keep the white fill
// from covering the old pixels. The ink is set again at the end, so cases start with it.
void clear(Canvas& c) {
    reset_gc(c);
    XSetForeground(c.dpy, c.gc, kWhite);
    XFillRectangle(c.dpy, c.pixmap, c.gc, 0, 0, kCell, kCell);
    XSetForeground(c.dpy, c.gc, kInk);
}

void points(Canvas& c) {
    XDrawPoint(c.dpy, c.pixmap, c.gc, 3, 4);
    // Each point after the first is relative to the one before: (10,10), (12,10), (12,13), (7,14).
    XPoint pts[] = {{10, 10}, {2, 0}, {0, 3}, {-5, 1}};
    XDrawPoints(c.dpy, c.pixmap, c.gc, pts, 4, CoordModePrevious);
}

// Horizontal, vertical drawn upwards, and both 45-degree diagonals: the directions with no
// rounding to decide.
void lines(Canvas& c) {
    XDrawLine(c.dpy, c.pixmap, c.gc, 1, 1, 20, 1);
    XDrawLine(c.dpy, c.pixmap, c.gc, 2, 22, 2, 4);
    XDrawLine(c.dpy, c.pixmap, c.gc, 4, 4, 16, 16);
    XDrawLine(c.dpy, c.pixmap, c.gc, 20, 5, 8, 17);
}

// One shallow line (19 across, 7 down) and one steep line drawn upwards (6 across, 19 up), so both
// major axes are stepped; the polyline adds shared corners.
void sloped_lines(Canvas& c) {
    XDrawLine(c.dpy, c.pixmap, c.gc, 1, 1, 20, 8);
    XDrawLine(c.dpy, c.pixmap, c.gc, 3, 21, 9, 2);
    XPoint pts[] = {{12, 20}, {22, 12}, {14, 5}};
    XDrawLines(c.dpy, c.pixmap, c.gc, pts, 3, CoordModeOrigin);
}

// Width 3 centres on the line, so y = 4 covers rows 3 to 5. Width 4 cannot, and y = 12 covers rows
// 10 to 13, which shows how ties at the edge are settled.
void wide_lines(Canvas& c) {
    XSetLineAttributes(c.dpy, c.gc, 3, LineSolid, CapButt, JoinMiter);
    XDrawLine(c.dpy, c.pixmap, c.gc, 2, 4, 20, 4);
    XDrawLine(c.dpy, c.pixmap, c.gc, 6, 8, 6, 21);
    XSetLineAttributes(c.dpy, c.gc, 4, LineSolid, CapButt, JoinMiter);
    XDrawLine(c.dpy, c.pixmap, c.gc, 10, 12, 21, 12);
}

// Uses the dash list from reset_gc: the horizontal line inks x 1 to 4, skips 5 to 8, and so on.
// LineOnOffDash leaves the gaps undrawn.
void dashes(Canvas& c) {
    XSetLineAttributes(c.dpy, c.gc, 1, LineOnOffDash, CapButt, JoinMiter);
    XDrawLine(c.dpy, c.pixmap, c.gc, 1, 3, 22, 3);
    XDrawLine(c.dpy, c.pixmap, c.gc, 3, 5, 3, 22);
}

void rectangles(Canvas& c) {
    // An outline reaches one pixel further than a fill of the same size: 10 x 5 here touches 11 x
    // 6 pixels, while the 7 x 4 fill below covers exactly that.
    XDrawRectangle(c.dpy, c.pixmap, c.gc, 1, 1, 10, 5);
    XFillRectangle(c.dpy, c.pixmap, c.gc, 3, 9, 7, 4);
    XRectangle rs[] = {{14, 2, 6, 3}, {14, 8, 1, 1}, {13, 14, 8, 8}};
    XFillRectangles(c.dpy, c.pixmap, c.gc, rs, 3);
    XSetForeground(c.dpy, c.gc, kRed);
    // The inner outline spans x 4 to 6 and y 17 to 19, so a single pixel at (5,18) stays open
    // inside it.
    XRectangle outlines[] = {{2, 15, 6, 6}, {4, 17, 2, 2}};
    XDrawRectangles(c.dpy, c.pixmap, c.gc, outlines, 2);
}

void xor_twice(Canvas& c) {
    XFillRectangle(c.dpy, c.pixmap, c.gc, 2, 2, 12, 12);
    XSetFunction(c.dpy, c.gc, GXxor);
    XSetForeground(c.dpy, c.gc, kRed);
    // Over ink the result is 0000ff ^ ff0000 = ff00ff, over white it is 00ffff.
    XFillRectangle(c.dpy, c.pixmap, c.gc, 6, 6, 14, 14);
    // The same fill twice cancels out under GXxor, so the pair must leave no trace.
    XFillRectangle(c.dpy, c.pixmap, c.gc, 8, 8, 12, 4);
    XFillRectangle(c.dpy, c.pixmap, c.gc, 8, 8, 12, 4);
    XDrawLine(c.dpy, c.pixmap, c.gc, 1, 20, 5, 20);
}

void clip_rectangles(Canvas& c) {
    XRectangle rs[] = {{2, 2, 6, 6}, {10, 4, 3, 12}};
    // The origin (3,1) shifts both rectangles: the first admits x 5 to 10 and y 3 to 8, the second
    // x 13 to 15 and y 5 to 16.
    XSetClipRectangles(c.dpy, c.gc, 3, 1, rs, 2, Unsorted);
    XFillRectangle(c.dpy, c.pixmap, c.gc, 0, 0, kCell, kCell);
    XSetForeground(c.dpy, c.gc, kRed);
    // Row 20 lies below both clip rectangles, so this line must not appear; the one on row 22
    // does, as the clip is gone by then.
    XDrawLine(c.dpy, c.pixmap, c.gc, 0, 20, 23, 20);
    XSetClipMask(c.dpy, c.gc, None);
    XDrawLine(c.dpy, c.pixmap, c.gc, 0, 22, 23, 22);
}

void clip_nothing(Canvas& c) {
    // A list of zero rectangles shuts out all drawing, unlike None, which lifts the clip. The fill
    // and the line must therefore leave the cell white.
    XSetClipRectangles(c.dpy, c.gc, 0, 0, nullptr, 0, Unsorted);
    XFillRectangle(c.dpy, c.pixmap, c.gc, 0, 0, kCell, kCell);
    XDrawLine(c.dpy, c.pixmap, c.gc, 0, 0, 23, 23);
    XSetClipMask(c.dpy, c.gc, None);
    XDrawPoint(c.dpy, c.pixmap, c.gc, 5, 3);  // drawn once the clip is lifted
}

void clip_mask(Canvas& c) {
    static const char checker[] = {0x55, 0x00, (char)0xaa, 0x00, 0x0f, 0x00, (char)0xf0, 0x00,
                                   (char)0xff, 0x01, 0x00, 0x00, 0x3c, 0x01, 0x66, 0x00};
    // Nine columns need two bytes per row, so 8 rows take 16 bytes; the odd width tests that the
    // ninth column comes from the second byte.
    Pixmap mask = XCreateBitmapFromData(c.dpy, c.pixmap, checker, 9, 8);
    XSetClipMask(c.dpy, c.gc, mask);
    XSetClipOrigin(c.dpy, c.gc, 5, 7);
    XFillRectangle(c.dpy, c.pixmap, c.gc, 0, 0, kCell, kCell);
    // A negative origin pushes the mask's first three columns off the cell, leaving x 0 to 5 on
    // rows 17 to 24.
    XSetClipOrigin(c.dpy, c.gc, -3, 17);
    XFillRectangle(c.dpy, c.pixmap, c.gc, 0, 0, kCell, kCell);
    XSetClipMask(c.dpy, c.gc, None);
    XFreePixmap(c.dpy, mask);
}

void copy_area(Canvas& c) {
    int depth = KPXDefaultDepth(c.dpy, KPXDefaultScreen(c.dpy));
    Pixmap src = XCreatePixmap(c.dpy, c.pixmap, 10, 10, unsigned(depth));
    XSetForeground(c.dpy, c.gc, kRed);
    // A new pixmap has undefined contents, so all of it is filled before anything is copied from
    // it.
    XFillRectangle(c.dpy, src, c.gc, 0, 0, 10, 10);
    XSetForeground(c.dpy, c.gc, kInk);
    XFillRectangle(c.dpy, src, c.gc, 2, 3, 4, 5);
    XCopyArea(c.dpy, src, c.pixmap, c.gc, 0, 0, 10, 10, 1, 1);
    XCopyArea(c.dpy, src, c.pixmap, c.gc, 2, 2, 6, 6, 16, 3);
    // Source and destination are the same pixmap, but the areas (1 to 8 and 12 to 19 across) do
    // not overlap.
    XCopyArea(c.dpy, c.pixmap, c.pixmap, c.gc, 1, 1, 8, 8, 12, 13);
    XRectangle clip = {2, 14, 5, 5};
    // The clip acts on the destination: only x 2 to 6 and y 14 to 18 of the last copy show. It
    // stays on the GC until the next reset_gc.
    XSetClipRectangles(c.dpy, c.gc, 0, 0, &clip, 1, Unsorted);
    XCopyArea(c.dpy, src, c.pixmap, c.gc, 0, 0, 10, 10, 0, 12);
    XFreePixmap(c.dpy, src);
}

void put_image(Canvas& c) {
    int depth = KPXDefaultDepth(c.dpy, KPXDefaultScreen(c.dpy));
    const int w = 9, h = 7;
    // Must come from malloc, because XDestroyImage frees the data together with the image.
    char* data = static_cast<char*>(std::malloc(w * h * 4));
    XImage* im = XCreateImage(c.dpy, KPXDefaultVisual(c.dpy, 0), unsigned(depth), ZPixmap, 0,
                              data, w, h, 32, 0);
    // Each pixel gets its own colour, so a shifted or swapped copy shows: (8,6) becomes 0xe0d840.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            XPutPixel(im, x, y, (unsigned long)(x * 28) << 16 | (unsigned long)(y * 36) << 8 | 0x40);
    XPutImage(c.dpy, c.pixmap, c.gc, im, 0, 0, 1, 1, w, h);
    XPutImage(c.dpy, c.pixmap, c.gc, im, 3, 2, 12, 2, 5, 4);
    // With origin (2,0) this admits x 2 to 7 and y 12 to 15, which is columns 1 to 6 and rows 2 to
    // 5 of the image put at (1,10).
    XRectangle clip = {0, 12, 6, 4};
    XSetClipRectangles(c.dpy, c.gc, 2, 0, &clip, 1, Unsorted);
    XPutImage(c.dpy, c.pixmap, c.gc, im, 0, 0, 1, 10, w, h);
    XDestroyImage(im);
}

// 1-bit images: X expands them with the GC colours, this layer writes the
// pixel values 0 and 1.
void put_bitmap_image(Canvas& c) {
    // Ten pixels padded to 8 bits make 2 bytes per row, for 8 rows. XDestroyImage frees this block
    // too.
    char* data = static_cast<char*>(std::calloc(2 * 8, 1));
    XImage* im = XCreateImage(c.dpy, KPXDefaultVisual(c.dpy, 0), 1, XYBitmap, 0, data, 10, 8, 8, 2);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) XPutPixel(im, x, y, (x + y) % 3 == 0);
    XPutImage(c.dpy, c.pixmap, c.gc, im, 0, 0, 2, 2, 10, 8);
    XDestroyImage(im);
}

// Angles are in 1/64 degree, counter-clockwise from three o'clock, and a negative sweep runs
// clockwise. After the full circle come quarters in both directions, a flat ellipse, then a sweep
// of 1/64 degree and one of zero.
void arcs(Canvas& c) {
    XDrawArc(c.dpy, c.pixmap, c.gc, 1, 1, 10, 10, 0, 360 * 64);
    XDrawArc(c.dpy, c.pixmap, c.gc, 12, 1, 10, 10, 0, -90 * 64);
    XDrawArc(c.dpy, c.pixmap, c.gc, 12, 1, 10, 10, 90 * 64, 90 * 64);
    XDrawArc(c.dpy, c.pixmap, c.gc, 1, 13, 20, 8, 45 * 64, 200 * 64);
    XDrawArc(c.dpy, c.pixmap, c.gc, 17, 17, 4, 4, 0, 1);
    XDrawArc(c.dpy, c.pixmap, c.gc, 13, 11, 6, 4, 90 * 64, 0);
}

void filled_arcs(Canvas& c) {
    XFillArc(c.dpy, c.pixmap, c.gc, 1, 1, 10, 10, 0, 360 * 64);
    XFillArc(c.dpy, c.pixmap, c.gc, 12, 1, 10, 10, 30 * 64, 120 * 64);
    XGCValues chord{};
    chord.arc_mode = ArcChord;
    // Only the arc mode is in the mask, so the zeroes in the other fields of chord are ignored.
    XChangeGC(c.dpy, c.gc, GCArcMode, &chord);
    XFillArc(c.dpy, c.pixmap, c.gc, 1, 12, 10, 10, 30 * 64, 120 * 64);
    XFillArc(c.dpy, c.pixmap, c.gc, 12, 12, 10, 10, -45 * 64, -180 * 64);
    XFillArc(c.dpy, c.pixmap, c.gc, 2, 2, 8, 8, 0, 1);
}

void text(Canvas& c) {
    XFontStruct* font = XLoadQueryFont(c.dpy, "fixed");
    // Without the font the cell stays white but is still printed.
    if (!font) return;
    XSetFont(c.dpy, c.gc, font->fid);
    XDrawString(c.dpy, c.pixmap, c.gc, 1, 10, "Ag", 2);
    XDrawString(c.dpy, c.pixmap, c.gc, 2, 21, "x1", 2);
    XFreeFont(c.dpy, font);
}

// A fresh GC draws with X's "fixed"; the red mark stands XTextWidth of
// "fixed" past the text's origin.
void default_font(Canvas& c) {
    // c.gc will not do here: reset_gc leaves its font alone, so it may still carry the one set by
    // text.
    GC fresh = XCreateGC(c.dpy, c.pixmap, 0, nullptr);
    XSetForeground(c.dpy, fresh, kInk);
    XDrawString(c.dpy, c.pixmap, fresh, 1, 14, "Wxg", 3);
    XDrawString(c.dpy, c.pixmap, fresh, 1, 29, "ij", 2);
    XFreeGC(c.dpy, fresh);
    XFontStruct* font = XLoadQueryFont(c.dpy, "fixed");
    if (!font) return;
    XSetForeground(c.dpy, c.gc, kRed);
    // Rows 0 and 16 head the two halves of the cell, one mark for each string drawn below.
    XDrawPoint(c.dpy, c.pixmap, c.gc, 1 + XTextWidth(font, "Wxg", 3), 0);
    XDrawPoint(c.dpy, c.pixmap, c.gc, 1 + XTextWidth(font, "ij", 2), 16);
    XFreeFont(c.dpy, font);
}

#include "draw_script_shapes.h"
#include "draw_script_random.h"

// The table order is the output order. The name selects a case on the command line, and both name
// and kind go into the printed header.
const struct Case {
    const char* name;
    const char* kind;
    void (*draw)(Canvas&);
} kCases[] = {
    {"points", "exact", points},
    {"lines", "exact", lines},
    {"sloped_lines", "exact", sloped_lines},
    {"wide_lines", "exact", wide_lines},
    {"dashes", "exact", dashes},
    {"rectangles", "exact", rectangles},
    {"xor_twice", "exact", xor_twice},
    {"clip_rectangles", "exact", clip_rectangles},
    {"clip_nothing", "exact", clip_nothing},
    {"clip_mask", "exact", clip_mask},
    {"copy_area", "exact", copy_area},
    {"put_image", "exact", put_image},
    {"put_bitmap_image", "bitmap", put_bitmap_image},
    {"filled_arcs", "exact", filled_arcs},
    {"polygon_shapes", "exact", shapes::polygon_shapes},
    {"polygon_fill_rules", "exact", shapes::polygon_fill_rules},
    {"polygon_winding", "exact", shapes::polygon_winding},
    {"polygon_steps", "exact", shapes::polygon_steps},
    {"rectangle_steps", "exact", shapes::rectangle_steps},
    {"small_slices", "exact", shapes::small_slices},
    {"small_chords", "exact", shapes::small_chords},
    {"circles", "exact", shapes::circles},
    {"rounded_fills", "exact", shapes::rounded_fills},
    {"rounded_outlines", "exact", shapes::rounded_outlines},
    {"wide_circles", "exact", shapes::wide_circles},
    {"star_thin", "exact", shapes::star_thin},
    {"star_width_1", "exact", shapes::star_width_1},
    {"star_width_2", "exact", shapes::star_width_2},
    {"star_width_3", "exact", shapes::star_width_3},
    {"thin_ties", "exact", shapes::thin_ties},
    {"caps", "exact", shapes::caps},
    {"joins", "exact", shapes::joins},
    {"wide_rectangles", "exact", shapes::wide_rectangles},
    {"series", "exact", shapes::series},
    {"dash_lists", "exact", shapes::dash_lists},
    {"wide_dashes", "exact", shapes::wide_dashes},
    {"xor_outlines", "exact", shapes::xor_outlines},
    {"clipped_shapes", "exact", shapes::clipped_shapes},
    {"clip_bands_lines", "exact", shapes::clip_bands_lines},
    {"clip_bands_fills", "exact", shapes::clip_bands_fills},
    {"masked_shapes", "exact", shapes::masked_shapes},
    {"arcs", "exact", arcs},
    {"small_thin_arcs", "exact", shapes::small_thin_arcs},
    {"slices_any_angle", "exact", shapes::slices_any_angle},
    {"wide_arcs_even", "exact", shapes::wide_arcs_even},
    {"text", "text", text},
    {"default_font", "text_width", default_font},
};

// Prints a header such as "case points exact 32 32" and then 32 rows of 32 six-digit values. If
// the image cannot be fetched, zeroes are printed instead, so the output keeps its shape. The mask
// drops any bits above the 24 colour bits.
void print_cell(Canvas& c, const Case& k) {
    XImage* im = XGetImage(c.dpy, c.pixmap, 0, 0, kCell, kCell, AllPlanes, ZPixmap);
    std::printf("case %s %s %d %d\n", k.name, k.kind, kCell, kCell);
    for (int y = 0; y < kCell; ++y) {
        for (int x = 0; x < kCell; ++x)
            std::printf("%06lx%c", im ? XGetPixel(im, x, y) & 0xffffff : 0, x + 1 < kCell ? ' ' : '\n');
    }
    if (im) XDestroyImage(im);
}

}  // namespace

int main(int argc, char** argv) {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "draw_script: cannot open the display\n");
        return 1;
    }
    int depth = KPXDefaultDepth(dpy, KPXDefaultScreen(dpy));
    Window root = KPXRootWindow(dpy, KPXDefaultScreen(dpy));
    // The GC is filled in afterwards because XCreateGC needs the pixmap. It then works on any
    // drawable of the same depth and root, which is why cases create their source pixmaps with the
    // default depth.
    Canvas c{dpy, XCreatePixmap(dpy, root, kCell, kCell, unsigned(depth)), nullptr};
    c.gc = XCreateGC(dpy, c.pixmap, 0, nullptr);
    // Needs both seed and count. With fewer arguments "random" is taken for a case name, matches
    // none in the table, and only "end" is printed.
    if (argc > 3 && std::strcmp(argv[1], "random") == 0)
        return random_cases::run(c, std::strtoull(argv[2], nullptr, 10), std::atoi(argv[3]), argc > 4 ? argv[4] : nullptr);
    for (const Case& k : kCases) {
        if (argc > 1 && std::strcmp(argv[1], k.name) != 0) continue;
        clear(c);
        k.draw(c);
        print_cell(c, k);
    }
    // Printed after the last case, so a reader can tell complete output from output cut short.
    std::printf("end\n");
    XFreeGC(dpy, c.gc);
    XFreePixmap(dpy, c.pixmap);
    XCloseDisplay(dpy);
    return 0;
}
