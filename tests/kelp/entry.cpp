// GtkEntry's model: filters, set_text, selection deletion, scrolling,
// pointer placement and dragging, and the key table (its drawing is in
// entry_draw.cpp). No display is needed: without a font every byte is 8
// pixels wide.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "widget_canvas.h"
#include "theme_scope.h"

#include "kelp/entry.h"

namespace {

using testsupport::rgb;

// Entries keep working through the address passed to them, so the manager sits at namespace scope
// and outlives each test's entries. No test here adds a style to it.
SStyle_Manager g_no_styles;

// The null display and zero handles suffice for the model, but an entry made here must not be
// drawn. With its corner at 0, 0, an event's x is also the distance from the entry's left edge.
GtkEntry make_entry(int w = 200, int h = 30) {
    return GtkEntry(nullptr, 0, 0, nullptr, &g_no_styles, 0, 0, w, h);
}

// The order matters: set_text moves cursor and anchor to the end, so the wanted positions are
// stored afterwards. They are byte offsets and go in unchecked, so callers must keep them within 0
// and the text's length. Storing them does not scroll. Focus is set because on_key refuses keys
// without it.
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
    // These literal colours belong to construction with no theme scope open; the next test checks
    // the same fields under a theme.
    EXPECT_EQ(e.base_rgb, (Srgb{255, 255, 255}));
    EXPECT_EQ(e.disabled_bg_rgb, (Srgb{235, 235, 235}));
    EXPECT_EQ(e.focus_rgb, (Srgb{60, 120, 200}));
    EXPECT_EQ(e.select_rgb, (Srgb{180, 205, 245}));
    EXPECT_EQ(e.placeholder_rgb, (Srgb{150, 150, 150}));
    EXPECT_EQ(e.disabled_rgb, (Srgb{140, 140, 140}));
    EXPECT_EQ(e.caret_rgb, (Srgb{20, 20, 20}));

    int changes = 0;
    e.on_change = [&] { ++changes; };
    // A scroll other than 0 makes the reset visible: "1.0" is 24 pixels and fits, so set_text has
    // to bring the scroll back to 0.
    e.scroll = 30;
    e.set_text("1.0");
    EXPECT_EQ(e.text, "1.0");
    EXPECT_EQ(e.cursor, 3);
    EXPECT_EQ(e.anchor, 3);
    EXPECT_EQ(e.scroll, 0);
    EXPECT_EQ(changes, 0) << "set_text is not an edit";
}

TEST(EntryModel, ColoursComeFromTheActiveThemeAtConstruction) {
    // The scope has to open before make_entry, because the entry takes its colours while it is
    // being constructed.
    testsupport::ThemeScope theme("dracula");
    // An assertion rather than an expectation, since the pointer is dereferenced below and the
    // test must stop if it is null.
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
    // In case_mode, 1 turns letters to upper case, 2 to lower case, and 0 leaves them alone; other
    // bytes pass unchanged. A max_length of 0 or below means no limit.
    struct Case {
        bool digits;
        int case_mode;
        int max_length;
        const char* in;
        const char* out;
    };
    // The limit counts the bytes that are kept, not those read: "a1b2c3" with digits only and a
    // limit of 2 gives "12", where cutting the input to "a1" first would leave just "1".
    for (Case c : {Case{true, 0, 0, "a1b2", "12"}, Case{false, 1, 0, "abC", "ABC"},
                   Case{false, 2, 0, "ABc1", "abc1"}, Case{false, 0, 2, "12345", "12"},
                   Case{true, 0, 2, "a1b2c3", "12"}, Case{false, 0, -1, "12345", "12345"},
                   Case{false, 1, 0, "x-y_z", "X-Y_Z"}}) {
        GtkEntry e = make_entry();
        // The filters are set before set_text because they act on the text as it goes in.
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
    // Positions lie between bytes, so ends 1 and 4 cover bytes 1 to 3, "bcd". Whichever end the
    // cursor is on, both positions finish at the lower one.
    for (auto ends : {std::pair<int, int>{4, 1}, std::pair<int, int>{1, 4}}) {
        GtkEntry e = entry_with("abcdef", ends.first, ends.second);
        e.delete_selection();
        EXPECT_EQ(e.text, "aef");
        EXPECT_EQ(e.cursor, 1);
        EXPECT_EQ(e.anchor, 1);
    }
    // Equal cursor and anchor mean there is no selection, and the call then leaves text and caret
    // alone.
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
    // Assigning the cursor does not scroll, hence the explicit call. Byte 10 is at pixel 80, and
    // 80 - 44 = 36 puts it at the right edge of the room.
    e.cursor = e.anchor = 10;
    e.ensure_cursor_visible();
    EXPECT_EQ(e.scroll, 36);
    // Byte 5, at pixel 40, is still in view with a scroll of 36. Byte 4, at pixel 32, is not, so
    // the scroll drops to 32 and the caret stands at the left edge.
    for (int i = 0; i < 6; ++i) e.on_key(0xff51, "");  // Left to byte 4
    EXPECT_EQ(e.scroll, 32);
    // Starting at -1 shows up a callback that never ran. The typed u makes 21 bytes, 168 pixels,
    // and the callback must already see the scroll for that width.
    int scroll_seen = -1;
    e.on_change = [&] { scroll_seen = e.scroll; };
    e.on_key(0xff57, "");  // End
    e.on_key(0x75, "u");
    EXPECT_EQ(e.scroll, 168 - 44);
    EXPECT_EQ(scroll_seen, 168 - 44) << "scrolled before on_change";
}

TEST(EntryModel, TheRoundedStyleWidensTheInset) {
    // The scope stays open to the end of the test, so set_text scrolls with the wider inset: 60 -
    // 28 leaves 32 pixels, and 80 - 32 = 48.
    testsupport::DesignScope rounded(true);
    GtkEntry e = make_entry(60, 34);
    EXPECT_EQ(e.inset(), 14);  // round(16 x 0.9)
    e.set_text("abcdefghij");
    EXPECT_EQ(e.scroll, 80 - (60 - 28));
}

TEST(EntryModel, PressPutsTheCaretAtTheNearestPosition) {
    // The text origin is the inset of 8, plus a share of the free space, less the scroll. The room
    // is 200 - 16 = 184 and "abcd" takes 32, leaving 152 free: none of it goes before the text for
    // align 0, half for 1, all for 2 and also for 7. Scrolled by 8, a press at x 12 is 4 + 8 = 12
    // pixels into the text, a tie that goes to the left position, 1.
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
        // Set after set_text, which would put the scroll back to 0.
        e.scroll = c.scroll;
        EXPECT_TRUE(e.on_button_press(c.x, 10, 1)) << c.what;
        EXPECT_TRUE(e.focused && e.dragging) << c.what;
        EXPECT_EQ(e.cursor, c.position) << c.what;
        EXPECT_EQ(e.anchor, c.position) << c.what;
    }
    // An empty text has the single position 0, so a press far from the centred origin still lands
    // there.
    GtkEntry empty = make_entry();
    empty.set_text("");
    empty.align = 1;
    EXPECT_TRUE(empty.on_button_press(150, 10, 1));
    EXPECT_EQ(empty.cursor, 0);

    GtkEntry all = make_entry();
    all.set_text("abcd");
    // Without this flag a press at x 20 would put the caret at position 1; with it the press
    // selects the whole text.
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
    // The pointer is now left of the text, so the caret stops at 0. It has crossed the anchor,
    // which stays at 1, and the selection runs the other way.
    e.on_motion(2);
    EXPECT_EQ(e.cursor, 0);
    EXPECT_EQ(e.anchor, 1);
    // Releasing another button neither ends the drag nor is accepted. Button 1 ends it, and a
    // second release of button 1 finds no drag and returns false.
    EXPECT_FALSE(e.on_button_release(3));
    EXPECT_TRUE(e.dragging);
    EXPECT_TRUE(e.on_button_release(1));
    EXPECT_FALSE(e.dragging);
    EXPECT_FALSE(e.on_button_release(1));
    e.on_motion(40);
    EXPECT_EQ(e.cursor, 0) << "no drag, no change";

    GtkEntry narrow = make_entry(60, 34);  // room for 44 pixels
    narrow.set_text("abcdefghijklmnopqrst");
    // set_text left the scroll at 116 to show the end of the text; going back to 0 makes the press
    // at x 10 hit byte 0.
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
    // An accepted press at x 20 would move the caret to 1, so the 11 left by construction proves
    // that nothing moved. At x 201 the nearest position is 11 anyway, and there the focus and
    // dragging flags are what tell.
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
    // Each row gives the starting state, the key with the text it carries, and the state expected
    // afterwards. The members with defaults come last so that ordinary rows can leave them out.
    struct Case {
        const char* what;
        const char* text;
        int cursor, anchor;
        KeySym key;
        const char* key_text;
        const char* want_text;
        int want_cursor, want_anchor;
        // The expected return value of on_key; the two counts after it are the calls to on_change
        // and on_activate.
        bool taken;
        int changes, activations;
        bool editable = true;
        int max_length = 0;
        bool digits = false;
        int case_mode = 0;
    };
    // Replacing a selection by typing is one change, not a deletion plus an insertion. In an
    // editable entry a printable key reports a change even when the filter or the limit drops its
    // byte, as in "digits only refuses a" and "full", while BackSpace at 0 and Delete at the end
    // report none. The split literal keeps the f out of the hex escape, which would otherwise read
    // as \x1f.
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
        // The starting text must fit max_length, already set here; "abcd" just fits 4. Cursor and
        // anchor follow because set_text moves them.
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
    // Focus comes back before enabled goes off, so the refused Return can be due to nothing but
    // the disabled state.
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
        // The control character in the key's text, not the keysym, separates selecting from
        // typing. Selecting is not an edit, so on_change stays silent.
        EXPECT_TRUE(e.on_key(a, "\x01"));
        EXPECT_EQ(e.anchor, 0);
        EXPECT_EQ(e.cursor, 4);
        EXPECT_EQ(changes, 0);
        EXPECT_TRUE(e.on_key(XK_2, "2"));
        EXPECT_EQ(e.text, "2");
        // With XK_A as the keysym the result is still "2a": what gets inserted is the key's text.
        EXPECT_TRUE(e.on_key(a, "a"));  // without Ctrl it types
        EXPECT_EQ(e.text, "2a");
    }
    GtkEntry fixed = entry_with("abc", 3, 3);
    fixed.editable = false;
    EXPECT_TRUE(fixed.on_key(XK_a, "\x01")) << "selecting changes nothing";
    EXPECT_EQ(fixed.anchor, 0);
}

TEST(EntryModel, DoubleClickSelectsAllWithinTimeAndPlace) {
    // Both limits matter: a gap of exactly kDoubleClickMs still counts, and so does a shift of 3
    // pixels, but not one of 20. Zero stands for an unknown time and never pairs up. In the wrap
    // row the gap must be taken in 32 bits, even where unsigned long is wider: 0x10 - 0xFFFFFF00
    // is then 0x110, or 272 ms.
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
        // A single press at any of these x values puts cursor and anchor together at 4, so a
        // difference means the text was selected.
        EXPECT_EQ(e.anchor != e.cursor, c.selects) << c.what;
        if (!c.selects) continue;
        EXPECT_EQ(e.anchor, 0) << c.what;
        EXPECT_EQ(e.cursor, 4) << c.what;
        // The second press has not been released yet. Had it started a drag, x 10 would pull the
        // caret to 0.
        e.on_motion(10);  // no drag follows a double click
        EXPECT_EQ(e.cursor, 4) << c.what;
        EXPECT_TRUE(e.on_button_press(40, 10, 1, c.second_ms + 100));
        EXPECT_EQ(e.cursor - e.anchor, 4) << c.what << ": a quick third press keeps it selected";
        e.on_button_release(1);
        // This press comes 600 ms after the second and 500 ms after the third, so a kDoubleClickMs
        // long enough to cover those gaps would break the check. The "quick" row needs it to be at
        // least 300.
        EXPECT_TRUE(e.on_button_press(40, 10, 1, c.second_ms + 600));
        EXPECT_EQ(e.anchor, e.cursor) << c.what << ": a later press places the caret";
    }
}

}  // namespace
