// Window messages turned into X events, and the queue calls that serve them.
// Messages are posted to a real window of the layer; real input from outside
// is the end-to-end test's business.
#include "posted_window.h"

#include <thread>
#include <utility>
#include <vector>

namespace {

// Turns messages posted or sent to hwnd_ into X events and checks what the queue calls hand back
// for them. A posted message waits in the thread's Windows queue until a call such as XPending
// pumps it, so a test posts first and drains second, while a sent one has reached the window
// procedure when SendMessageW returns. The tests built on the fixture share its display d_, window
// w_ and handle hwnd_; the plain ones at the end open displays of their own because they close
// them midway or need stray windows.
class Events : public PostedWindow {
protected:
    void post(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
        PostMessageW(hwnd_, message, wparam, lparam);
    }
    // Everything queued after pumping, in order.
    std::vector<XEvent> drain() {
        std::vector<XEvent> all;
        // XPending is asked again on every turn because it also pumps messages. XNextEvent waits
        // when nothing is queued, so it is called only after a positive count.
        while (XPending(d_) > 0) {
            XEvent e{};
            XNextEvent(d_, &e);
            all.push_back(e);
        }
        return all;
    }
    // The window's place on the screen is not fixed, so expected root coordinates are computed at
    // run time.
    POINT to_screen(int x, int y) {
        POINT p{x, y};
        ClientToScreen(hwnd_, &p);
        return p;
    }
};

// Packs x into the low word and y into the high word, as mouse messages carry them. Negative
// values keep their 16-bit pattern: -5 becomes 0xfffb and -300 becomes 0xfed4.
LPARAM at(int x, int y) { return MAKELPARAM(x & 0xffff, y & 0xffff); }

}  // namespace

TEST_F(Events, ButtonsCarryNumberCoordinatesAndRootPoint) {
    struct Case { UINT message; int type; unsigned button; };
    const Case cases[] = {
        {WM_LBUTTONDOWN, ButtonPress, 1},   {WM_LBUTTONUP, ButtonRelease, 1},
        {WM_MBUTTONDOWN, ButtonPress, 2},   {WM_MBUTTONUP, ButtonRelease, 2},
        {WM_RBUTTONDOWN, ButtonPress, 3},   {WM_RBUTTONUP, ButtonRelease, 3},
    };
    for (const Case& c : cases) {
        post(c.message, 0, at(7, 9));
        std::vector<XEvent> got = drain();
        // Asserted, not expected, because got[0] is read next and an empty vector has no such
        // element.
        ASSERT_EQ(got.size(), 1u) << c.message;
        const XButtonEvent& b = got[0].xbutton;
        POINT root = to_screen(7, 9);
        EXPECT_EQ(b.type, c.type);
        EXPECT_EQ(b.button, c.button);
        EXPECT_EQ(b.window, w_);
        EXPECT_EQ(b.root, 1u);
        EXPECT_EQ(b.display, d_);
        EXPECT_EQ(b.send_event, False);
        EXPECT_EQ(b.same_screen, True);
        EXPECT_EQ(b.x, 7);
        EXPECT_EQ(b.y, 9);
        EXPECT_EQ(b.x_root, root.x);
        EXPECT_EQ(b.y_root, root.y);
    }
}

// Read as unsigned words, these coordinates would come out as 65531 and 65236, far to the right
// and below instead of just outside the top left corner.
TEST_F(Events, CoordinatesAreSigned16Bit) {
    post(WM_MOUSEMOVE, 0, at(-5, -300));
    std::vector<XEvent> got = drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].type, MotionNotify);
    EXPECT_EQ(got[0].xmotion.x, -5);
    EXPECT_EQ(got[0].xmotion.y, -300);
    EXPECT_EQ(got[0].xmotion.is_hint, 0);
    EXPECT_EQ(got[0].xmotion.x_root, to_screen(-5, -300).x);
}

// The moves are posted with a wparam of 0, so the expected state can only come from the keys set
// by hold(), not from flags in the message.
TEST_F(Events, StateHasTheModifiersAndButtonsHeld) {
    struct Case { std::initializer_list<int> held; unsigned state; };
    const Case cases[] = {
        {{}, 0},
        {{VK_SHIFT}, ShiftMask},
        {{VK_CAPITAL}, LockMask},
        {{VK_CONTROL}, ControlMask},
        {{VK_MENU}, Mod1Mask},
        {{VK_LBUTTON}, Button1Mask},
        {{VK_MBUTTON}, Button2Mask},
        {{VK_RBUTTON}, Button3Mask},
        {{VK_SHIFT, VK_CONTROL, VK_MENU, VK_CAPITAL, VK_LBUTTON, VK_RBUTTON},
         ShiftMask | ControlMask | Mod1Mask | LockMask | Button1Mask | Button3Mask},
        {{VK_LWIN, VK_NUMLOCK}, 0},
    };
    for (const Case& c : cases) {
        hold(c.held);
        post(WM_MOUSEMOVE, 0, at(1, 1));
        std::vector<XEvent> got = drain();
        ASSERT_EQ(got.size(), 1u);
        // The whole state is compared, so a key left over from the previous case would fail the
        // next one. The last case shows that held keys without a mask here add nothing.
        EXPECT_EQ(got[0].xmotion.state, c.state);
    }
}

// The number of pairs is the size of delta divided by 120, rounded down but at least 1: 239 gives
// 1, 240 gives 2, and -32768 gives 273. Positive deltas are button 4; zero and negative ones are
// button 5.
TEST_F(Events, WheelQueuesOnePairPerNotch) {
    struct Case { int delta; unsigned button; int pairs; };
    const Case cases[] = {
        {120, 4, 1}, {360, 4, 3}, {-60, 5, 1}, {0, 5, 1}, {1, 4, 1},
        {239, 4, 1}, {240, 4, 2}, {-480, 5, 4}, {-32768, 5, 273},
    };
    // WM_MOUSEWHEEL carries screen coordinates, unlike the button messages, so the point is
    // converted first and must come back as client 30, 20.
    POINT screen = to_screen(30, 20);
    for (const Case& c : cases) {
        // The delta travels in the high word of wparam as a signed 16-bit number; -32768 is the
        // lowest that fits.
        post(WM_MOUSEWHEEL, MAKEWPARAM(0, c.delta & 0xffff), at(screen.x, screen.y));
        std::vector<XEvent> got = drain();
        ASSERT_EQ(got.size(), size_t(2 * c.pairs)) << c.delta;
        for (size_t i = 0; i < got.size(); ++i) {
            const XButtonEvent& b = got[i].xbutton;
            // Presses and releases alternate, so a delta of 360 reads press, release three times
            // over, not three presses and then three releases.
            EXPECT_EQ(b.type, i % 2 ? ButtonRelease : ButtonPress);
            EXPECT_EQ(b.button, c.button);
            EXPECT_EQ(b.x, 30);
            EXPECT_EQ(b.y, 20);
            EXPECT_EQ(b.x_root, 0);
        }
    }
}

// The second press of a double click is a ButtonPress, as on X.
TEST_F(Events, DoubleClickMessagesArePresses) {
    const std::pair<UINT, unsigned> cases[] = {{WM_LBUTTONDBLCLK, 1}, {WM_MBUTTONDBLCLK, 2}, {WM_RBUTTONDBLCLK, 3}};
    for (const auto& [message, button] : cases) {
        post(message, 0, at(3, 4));
        std::vector<XEvent> got = drain();
        ASSERT_EQ(got.size(), 1u) << message;
        EXPECT_EQ(got[0].type, ButtonPress) << message;
        EXPECT_EQ(got[0].xbutton.button, button) << message;
        EXPECT_EQ(got[0].xbutton.x, 3);
        EXPECT_EQ(got[0].xbutton.y, 4);
        // Only presses are posted here, so no button-up message comes to end a mouse capture; it
        // is dropped by hand before the next case.
        ReleaseCapture();
    }
}

TEST_F(Events, CloseBecomesAClientMessageAndKeepsTheWindow) {
    Atom protocols = XInternAtom(d_, "WM_PROTOCOLS", False);
    Atom mine = XInternAtom(d_, "EVENTS_CLOSE", False);
    // Registering an atom of the test's own shows that the close event carries what the window
    // registered and not a fixed WM_DELETE_WINDOW.
    XSetWMProtocols(d_, w_, &mine, 1);
    post(WM_CLOSE);
    std::vector<XEvent> got = drain();
    ASSERT_EQ(got.size(), 1u);
    const XClientMessageEvent& c = got[0].xclient;
    EXPECT_EQ(c.type, ClientMessage);
    EXPECT_EQ(c.window, w_);
    EXPECT_EQ(c.message_type, protocols);
    EXPECT_EQ(c.format, 32);
    EXPECT_EQ(Atom(c.data.l[0]), mine);
    EXPECT_NE(c.data.l[1], 0) << "the time";
    // The default handling of WM_CLOSE destroys the window, so its survival shows that the message
    // was turned into an event instead.
    EXPECT_TRUE(IsWindow(hwnd_));
}

// WM_QUIT belongs to the thread and to no window, so there is no registered protocol to look up:
// the event names window 0, carries WM_DELETE_WINDOW and has a time of 0.
TEST_F(Events, QuitBecomesACloseRequestOfNoWindow) {
    PostQuitMessage(0);
    std::vector<XEvent> got = drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].type, ClientMessage);
    EXPECT_EQ(got[0].xclient.window, 0u);
    EXPECT_EQ(Atom(got[0].xclient.data.l[0]), XInternAtom(d_, "WM_DELETE_WINDOW", True));
    EXPECT_EQ(got[0].xclient.data.l[1], 0);
}

TEST_F(Events, InputArrivesWhateverTheWindowSelected) {
    // Clearing the selection must not silence keys, buttons, motion or close requests. Expose and
    // ConfigureNotify do depend on it, as the next test shows.
    XSelectInput(d_, w_, NoEventMask);
    post(WM_KEYDOWN, 'K', 1);
    post(WM_LBUTTONDOWN, 0, at(1, 2));
    post(WM_MOUSEMOVE, 0, at(1, 2));
    post(WM_CLOSE);
    std::vector<int> types;
    for (const XEvent& e : drain()) types.push_back(e.type);
    EXPECT_EQ(types, (std::vector<int>{KeyPress, ButtonPress, MotionNotify, ClientMessage}));
}

TEST_F(Events, ExposeAndConfigureOnlyWhenSelected) {
    XMapWindow(d_, w_);
    // Mapping can queue events of its own; they are discarded so that the counts below start from
    // nothing.
    XSync(d_, True);
    struct Case { long mask; int width; };
    // The widths differ because a resize to the current size queues nothing; with equal widths the
    // second case would see no ConfigureNotify.
    for (Case c : {Case{NoEventMask, 150}, Case{ExposureMask | StructureNotifyMask, 170}}) {
        XSelectInput(d_, w_, c.mask);
        RECT r{5, 6, 25, 16};
        InvalidateRect(hwnd_, &r, FALSE);
        // Drained before the size messages go out, so the paint for the invalid rectangle is
        // counted apart from whatever the resize causes.
        std::vector<XEvent> exposes = drain();
        SendMessageW(hwnd_, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.width, 90));
        // A minimised window reports a size of 0 by 0. It must neither queue an event nor shrink
        // the back buffer, which is still 170 by 90 when XGetGeometry is asked below.
        SendMessageW(hwnd_, WM_SIZE, SIZE_MINIMIZED, 0);
        std::vector<XEvent> configures = drain();
        if (c.mask == NoEventMask) {
            EXPECT_TRUE(exposes.empty());
            EXPECT_TRUE(configures.empty());
            continue;
        }
        ASSERT_EQ(exposes.size(), 1u);
        EXPECT_EQ(exposes[0].type, Expose);
        EXPECT_EQ(exposes[0].xexpose.window, w_);
        EXPECT_EQ(exposes[0].xexpose.count, 0);
        // The rectangle runs from 5 to 25, hence 20. Windows merges invalid areas, so a wider one
        // is accepted.
        EXPECT_GE(exposes[0].xexpose.width, 20) << "at least the invalid rectangle";
        ASSERT_EQ(configures.size(), 1u) << "minimising queues nothing";
        const XConfigureEvent& cfg = configures[0].xconfigure;
        EXPECT_EQ(cfg.type, ConfigureNotify);
        EXPECT_EQ(cfg.event, w_);
        EXPECT_EQ(cfg.window, w_);
        EXPECT_EQ(cfg.width, 170);
        EXPECT_EQ(cfg.height, 90);
        unsigned int width = 0, height = 0;
        XGetGeometry(d_, w_, nullptr, nullptr, nullptr, &width, &height, nullptr, nullptr);
        EXPECT_EQ(width, 170u) << "the back buffer follows";
        EXPECT_EQ(height, 90u);
    }
}

TEST_F(Events, ResizeToTheSameSizeQueuesNothing) {
    XSelectInput(d_, w_, StructureNotifyMask);
    // The test relies on the fixture's window already being 120 by 80; if that size changes, this
    // one must change with it.
    SendMessageW(hwnd_, WM_SIZE, SIZE_RESTORED, MAKELPARAM(120, 80));
    EXPECT_TRUE(drain().empty());
}

TEST_F(Events, SerialsCountEveryQueuedEvent) {
    for (int i = 0; i < 5; ++i) post(WM_MOUSEMOVE, 0, at(i, i));
    std::vector<XEvent> got = drain();
    ASSERT_EQ(got.size(), 5u);
    for (size_t i = 1; i < got.size(); ++i)
        EXPECT_EQ(got[i].xany.serial, got[i - 1].xany.serial + 1);
    post(WM_MOUSEMOVE, 0, at(9, 9));
    // The numbering runs on over separate drains. at(0) throws if nothing arrived, where an index
    // would read past the end.
    EXPECT_EQ(drain().at(0).xany.serial, got.back().xany.serial + 1);
}

TEST_F(Events, PeekLeavesTheSameEventInFront) {
    post(WM_MOUSEMOVE, 0, at(4, 4));
    post(WM_LBUTTONDOWN, 0, at(4, 4));
    XEvent peeked{}, next{};
    XPeekEvent(d_, &peeked);
    EXPECT_EQ(XPending(d_), 2);
    XNextEvent(d_, &next);
    EXPECT_EQ(peeked.type, MotionNotify);
    EXPECT_EQ(next.type, MotionNotify);
    // Equal serials prove that the peeked event itself came out next, not another one of the same
    // type.
    EXPECT_EQ(peeked.xany.serial, next.xany.serial);
    XNextEvent(d_, &next);
    EXPECT_EQ(next.type, ButtonPress);
}

// What is already queued is counted without taking in the system's messages;
// the other modes take them in, as XPending does.
TEST_F(Events, QueuedAlreadyCountsOnlyWhatTheQueueHolds) {
    post(WM_MOUSEMOVE, 0, at(1, 1));
    // The move is still in the Windows queue here, so the count is 0 until the next call reads it
    // in. The second move repeats this with 1 and then 2.
    EXPECT_EQ(XEventsQueued(d_, QueuedAlready), 0);
    EXPECT_EQ(XEventsQueued(d_, QueuedAfterReading), 1);
    post(WM_MOUSEMOVE, 0, at(2, 2));
    EXPECT_EQ(XEventsQueued(d_, QueuedAlready), 1);
    EXPECT_EQ(XEventsQueued(d_, QueuedAfterFlush), 2);
    EXPECT_EQ(drain().size(), 2u);
}

TEST_F(Events, CheckTypedTakesTheFirstOfItsTypeAndKeepsTheOrder) {
    post(WM_MOUSEMOVE, 0, at(1, 1));
    post(WM_LBUTTONDOWN, 0, at(2, 2));
    post(WM_MOUSEMOVE, 0, at(3, 3));
    post(WM_LBUTTONDOWN, 0, at(4, 4));
    XEvent e{};
    ASSERT_TRUE(XCheckTypedEvent(d_, ButtonPress, &e));
    EXPECT_EQ(e.xbutton.x, 2);
    // A search without a match must leave the queue as it was; the drain below still finds the
    // other three events in order.
    EXPECT_FALSE(XCheckTypedEvent(d_, KeyPress, &e));
    std::vector<int> xs;
    // XButtonEvent and XMotionEvent have the same layout up to x, so reading xbutton.x also works
    // for the moves.
    for (const XEvent& left : drain()) xs.push_back(left.xbutton.x);
    EXPECT_EQ(xs, (std::vector<int>{1, 3, 4}));
}

TEST_F(Events, CheckMaskMatchesByTheTypesMask) {
    XSelectInput(d_, w_, ExposureMask);
    XMapWindow(d_, w_);
    XSync(d_, True);
    post(WM_KEYDOWN, 'A', 1);
    // Bits 30 and 31 are set in a real key-up message: the key was down before and is now being
    // released.
    post(WM_KEYUP, 'A', 1 | (3u << 30));
    InvalidateRect(hwnd_, nullptr, FALSE);  // the paint comes after the posted keys
    post(WM_CLOSE);
    XEvent e{};
    EXPECT_FALSE(XCheckMaskEvent(d_, ButtonPressMask | PointerMotionMask, &e));
    // The Expose has to be taken out before the next check, whose mask includes ExposureMask and
    // would otherwise find it.
    ASSERT_TRUE(XCheckMaskEvent(d_, ExposureMask, &e));
    EXPECT_EQ(e.type, Expose);
    EXPECT_FALSE(XCheckMaskEvent(d_, ~0L & ~(KeyPressMask | KeyReleaseMask), &e))
        << "no mask selects a ClientMessage";
    // The KeyRelease is taken from behind the KeyPress, which stays queued.
    ASSERT_TRUE(XCheckMaskEvent(d_, KeyReleaseMask, &e));
    EXPECT_EQ(e.type, KeyRelease);
    std::vector<int> types;
    for (const XEvent& left : drain()) types.push_back(left.type);
    EXPECT_EQ(types, (std::vector<int>{KeyPress, ClientMessage}));
}

TEST_F(Events, SyncDiscardsAlsoWhatItPumpsItself) {
    post(WM_MOUSEMOVE, 0, at(1, 1));
    EXPECT_EQ(XPending(d_), 1);
    // This press is only in the Windows queue when XSync runs. Without discard both events
    // survive; with discard even the right press, which no call has pumped yet, must go.
    post(WM_LBUTTONDOWN, 0, at(1, 1));
    XSync(d_, False);
    EXPECT_EQ(XPending(d_), 2);
    post(WM_RBUTTONDOWN, 0, at(1, 1));
    XSync(d_, True);
    EXPECT_EQ(XPending(d_), 0);
}

TEST_F(Events, NextEventWaitsForAMessageFromAnotherThread) {
    // A lambda with [=] would capture this for a member, so the handle is copied and the thread
    // touches no fixture state.
    HWND hwnd = hwnd_;
    std::thread poster([=] {
        // The delay gives XNextEvent time to find the queue empty and start waiting before the
        // message comes.
        Sleep(150);
        PostMessageW(hwnd, WM_MBUTTONDOWN, 0, at(8, 8));
    });
    XEvent e{};
    XNextEvent(d_, &e);
    // Joined before the checks, because destroying a thread that is still joinable ends the
    // program.
    poster.join();
    EXPECT_EQ(e.type, ButtonPress);
    EXPECT_EQ(e.xbutton.button, 2u);
}

// Misuse: null pointers, and every call after the display is gone.
TEST(EventQueue, NullPointersAndAClosedDisplayAreHarmless) {
    Display* d = XOpenDisplay(nullptr);
    Window w = XCreateSimpleWindow(d, 1, 0, 0, 30, 30, 0, 0, 0);
    HWND hwnd = x11w::lookup(w)->hwnd;
    PostMessageW(hwnd, WM_MOUSEMOVE, 0, 0);
    EXPECT_EQ(XNextEvent(d, nullptr), 0);
    EXPECT_EQ(XPeekEvent(d, nullptr), 0);
    EXPECT_FALSE(XCheckTypedEvent(d, MotionNotify, nullptr));
    EXPECT_FALSE(XCheckMaskEvent(d, ~0L, nullptr));
    EXPECT_EQ(XPending(d), 1) << "nothing was taken without a place to put it";
    XCloseDisplay(d);
    uint32_t serial = x11w::g_serial;
    // The window went with its display, so a message bound to the thread is used to make the layer
    // build an event while no display is open.
    PostThreadMessageW(GetCurrentThreadId(), WM_QUIT, 0, 0);
    XEvent e{};
    EXPECT_EQ(XPending(d), 0);
    EXPECT_GT(x11w::g_serial, serial) << "the dropped event still used a serial";
    EXPECT_FALSE(XCheckTypedEvent(d, ClientMessage, &e));
    EXPECT_FALSE(XCheckMaskEvent(nullptr, ~0L, &e));
    EXPECT_EQ(XSync(d, True), 0);
    EXPECT_EQ(XSync(nullptr, False), 0);
    serial = x11w::g_serial;
    d = XOpenDisplay(nullptr);
    w = XCreateSimpleWindow(d, 1, 0, 0, 30, 30, 0, 0, 0);
    PostMessageW(x11w::lookup(w)->hwnd, WM_MOUSEMOVE, 0, 0);
    ASSERT_TRUE(XCheckTypedEvent(d, MotionNotify, &e));
    EXPECT_EQ(e.xany.serial, serial + 1) << "serials go on across displays";
    XCloseDisplay(d);
}

// A window of the class whose user data names no drawable: 0 while it is
// being created, an id past the slots, a slot without a back buffer.
TEST(EventQueue, WindowsWithoutADrawableStillAnswer) {
    Display* d = XOpenDisplay(nullptr);
    Pixmap freed = XCreatePixmap(d, 1, 8, 8, 32);
    XFreePixmap(d, freed);
    Atom close = XInternAtom(d, "WM_DELETE_WINDOW", False);
    // The freed pixmap's id stands for the slot without a back buffer.
    for (LONG_PTR id : {LONG_PTR(0), LONG_PTR(999), LONG_PTR(-1), LONG_PTR(freed)}) {
        // Created directly, not through XCreateSimpleWindow, so no drawable belongs to the window.
        HWND hwnd = CreateWindowExW(0, x11w::kWindowClass, L"stray", WS_OVERLAPPEDWINDOW, 0, 0,
                                    80, 60, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_TRUE(hwnd);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, id);
        SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(90, 70));
        SendMessageW(hwnd, WM_PAINT, 0, 0);
        PostMessageW(hwnd, WM_KEYDOWN, 'S', 1);
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
        std::vector<int> types;
        XEvent e{};
        while (XPending(d) > 0) {
            XNextEvent(d, &e);
            types.push_back(e.type);
            // The id in the user data is passed on unchecked as the event's window, even for -1.
            EXPECT_EQ(e.xany.window, Window(id)) << id;
        }
        EXPECT_EQ(types, (std::vector<int>{KeyPress, ClientMessage})) << "no Expose, no Configure";
        // e still holds the last event read, the ClientMessage. No protocols were registered, so
        // it carries WM_DELETE_WINDOW.
        EXPECT_EQ(Atom(e.xclient.data.l[0]), close);
        DestroyWindow(hwnd);
    }
    XCloseDisplay(d);
}
