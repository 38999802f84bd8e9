// The input wait of the event loop: early on input, after the time
// otherwise, and asleep in between.
// gtest first: the Xlib macro None would clash with its internal::None.
#include <gtest/gtest.h>

#include "internal.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Adds the thread's kernel and user times, which Windows gives in units of 100 ns split over two
// 32-bit halves, so 10,000,000 ticks make one second.
double thread_cpu_seconds() {
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    auto ticks = [](FILETIME t) { return (ULONGLONG(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    return double(ticks(kernel) + ticks(user)) / 1e7;
}

// Empties the calling thread's queue, for its windows and for the thread itself, because a
// leftover message would end the next wait at once.
void drop_messages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {}
}

}  // namespace

TEST(Wait, EndsAfterTheTimeWithoutInput) {
    drop_messages();
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(kp_win32_wait_input(300), 0);
    double waited = seconds_since(start);
    // The lower bound sits under the 300 ms asked for to allow for coarse timers; the upper one is
    // wide enough for a busy machine.
    EXPECT_GE(waited, 0.25);
    EXPECT_LT(waited, 5.0);
    EXPECT_EQ(kp_win32_wait_input(0), 0) << "a zero wait only looks";
}

TEST(Wait, EndsEarlyWhenAMessageArrives) {
    drop_messages();
    // Taken here because inside the lambda the same call would name the posting thread.
    DWORD self = GetCurrentThreadId();
    std::thread poster([self] {
        Sleep(200);
        PostThreadMessageW(self, WM_APP, 0, 0);
    });
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(kp_win32_wait_input(10000), 1);
    double waited = seconds_since(start);
    poster.join();
    std::printf("woke after %.3f s of a 10 s wait\n", waited);
    EXPECT_LT(waited, 5.0);
    drop_messages();
}

TEST(Wait, SeesInputThatAPeekLeftInTheQueue) {
    drop_messages();
    PostThreadMessageW(GetCurrentThreadId(), WM_APP, 0, 0);
    MSG msg;
    // A peek with PM_NOREMOVE marks the message as seen, and a plain MsgWaitForMultipleObjects
    // would then sleep although it is still queued.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(kp_win32_wait_input(5000), 1);
    EXPECT_LT(seconds_since(start), 2.0);
    drop_messages();
}

TEST(Wait, MessagesOfTheLayersWindowsWakeIt) {
    Display* d = XOpenDisplay(nullptr);
    Window w = XCreateSimpleWindow(d, 1, 0, 0, 40, 30, 0, 0, 0);
    // Discards the events of the window's creation, so that the count below is the button press
    // alone.
    XSync(d, True);
    HWND hwnd = x11w::lookup(w)->hwnd;
    std::thread poster([hwnd] {
        Sleep(150);
        // A posted message goes to the queue of the thread that created the window, here the one
        // that waits.
        PostMessageW(hwnd, WM_LBUTTONDOWN, 0, MAKELPARAM(3, 4));
    });
    EXPECT_EQ(kp_win32_wait_input(10000), 1);
    poster.join();
    EXPECT_EQ(XPending(d), 1);
    XCloseDisplay(d);
}

// Not a timing assertion: the figure is printed, and only a wait that burns
// most of its time on the processor fails.
TEST(Wait, SleepsInsteadOfSpinning) {
    drop_messages();
    double cpu_before = thread_cpu_seconds();
    auto start = std::chrono::steady_clock::now();
    // With an empty queue the six waits take about 3 s, which puts the limit below near 0.75 s of
    // processor time.
    for (int i = 0; i < 6; ++i) kp_win32_wait_input(500);
    double wall = seconds_since(start), cpu = thread_cpu_seconds() - cpu_before;
    double busy_start = thread_cpu_seconds();
    // Spins on purpose, to print what a busy 300 ms costs beside the figure for waiting.
    for (auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
         std::chrono::steady_clock::now() < until;) {
    }
    std::printf("waiting %.2f s cost %.4f s of processor time (0.30 s of spinning: %.4f s)\n",
                wall, cpu, thread_cpu_seconds() - busy_start);
    EXPECT_LT(cpu, wall / 4);
}
