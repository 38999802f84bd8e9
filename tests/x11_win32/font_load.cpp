// Fonts: XLFD pixel sizes, family, weight and slant keywords in any case,
// names no face stands in for, ids that are never reused, XQueryFont, the
// XTextWidth rules and the background of image text.
#include <string>

#include <gtest/gtest.h>

#include "font_names.h"
#include "readback.h"
#include "x11_win32.h"

namespace {

// Loads fonts by name and judges them by their metrics, by XTextWidth and by the pixels they draw.
// Most expectations compare two fonts or strings with each other, since the faces behind the names
// can differ between machines; fixed numbers are kept for the metrics the layer promises. Each
// test gets a display from SetUp, and TearDown closes whatever dpy holds by then, so a test that
// closes the display itself must store a new one there.
class FontTest : public ::testing::Test {
protected:
    void SetUp() override { dpy = XOpenDisplay(nullptr); }
    void TearDown() override { XCloseDisplay(dpy); }
    Display* dpy = nullptr;

    // A failed load is reported here but the null is still returned, because EXPECT_NE does not
    // stop the test. Callers assert the pointer before they use it.
    XFontStruct* load(const char* name) {
        XFontStruct* f = XLoadQueryFont(dpy, name);
        EXPECT_NE(f, nullptr) << (name ? name : "(null)");
        return f;
    }
    int width(XFontStruct* f, const std::string& s) { return XTextWidth(f, s.c_str(), int(s.size())); }
    // Narrow and wide letters come out equally wide only when each character has the same advance.
    bool monospaced(XFontStruct* f) { return width(f, "iiii") == width(f, "MMMM"); }
    // What the font draws for text, black on white, as pixels.
    std::vector<uint32_t> rendering(XFontStruct* f, const char* text) {
        Pixmap p = XCreatePixmap(dpy, 1, 40, 30, 32);
        GC gc = XCreateGC(dpy, p, 0, nullptr);
        // A new pixmap's contents are undefined in X, so it is painted white before the text goes
        // on in black.
        XSetForeground(dpy, gc, 0xffffff);
        XFillRectangle(dpy, p, gc, 0, 0, 40, 30);
        XSetForeground(dpy, gc, 0);
        XSetFont(dpy, gc, f->fid);
        // The baseline at row 22 leaves 22 rows above and 8 below, room for the 20-pixel fonts
        // drawn here.
        XDrawString(dpy, p, gc, 5, 22, text, int(std::string(text).size()));
        XFreeGC(dpy, gc);
        return testsupport::read_back(dpy, p, 0, 0, 40, 30);
    }
    // Counts each pixel that is not pure white, so the grey edges of smoothed glyphs count as
    // well.
    static int ink(const std::vector<uint32_t>& px) {
        int n = 0;
        for (uint32_t p : px) n += p != 0xffffff;
        return n;
    }
};

// In "-misc-fixed-medium-r-normal--20-*" the empty sixth field puts 20 in the seventh, the pixel
// size. With a single dash before it, 20 is the sixth field and the default of 13 applies. A size
// of 0 or '*' also means the default, and the 120 in the field after it is ignored.
TEST_F(FontTest, PixelSizeComesFromXlfdFieldSeven) {
    struct Case {
        const char* name;
        const char* same_as;  // a name that must give the same size
    } cases[] = {
        {"fixed", "-misc-fixed-medium-r-normal--13-*-*-*"},
        {nullptr, "fixed"},
        {"-misc-fixed-medium-r-normal--*-120-*", "fixed"},         // '*' means the default
        {"-misc-fixed-medium-r-normal-20", "fixed"},               // seven fields only
        {"-misc-fixed-medium-r-normal--0-*", "fixed"},
        {"-misc-fixed-medium-r-normal--20-*", "-x-mono-x-x-x--20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        XFontStruct* a = load(c.name);
        XFontStruct* b = load(c.same_as);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->ascent, b->ascent);
        EXPECT_EQ(a->descent, b->descent);
        EXPECT_EQ(a->max_bounds.width, b->max_bounds.width);
    }
    int previous = 0;
    // The list must stay in ascending order, because each height is compared with the one before.
    for (int px : {8, 13, 20, 32}) {
        std::string name = "-misc-fixed-medium-r-normal--" + std::to_string(px) + "-*";
        XFontStruct* f = load(name.c_str());
        ASSERT_TRUE(f);
        int height = f->ascent + f->descent;
        EXPECT_GE(height, px) << name << ": the character height is the pixel size";
        EXPECT_GT(height, previous) << name;
        previous = height;
    }
}

// The sizes the toolkit scales are the sizes this layer gives.
TEST_F(FontTest, EveryNameHasTheSizeTheToolkitReadsInIt) {
    for (const testsupport::FontNameSize& c : testsupport::kFontNameSizes) {
        SCOPED_TRACE(c.name);
        // A pixel_size of 0 in the table is replaced by 13, the size the layer uses when a name
        // gives none.
        std::string sized = "-misc-fixed-medium-r-normal--" + std::to_string(c.pixel_size ? c.pixel_size : 13) + "-*";
        XFontStruct* a = load(c.name);
        XFontStruct* b = load(sized.c_str());
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->ascent, b->ascent);
        EXPECT_EQ(a->descent, b->descent);
        EXPECT_EQ(a->max_bounds.width, b->max_bounds.width);
    }
}

TEST_F(FontTest, FamilyKeywordsMatchInAnyCase) {
    struct Case {
        const char* name;
        bool fixed;
    } cases[] = {
        {"fixed", true},         {"FIXED", true},       {"-adobe-Courier-medium-r-*", true},
        {"DejaVu Sans MONO", true}, {"helvetica", false}, {"-b&h-lucida-medium-r-normal--14-*", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XFontStruct* f = load(c.name);
        ASSERT_TRUE(f);
        EXPECT_EQ(monospaced(f), c.fixed);
        if (c.fixed) {
            // With a fixed pitch the narrowest and widest character are the same, so both bounds
            // must equal the measured M.
            EXPECT_EQ(f->min_bounds.width, width(f, "M"));
            EXPECT_EQ(f->max_bounds.width, width(f, "M"));
        } else {
            EXPECT_LE(f->min_bounds.width, f->max_bounds.width);
        }
        // Bounds repeat the ascent and descent of the whole font; they are not measured glyph by
        // glyph.
        EXPECT_EQ(f->min_bounds.ascent, f->ascent);
        EXPECT_EQ(f->max_bounds.descent, f->descent);
        EXPECT_EQ(f->min_char_or_byte2, 32u);
        EXPECT_EQ(f->max_char_or_byte2, 255u);
        // No table of single characters is offered, not even for proportional fonts, so their text
        // has to be measured with XTextWidth.
        EXPECT_EQ(f->per_char, nullptr);
        EXPECT_GT(f->ascent, 0);
    }
}

TEST_F(FontTest, WeightAndSlantKeywordsInAnyCase) {
    XFontStruct* normal = load("-adobe-helvetica-medium-r-normal--20-*");
    XFontStruct* bold = load("-adobe-helvetica-BOLD-r-normal--20-*");
    ASSERT_TRUE(normal && bold);
    // At the same size, bold strokes cover more pixels. The letter l is little more than one
    // stroke, which keeps the comparison simple.
    EXPECT_GT(ink(rendering(bold, "lll")), ink(rendering(normal, "lll")));
    XFontStruct* upright = load("-adobe-helvetica-medium-r-normal--20-*");
    XFontStruct* italic = load("-adobe-helvetica-medium-I-normal--20-*");
    // The keyword also counts as a plain word outside the dashed form of a name.
    XFontStruct* word = load("helvetica ITALIC 20");
    XFontStruct* oblique_slant = load("-adobe-helvetica-medium-o-normal--20-*");
    ASSERT_TRUE(upright && italic && word && oblique_slant);
    std::vector<uint32_t> plain = rendering(upright, "lll");
    EXPECT_NE(rendering(italic, "lll"), plain);
    EXPECT_NE(rendering(word, "lll"), plain);
    // Identical pixels show that the upright face was used.
    EXPECT_EQ(rendering(oblique_slant, "lll"), plain) << "the slant field o is not a keyword";
}

TEST_F(FontTest, FontIdsAreNeverReused) {
    XFontStruct* a = load("fixed");
    XFontStruct* b = load("fixed");
    ASSERT_TRUE(a && b);
    // Loading a name twice gives two descriptions with two ids, so freeing one leaves the other
    // valid.
    EXPECT_NE(a, b);
    EXPECT_GT(b->fid, a->fid);
    Font last = b->fid;
    // The newest font is freed on purpose: an id taken from a free slot would come back in the
    // next load.
    EXPECT_EQ(XFreeFont(dpy, b), 1);
    XFontStruct* c = load("fixed");
    ASSERT_TRUE(c);
    EXPECT_GT(c->fid, last);
    last = c->fid;
    XCloseDisplay(dpy);
    // Stored in dpy so that TearDown closes this display and not the one already closed.
    dpy = XOpenDisplay(nullptr);
    XFontStruct* d = load("fixed");
    ASSERT_TRUE(d);
    EXPECT_GT(d->fid, last) << "not reset by closing the display";
}

TEST_F(FontTest, TextWidthRules) {
    XFontStruct* f = load("fixed");
    ASSERT_TRUE(f);
    int m = width(f, "M");
    ASSERT_GT(m, 0);
    EXPECT_EQ(XTextWidth(f, "MMM", 0), 0);
    EXPECT_EQ(XTextWidth(f, "MMM", -4), 0);
    EXPECT_EQ(XTextWidth(f, nullptr, 3), 0);
    EXPECT_EQ(XTextWidth(nullptr, "MMM", 3), 0);
    EXPECT_EQ(XTextWidth(f, "MMM", 2), 2 * m);
    // The count of 7 covers the zero byte, yet only the two letters before it are measured.
    EXPECT_EQ(XTextWidth(f, "MM\0MMMM", 7), 2 * m) << "a zero byte ends the text";
    // Four bytes make two accented letters; measured byte by byte the width would be 4 * m.
    EXPECT_EQ(XTextWidth(f, "\xc3\xa9\xc3\xa9", 4), 2 * m) << "UTF-8: two characters";
    XFontStruct stranger = *f;
    // No loaded font has this id, so the width falls back to the count times max_bounds.width: 3 x
    // 7 = 21.
    stranger.fid = 100000;
    stranger.max_bounds.width = 7;
    EXPECT_EQ(XTextWidth(&stranger, "abc", 3), 21) << "unknown fid: count x max width";
    // The product does not fit in an int and stops at the largest one. The text is only three
    // characters long, so the fallback must work from the count without reading that far.
    EXPECT_EQ(XTextWidth(&stranger, "abc", 0x7fffffff), 0x7fffffff) << "clamped, no overflow";
}

TEST_F(FontTest, FreeingNullOrUnknownFonts) {
    EXPECT_EQ(XFreeFont(dpy, nullptr), 0);
    XFontStruct stranger{};
    stranger.fid = 424242;
    // The struct lives on the stack, so for an id it does not know XFreeFont must not release the
    // memory it is given.
    EXPECT_EQ(XFreeFont(dpy, &stranger), 1);
}

// A name no face here stands in for is not a font, as a name X does not
// have is not: the caller's fallbacks apply.
TEST_F(FontTest, NamesTheLayerCannotGiveAreNull) {
    // The empty name is refused, while a null pointer loads the same font as "fixed", as the size
    // test shows.
    for (const char* name : {"cursor", "6x13", "9x15", "nonexistent", "", "-adobe-zapf dingbats-medium-r-normal--14-*"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(XLoadQueryFont(dpy, name), nullptr);
    }
    // A '*' for the family is accepted, unlike a family the layer does not know.
    for (const char* name : {"fixed", "helvetica", "-misc-fixed-medium-r-normal--13-*", "-*-*-medium-r-normal--14-*"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(XLoadQueryFont(dpy, name), nullptr);
    }
}

TEST_F(FontTest, QueryFontDescribesALoadedFont) {
    XFontStruct* f = load("-adobe-helvetica-medium-r-normal--20-*");
    ASSERT_TRUE(f);
    XFontStruct* q = XQueryFont(dpy, f->fid);
    ASSERT_NE(q, nullptr);
    // The query builds a second description of the same font. It is released on its own, and the
    // font stays loaded until XFreeFont.
    EXPECT_NE(q, f);
    EXPECT_EQ(q->fid, f->fid);
    EXPECT_EQ(q->ascent, f->ascent);
    EXPECT_EQ(q->descent, f->descent);
    EXPECT_EQ(q->max_bounds.width, f->max_bounds.width);
    EXPECT_EQ(XFreeFontInfo(nullptr, q, 1), 1);
    EXPECT_EQ(XQueryFont(dpy, f->fid + 1000), nullptr) << "no such font";
    // Copied first, because f must not be read once XFreeFont has run.
    const Font id = f->fid;
    XFreeFont(dpy, f);
    EXPECT_EQ(XQueryFont(dpy, id), nullptr) << "freed";
}

// "fixed" and the 13-pixel name the program asks for have X's metrics,
// whatever the face's own: 11 above the baseline and 2 below, and "fixed"
// 6 across (libX11 on Xvfb; X's 13-pixel misc fonts are 6 or 7 across).
TEST_F(FontTest, FixedHasXsMetrics) {
    for (const char* name : {"fixed", "-misc-fixed-medium-r-normal--13-*-*-*"}) {
        XFontStruct* f = load(name);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->ascent, 11) << name;
        EXPECT_EQ(f->descent, 2) << name;
        // Only "fixed" is held to a width; the long name may come out 6 or 7 across.
        if (std::string(name) == "fixed") EXPECT_EQ(f->max_bounds.width, 6);
        XFreeFont(dpy, f);
    }
}

// XFreeFontInfo on what XLoadQueryFont gave frees only that description:
// the font stays loaded and keeps its metrics.
TEST_F(FontTest, FreeingTheDescriptionKeepsTheFont) {
    XFontStruct* f = XLoadQueryFont(dpy, "fixed");
    ASSERT_TRUE(f);
    const Font id = f->fid;
    // Kept in locals because f is gone after XFreeFontInfo, and the second description is compared
    // with them.
    const int ascent = f->ascent, descent = f->descent;
    XFreeFontInfo(nullptr, f, 1);
    XFontStruct* q = XQueryFont(dpy, id);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->ascent, ascent);
    EXPECT_EQ(q->descent, descent);
    XFreeFontInfo(nullptr, q, 1);
}

// Image text fills its characters' cells with the background, which plain
// text leaves as it was.
TEST_F(FontTest, ImageStringFillsItsCellsWithTheBackground) {
    XFontStruct* f = load("fixed");
    ASSERT_TRUE(f);
    const int w = 40, h = 30, x = 5, y = 20;
    Pixmap p = XCreatePixmap(dpy, 1, w, h, 32);
    GC gc = XCreateGC(dpy, p, 0, nullptr);
    XSetFont(dpy, gc, f->fid);
    for (bool image : {false, true}) {
        SCOPED_TRACE(image ? "XDrawImageString" : "XDrawString");
        XSetForeground(dpy, gc, 0xffffff);
        XFillRectangle(dpy, p, gc, 0, 0, w, h);
        XSetForeground(dpy, gc, 0);
        // The background is set in both passes, so the plain one shows that XDrawString ignores
        // it.
        XSetBackground(dpy, gc, 0xff0000);
        (image ? XDrawImageString : XDrawString)(dpy, p, gc, x, y, "Ab", 2);
        std::vector<uint32_t> px = testsupport::read_back(dpy, p, 0, 0, w, h);
        // The cells span the text's width and run from the ascent above the baseline to the
        // descent below it. With "fixed" at 6 across, 11 up and 2 down, that is columns 5 to 16
        // and rows 9 to 21.
        int right = x + width(f, "Ab"), top = y - f->ascent, bottom = y + f->descent, white_inside = 0, red = 0;
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col) {
                // The top byte is not part of the colour and is masked off before comparing.
                uint32_t v = px[size_t(row * w + col)] & 0xffffff;
                bool inside = col >= x && col < right && row >= top && row < bottom;
                red += v == 0xff0000;
                if (inside) white_inside += v == 0xffffff;
                else EXPECT_NE(v, 0xff0000u) << col << "," << row << ": background outside the cells";
            }
        if (image) {
            // No white may be left inside the cells: each pixel there is background, text or a
            // blend of the two. Red is only required to appear, since blended edges match neither
            // colour exactly.
            EXPECT_EQ(white_inside, 0);
            EXPECT_GT(red, 0);
        } else {
            EXPECT_EQ(red, 0);
        }
    }
    XFreeGC(dpy, gc);
}

}  // namespace
