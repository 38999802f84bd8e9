// Buttons: the press, release and click rules, Return and space, and the
// drawing: plain and shaded boxes, the pressed look, the focus frame, and a
// caption centred or cut with "..." (compared with the same text drawn
// straight through Xlib, so the check holds for the fonts of either build).
#include <gtest/gtest.h>  // before the X headers, whose None clashes with it

#include "kelp/button.h"
#include "kelp/draw.h"

#include "raster.h"
#include "xcanvas.h"

using testsupport::DesignScope;
using testsupport::XCanvas;

namespace {

// Makes buttons whose clicks it counts. The callback captures this object and not the button, so a
// returned button may be copied or moved freely, while the Clicks has to stay where it is and
// outlive every button it made.
struct Clicks {
    int count = 0;
    GtkButton make(int x, int y, int w, int h) {
        // The display and the style manager are null, so these buttons serve for input tests only
        // and must not be drawn. The box covers x to x + w and y to y + h, here mostly (10, 10) to
        // (60, 30).
        GtkButton b(nullptr, 0, 0, nullptr, nullptr, x, y, w, h);
        b.on_click = [this] { ++count; };
        return b;
    }
};

}  // namespace

TEST(ButtonInput, PressThenReleaseOnTheButtonClicks) {
    DesignScope design(false);
    Clicks c;
    GtkButton b = c.make(10, 10, 50, 20);
    // The same release that counts as a click further down is refused here, because a release is
    // only taken when a press came before it.
    EXPECT_FALSE(b.on_button_release(20, 20, 1));  // nothing pressed
    EXPECT_TRUE(b.on_button_press(20, 20, 1));
    EXPECT_TRUE(b.pressed);
    EXPECT_TRUE(b.focused);
    EXPECT_FALSE(b.on_button_release(20, 20, 2));  // only button 1 ends the press
    EXPECT_TRUE(b.pressed);
    EXPECT_TRUE(b.on_button_release(20, 20, 1));
    EXPECT_FALSE(b.pressed);
    EXPECT_TRUE(b.focused);  // focus stays
    EXPECT_EQ(c.count, 1);
}

TEST(ButtonInput, PressesThatAreNotTakenChangeNothing) {
    DesignScope design(false);
    Clicks c;
    GtkButton b = c.make(10, 10, 50, 20);
    struct Case {
        int x, y;
        unsigned button;
        bool enabled, visible;
    } cases[] = {{20, 20, 3, true, true}, {5, 20, 1, true, true}, {20, 20, 1, false, true}, {20, 20, 1, true, false}};
    // Both flags are set again for each case, so one case can't inherit the state of the one
    // before. In order the reasons for refusal are the wrong button, a point left of the box (5 is
    // less than 10), a disabled button and a hidden one.
    for (const Case& k : cases) {
        b.enabled = k.enabled;
        b.visible = k.visible;
        EXPECT_FALSE(b.on_button_press(k.x, k.y, k.button));
        EXPECT_FALSE(b.pressed);
        EXPECT_FALSE(b.focused);
    }
    EXPECT_EQ(c.count, 0);
}

TEST(ButtonInput, ReleaseElsewhereOrWhileHiddenEndsThePressWithoutAClick) {
    DesignScope design(false);
    Clicks c;
    GtkButton b = c.make(10, 10, 50, 20);
    ASSERT_TRUE(b.on_button_press(20, 20, 1));
    // The return value and the click are separate: a release far outside the box is still taken,
    // since it ends this button's press, but the counter stays at 0.
    EXPECT_TRUE(b.on_button_release(200, 200, 1));
    EXPECT_FALSE(b.pressed);
    ASSERT_TRUE(b.on_button_press(20, 20, 1));
    // Hiding the button between press and release cancels the click even though the pointer is
    // inside the box; the press itself must still end, or the button would look pressed when shown
    // again.
    b.visible = false;
    EXPECT_TRUE(b.on_button_release(20, 20, 1));
    EXPECT_FALSE(b.pressed);
    EXPECT_EQ(c.count, 0);
    b.visible = true;
    b.on_click = nullptr;  // no callback: still a handled click
    ASSERT_TRUE(b.on_button_press(20, 20, 1));
    EXPECT_TRUE(b.on_button_release(20, 20, 1));
}

TEST(ButtonInput, ReturnAndSpaceClickAFocusedEnabledButton) {
    Clicks c;
    GtkButton b = c.make(10, 10, 50, 20);
    // 0xff0d is the keysym of Return, 0x20 that of space and 0xff8d that of the keypad's Enter.
    // The null texts further down show that the keysym alone is enough.
    EXPECT_FALSE(b.on_key(0xff0d, "\r"));  // not focused
    b.focused = true;
    EXPECT_TRUE(b.on_key(0xff0d, "\r"));
    EXPECT_TRUE(b.on_key(0x20, " "));
    EXPECT_FALSE(b.on_key(0x61, "a"));
    EXPECT_FALSE(b.on_key(0xff8d, nullptr));  // keypad Enter is not Return
    EXPECT_EQ(c.count, 2);
    b.visible = false;  // keys do not look at visibility
    EXPECT_TRUE(b.on_key(0x20, nullptr));
    EXPECT_EQ(c.count, 3);
    // The button is still hidden here, and space was just accepted in that state, so the refused
    // Return comes from the enabled flag alone.
    b.enabled = false;  // a disabled button ignores keys even with focus
    EXPECT_FALSE(b.on_key(0xff0d, nullptr));
    EXPECT_FALSE(b.on_button_press(20, 20, 1));
    EXPECT_EQ(c.count, 3);
}

namespace {

// The style's four colours as 0xRRGGBB pixels. They have to match the add_style_ex call in SetUp;
// all four differ from each other and from the grey 0x808080 the canvases start with, so a pixel
// tells which part of the button painted it.
const uint32_t kBg = 0xffffff, kBgAlt = 0x000000, kBorder = 0xff0000, kFg = 0x0000ff;

// Draws a button on one pixmap and its expected look on a second one of the same size, then
// compares either single pixels or the whole pixmaps. The expected picture is put together from
// expect_box and then expect_caption, in that order, as the box would paint over the text.
class ButtonDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        XCANVAS_OPEN(canvas, 120, 50);
        XCANVAS_OPEN(expected, 120, 50);
        canvas.clear(0x808080);
        expected.clear(0x808080);
        styles = SStyle_Manager(canvas.display, canvas.pixmap, canvas.screen, canvas.gc);
        styles.add_style_ex("button", Srgb{255, 255, 255}, Srgb{0, 0, 0}, Srgb{255, 0, 0}, Srgb{0, 0, 255}, 0, 1,
                            "fixed");
        // The tests index styles[0] for its font, so they must not run without it.
        ASSERT_EQ(styles.styles.size(), 1u);
    }
    void TearDown() override {
        canvas.close();
        expected.close();
    }
    GtkButton button(int w, const char* text) {
        // With a height of 31 the box spans y 10 to 41, and with the usual width of 100 it spans x
        // 10 to 110, which leaves a grey border of the 120 x 50 canvas visible around it.
        GtkButton b(canvas.display, canvas.screen, canvas.pixmap, canvas.gc, &styles, 10, 10, w, 31);
        b.text = text;
        return b;
    }
    // The same button with no caption, drawn on the expected pixmap.
    void expect_box(GtkButton b) {
        // The button arrives by value, so clearing the caption and changing the target leave the
        // caller's button alone. Its flags are kept, so a disabled or pressed box is compared with
        // one in the same state.
        b.text.clear();
        b.window = expected.pixmap;
        b.draw();
    }
    void expect_caption(const std::string& s, int x, int y) {
        XFontStruct* f = styles.styles[0].font;
        XSetFont(expected.display, expected.gc, f->fid);
        XSetForeground(expected.display, expected.gc, kFg);
        // The y given to XDrawString is the baseline of the text, not its top.
        XDrawString(expected.display, expected.pixmap, expected.gc, x, y, s.data(), int(s.size()));
    }
    testsupport::Mask row(int x, int y, int w, uint32_t ink) { return testsupport::mask_of(canvas.read(x, y, w, 1), w, 1, ink); }
    XCanvas canvas, expected;
    SStyle_Manager styles;
};

}  // namespace

TEST_F(ButtonDrawTest, PlainButtonHasItsFillOutlineAndOptionalFocusFrame) {
    DesignScope design(false);
    GtkButton b = button(100, "");
    b.draw();
    EXPECT_EQ(canvas.pixel_at(12, 12), kBg);
    EXPECT_EQ(canvas.pixel_at(13, 13), kBg);
    // An outline from x 10 to x 110 includes both ends, hence 101 pixels for a width of 100; the
    // bottom line lies at 10 + 31 = 41.
    EXPECT_TRUE(testsupport::masks_equal({std::string(101, '1')}, row(10, 10, 101, kBorder)));
    EXPECT_TRUE(testsupport::masks_equal({std::string(101, '1')}, row(10, 41, 101, kBorder)));
    EXPECT_EQ(canvas.pixel_at(9, 10), 0x808080u);

    b.focused = true;
    b.draw();  // the frame: (x1 + 3, y1 + 3) to (x2 - 3, y2 - 3)
    // The frame runs from x 13 to x 107, which is 95 pixels, and from y 13 to y 38.
    EXPECT_TRUE(testsupport::masks_equal({std::string(95, '1')}, row(13, 13, 95, kBorder)));
    EXPECT_TRUE(testsupport::masks_equal({std::string(95, '1')}, row(13, 38, 95, kBorder)));
    EXPECT_EQ(canvas.pixel_at(12, 20), kBg);
    EXPECT_EQ(canvas.pixel_at(13, 20), kBorder);
    EXPECT_EQ(canvas.pixel_at(107, 20), kBorder);
    EXPECT_EQ(canvas.pixel_at(108, 20), kBg);
}

TEST_F(ButtonDrawTest, PressedButtonSwapsItsBackgrounds) {
    DesignScope design(false);
    GtkButton b = button(100, "");
    b.pressed = true;
    b.draw();
    EXPECT_EQ(canvas.pixel_at(12, 12), kBgAlt);
    EXPECT_EQ(canvas.pixel_at(10, 10), kBorder);
}

TEST_F(ButtonDrawTest, ShadedButtonTakesItsCardColoursFromTheBackgroundInUse) {
    DesignScope design(true);
    GtkButton b = button(100, "");
    b.draw();
    // Row 15 lies halfway between rows 0 and 30: 255 and 242 give 248.5, which becomes 249 (0xf9).
    // Pressed, 18 and 0 give 9.
    EXPECT_EQ(canvas.pixel_at(60, 25), 0xf9f9f9u);  // row 15 of 31 between 255 and 242
    b.pressed = true;
    b.draw();
    EXPECT_EQ(canvas.pixel_at(60, 25), 0x090909u);  // between 18 (black lightened) and 0
}

TEST_F(ButtonDrawTest, CaptionIsCentredInTheBox) {
    DesignScope design(false);
    GtkButton b = button(100, "OK");
    b.draw();
    expect_box(b);
    XFontStruct* f = styles.styles[0].font;
    int w = XTextWidth(f, "OK", 2);
    // The text's ascent and descent are centred together. With an ascent of 11 and a descent of 2,
    // say, the baseline is (31 + 11 - 2) / 2 = 20 below the top, leaving 9 rows free above and 9
    // below.
    expect_caption("OK", 10 + (100 - w) / 2, 10 + (31 + f->ascent - f->descent) / 2);
    EXPECT_TRUE(canvas.all() == expected.all());
}

TEST_F(ButtonDrawTest, LongCaptionIsCutWithAnEllipsis) {
    for (bool rounded : {false, true}) {
        DesignScope design(rounded);
        // Both pixmaps are cleared for each design, so that nothing of the plain round lies under
        // the rounded one.
        canvas.clear(0x808080);
        expected.clear(0x808080);
        GtkButton b = button(70, "Show example data");
        b.draw();
        expect_box(b);
        int pad = xf::control_padding(styles.styles[0]);
        // The expected string comes from the same fit_text with the padding taken off both sides;
        // its ending and width are therefore checked on their own before the pictures are
        // compared.
        std::string s = xf::fit_text(styles.styles[0], b.text, 70 - 2 * pad);
        ASSERT_GE(s.size(), 3u);
        EXPECT_EQ(s.substr(s.size() - 3), "...");
        XFontStruct* f = styles.styles[0].font;
        int w = XTextWidth(f, s.data(), int(s.size()));
        EXPECT_LE(w, 70 - 2 * pad);
        expect_caption(s, 10 + std::max(pad, (70 - w) / 2), 10 + (31 + f->ascent - f->descent) / 2);
        EXPECT_TRUE(canvas.all() == expected.all()) << (rounded ? "rounded" : "plain") << ": " << s;
    }
}

TEST_F(ButtonDrawTest, DisabledCaptionIsGreyAndNoRoomMeansNoCaption) {
    DesignScope design(false);
    GtkButton b = button(100, "OK");
    b.enabled = false;
    b.draw();
    expect_box(b);
    XFontStruct* f = styles.styles[0].font;
    int w = XTextWidth(f, "OK", 2);
    // The caption is drawn by hand here because expect_caption sets the normal text colour.
    XSetForeground(expected.display, expected.gc, 0x8c8c8c);
    XSetFont(expected.display, expected.gc, f->fid);
    XDrawString(expected.display, expected.pixmap, expected.gc, 10 + (100 - w) / 2,
                10 + (31 + f->ascent - f->descent) / 2, "OK", 2);
    EXPECT_TRUE(canvas.all() == expected.all());

    canvas.clear(0x808080);
    expected.clear(0x808080);
    // A button too narrow for text still draws its box, so the expected picture is the box alone.
    GtkButton tiny = button(4, "OK");  // free width 0
    tiny.draw();
    expect_box(tiny);
    EXPECT_TRUE(canvas.all() == expected.all());
}
