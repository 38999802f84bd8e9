// The virtual-key map, keysym names, and the key text and keysym that
// XLookupString and XLookupKeysym find by the event's serial.
// gtest first: the Xlib macro None would clash with its internal::None.
#include <gtest/gtest.h>

#include "internal.h"
#include "posted_window.h"

#include <cstring>
#include <string>
#include <thread>

using x11w::KeyModifiers;

namespace {

// Follows a key from its virtual-key code to what an Xlib caller sees. The first tests call the
// conversions directly: keysym_for_vk for the map, then the two functions between keysyms and
// names. KeyEvents posts Windows key messages to a real window, takes the resulting XEvent from
// the queue and looks up its keysym and text, which are stored apart from the event under its
// serial. KeyLookup fills that store by hand through remember_key, without a window. An event must
// be looked up while its record is still kept, since newer keys push older ones out.
struct VkCase {
    unsigned vk;
    // Copied into KeyModifiers for the call. The extended flag turns VK_RETURN into XK_KP_Enter,
    // while VK_CONTROL gives XK_Control_L with or without it.
    bool shift, caps, extended;
    KeySym expected;
};

// Every row of the map, with the modifiers that change it and some that must not.
const VkCase kVkCases[] = {
    {VK_BACK, false, false, false, XK_BackSpace},
    {VK_BACK, true, true, true, XK_BackSpace},
    {VK_TAB, false, false, false, XK_Tab},
    {VK_TAB, true, false, false, XK_ISO_Left_Tab},
    {VK_TAB, false, true, false, XK_Tab},
    {VK_RETURN, false, false, false, XK_Return},
    {VK_RETURN, false, false, true, XK_KP_Enter},
    {VK_RETURN, true, false, true, XK_KP_Enter},
    {VK_RETURN, true, false, false, XK_Return},
    {VK_SHIFT, false, false, false, XK_Shift_L},
    {VK_SHIFT, true, false, true, XK_Shift_L},  // the right Shift too
    {VK_CONTROL, false, false, false, XK_Control_L},
    {VK_CONTROL, false, false, true, XK_Control_L},
    {VK_MENU, false, false, false, XK_Alt_L},
    {VK_CAPITAL, false, true, false, XK_Caps_Lock},
    {VK_ESCAPE, false, false, false, XK_Escape},
    {VK_SPACE, true, false, false, XK_space},
    {VK_PRIOR, false, false, false, XK_Page_Up},
    {VK_NEXT, false, false, false, XK_Page_Down},
    {VK_END, false, false, true, XK_End},
    {VK_HOME, false, false, false, XK_Home},
    {VK_LEFT, false, false, false, XK_Left},
    {VK_UP, false, false, false, XK_Up},
    {VK_RIGHT, false, false, false, XK_Right},
    {VK_DOWN, true, false, false, XK_Down},
    {VK_INSERT, false, false, false, XK_Insert},
    {VK_DELETE, false, false, true, XK_Delete},
    {'0', false, false, false, XK_0},
    {'1', true, false, false, XK_1},  // Shift+1 stays the digit
    {'9', true, true, false, XK_9},
    {'A', false, false, false, XK_a},
    {'A', true, false, false, XK_A},
    {'A', false, true, false, XK_A},
    {'A', true, true, false, XK_a},  // Shift undoes Caps Lock
    {'Z', true, false, false, XK_Z},
    {'Z', false, false, false, XK_z},
    {VK_NUMPAD0, false, false, false, XK_KP_0},
    {VK_NUMPAD5, true, false, false, XK_KP_5},
    {VK_NUMPAD9, false, false, false, XK_KP_9},
    {VK_MULTIPLY, false, false, false, XK_KP_Multiply},
    {VK_ADD, false, false, false, XK_KP_Add},
    {VK_SUBTRACT, false, false, false, XK_KP_Subtract},
    {VK_DECIMAL, false, false, false, XK_KP_Decimal},
    {VK_DIVIDE, false, false, true, XK_KP_Divide},
    {VK_F1, false, false, false, XK_F1},
    {VK_F11, false, false, false, 0xffc8},
    {VK_F24, true, false, false, XK_F24},
    {VK_OEM_1, false, false, false, ';'},
    {VK_OEM_1, true, false, false, ':'},
    {VK_OEM_PLUS, false, false, false, '='},
    {VK_OEM_PLUS, true, false, false, '+'},
    {VK_OEM_COMMA, false, false, false, ','},
    {VK_OEM_COMMA, true, false, false, '<'},
    {VK_OEM_MINUS, false, false, false, '-'},
    {VK_OEM_MINUS, true, false, false, '_'},
    {VK_OEM_PERIOD, false, false, false, '.'},
    {VK_OEM_PERIOD, true, false, false, '>'},
    {VK_OEM_2, false, false, false, '/'},
    {VK_OEM_2, true, false, false, '?'},
    {VK_OEM_3, false, false, false, '`'},
    {VK_OEM_3, true, false, false, '~'},
    {VK_OEM_4, false, false, false, '['},
    {VK_OEM_4, true, false, false, '{'},
    {VK_OEM_5, false, false, false, '\\'},
    {VK_OEM_5, true, false, false, '|'},
    {VK_OEM_6, false, false, false, ']'},
    {VK_OEM_6, true, false, false, '}'},
    {VK_OEM_7, false, false, false, '\''},
    {VK_OEM_7, true, false, false, '"'},
    {VK_OEM_7, false, true, false, '\''},  // Caps Lock is for letters only
    // Keys outside the map.
    {0, false, false, false, NoSymbol},
    {'0' - 1, false, false, false, NoSymbol},
    {'9' + 1, false, false, false, NoSymbol},
    {'A' - 1, false, false, false, NoSymbol},
    {'Z' + 1, false, false, false, NoSymbol},  // VK_LWIN
    {VK_NUMPAD0 - 1, false, false, false, NoSymbol},  // VK_SLEEP
    {VK_SEPARATOR, false, false, false, NoSymbol},
    {VK_F24 + 1, false, false, false, NoSymbol},
    {VK_NUMLOCK, false, false, false, NoSymbol},
    {VK_LSHIFT, false, false, false, NoSymbol},
    {VK_OEM_102, false, false, false, NoSymbol},
    {VK_LBUTTON, false, false, false, NoSymbol},
    {0xff, true, true, true, NoSymbol},
};

}  // namespace

// The last rows sit just outside the ranges for digits, letters, keypad digits and function keys,
// such as '9' + 1 and VK_F24 + 1, so a bound that is off by one in the map fails here.
TEST(Keyboard, VirtualKeyMapGivesTheKeysymOfEveryRow) {
    for (const VkCase& c : kVkCases) {
        // Made anew for each row, so no modifier carries over from the row before.
        KeyModifiers m;
        m.shift = c.shift;
        m.caps_lock = c.caps;
        m.extended = c.extended;
        EXPECT_EQ(x11w::keysym_for_vk(c.vk, m), c.expected)
            << "vk 0x" << std::hex << c.vk << " shift " << c.shift << " caps " << c.caps
            << " extended " << c.extended;
    }
}

// Function key names are counted from 0xffbe: 0xffc8 is 10 further and gives F11, and 0xffe0 is 34
// further and gives F35. The values on either side, 0xffbd and 0xffe1, must give null. Printable
// names stop at 0x7e, so 0xe9 has no name although XStringToKeysym accepts that byte.
TEST(Keyboard, KeysymToStringNamesPrintablesNamedKeysAndFunctionKeys) {
    struct Case { KeySym sym; const char* name; };
    const Case cases[] = {
        {0x20, " "}, {0x21, "!"}, {0x41, "A"}, {0x7e, "~"},
        {0x1f, nullptr}, {0x7f, nullptr}, {0, nullptr}, {0xe9, nullptr},
        {XK_BackSpace, "BackSpace"}, {XK_Tab, "Tab"}, {XK_Return, "Return"},
        {XK_Escape, "Escape"}, {XK_Home, "Home"}, {XK_Left, "Left"}, {XK_Up, "Up"},
        {XK_Right, "Right"}, {XK_Down, "Down"}, {XK_Page_Up, "Page_Up"},
        {XK_Page_Down, "Page_Down"}, {XK_End, "End"}, {XK_Insert, "Insert"},
        {XK_Delete, "Delete"},
        {0xffbd, nullptr}, {0xffbe, "F1"}, {0xffc8, "F11"}, {0xffd5, "F24"},
        {0xffe0, "F35"}, {0xffe1, nullptr},  // Shift_L has no name here
        {XK_KP_Enter, nullptr}, {XK_ISO_Left_Tab, nullptr}, {0x10000ff, nullptr},
    };
    for (const Case& c : cases) {
        const char* got = XKeysymToString(c.sym);
        // A null name in the table means that the keysym must have none.
        if (!c.name) {
            EXPECT_EQ(got, nullptr) << std::hex << c.sym;
        } else {
            EXPECT_STREQ(got, c.name) << std::hex << c.sym;
        }
    }
}

// A single byte is its own keysym and must be read as unsigned: \xe9 held in a signed char is -23,
// not 0xe9. Longer names have to match exactly, so "return" and "Return " with a space are
// unknown. F1 is not read back either, though XKeysymToString writes it.
TEST(Keyboard, StringToKeysymReadsOneByteOrAName) {
    struct Case { const char* name; KeySym sym; };
    const Case cases[] = {
        {nullptr, NoSymbol}, {"", NoSymbol}, {"x", 0x78}, {" ", 0x20}, {"\xe9", 0xe9},
        {"BackSpace", 0xff08}, {"Tab", 0xff09}, {"Return", 0xff0d}, {"Escape", 0xff1b},
        {"Delete", 0xffff}, {"Home", 0xff50}, {"Left", 0xff51}, {"Up", 0xff52},
        {"Right", 0xff53}, {"Down", 0xff54}, {"Page_Up", 0xff55}, {"Page_Down", 0xff56},
        {"End", 0xff57}, {"Insert", 0xff63}, {"space", 0x20},
        {"F1", NoSymbol}, {"return", NoSymbol}, {"Return ", NoSymbol}, {"xy", NoSymbol},
        {"Prior", NoSymbol},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XStringToKeysym(c.name), c.sym) << (c.name ? c.name : "(null)");
}

// Covers names that survive the round trip. The name "space" would not, since it gives 0x20, whose
// name is a single blank, and neither would the function keys.
TEST(Keyboard, NamesGoBothWays) {
    for (const char* name : {"BackSpace", "Tab", "Return", "Escape", "Delete", "Home", "Left",
                             "Up", "Right", "Down", "Page_Up", "Page_Down", "End", "Insert", "q"})
        EXPECT_STREQ(XKeysymToString(XStringToKeysym(name)), name);
}

TEST(Keyboard, KeysymToStringBufferIsPerThread) {
    // Kept as a bare pointer and compared after the other thread's call, so a buffer shared
    // between threads would show "Delete" here.
    const char* mine = XKeysymToString(XK_Home);
    std::string theirs;
    // The name is copied into a string inside the thread, because a per-thread buffer does not
    // outlive its thread.
    std::thread([&] { theirs = XKeysymToString(XK_Delete); }).join();
    EXPECT_STREQ(mine, "Home");
    EXPECT_EQ(theirs, "Delete");
}

// Key events made by the window procedure from posted key messages, with the
// thread's keyboard state set as a user's fingers would have it.
class KeyEvents : public PostedWindow {
protected:
    // The event of one key message, taken from the queue.
    XEvent key(UINT message, unsigned vk, bool extended = false) {
        UINT scan = MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
        // Lays the bits out as Windows does: the repeat count 1 at the bottom, the scan code from
        // bit 16 and the extended flag at bit 24. Scan code 0x1e gives 0x001e0001, or 0x011e0001
        // when extended.
        LPARAM lparam = 1 | LPARAM(scan) << 16 | LPARAM(extended) << 24;
        // A key-up message has bits 30 and 31 set: the key was down before and is now being
        // released.
        if (message == WM_KEYUP || message == WM_SYSKEYUP) lparam |= LPARAM(3) << 30;
        // Posted, not sent, so the message waits in the queue until XCheckMaskEvent below gets it
        // handled.
        PostMessageW(hwnd_, message, vk, lparam);
        XEvent e{};
        bool got = XCheckMaskEvent(d_, KeyPressMask | KeyReleaseMask, &e);
        // EXPECT and not ASSERT, which cannot be used in a function that returns a value. On
        // failure the caller goes on with a zeroed event.
        EXPECT_TRUE(got) << "no event for vk 0x" << std::hex << vk;
        return e;
    }
    static std::string text_of(XEvent& e, KeySym* sym = nullptr) {
        char buf[32];
        int n = XLookupString(&e.xkey, buf, sizeof buf, sym, nullptr);
        // XLookupString writes no terminator, so the string has to be built from the returned
        // count.
        return std::string(buf, size_t(n));
    }
};

TEST_F(KeyEvents, PressCarriesKeycodeKeysymAndText) {
    // Keysym and text come by different ways. Shift+1 keeps the keysym XK_1 while its text is "!",
    // which needs a keyboard layout that types it so. Both Enter keys type "\r", and arrows and
    // function keys have a keysym but no text.
    struct Case {
        std::initializer_list<int> held;
        unsigned vk;
        bool extended;
        KeySym sym;
        const char* text;
    };
    const Case cases[] = {
        {{}, 'A', false, XK_a, "a"},
        {{VK_SHIFT}, 'A', false, XK_A, "A"},
        {{VK_CAPITAL}, 'A', false, XK_A, "A"},
        {{VK_SHIFT, VK_CAPITAL}, 'A', false, XK_a, "a"},
        {{VK_SHIFT}, '1', false, XK_1, "!"},
        {{}, VK_RETURN, false, XK_Return, "\r"},
        {{}, VK_RETURN, true, XK_KP_Enter, "\r"},
        {{}, VK_SPACE, false, XK_space, " "},
        {{}, VK_LEFT, true, XK_Left, ""},
        {{}, VK_F5, false, XK_F5, ""},
    };
    for (const Case& c : cases) {
        // Must replace the keys held in the previous pass, not add to them: with Shift still down,
        // the third case would give "a" and not "A".
        hold(c.held);
        XEvent e = key(WM_KEYDOWN, c.vk, c.extended);
        KeySym sym = 0;
        EXPECT_EQ(e.type, KeyPress);
        EXPECT_EQ(e.xkey.keycode, c.vk);
        EXPECT_EQ(e.xkey.window, w_);
        EXPECT_EQ(text_of(e, &sym), c.text) << "vk 0x" << std::hex << c.vk;
        EXPECT_EQ(sym, c.sym) << "vk 0x" << std::hex << c.vk;
        // Both lookups have to agree on the keysym for the same event.
        EXPECT_EQ(XLookupKeysym(&e.xkey, 0), c.sym);
        XSync(d_, True);  // the WM_CHAR and friends of the posted message
    }
}

// The release is looked up like a press, so its record must exist and hold the keysym with an
// empty text.
TEST_F(KeyEvents, ReleaseHasAKeysymButNoText) {
    XEvent e = key(WM_KEYUP, 'Q');
    KeySym sym = 0;
    EXPECT_EQ(e.type, KeyRelease);
    EXPECT_EQ(text_of(e, &sym), "");
    EXPECT_EQ(sym, XK_q);
    EXPECT_EQ(XLookupKeysym(&e.xkey, 3), XK_q) << "the index plays no part";
}

TEST_F(KeyEvents, SystemKeysOfTheMapAreEventsToo) {
    // Alt is held first because the event's state is taken from the keyboard state, and Mod1Mask
    // is checked below. Windows by default closes a window on Alt+F4; here the press and the
    // release must both arrive as ordinary key events.
    hold({VK_MENU});
    XEvent press = key(WM_SYSKEYDOWN, VK_F4);
    XEvent release = key(WM_SYSKEYUP, VK_F4);
    EXPECT_EQ(press.type, KeyPress);
    EXPECT_EQ(release.type, KeyRelease);
    EXPECT_EQ(XLookupKeysym(&press.xkey, 0), XK_F4);
    EXPECT_TRUE(press.xkey.state & Mod1Mask);
}

TEST_F(KeyEvents, KeysOutsideTheMapMakeNoEvent) {
    for (unsigned vk : {unsigned(VK_LWIN), unsigned(VK_NUMLOCK), VK_F24 + 1u, unsigned(VK_OEM_102)}) {
        // Posted directly because key() reports a failure when no event comes, which is the
        // expected result here.
        PostMessageW(hwnd_, WM_KEYDOWN, vk, 1);
        XEvent e{};
        EXPECT_FALSE(XCheckMaskEvent(d_, KeyPressMask | KeyReleaseMask, &e)) << vk;
    }
}

TEST_F(KeyEvents, OnlyTheSerialCounts) {
    XEvent e = key(WM_KEYDOWN, 'B');
    XEvent other = e;
    // A copy with another keycode and Shift added still gives "b", so neither field is used to
    // work out the key again.
    other.xkey.keycode = 'Z';
    other.xkey.state = ShiftMask;
    KeySym sym = 0;
    EXPECT_EQ(text_of(other, &sym), "b");
    EXPECT_EQ(sym, XK_b);
    XEvent unknown = e;
    // A serial with no record. The lookup must notice that and not hand out some other key's
    // record.
    unknown.xkey.serial = e.xkey.serial + 1000;
    // A value that the lookup has to overwrite, which shows that NoSymbol is written and not just
    // left alone.
    sym = 77;
    EXPECT_EQ(text_of(unknown, &sym), "");
    EXPECT_EQ(sym, NoSymbol);
    EXPECT_EQ(XLookupKeysym(&unknown.xkey, 0), NoSymbol);
}

// A text recorded under a serial, as a layout with accented letters gives it.
TEST(KeyLookup, CopiesAtMostTheBufferAndNoTerminator) {
    const unsigned long serial = 0x7000;
    const std::string typed = "\xc3\xa9";  // "é" in UTF-8
    // The text is passed by pointer; the ring test below passes null for events without one.
    x11w::remember_key(serial, XK_a, &typed);
    XKeyEvent e{};
    e.serial = serial;
    // Counts are in bytes, so a buffer of 1 gets the first half of the two-byte character. A
    // negative count copies nothing, like 0.
    struct Case { int nbytes; int copied; };
    for (Case c : {Case{0, 0}, Case{-1, 0}, Case{1, 1}, Case{2, 2}, Case{8, 2}}) {
        char buf[8];
        // The filler makes a stray write visible. With room for 8 bytes and 2 copied, buf[2] must
        // still be '#', so no zero may be added even where it would fit.
        std::memset(buf, '#', sizeof buf);
        KeySym sym = 0;
        EXPECT_EQ(XLookupString(&e, buf, c.nbytes, &sym, nullptr), c.copied) << c.nbytes;
        EXPECT_EQ(std::string(buf, size_t(c.copied)), std::string("\xc3\xa9", size_t(c.copied)));
        EXPECT_EQ(buf[c.copied], '#') << "nothing written past the text";
        // The keysym is given even when nothing was copied.
        EXPECT_EQ(sym, XK_a);
    }
}

// An hour of typing leaves nothing behind: only the recent events are kept.
TEST(KeyLookup, OnlyTheRecentKeyEventsAreKept) {
    const unsigned long first = 0x9000;
    const std::string typed = "k";
    // Stores ten times as many records as the ring has places. The first serial is even, so even
    // serials act as presses with the text "k" and odd ones as releases without text.
    for (unsigned long s = first; s < first + 10 * x11w::kKeyRingSize; ++s)
        x11w::remember_key(s, XK_k, s % 2 ? nullptr : &typed);
    // The newest kKeyRingSize serials begin at first + 9 * kKeyRingSize, so the last case is two
    // before the oldest of them and checks the near edge. The serial first checks records
    // overwritten many times.
    struct Case {
        unsigned long serial;
        KeySym sym;
        int text_bytes;
    } cases[] = {
        {first + 10 * x11w::kKeyRingSize - 2, XK_k, 1},  // a recent press
        {first + 10 * x11w::kKeyRingSize - 1, XK_k, 0},  // a recent release
        {first, NoSymbol, 0},                          // long overwritten
        {first + 9 * x11w::kKeyRingSize - 2, NoSymbol, 0},
    };
    for (const Case& c : cases) {
        XKeyEvent e{};
        e.serial = c.serial;
        char buf[4];
        KeySym sym = 0;
        // A lost record gives no text and NoSymbol, the same answer as for a serial that was not
        // recorded.
        EXPECT_EQ(XLookupString(&e, buf, 4, &sym, nullptr), c.text_bytes) << c.serial;
        EXPECT_EQ(sym, c.sym) << c.serial;
    }
}

TEST(KeyLookup, NullPointersAreHarmless) {
    XKeyEvent e{};
    // Another test records a text under this serial. The result for a null buffer must be 0
    // whether or not that record is still there, so the order of the tests does not matter.
    e.serial = 0x7000;
    KeySym sym = 5;
    // Even without an event the keysym must be set, here from 5 to NoSymbol, so that a caller does
    // not go on with an old value.
    EXPECT_EQ(XLookupString(nullptr, nullptr, 10, &sym, nullptr), 0);
    EXPECT_EQ(sym, NoSymbol);
    EXPECT_EQ(XLookupString(&e, nullptr, 10, nullptr, nullptr), 0);
    EXPECT_EQ(XLookupKeysym(nullptr, 0), NoSymbol);
}
