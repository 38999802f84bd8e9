// GtkEntry's drawing read back as pixels: the caret, the selection, the
// placeholder, the password stars, the disabled and focused looks, and the
// caret positions after edits.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "widget_canvas.h"

#include "kelp/entry.h"

namespace {

using testsupport::rgb;

class EntryDraw : public ::testing::Test {
protected:
    testsupport::WidgetCanvas c;
    const testsupport::CanvasColors style;
    static constexpr int kX1 = 10, kY1 = 10, kW = 200, kH = 30;
    void SetUp() override { WIDGET_CANVAS_OPEN(c, 240, 60); }

    GtkEntry entry(const std::string& text) {
        GtkEntry e(c.display, c.screen, c.pixmap, c.gc, c.styles, kX1, kY1, kW, kH);
        e.set_text(text);
        return e;
    }
    std::vector<uint32_t> drawn(GtkEntry& e) {
        c.clear(Srgb{0, 0, 0});
        e.draw();
        return c.read(kX1, kY1, kW, kH);
    }
    // Columns of row y inside the entry whose pixel is `color`.
    std::vector<int> columns_of(int y, Srgb color) {
        std::vector<uint32_t> row = c.read(kX1, y, kW, 1);
        std::vector<int> cols;
        for (int i = 0; i < kW; ++i)
            if (row[size_t(i)] == rgb(color)) cols.push_back(kX1 + i);
        return cols;
    }
    std::vector<int> span(int from, int to) {  // from..to - 1
        std::vector<int> v;
        for (int x = from; x < to; ++x) v.push_back(x);
        return v;
    }
    // Text pixels of the inner area: everything that is not the box colour.
    std::vector<uint32_t> ink(Srgb box, int from_x = kX1 + 3) {
        return testsupport::ink_pixels(c.read(from_x, kY1 + 3, kX1 + kW - 3 - from_x, kH - 6),
                                       rgb(box));
    }
};

TEST_F(EntryDraw, CaretIsAVerticalLineAtTheCursor) {
    GtkEntry e = entry("abc");
    e.focused = true;
    e.cursor = e.anchor = 1;
    drawn(e);
    int cx = kX1 + e.inset() + e.char_x(1);
    for (int y = kY1 + 6; y <= kY1 + kH - 6; ++y) {
        std::vector<int> cols = columns_of(y, e.caret_rgb);
        ASSERT_FALSE(cols.empty()) << y;
        EXPECT_TRUE(cols.front() >= cx - 1 && cols.back() <= cx + 1) << y << ": " << cols.front();
    }
    EXPECT_TRUE(columns_of(kY1 + 2, e.caret_rgb).empty());
    EXPECT_TRUE(columns_of(kY1 + kH - 2, e.caret_rgb).empty());

    for (bool focused : {false, true}) {
        GtkEntry off = entry("abc");
        off.focused = focused;
        off.enabled = !focused;  // unfocused, or focused but disabled: no caret
        drawn(off);
        for (int y = kY1 + 6; y <= kY1 + kH - 6; ++y)
            ASSERT_TRUE(columns_of(y, off.caret_rgb).empty()) << y;
    }
}

TEST_F(EntryDraw, SelectionIsFilledBetweenItsEnds) {
    GtkEntry e = entry("abcdef");
    e.cursor = 3;
    e.anchor = 1;
    drawn(e);
    int ox = kX1 + e.inset();
    std::vector<int> want = span(ox + e.char_x(1), ox + e.char_x(3));
    for (int y : {kY1 + 4, kY1 + 5, kY1 + kH - 5})
        EXPECT_EQ(columns_of(y, e.select_rgb), want) << y;
    for (int y : {kY1 + 3, kY1 + kH - 4}) EXPECT_TRUE(columns_of(y, e.select_rgb).empty()) << y;

    struct Case {
        bool focused, hide, shown;
    };
    for (Case k : {Case{false, true, false}, Case{true, true, true}, Case{false, false, true}}) {
        GtkEntry h = entry("abcdef");
        h.cursor = 1;
        h.anchor = 3;
        h.focused = k.focused;
        h.hide_selection = k.hide;
        drawn(h);
        // Row y1 + 4: above the caret, which starts at y1 + 5.
        EXPECT_EQ(columns_of(kY1 + 4, h.select_rgb) == want, k.shown) << k.focused << k.hide;
    }
}

TEST_F(EntryDraw, PlaceholderShowsInItsColourWhileEmpty) {
    for (bool focused : {false, true}) {
        GtkEntry e = entry("");
        e.focused = focused;
        drawn(e);
        // Right of the caret, which sits at the text origin.
        std::vector<uint32_t> text = ink(e.base_rgb, kX1 + e.inset() + 3);
        EXPECT_GT(text.size(), 20u) << focused;
        EXPECT_TRUE(testsupport::no_darker_than(text, e.placeholder_rgb)) << focused;
    }
    GtkEntry none = entry("");
    none.placeholder.clear();
    drawn(none);
    EXPECT_TRUE(ink(none.base_rgb).empty());

    GtkEntry typed = entry("abc");
    drawn(typed);
    EXPECT_FALSE(testsupport::no_darker_than(ink(typed.base_rgb), typed.placeholder_rgb))
        << "text is black";
}

TEST_F(EntryDraw, PasswordShowsStarsUnlessRevealed) {
    GtkEntry plain = entry("abc");
    GtkEntry stars = entry("***");
    GtkEntry hidden = entry("abc");
    hidden.password = true;
    GtkEntry revealed = entry("abc");
    revealed.password = revealed.reveal = true;
    std::vector<uint32_t> p = drawn(plain), s = drawn(stars);
    EXPECT_FALSE(p == s);
    EXPECT_TRUE(drawn(hidden) == s);
    EXPECT_TRUE(drawn(revealed) == p);
}

TEST_F(EntryDraw, DisabledBoxAndTextUseTheDisabledColours) {
    GtkEntry e = entry("abc");
    e.enabled = false;
    drawn(e);
    EXPECT_EQ(c.pixel_at(kX1 + kW - 10, kY1 + 5), rgb(e.disabled_bg_rgb));
    std::vector<uint32_t> text = ink(e.disabled_bg_rgb);
    EXPECT_GT(text.size(), 10u);
    EXPECT_TRUE(testsupport::no_darker_than(text, e.disabled_rgb));
}

TEST_F(EntryDraw, FocusedOutlineIsInTheFocusColour) {
    GtkEntry e = entry("abc");
    drawn(e);
    EXPECT_EQ(c.pixel_at(kX1 + 100, kY1), rgb(style.border));
    EXPECT_EQ(c.pixel_at(kX1 + 100, kY1 + kH), rgb(style.border));
    EXPECT_EQ(c.pixel_at(kX1 + 100, kY1 + 1), rgb(e.base_rgb));
    e.focused = true;
    drawn(e);
    std::vector<uint32_t> top = c.read(kX1 + 100, kY1 - 1, 1, 3);
    std::vector<uint32_t> left = c.read(kX1 - 1, kY1 + 15, 3, 1);
    EXPECT_NE(std::count(top.begin(), top.end(), rgb(e.focus_rgb)), 0);
    EXPECT_NE(std::count(left.begin(), left.end(), rgb(e.focus_rgb)), 0);
    EXPECT_EQ(std::count(top.begin(), top.end(), rgb(style.border)), 0);
}

// The positions are measured once per change and then only where the text
// changed: after any edit they equal the width of each prefix as the font
// measures it. The made-up font has a width per byte (libX11 measures it
// from the table; the Win32 layer gives it one width); where the layer has a
// proportional font it is measured too.
TEST_F(EntryDraw, PositionsAfterEditsAreThePrefixWidths) {
    std::vector<XCharStruct> widths(256);
    for (int i = 0; i < 256; ++i) widths[size_t(i)].width = short(1 + i % 7);
    XFontStruct made_up{};
    made_up.fid = 0x7ff00001;
    made_up.min_char_or_byte2 = 0;
    made_up.max_char_or_byte2 = 255;
    made_up.per_char = widths.data();
    made_up.max_bounds.width = 5;
    std::vector<XFontStruct*> fonts = {&made_up};
    if (XFontStruct* proportional = xf::load_font_cached(c.display, "helvetica")) fonts.push_back(proportional);
    for (XFontStruct* font : fonts) {
        SStyle_Manager styles;
        SStyle s;
        s.name = "measured";
        s.font = font;
        styles.styles.push_back(s);
        GtkEntry e(c.display, c.screen, c.pixmap, c.gc, &styles, kX1, kY1, kW, kH);
        e.style_name = "measured";
        e.focused = true;
        auto expect_prefix_widths = [&](const char* after) {
            for (int i = 0; i <= int(e.text.size()); ++i)
                ASSERT_EQ(e.char_x(i), XTextWidth(font, e.text.data(), i)) << after << ", position " << i;
        };
        e.set_text("The quick brown fox, 12.5 s");
        expect_prefix_widths("set_text");
        e.cursor = e.anchor = 4;
        e.on_key(XK_W, "Wm");
        expect_prefix_widths("typing inside");
        e.on_key(XK_BackSpace, "");
        expect_prefix_widths("BackSpace inside");
        e.cursor = 2;
        e.anchor = 9;
        e.on_key(XK_Delete, "");
        expect_prefix_widths("deleting a selection");
        e.on_key(XK_Home, "");
        e.on_key(XK_i, "iii");
        expect_prefix_widths("typing at the start");
        e.set_text("aaaa");
        expect_prefix_widths("a shorter text");
        e.set_text("aaaaaaaa");
        expect_prefix_widths("the same bytes, longer");
        e.text = "set from outside";
        expect_prefix_widths("text assigned directly");
        // One of two equal bytes deleted: the unchanged start ("1.0") and the
        // unchanged end ("0") must not both claim the same byte.
        e.set_text("1.00");
        e.on_key(XK_End, "");
        e.on_key(XK_BackSpace, "");
        expect_prefix_widths("1.00 less one 0");
        ASSERT_TRUE(e.on_button_press(kX1 + kW - 3, kY1 + kH / 2, 1, 0)) << "past the end of the text";
        e.on_key(KeySym('5'), "5");
        expect_prefix_widths("a digit typed there");
        EXPECT_EQ(e.text, "1.05");
    }
}

TEST_F(EntryDraw, LongTextScrollsTheCaretToTheRightEdge) {
    GtkEntry e = entry(std::string(60, '8'));
    e.focused = true;
    e.ensure_cursor_visible();
    ASSERT_GT(e.scroll, 0);
    drawn(e);
    // The caret ends inset pixels before the right edge.
    int cx = kX1 + kW - e.inset();
    std::vector<int> cols = columns_of(kY1 + kH / 2, e.caret_rgb);
    ASSERT_FALSE(cols.empty());
    EXPECT_TRUE(cols.front() >= cx - 1 && cols.back() <= cx + 1) << cols.front();
    std::vector<uint32_t> before = c.read(cx - 12, kY1 + 3, 10, kH - 6);
    EXPECT_NE(std::count(before.begin(), before.end(), rgb(style.fg)), 0)
        << "text just left of the caret";
}

}  // namespace
