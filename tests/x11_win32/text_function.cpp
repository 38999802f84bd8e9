// Text under the GC's function and fill style: the glyphs' pixels are
// combined with what is there, as X combines its bitmap glyphs, while image
// text ignores both (measured on Xvfb: its cells and glyphs are a plain
// copy under GXxor and a tile alike). The face is another than X's, so the
// tests hold the pixels to each other rather than to literal masks.
#include <gtest/gtest.h>  // before the layer's None

#include "internal.h"  // Windows headers before the layer's header
#include "raster.h"
#include "readback.h"

using namespace testsupport;

namespace {

const int kW = 48, kH = 16, kBaseline = 12;
const unsigned long kGreen = 0x00ff00, kPaper = 0xffffff, kCard = 0x336699;
const char kText[] = "Hg&W";

class TextFunction : public ::testing::Test {
protected:
    void SetUp() override {
        dpy = XOpenDisplay(nullptr);
        pix = XCreatePixmap(dpy, 1, kW, kH, 32);
        gc = XCreateGC(dpy, pix, 0, nullptr);
        XFontStruct* font = XLoadQueryFont(dpy, "fixed");
        ASSERT_NE(font, nullptr);
        XSetFont(dpy, gc, font->fid);
        XFreeFontInfo(nullptr, font, 0);
    }
    void TearDown() override { XCloseDisplay(dpy); }

    // Paper on the left, a darker card on the right, so that the text
    // crosses two backgrounds.
    std::vector<uint32_t> ground() {
        reset();
        XSetForeground(dpy, gc, kPaper);
        XFillRectangle(dpy, pix, gc, 0, 0, kW, kH);
        XSetForeground(dpy, gc, kCard);
        XFillRectangle(dpy, pix, gc, kW / 2, 0, kW / 2, kH);
        return pixels();
    }
    void reset() {
        XSetFunction(dpy, gc, GXcopy);
        XSetFillStyle(dpy, gc, FillSolid);
    }
    std::vector<uint32_t> pixels() { return read_back(dpy, pix, 0, 0, kW, kH); }
    // The pixels a plain copy of the text in black changes.
    std::vector<bool> inked() {
        std::vector<uint32_t> before = ground();
        XSetForeground(dpy, gc, 0);
        XDrawString(dpy, pix, gc, 1, kBaseline, kText, int(sizeof kText - 1));
        std::vector<uint32_t> after = pixels();
        std::vector<bool> out(after.size());
        for (size_t i = 0; i < after.size(); ++i) out[i] = after[i] != before[i];
        return out;
    }
    void draw(int function, unsigned long fg = 0x00ffff) {
        XSetForeground(dpy, gc, fg);
        XSetFunction(dpy, gc, function);
        XDrawString(dpy, pix, gc, 1, kBaseline, kText, int(sizeof kText - 1));
    }

    Display* dpy = nullptr;
    Pixmap pix = 0;
    GC gc = nullptr;
};

TEST_F(TextFunction, GlyphPixelsAreCombinedWithTheDestination) {
    std::vector<bool> ink = inked();
    ASSERT_GT(std::count(ink.begin(), ink.end(), true), 20) << "the text inks something";
    const struct Case {
        int function;
        uint32_t (*expect)(uint32_t under);  // an inked pixel's value from the one under it
        const char* what;
    } cases[] = {
        {GXinvert, [](uint32_t d) { return ~d & 0xffffffu; }, "invert"},
        {GXxor, [](uint32_t d) { return (d ^ 0x00ffffu) & 0xffffffu; }, "xor"},
        {GXand, [](uint32_t d) { return d & 0x00ffffu; }, "and"},
        {GXnoop, [](uint32_t d) { return d; }, "noop"},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> before = ground();
        draw(c.function);
        std::vector<uint32_t> after = pixels();
        int wrong = 0;
        for (size_t i = 0; i < after.size(); ++i) wrong += after[i] != (ink[i] ? c.expect(before[i]) : before[i]);
        EXPECT_EQ(wrong, 0) << c.what << ": exactly the pixels a copy inks, each from what was under it";
    }
}

TEST_F(TextFunction, XorTwiceRestoresTheBackground) {
    std::vector<uint32_t> before = ground();
    draw(GXxor, 0x5a3c96);
    EXPECT_NE(pixels(), before);
    draw(GXxor, 0x5a3c96);
    EXPECT_EQ(differing(pixels(), before), 0u);
}

TEST_F(TextFunction, AFillStyleLaysItsPatternOverTheGlyphs) {
    std::vector<bool> ink = inked();
    Pixmap tile = XCreatePixmap(dpy, pix, 2, 2, 32);
    GC tg = XCreateGC(dpy, tile, 0, nullptr);
    XSetForeground(dpy, tg, kGreen);
    XFillRectangle(dpy, tile, tg, 0, 0, 2, 2);
    XFreeGC(dpy, tg);
    std::vector<uint32_t> before = ground();
    XSetTile(dpy, gc, tile);
    XSetFillStyle(dpy, gc, FillTiled);
    draw(GXcopy);
    std::vector<uint32_t> after = pixels();
    int wrong = 0;
    for (size_t i = 0; i < after.size(); ++i) wrong += after[i] != (ink[i] ? uint32_t(kGreen) : before[i]);
    EXPECT_EQ(wrong, 0) << "the tile's pixels over exactly what a copy inks";
    XFreePixmap(dpy, tile);
}

TEST_F(TextFunction, ImageTextIgnoresTheFunctionAndFillStyle) {
    ground();
    XSetBackground(dpy, gc, kGreen);
    XSetForeground(dpy, gc, 0);
    XDrawImageString(dpy, pix, gc, 1, kBaseline, kText, int(sizeof kText - 1));
    std::vector<uint32_t> copied = pixels();
    EXPECT_GT(std::count(copied.begin(), copied.end(), uint32_t(kGreen)), 40) << "the cells take the background";
    for (int function : {GXxor, GXinvert, GXand}) {
        ground();
        XSetForeground(dpy, gc, 0);
        XSetFunction(dpy, gc, function);
        XSetFillStyle(dpy, gc, FillOpaqueStippled);
        XDrawImageString(dpy, pix, gc, 1, kBaseline, kText, int(sizeof kText - 1));
        EXPECT_EQ(differing(pixels(), copied), 0u) << "function " << function;
    }
}

}  // namespace
