// The background thread's schedule and its wake-up channel. The thread
// itself, the handlers and the exit statuses are proven end to end by the
// e2e tests logging, signals and screenshot.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <thread>

#include "kelp/common.h"
#include "kelp/wakeup.h"

TEST(CommonSchedule, NextSampleIsOneIntervalOnUnlessThatIsAlreadyPast) {
    struct Case {
        double next, elapsed, interval, expected;
    } cases[] = {
        {5.0, 5.0, 5.0, 10.0},   // on time
        {5.0, 9.9, 5.0, 10.0},   // late, but within one interval
        {0.5, 1.0, 0.5, 1.5},    // late by exactly one interval: no catch-up row
        {0.5, 2.3, 0.5, 2.8},    // late by several: one interval after this sample
        {1.0, 1.001, 1.0, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.next << " at " << c.elapsed << " every " << c.interval);
        EXPECT_DOUBLE_EQ(kp_next_sample_time(c.next, c.elapsed, c.interval), c.expected);
    }
}

TEST(CommonSchedule, WaitRunsToTheScreenshotOrTheNextSample) {
    struct Case {
        bool screenshot, logging;
        double next, elapsed, expected;
    } cases[] = {
        {true, false, 0.0, 0.25, 1.75},
        {false, true, 5.0, 1.5, 3.5},
        {true, true, 1.0, 0.25, 0.75},  // the sample comes first
        {true, true, 5.0, 0.5, 1.5},    // the screenshot comes first
        {true, true, 2.0, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.screenshot << c.logging << " " << c.next << " " << c.elapsed);
        EXPECT_DOUBLE_EQ(kp_wait_seconds(c.screenshot, c.logging, c.next, c.elapsed), c.expected);
    }
}

TEST(CommonSchedule, TimeoutIsWholeMillisecondsPlusOneCappedAtIntMax) {
    struct Case {
        double remaining;
        int ms;
    } cases[] = {
        {0.0001, 1}, {0.0015, 2}, {0.999, 1000}, {1.0, 1001}, {60.0, 60001},
        {2147483.0, 2147483001}, {2147483.5, INT_MAX}, {1e12, INT_MAX},
    };
    for (const Case& c : cases) EXPECT_EQ(kp_wait_timeout_ms(c.remaining), c.ms) << c.remaining;
}

// The channel must really end the wait: the thread notices a signal at once,
// not when its wait times out (on Windows, a pipe would not do that).
TEST(CommonWakeup, AByteFromAnotherThreadEndsTheWaitEarly) {
    using Clock = std::chrono::steady_clock;
    ASSERT_TRUE(kp_wakeup_open());
    ASSERT_TRUE(kp_wakeup_exists());

    auto start = Clock::now();
    EXPECT_FALSE(kp_wakeup_wait(200));  // nothing written: the full time-out
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(190));

    std::thread writer([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        kp_wakeup_signal();
    });
    start = Clock::now();
    bool woke = kp_wakeup_wait(60000);
    auto waited = Clock::now() - start;
    writer.join();
    EXPECT_TRUE(woke);
    EXPECT_LT(waited, std::chrono::seconds(30)) << "woke only when the time-out ran out";

    // The byte is never read back: the channel stays readable, and further
    // bytes never block the writer, however many signals arrive.
    for (int i = 0; i < 70000; ++i) kp_wakeup_signal();
    EXPECT_TRUE(kp_wakeup_wait(0));
}
