// GtkEntry: filters, set_text, selection deletion, scrolling, pointer
// placement and dragging, the key table, and the drawing read back as
// pixels (caret, selection, placeholder, password, disabled, focus). The
// model tests need no display: without a font every byte is 8 pixels wide.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "widget_canvas.h"
#include "theme_scope.h"

#include "kelp/entry.h"

namespace {

using testsupport::rgb;

SStyle_Manager g_no_styles;

GtkEntry make_entry(int w = 200, int h = 30) {
    return GtkEntry(nullptr, 0, 0, nullptr, &g_no_styles, 0, 0, w, h);
}

GtkEntry entry_with(const std::string& text, int cursor, int anchor, int w = 200) {
    GtkEntry e = make_entry(w);
    e.set_text(text);
    e.cursor = cursor;
    e.anchor = anchor;
    e.focused = true;
    return e;
}

TEST(EntryModel, ConstructionAndSetText) {
    GtkEntry e = make_entry();
    EXPECT_EQ(e.type_name, "GtkEntry");
    EXPECT_EQ(e.text, "Sample text");
    EXPECT_EQ(e.cursor, 11);
    EXPECT_EQ(e.anchor, 11);
    EXPECT_EQ(e.scroll, 0);
    EXPECT_EQ(e.placeholder, "Type here...");
    EXPECT_TRUE(e.editable && e.visible && e.enabled);
    EXPECT_FALSE(e.focused || e.password || e.reveal || e.digits_only || e.dragging);
    EXPECT_EQ(e.max_length, 0);
    EXPECT_EQ(e.base_rgb, (Srgb{255, 255, 255}));
    EXPECT_EQ(e.disabled_bg_rgb, (Srgb{235, 235, 235}));
    EXPECT_EQ(e.focus_rgb, (Srgb{60, 120, 200}));
    EXPECT_EQ(e.select_rgb, (Srgb{180, 205, 245}));
    EXPECT_EQ(e.placeholder_rgb, (Srgb{150, 150, 150}));
    EXPECT_EQ(e.disabled_rgb, (Srgb{140, 140, 140}));
    EXPECT_EQ(e.caret_rgb, (Srgb{20, 20, 20}));

    int changes = 0;
    e.on_change = [&] { ++changes; };
    e.scroll = 30;
    e.set_text("1.0");
    EXPECT_EQ(e.text, "1.0");
    EXPECT_EQ(e.cursor, 3);
    EXPECT_EQ(e.anchor, 3);
    EXPECT_EQ(e.scroll, 0);
    EXPECT_EQ(changes, 0) << "set_text is not an edit";
}

TEST(EntryModel, ColoursComeFromTheActiveThemeAtConstruction) {
    testsupport::ThemeScope theme("dracula");
    ASSERT_NE(kp_theme_active_ref(), nullptr);
    GtkEntry e = make_entry();
    const KpTheme& t = *kp_theme_active_ref();
    EXPECT_EQ(e.base_rgb, kp_srgb(t.bg));
    EXPECT_EQ(e.disabled_bg_rgb, kp_srgb(t.surface));
    EXPECT_EQ(e.focus_rgb, kp_srgb(t.accent));
    EXPECT_EQ(e.select_rgb, kp_srgb(t.selection));
    EXPECT_EQ(e.placeholder_rgb, kp_srgb(t.muted));
    EXPECT_EQ(e.disabled_rgb, kp_srgb(t.muted));
    EXPECT_EQ(e.caret_rgb, kp_srgb(t.fg));
}

TEST(EntryModel, SetTextFiltersBytes) {
    struct Case {
        bool digits;
        int case_mode;
        int max_length;
        const char* in;
        const char* out;
    };
    for (Case c : {Case{true, 0, 0, "a1b2", "12"}, Case{false, 1, 0, "abC", "ABC"},
                   Case{false, 2, 0, "ABc1", "abc1"}, Case{false, 0, 2, "12345", "12"},
                   Case{true, 0, 2, "a1b2c3", "12"}, Case{false, 0, -1, "12345", "12345"},
                   Case{false, 1, 0, "x-y_z", "X-Y_Z"}}) {
        GtkEntry e = make_entry();
        e.digits_only = c.digits;
        e.case_mode = c.case_mode;
        e.max_length = c.max_length;
        e.set_text(c.in);
        EXPECT_EQ(e.text, c.out) << c.in;
        EXPECT_EQ(e.cursor, int(e.text.size())) << c.in;
        EXPECT_EQ(e.anchor, e.cursor) << c.in;
    }
}

TEST(EntryModel, DeleteSelectionRemovesTheSelectedBytesEitherWay) {
    for (auto ends : {std::pair<int, int>{4, 1}, std::pair<int, int>{1, 4}}) {
        GtkEntry e = entry_with("abcdef", ends.first, ends.second);
        e.delete_selection();
        EXPECT_EQ(e.text, "aef");
        EXPECT_EQ(e.cursor, 1);
        EXPECT_EQ(e.anchor, 1);
    }
    GtkEntry e = entry_with("abc", 2, 2);
    e.delete_selection();
    EXPECT_EQ(e.text, "abc");
    EXPECT_EQ(e.cursor, 2);
}

TEST(EntryModel, ScrollFollowsTheCaret) {
    // 60 wide, inset 8: 44 pixels of room.
    GtkEntry e = make_entry(60, 34);
    e.set_text("abcdefghijklmnopqrst");  // 160 pixels
    EXPECT_EQ(e.scroll, 160 - 44);
    e.focused = true;
    EXPECT_TRUE(e.on_key(0xff50, ""));  // Home
    EXPECT_EQ(e.scroll, 0);
    e.cursor = e.anchor = 10;
    e.ensure_cursor_visible();
    EXPECT_EQ(e.scroll, 36);
    for (int i = 0; i < 6; ++i) e.on_key(0xff51, "");  // Left to byte 4
    EXPECT_EQ(e.scroll, 32);
    int scroll_seen = -1;
    e.on_change = [&] { scroll_seen = e.scroll; };
    e.on_key(0xff57, "");  // End
    e.on_key(0x75, "u");
    EXPECT_EQ(e.scroll, 168 - 44);
    EXPECT_EQ(scroll_seen, 168 - 44) << "scrolled before on_change";
}

TEST(EntryModel, TheRoundedStyleWidensTheInset) {
    testsupport::DesignScope rounded(true);
    GtkEntry e = make_entry(60, 34);
    EXPECT_EQ(e.inset(), 14);  // round(16 x 0.9)
    e.set_text("abcdefghij");
    EXPECT_EQ(e.scroll, 80 - (60 - 28));
}

TEST(EntryModel, PressPutsTheCaretAtTheNearestPosition) {
    struct Case {
        const char* what;
        int align;
        int scroll;
        int x;
        int position;
    };
    // "abcd" has positions at 0, 8, 16, 24, 32 pixels from the text origin.
    const Case cases[] = {
        {"halfway between b and c: the left one", 0, 0, 8 + 12, 1},
        {"just past halfway", 0, 0, 8 + 13, 2},
        {"left of the text", 0, 0, 0, 0},
        {"right of the text", 0, 0, 199, 4},
        {"scrolled by 8", 0, 8, 8 + 4, 1},
        {"centred: origin 8 + 152 / 2", 1, 0, 84 + 12, 1},
        {"right-aligned: origin 8 + 152", 2, 0, 160 + 17, 2},
        {"right-aligned, align 7", 7, 0, 160 + 25, 3},
    };
    for (const Case& c : cases) {
        GtkEntry e = make_entry();
        e.set_text("abcd");
        e.align = c.align;
        e.scroll = c.scroll;
        EXPECT_TRUE(e.on_button_press(c.x, 10, 1)) << c.what;
        EXPECT_TRUE(e.focused && e.dragging) << c.what;
        EXPECT_EQ(e.cursor, c.position) << c.what;
        EXPECT_EQ(e.anchor, c.position) << c.what;
    }
    GtkEntry empty = make_entry();
    empty.set_text("");
    empty.align = 1;
    EXPECT_TRUE(empty.on_button_press(150, 10, 1));
    EXPECT_EQ(empty.cursor, 0);

    GtkEntry all = make_entry();
    all.set_text("abcd");
    all.select_on_click = true;
    EXPECT_TRUE(all.on_button_press(20, 10, 1));
    EXPECT_EQ(all.anchor, 0);
    EXPECT_EQ(all.cursor, 4);
}

TEST(EntryModel, DraggingMovesTheCaretAndKeepsTheAnchor) {
    GtkEntry e = make_entry();
    e.set_text("abcd");
    ASSERT_TRUE(e.on_button_press(16, 10, 1));  // position 1
    e.on_motion(40);
    EXPECT_EQ(e.cursor, 4);
    EXPECT_EQ(e.anchor, 1);
    e.on_motion(2);
    EXPECT_EQ(e.cursor, 0);
    EXPECT_EQ(e.anchor, 1);
    EXPECT_FALSE(e.on_button_release(3));
    EXPECT_TRUE(e.dragging);
    EXPECT_TRUE(e.on_button_release(1));
    EXPECT_FALSE(e.dragging);
    EXPECT_FALSE(e.on_button_release(1));
    e.on_motion(40);
    EXPECT_EQ(e.cursor, 0) << "no drag, no change";

    GtkEntry narrow = make_entry(60, 34);  // room for 44 pixels
    narrow.set_text("abcdefghijklmnopqrst");
    narrow.scroll = 0;
    ASSERT_TRUE(narrow.on_button_press(10, 10, 1));
    EXPECT_EQ(narrow.cursor, 0);
    narrow.on_motion(59);  // a = 51: byte 6
    EXPECT_EQ(narrow.cursor, 6);
    EXPECT_EQ(narrow.scroll, 48 - 44);
}

TEST(EntryModel, PressesThatAreNotAcceptedChangeNothing) {
    struct Case {
        const char* what;
        int x;
        unsigned button;
        bool visible, enabled;
    };
    for (Case c : {Case{"button 3", 20, 3, true, true}, Case{"outside", 201, 1, true, true},
                   Case{"hidden", 20, 1, false, true}, Case{"disabled", 20, 1, true, false}}) {
        GtkEntry e = make_entry();
        e.visible = c.visible;
        e.enabled = c.enabled;
        EXPECT_FALSE(e.on_button_press(c.x, 10, c.button)) << c.what;
        EXPECT_FALSE(e.focused || e.dragging) << c.what;
        EXPECT_EQ(e.cursor, 11) << c.what;
    }
}

TEST(EntryModel, KeyTable) {
    struct Case {
        const char* what;
        const char* text;
        int cursor, anchor;
        KeySym key;
        const char* key_text;
        const char* want_text;
        int want_cursor, want_anchor;
        bool taken;
        int changes, activations;
        bool editable = true;
        int max_length = 0;
        bool digits = false;
        int case_mode = 0;
    };
    const Case cases[] = {
        {"Return", "abc", 1, 1, 0xff0d, "\r", "abc", 1, 1, true, 0, 1},
        {"keypad Enter", "abc", 1, 1, 0xff8d, "\r", "abc", 1, 1, true, 0, 1},
        {"Left", "abc", 2, 2, 0xff51, "", "abc", 1, 1, true, 0, 0},
        {"Left at 0", "abc", 0, 0, 0xff51, "", "abc", 0, 0, true, 0, 0},
        {"Left collapses 1..3 to 1", "abc", 3, 1, 0xff51, "", "abc", 1, 1, true, 0, 0},
        {"Left collapses 3..1 to 1", "abc", 1, 3, 0xff51, "", "abc", 1, 1, true, 0, 0},
        {"Right", "abc", 1, 1, 0xff53, "", "abc", 2, 2, true, 0, 0},
        {"Right at the end", "abc", 3, 3, 0xff53, "", "abc", 3, 3, true, 0, 0},
        {"Right collapses 1..3 to 3", "abc", 1, 3, 0xff53, "", "abc", 3, 3, true, 0, 0},
        {"Home", "abc", 2, 1, 0xff50, "", "abc", 0, 0, true, 0, 0},
        {"End", "abc", 0, 1, 0xff57, "", "abc", 3, 3, true, 0, 0},
        {"BackSpace", "abc", 2, 2, 0xff08, "\b", "ac", 1, 1, true, 1, 0},
        {"BackSpace at 0", "abc", 0, 0, 0xff08, "\b", "abc", 0, 0, true, 0, 0},
        {"BackSpace on a selection", "abcdef", 4, 1, 0xff08, "\b", "aef", 1, 1, true, 1, 0},
        {"Delete", "abc", 1, 1, 0xffff, "\x7f", "ac", 1, 1, true, 1, 0},
        {"Delete at the end", "abc", 3, 3, 0xffff, "\x7f", "abc", 3, 3, true, 0, 0},
        {"Delete on a selection", "abcdef", 1, 4, 0xffff, "\x7f", "aef", 1, 1, true, 1, 0},
        {"typing over everything", "abc", 3, 0, 0x78, "x", "x", 1, 1, true, 1, 0},
        {"typing in the middle", "ac", 1, 1, 0x62, "b", "abc", 2, 2, true, 1, 0},
        {"unprintable bytes skipped", "abc", 3, 3, 0x64,
         "de\x01"
         "f",
         "abcdef", 6, 6, true, 1, 0},
        {"digits only refuses a", "12", 2, 2, 0x61, "a", "12", 2, 2, true, 1, 0, true, 0, true},
        {"upper case", "A", 1, 1, 0x62, "b", "AB", 2, 2, true, 1, 0, true, 0, false, 1},
        {"stops at the maximum", "abc", 3, 3, 0x78, "xyz", "abcx", 4, 4, true, 1, 0, true, 4},
        {"full", "abcd", 2, 2, 0x78, "x", "abcd", 2, 2, true, 1, 0, true, 4},
        {"read-only BackSpace", "abc", 2, 2, 0xff08, "\b", "abc", 2, 2, false, 0, 0, false},
        {"read-only Delete", "abc", 1, 1, 0xffff, "\x7f", "abc", 1, 1, false, 0, 0, false},
        {"read-only typing", "abc", 1, 1, 0x78, "x", "abc", 1, 1, false, 0, 0, false},
        {"read-only Left", "abc", 1, 1, 0xff51, "", "abc", 0, 0, true, 0, 0, false},
        {"read-only Return", "abc", 1, 1, 0xff0d, "\r", "abc", 1, 1, true, 0, 1, false},
        {"Shift has no text", "abc", 1, 1, 0xffe1, "", "abc", 1, 1, false, 0, 0},
        {"Tab is not printable", "abc", 1, 1, 0xff09, "\t", "abc", 1, 1, false, 0, 0},
        {"Up is not an entry key", "abc", 1, 1, 0xff52, "", "abc", 1, 1, false, 0, 0},
    };
    for (const Case& c : cases) {
        GtkEntry e = make_entry();
        e.max_length = c.max_length;
        e.set_text(c.text);
        e.cursor = c.cursor;
        e.anchor = c.anchor;
        e.editable = c.editable;
        e.digits_only = c.digits;
        e.case_mode = c.case_mode;
        e.focused = true;
        int changes = 0, activations = 0;
        e.on_change = [&] { ++changes; };
        e.on_activate = [&] { ++activations; };
        EXPECT_EQ(e.on_key(c.key, c.key_text), c.taken) << c.what;
        EXPECT_EQ(e.text, c.want_text) << c.what;
        EXPECT_EQ(e.cursor, c.want_cursor) << c.what;
        EXPECT_EQ(e.anchor, c.want_anchor) << c.what;
        EXPECT_EQ(changes, c.changes) << c.what;
        EXPECT_EQ(activations, c.activations) << c.what;
    }
}

TEST(EntryModel, KeysNeedFocusAndEnabledAndCallbacksMayBeEmpty) {
    GtkEntry e = entry_with("abc", 1, 1);
    EXPECT_TRUE(e.on_key(0xff0d, "\r"));  // no on_activate set
    EXPECT_TRUE(e.on_key(0x78, "x"));     // no on_change set
    EXPECT_EQ(e.text, "axbc");
    e.focused = false;
    EXPECT_FALSE(e.on_key(0x78, "x"));
    EXPECT_FALSE(e.on_key(0xff51, ""));
    e.focused = true;
    e.enabled = false;
    EXPECT_FALSE(e.on_key(0xff0d, "\r"));
    EXPECT_EQ(e.text, "axbc");
}

// Ctrl+A gives the key a with the control character 1 as its text.
TEST(EntryModel, CtrlASelectsAllSoThatTypingReplacesTheText) {
    for (KeySym a : {KeySym(XK_a), KeySym(XK_A)}) {
        GtkEntry e = entry_with("0.25", 1, 1);
        int changes = 0;
        e.on_change = [&] { ++changes; };
        EXPECT_TRUE(e.on_key(a, "\x01"));
        EXPECT_EQ(e.anchor, 0);
        EXPECT_EQ(e.cursor, 4);
        EXPECT_EQ(changes, 0);
        EXPECT_TRUE(e.on_key(XK_2, "2"));
        EXPECT_EQ(e.text, "2");
        EXPECT_TRUE(e.on_key(a, "a"));  // without Ctrl it types
        EXPECT_EQ(e.text, "2a");
    }
    GtkEntry fixed = entry_with("abc", 3, 3);
    fixed.editable = false;
    EXPECT_TRUE(fixed.on_key(XK_a, "\x01")) << "selecting changes nothing";
    EXPECT_EQ(fixed.anchor, 0);
}

TEST(EntryModel, DoubleClickSelectsAllWithinTimeAndPlace) {
    struct Case {
        const char* what;
        unsigned long first_ms, second_ms;
        int second_x;
        bool selects;
    } cases[] = {
        {"quick, same place", 1000, 1300, 40, true},
        {"at the time limit", 1000, 1000 + GtkEntry::kDoubleClickMs, 43, true},
        {"too slow", 1000, 1001 + GtkEntry::kDoubleClickMs, 40, false},
        {"moved away", 1000, 1100, 60, false},
        {"times not known", 0, 0, 40, false},
        {"across the wrap of the clock", 0xFFFFFF00ul, 0x10, 40, true},
    };
    for (const Case& c : cases) {
        GtkEntry e = entry_with("12.5", 0, 0);
        EXPECT_TRUE(e.on_button_press(40, 10, 1, c.first_ms)) << c.what;
        e.on_button_release(1);
        EXPECT_TRUE(e.on_button_press(c.second_x, 10, 1, c.second_ms)) << c.what;
        EXPECT_EQ(e.anchor != e.cursor, c.selects) << c.what;
        if (!c.selects) continue;
        EXPECT_EQ(e.anchor, 0) << c.what;
        EXPECT_EQ(e.cursor, 4) << c.what;
        e.on_motion(10);  // no drag follows a double click
        EXPECT_EQ(e.cursor, 4) << c.what;
        EXPECT_TRUE(e.on_button_press(40, 10, 1, c.second_ms + 100));
        EXPECT_EQ(e.cursor - e.anchor, 4) << c.what << ": a quick third press keeps it selected";
        e.on_button_release(1);
        EXPECT_TRUE(e.on_button_press(40, 10, 1, c.second_ms + 600));
        EXPECT_EQ(e.anchor, e.cursor) << c.what << ": a later press places the caret";
    }
}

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
