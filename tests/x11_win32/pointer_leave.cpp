// The pointer leaving a window: with LeaveWindowMask, one LeaveNotify per
// stay, whether the pointer moved out or jumped out after resting inside,
// and none for a pointer that rests inside. The pointer is really moved
// (under Wine, on the tests' X server). The waits for an event end when it
// comes; only the checks that nothing comes watch for a set time.
#include "posted_window.h"

#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

class PointerLeave : public PostedWindow {
protected:
    void SetUp() override {
        PostedWindow::SetUp();
        XSelectInput(d_, w_, PointerMotionMask | LeaveWindowMask);
        // Away from the corner where the other tests' windows appear.
        XMoveWindow(d_, w_, 900, 700);
        XMapWindow(d_, w_);
        // Parallel tests' windows share the desktop: one that opens or
        // grows over this one would take the pointer from it.
        SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        SetCursorPos(outside_.x, outside_.y);
        settle();
    }
    void TearDown() override {
        SetCursorPos(outside_.x, outside_.y);
        PostedWindow::TearDown();
    }

    // Every event that arrives within `seconds`, waiting as an event loop
    // does; with `stop_at` set, up to the first event of that type.
    std::vector<XEvent> events_for(double seconds, int stop_at = 0) {
        std::vector<XEvent> got;
        Clock::time_point end = Clock::now() + std::chrono::milliseconds(long(seconds * 1000));
        while (Clock::now() < end) {
            while (XPending(d_) > 0) {
                XEvent e{};
                XNextEvent(d_, &e);
                got.push_back(e);
                if (stop_at && e.type == stop_at) return got;
            }
            kp_win32_wait_input(50);
        }
        return got;
    }
    // The events up to the first of `type`, however long a loaded machine takes.
    std::vector<XEvent> until(int type) { return events_for(30, type); }
    // Until the pointer is where it was put (Wine moves it through the X
    // server) and the events of the window's start have all come: none for
    // a while, however long a loaded machine takes to send them.
    void settle() {
        POINT at{};
        for (Clock::time_point end = Clock::now() + std::chrono::seconds(10); Clock::now() < end;) {
            GetCursorPos(&at);
            if (at.x == outside_.x && at.y == outside_.y) break;
            events_for(0.05);
        }
        for (int round = 0; round < 50; ++round)
            if (events_for(0.3).empty()) break;
    }
    static int count(const std::vector<XEvent>& events, int type) {
        int n = 0;
        for (const XEvent& e : events) n += e.type == type;
        return n;
    }
    void point_inside() {
        POINT p{60, 40};
        ClientToScreen(hwnd_, &p);
        SetCursorPos(p.x, p.y);
    }

    const POINT outside_{1200, 200};
};

}  // namespace

TEST_F(PointerLeave, MovingOutGivesOneLeaveNotify) {
    point_inside();
    ASSERT_EQ(count(until(MotionNotify), MotionNotify), 1) << "the pointer came in";
    SetCursorPos(outside_.x, outside_.y);
    std::vector<XEvent> left = until(LeaveNotify);
    ASSERT_EQ(count(left, LeaveNotify), 1);
    EXPECT_EQ(left.back().xcrossing.window, w_);
    EXPECT_EQ(left.back().xcrossing.x_root, outside_.x);
    EXPECT_EQ(count(events_for(1.8), LeaveNotify), 0) << "the layer's own look must not report it again";
}

// The system's watch ends a second after the last motion; the layer's looks
// then see both the pointer staying and the pointer jumping out.
TEST_F(PointerLeave, APointerAtRestStaysAndIsSeenWhenItJumpsOut) {
    point_inside();
    ASSERT_EQ(count(until(MotionNotify), MotionNotify), 1) << "the pointer came in";
    EXPECT_EQ(count(events_for(1.8), LeaveNotify), 0) << "resting inside";
    SetCursorPos(outside_.x, outside_.y);
    EXPECT_EQ(count(until(LeaveNotify), LeaveNotify), 1);
    point_inside();
    ASSERT_EQ(count(until(MotionNotify), MotionNotify), 1) << "in again";
    SetCursorPos(outside_.x, outside_.y);
    EXPECT_EQ(count(until(LeaveNotify), LeaveNotify), 1) << "a second stay, a second leave";
}

TEST_F(PointerLeave, NoLeaveNotifyWithoutTheMask) {
    XSelectInput(d_, w_, PointerMotionMask);
    point_inside();
    ASSERT_EQ(count(until(MotionNotify), MotionNotify), 1) << "the pointer came in";
    SetCursorPos(outside_.x, outside_.y);
    EXPECT_EQ(count(events_for(1), LeaveNotify), 0);
}
