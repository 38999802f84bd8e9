// The live sampling schedule: fixed deadlines whatever happens between them,
// an interval that may change before each one, and no burst after a stall.
#include <gtest/gtest.h>

#include "app/schedule.h"

namespace {

using Clock = SampleSchedule::Clock;

Clock::time_point at(double s) {
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s)));
}

double seconds_of(Clock::time_point t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); }

}  // namespace

// Each case starts at 0 s; a step takes a sample at `now` with `interval`
// and expects the following deadline at `next`.
TEST(SampleSchedule, DeadlinesFollowThePreviousDeadlineNotTheSampleTime) {
    struct Step {
        double now, interval, next;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"on time: one interval apart", {{1.0, 1.0, 2.0}, {2.0, 1.0, 3.0}}},
        {"a little late each time: no drift", {{1.04, 1.0, 2.0}, {2.09, 1.0, 3.0}, {3.45, 1.0, 4.0}}},
        {"a stall over several deadlines: one sample, then from its time",
         {{5.3, 1.0, 6.3}, {6.3, 1.0, 7.3}}},
        {"less than half an interval late: on the grid", {{1.49, 1.0, 2.0}}},
        {"half an interval late: from the sample's time", {{1.5, 1.0, 2.5}}},
        {"a shorter interval counts from the previous deadline", {{1.0, 1.0, 2.0}, {2.0, 0.25, 2.25}}},
        {"a shorter interval long past: one sample from now", {{60.0, 60.0, 120.0}, {90.0, 0.5, 90.5}}},
    };
    for (const Case& c : cases) {
        SampleSchedule s;
        s.start(at(0), 1.0);
        for (const Step& step : c.steps) {
            s.taken(at(step.now), step.interval);
            EXPECT_NEAR(seconds_of(s.due(step.interval)), step.next, 1e-6) << c.what << ", after " << step.now;
        }
    }
}

TEST(SampleSchedule, FirstDeadlineOneIntervalAfterTheStartAndARestartMovesIt) {
    SampleSchedule s;
    s.start(at(10), 1.0);
    EXPECT_NEAR(seconds_of(s.due(1.0)), 11.0, 1e-6);
    EXPECT_NEAR(seconds_of(s.due(2.5)), 12.5, 1e-6) << "the interval is asked for at each look";
    s.taken(at(11), 1.0);
    s.start(at(11.4), 1.0);
    EXPECT_NEAR(seconds_of(s.due(1.0)), 12.4, 1e-6);
}

// Lateness is measured against the deadline set when the previous sample was
// taken, with that interval: a sample that a shorter interval brings forward
// is never late, nor one that a longer interval puts off.
TEST(SampleSchedule, LatenessAgainstTheDeadlineSetAtThePreviousSample) {
    struct Step {
        double now, interval, late;
    };
    struct Case {
        const char* what;
        double start_interval;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"on time", 1.0, {{1.0, 1.0, 0.0}, {2.2, 1.0, 0.0}}},
        {"half an interval late is still on time", 1.0, {{1.5, 1.0, 0.0}}},
        {"more than half an interval late", 1.0, {{1.6, 1.0, 0.6}}},
        {"a stall", 2.0, {{7.0, 2.0, 5.0}, {9.0, 2.0, 0.0}}},
        {"5 s shortened to 1 s three seconds after a frame", 5.0, {{5.0, 5.0, 0.0}, {8.0, 1.0, 0.0}, {9.0, 1.0, 0.0}}},
        {"shortened, then a stall of the new interval", 5.0, {{3.0, 1.0, 0.0}, {5.6, 1.0, 1.6}}},
        {"lengthened: the new deadline is later", 1.0, {{1.0, 1.0, 0.0}, {5.0, 4.0, 0.0}, {11.5, 4.0, 2.5}}},
    };
    for (const Case& c : cases) {
        SampleSchedule s;
        s.start(at(0), c.start_interval);
        EXPECT_EQ(s.lateness(), 0.0) << c.what;
        for (const Step& step : c.steps) {
            s.taken(at(step.now), step.interval);
            EXPECT_NEAR(s.lateness(), step.late, 1e-6) << c.what << ", at " << step.now;
        }
    }
}

// Motion at 100 events a second is drawn at most once a frame time: what
// comes sooner is held and drawn with the first motion after the frame time,
// or a frame time later at the latest when no motion follows.
TEST(PointerPacing, MotionIsDrawnAtMostOnceAFrameTime) {
    using Clock = PointerPacing::Clock;
    using std::chrono::milliseconds;
    Clock::time_point t0 = Clock::now();
    PointerPacing pacing;
    struct Step {
        int at_ms;
        bool drawn_at_once;  // else held back
    };
    const Step motion[] = {{0, true},    {10, false}, {20, true},  {30, false}, {40, true},
                           {50, false},  {60, true},  {100, true}, {105, false}, {200, true}};
    Clock::time_point last_drawn = t0;
    for (const Step& m : motion) {
        Clock::time_point now = t0 + milliseconds(m.at_ms);
        // A frame held back with no motion after it is drawn when it is due.
        if (pacing.held() && pacing.due() <= now) {
            EXPECT_EQ(pacing.due(), last_drawn + 2 * PointerPacing::kFrame) << m.at_ms;
            last_drawn = pacing.due();
            pacing.drawn(last_drawn);
        }
        bool drawn = pacing.draw_now(now);
        EXPECT_EQ(drawn, m.drawn_at_once) << "motion at " << m.at_ms << " ms";
        EXPECT_EQ(pacing.held(), !drawn) << m.at_ms;
        if (drawn) last_drawn = now;
    }
}

// The interval entry's text as the seconds the schedule waits.
TEST(IntervalText, ANumberFrom0Point1To60ElseOneSecond) {
    const std::pair<const char*, double> cases[] = {
        {"1.0", 1.0}, {"abc", 1.0}, {"", 1.0}, {"0", 1.0}, {"-3", 1.0}, {"0.05", 0.1},
        {"0.1", 0.1}, {"120", 60.0}, {"60", 60.0}, {"2.5", 2.5}, {"0.2", 0.2}, {"7x", 7.0},
        {"nan", 1.0}, {"-nan", 1.0}, {"NaN", 1.0}, {"inf", 1.0}, {"-inf", 1.0}, {"infinity", 1.0},
        {"1e999", 1.0}, {"nan(1)", 1.0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(interval_seconds(c.first), c.second) << '"' << c.first << '"';
}
