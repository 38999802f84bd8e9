// Labels: '&' markers, word wrapping, line placement and alignment, the
// selection highlight and the disabled colour. Text pixels are compared with
// the same text drawn straight through Xlib at the expected place, measured
// with the same calls, so the check holds for the fonts of either build.
#include <gtest/gtest.h>  // before the X headers, whose None clashes with it

#include "kelp/label.h"
#include "kelp/themes.h"

#include "xcanvas.h"

using testsupport::DesignScope;
using testsupport::XCanvas;

// Checks how a label turns its text into lines and pixels. The first tests need no display: they
// call the line splitting with a style that has no font, where a byte counts as 8 pixels, or read
// the colours set by the constructor. The drawing tests let the label paint one canvas, paint the
// expected text and highlight on a second one with plain Xlib calls, and compare the two. Both
// canvases must be cleared between cases, since a leftover pixel on either would spoil the
// comparison.
TEST(LabelText, AmpersandMarkersAreResolvedUnlessMnemonicIsOff) {
    GtkLabel l(nullptr, 0, 0, nullptr, nullptr, 0, 0, 400, 20);
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {{"Save && E&xit", "Save & Exit"}, {"Trail&", "Trail"}, {"&&&", "&"},
                 {"a&&&b", "a&b"},                {"&", ""},            {"plain", "plain"}};
    SStyle no_font;
    for (const Case& c : cases) {
        l.text = c.text;
        l.mnemonic = true;
        EXPECT_EQ(l.wrap_lines(no_font), std::vector<std::string>{c.shown}) << c.text;
        l.mnemonic = false;
        EXPECT_EQ(l.wrap_lines(no_font), std::vector<std::string>{c.text}) << c.text;
    }
}

TEST(LabelText, WrappingBreaksAtSpacesToFitTheFreeWidth) {
    // The design in force decides the padding, so it is set before the label is made and measured.
    DesignScope design(false);  // padding 2: free width 96 of 100
    GtkLabel l(nullptr, 0, 0, nullptr, nullptr, 0, 0, 100, 50);
    SStyle no_font;  // 8 pixels per byte
    using Lines = std::vector<std::string>;
    // Words join a line while the joined text fits: "abcd abcd" takes 72 pixels, and a third word
    // would make it 112. A word that is too wide gets a line to itself. 13 bytes need 104 pixels
    // and break where 12 did not. Markers are resolved as well, so the shown lines hold no
    // mnemonic '&'.
    struct Case {
        const char* text;
        Lines lines;
    } cases[] = {
        {"abcd abcd abcd abcd abcd", {"abcd abcd", "abcd abcd", "abcd"}},
        {"abcdefghijklmnopqrst", {"abcdefghijklmnopqrst"}},  // too long, not broken
        {"ab abcdefghijklmnopqrst cd", {"ab", "abcdefghijklmnopqrst", "cd"}},
        {"abcde abcdef", {"abcde abcdef"}},  // 12 bytes, exactly 96 pixels
        {"abcde abcdefg", {"abcde", "abcdefg"}},
        {"a  b", {"a  b"}},  // an empty word between two spaces
        {"", {""}},
        {"E&xit &&now", {"Exit &now"}},
    };
    l.wrap = true;
    for (const Case& c : cases) {
        l.text = c.text;
        EXPECT_EQ(l.wrap_lines(no_font), c.lines) << c.text;
    }
    // Without wrapping the text stays one line, and even a newline in it does not split it.
    l.wrap = false;
    l.text = "abcd abcd abcd\nabcd";
    EXPECT_EQ(l.wrap_lines(no_font), Lines{"abcd abcd abcd\nabcd"});
}

TEST(LabelColours, DisabledColourIsTheThemesMutedOrGrey) {
    const KpTheme* saved = kp_theme_active_ref();
    // The accessor returns a reference to the active theme pointer, so assigning to it switches
    // the theme. The labels below differ just in the theme active while they were constructed.
    kp_theme_active_ref() = nullptr;
    GtkLabel plain(nullptr, 0, 0, nullptr, nullptr, 0, 0, 10, 10);
    EXPECT_EQ(plain.disabled_rgb, (Srgb{140, 140, 140}));
    EXPECT_EQ(plain.select_rgb, (Srgb{160, 190, 230}));
    kp_theme_active_ref() = kp_find_theme("nord");
    ASSERT_NE(kp_theme_active_ref(), nullptr);
    GtkLabel themed(nullptr, 0, 0, nullptr, nullptr, 0, 0, 10, 10);
    EXPECT_EQ(themed.disabled_rgb, (Srgb{0xd8, 0xde, 0xe9}));
    // The pointer is shared by the whole program, so the earlier theme is put back for the tests
    // that follow.
    kp_theme_active_ref() = saved;
}

namespace {

// Has to match the text colour given to the style in SetUp, Srgb{0, 255, 0}, written as a pixel
// value.
const uint32_t kInk = 0x00ff00;

// Holds a canvas for the label and one for the expected picture, equal in size so that their
// pixels can be compared as a whole. The style and its font belong to the first canvas, and the
// helpers measure and draw with that same font.
class LabelDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        XCANVAS_OPEN(canvas, 160, 60);
        XCANVAS_OPEN(expected, 160, 60);
        canvas.clear(0);
        expected.clear(0);
        // The registry needs the opened canvas's display and graphics context, so it can be filled
        // only after the canvas is open.
        styles = SStyle_Manager(canvas.display, canvas.pixmap, canvas.screen, canvas.gc);
        styles.add_style_ex("text", Srgb{}, Srgb{}, Srgb{}, Srgb{0, 255, 0}, 0, 1, "fixed");
        ASSERT_EQ(styles.styles.size(), 1u);
        font = styles.styles[0].font;
        // This is the label's own line pitch, two pixels more than the font's height. The vertical
        // positions expected below are built from it.
        h = font->ascent + font->descent + 2;
    }
    void TearDown() override {
        canvas.close();
        expected.close();
    }
    GtkLabel label(int x, int y, int w, int hgt) {
        return GtkLabel(canvas.display, canvas.screen, canvas.pixmap, canvas.gc, &styles, x, y, w, hgt);
    }
    int width(const std::string& s) { return XTextWidth(font, s.data(), int(s.size())); }
    // The text as it should appear: the line's top left at (x, top).
    void expect_text(const std::string& s, int x, int top, uint32_t ink = kInk) {
        XSetFont(expected.display, expected.gc, font->fid);
        XSetForeground(expected.display, expected.gc, ink);
        // XDrawString places the baseline, not the top of the text, hence the added ascent.
        XDrawString(expected.display, expected.pixmap, expected.gc, x, top + font->ascent, s.data(), int(s.size()));
    }
    void expect_fill(int x, int y, int w, int hgt, uint32_t pixel) {
        XSetForeground(expected.display, expected.gc, pixel);
        XFillRectangle(expected.display, expected.pixmap, expected.gc, x, y, unsigned(w), unsigned(hgt));
    }
    // Comparing whole canvases also catches stray pixels, such as a background or frame painted
    // around the text.
    bool same() { return canvas.all() == expected.all(); }
    XCanvas canvas, expected;
    SStyle_Manager styles;
    XFontStruct* font = nullptr;
    int h = 0;  // line height
    // As a member it takes effect before SetUp runs and lasts through the test, so labels are made
    // and drawn with the same padding.
    DesignScope design{false};  // padding 2
};

}  // namespace

TEST_F(LabelDrawTest, LinePlacementFollowsTheAlignment) {
    struct Case {
        double ax, ay;
    } cases[] = {{0, 0.5}, {0.5, 0.5}, {1, 0.5}, {0, 0}, {1, 1}, {0.25, 0.75}};
    for (const Case& c : cases) {
        canvas.clear(0);
        expected.clear(0);
        GtkLabel l = label(10, 5, 140, 50);
        l.text = "Hi &there";
        l.align_x = c.ax;
        l.align_y = c.ay;
        l.draw();
        // The space left beside the text is shared out by the alignment and truncated to whole
        // pixels. Padding applies sideways but not vertically: with a line height of 15, ay 0.5
        // gives 5 + int(17.5) = 22. The width is that of the text without its marker.
        int x = 12 + int((140 - 4 - width("Hi there")) * c.ax);
        expect_text("Hi there", x, 5 + int((50 - h) * c.ay));
        EXPECT_TRUE(same()) << "align " << c.ax << ", " << c.ay;
    }
}

// A box lower than a line (a font larger than the scale meant) still shows
// its line, centred on it, so that no text disappears.
TEST_F(LabelDrawTest, OneLineIn26PixelsIsCentredAndSoIsOneInALowerBox) {
    GtkLabel l = label(0, 10, 160, 26);
    l.text = "centre";
    l.draw();
    expect_text("centre", 2, 10 + (26 - h) / 2);  // top y1 + 5 for a line height of 15
    EXPECT_TRUE(same());

    for (int low_h : {h - 1, h - 4}) {
        canvas.clear(0);
        expected.clear(0);
        GtkLabel low = label(0, 10, 160, low_h);
        low.text = "too low";
        low.draw();
        expect_text("too low", 2, 10 + (low_h - h) / 2);
        EXPECT_TRUE(same()) << "a box " << low_h << " pixels high";
    }
}

TEST_F(LabelDrawTest, TextWiderThanTheLabelStartsAtThePadding) {
    GtkLabel l = label(10, 0, 20, 30);
    l.text = "a rather long text";
    // Right alignment would turn the negative free space into a start left of the box. The start
    // is held at 10 + 2 = 12 instead, and the text runs on past the right edge uncut.
    l.align_x = 1;
    l.draw();
    expect_text("a rather long text", 12, (30 - h) / 2);
    EXPECT_TRUE(same());
}

TEST_F(LabelDrawTest, WrappedLinesStackAndStopAtTheBottom) {
    // Room for two and a half lines: the second ends at 2 * h, while a third would end at 3 * h
    // and is left out whole.
    GtkLabel l = label(0, 0, 160, 2 * h + h / 2);
    l.wrap = true;
    l.align_y = 0;
    std::string word = "word";
    while (width(word + " word") <= 156) word += "d";  // two of these never share a line
    l.text = word + " " + word + " " + word;
    l.draw();
    expect_text(word, 2, 0);
    expect_text(word, 2, h);  // the third line would pass the bottom
    EXPECT_TRUE(same());
}

TEST_F(LabelDrawTest, SelectionHighlightCoversTheSelectedBytesOfTheText) {
    struct Case {
        const char* text;
        int start, end;
        const char* shown;
    } cases[] = {
        {"abcdefgh", 2, 5, "abcdefgh"},
        {"abcdefgh", 6, 99, "abcdefgh"},  // cut at the text's end
        {"a&bcdefgh", 1, 4, "abcdefgh"},  // bytes of the text, '&' included
    };
    for (const Case& c : cases) {
        canvas.clear(0);
        expected.clear(0);
        GtkLabel l = label(0, 0, 160, h);
        l.text = c.text;
        l.selectable = true;
        l.sel_start = c.start;
        l.sel_end = c.end;
        l.draw();
        std::string t = c.text;
        // An end past the text is harmless because substr cuts the count: 6 to 99 selects "gh".
        std::string before = t.substr(0, size_t(c.start)), sel = t.substr(size_t(c.start), size_t(c.end - c.start));
        // The fill goes first because the glyphs lie on top of it. It leaves one pixel free above
        // and below, and its colour is the label's default select_rgb, 160, 190, 230.
        expect_fill(2 + width(before), 1, width(sel), h - 2, 0xa0bee6);
        expect_text(c.shown, 2, 0);
        EXPECT_TRUE(same()) << c.text << " " << c.start << ".." << c.end;
    }
}

TEST_F(LabelDrawTest, NoHighlightWithoutSelectableOrAValidRangeOrOnSeveralLines) {
    struct Case {
        bool selectable, wrap;
        int start, end;
    } cases[] = {{false, false, 1, 3}, {true, false, -1, 3}, {true, false, 3, 3}, {true, false, 4, 2}, {true, true, 0, 3}};
    // The cases are a label that is not selectable, a negative start, an empty range, a reversed
    // range and a valid range on wrapped text. Text may still be drawn, so the check looks for the
    // highlight colour alone.
    for (const Case& c : cases) {
        canvas.clear(0);
        GtkLabel l = label(0, 0, 40, 2 * h);
        l.text = c.wrap ? "ab cd ef gh ij" : "ab";
        l.selectable = c.selectable;
        l.wrap = c.wrap;
        l.sel_start = c.start;
        l.sel_end = c.end;
        l.draw();
        for (uint32_t p : canvas.all()) ASSERT_NE(p, 0xa0bee6u);
    }
}

TEST_F(LabelDrawTest, DisabledLabelDrawsInGreyWithoutATheme) {
    const KpTheme* saved = kp_theme_active_ref();
    kp_theme_active_ref() = nullptr;
    GtkLabel l = label(0, 0, 160, h);
    // The theme is back before draw(), so the grey can come only from the colour the label stored
    // when it was made.
    kp_theme_active_ref() = saved;
    l.text = "disabled";
    l.enabled = false;
    l.draw();
    expect_text("disabled", 2, 0, 0x8c8c8c);
    EXPECT_TRUE(same());
}

TEST_F(LabelDrawTest, StyleWithoutAFontDrawsNoText) {
    styles.styles[0].font = nullptr;
    GtkLabel l = label(0, 0, 160, 60);
    l.text = "invisible";
    l.draw();
    for (uint32_t p : canvas.all()) ASSERT_EQ(p, 0u);
}

// Every pixel a draw changes lies in the text's extent, for each alignment,
// wrapped lines, a highlight over '&' markers and a text wider than the
// label; a label without text has an extent of no width.
TEST_F(LabelDrawTest, TheTextExtentHoldsEveryPixelTheDrawChanges) {
    struct Case {
        const char* text;
        double ax, ay;
        bool wrap;
        int sel_start, sel_end;
    } cases[] = {
        {"Wg|j_", 0, 0.5, false, -1, -1},   {"Wg|j_", 0.5, 0, false, -1, -1},
        {"Wg|j_", 1, 1, false, -1, -1},     {"a much longer text than fits in the box", 0.5, 0.5, false, -1, -1},
        {"two words and more words", 0.3, 0, true, -1, -1}, {"&&a&bc&&&&d", 1, 0.5, false, 1, 9},
        {"", 0.5, 0.5, false, -1, -1},
    };
    for (const Case& c : cases) {
        canvas.clear(0);
        GtkLabel l = label(20, 8, 100, 3 * h);
        l.text = c.text;
        l.align_x = c.ax;
        l.align_y = c.ay;
        l.wrap = c.wrap;
        l.selectable = c.sel_start >= 0;
        l.sel_start = c.sel_start;
        l.sel_end = c.sel_end;
        l.draw();
        Rect e = l.text_extent();
        std::vector<uint32_t> p = canvas.all();
        int outside = 0, inked = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 160; ++x) {
                if (p[size_t(y * 160 + x)] == 0) continue;
                ++inked;
                outside += x < e.x1 || x >= e.x2 || y < e.y1 || y >= e.y2;
            }
        EXPECT_EQ(outside, 0) << '"' << c.text << "\" align " << c.ax << ", " << c.ay;
        EXPECT_EQ(inked == 0, e.width() == 0) << '"' << c.text << '"';
    }
}
