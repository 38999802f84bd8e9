// Atoms, the close protocol's registration and the small calls beside them.
// gtest first: the Xlib macro None would clash with its internal::None.
#include <gtest/gtest.h>

#include "internal.h"

#include <cstring>
#include <string>

namespace {

// Copies the name into a std::string so that the Xlib buffer can be freed here. A null result
// becomes a marker text, which shows plainly in a failed comparison.
std::string atom_name(Atom atom) {
    char* name = XGetAtomName(nullptr, atom);
    if (!name) return "<null>";
    std::string copy = name;
    XFree(name);
    return copy;
}

}  // namespace

// Runs first, in a fresh process: nothing has been interned yet.
TEST(Atoms, AreNumberedFrom100InOrderOfFirstUse) {
    ASSERT_EQ(x11w::g_next_atom, 100u);
    EXPECT_EQ(XInternAtom(nullptr, "WM_PROTOCOLS", False), 100u);
    EXPECT_EQ(XInternAtom(nullptr, "WM_DELETE_WINDOW", False), 101u);
    // Interning a known name gives its first number back, with only_if_exists set or not.
    EXPECT_EQ(XInternAtom(nullptr, "WM_PROTOCOLS", False), 100u);
    EXPECT_EQ(XInternAtom(nullptr, "WM_DELETE_WINDOW", True), 101u);
    EXPECT_EQ(XInternAtom(nullptr, "NOT_YET", True), 0u) << "only_if_exists makes nothing";
    EXPECT_EQ(XInternAtom(nullptr, "NEXT", False), 102u) << "no number was used up";
    EXPECT_EQ(XInternAtom(nullptr, "NOT_YET", False), 103u);
}

// Both names of a pair are interned, and equal atoms must mean equal bytes. Reading the first one
// back shows that bytes above 0x7f come through unchanged.
TEST(Atoms, NamesAreExactBytes) {
    struct Case { const char* a; const char* b; bool same; };
    const Case cases[] = {
        {"WM_PROTOCOLS", "wm_protocols", false},   // case-sensitive
        {"WM_PROTOCOLS", "WM_PROTOCOLS ", false},  // no trimming
        {"", nullptr, true},                       // null is the empty name
        {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9", true},
    };
    for (const Case& c : cases) {
        Atom a = XInternAtom(nullptr, c.a, False), b = XInternAtom(nullptr, c.b, False);
        EXPECT_EQ(a == b, c.same) << "'" << c.a << "' vs '" << (c.b ? c.b : "(null)") << "'";
        EXPECT_EQ(atom_name(a), c.a);
    }
}

TEST(Atoms, GetAtomNameReturnsAFreshCopyOrNull) {
    Atom a = XInternAtom(nullptr, "WM_PROTOCOLS", False);
    char* first = XGetAtomName(nullptr, a);
    char* second = XGetAtomName(nullptr, a);
    ASSERT_TRUE(first && second);
    EXPECT_STREQ(first, "WM_PROTOCOLS");
    EXPECT_NE(first, second);
    first[0] = 'X';  // the caller's copy, not the table's
    EXPECT_EQ(atom_name(a), "WM_PROTOCOLS");
    XFree(first);
    XFree(second);
    // None of these was handed out: zero, two numbers below the first atom 100, the number the
    // next new name will get, and the largest 32-bit value.
    for (Atom never : {Atom(0), Atom(5), Atom(99), x11w::g_next_atom, Atom(0xffffffffu)})
        EXPECT_EQ(XGetAtomName(nullptr, never), nullptr) << never;
}

// The atom table does not belong to the display, so closing must leave it alone. The lookup with
// only_if_exists set proves that the atom was found and not made again.
TEST(Atoms, SurviveCloseDisplay) {
    Display* d = XOpenDisplay(nullptr);
    Atom before = XInternAtom(d, "SURVIVOR", False);
    XCloseDisplay(d);
    EXPECT_EQ(XInternAtom(nullptr, "SURVIVOR", True), before);
    EXPECT_EQ(atom_name(before), "SURVIVOR");
    d = XOpenDisplay(nullptr);
    EXPECT_EQ(XInternAtom(d, "SURVIVOR", False), before);
    // This also requires that reopening the display interns nothing of its own.
    EXPECT_EQ(XInternAtom(d, "AFTER_REOPEN", False), before + 1) << "the counter carries on";
    XCloseDisplay(d);
}

// The close request carries the registered atom; WM_CLOSE makes one.
static Atom close_atom_of(Display* d, Window w) {
    // The message goes to the native window, and the registered atom is read from data.l[0] of the
    // resulting ClientMessage. Events of that type for other windows are taken off the queue and
    // dropped; None means no close request arrived for this window.
    PostMessageW(x11w::lookup(w)->hwnd, WM_CLOSE, 0, 0);
    XEvent e{};
    while (XCheckTypedEvent(d, ClientMessage, &e))
        if (e.xclient.window == w) return Atom(e.xclient.data.l[0]);
    return None;
}

TEST(Atoms, SetWMProtocolsKeepsTheFirstAtom) {
    Display* d = XOpenDisplay(nullptr);
    Window w = XCreateSimpleWindow(d, 1, 0, 0, 50, 40, 0, 0, 0);
    ASSERT_NE(w, 0u);
    Atom deflt = XInternAtom(d, "WM_DELETE_WINDOW", False);
    Atom mine[] = {XInternAtom(d, "MY_CLOSE", False), XInternAtom(d, "OTHER", False)};
    Atom later = XInternAtom(d, "LATER", False);
    EXPECT_EQ(close_atom_of(d, w), deflt) << "nothing registered yet";
    // Two atoms are offered, but only the first one may appear in later close requests.
    EXPECT_EQ(XSetWMProtocols(d, w, mine, 2), 1);
    EXPECT_EQ(close_atom_of(d, w), mine[0]);
    EXPECT_EQ(XSetWMProtocols(d, w, &later, 0), 1);
    EXPECT_EQ(XSetWMProtocols(d, w, nullptr, 1), 1);
    EXPECT_EQ(close_atom_of(d, w), mine[0]) << "count 0 and null keep the old atom";
    // Neither id names a window here, yet the call still answers 1.
    for (Window bad : {Window(0), w + 100})
        EXPECT_EQ(XSetWMProtocols(d, bad, &later, 1), 1);
    XCloseDisplay(d);
}

TEST(Atoms, QueryExtensionFindsNoneAndClearsItsOutputs) {
    // The outputs start at 7 so that a sum of 0 shows they were written.
    int major = 7, event = 7, error = 7;
    EXPECT_EQ(XQueryExtension(nullptr, "RENDER", &major, &event, &error), False);
    EXPECT_EQ(major + event + error, 0);
    EXPECT_EQ(XQueryExtension(nullptr, nullptr, nullptr, nullptr, nullptr), False);
    XSetWMNormalHints(nullptr, 0, nullptr);  // accepted and ignored
}

// If the first call gives n, the second gives n + 1, the flush takes n + 2, and the last call
// gives n + 3.
TEST(Atoms, NextRequestCountsWithFlush) {
    EXPECT_EQ(XNextRequest(nullptr), 0u);
    Display* d = XOpenDisplay(nullptr);
    unsigned long first = XNextRequest(d);
    EXPECT_EQ(XNextRequest(d), first + 1);
    XFlush(d);
    EXPECT_EQ(XNextRequest(d), first + 3);
    XCloseDisplay(d);
    EXPECT_EQ(XNextRequest(d), 0u) << "a closed display is not touched";
}
