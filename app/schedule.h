// When the next live sample is due. Samples keep fixed deadlines, one
// interval after the previous deadline, however many events arrive in
// between; the interval is asked for each time, so an edit of the entry
// moves the next deadline at once. After a stall (a sample half an interval
// late or more), that one sample is taken and the deadlines start again from
// then: no burst of samples catches up.
#pragma once
#include <chrono>

class SampleSchedule {
public:
    using Clock = std::chrono::steady_clock;

    // Tracking starts at `now`: the baseline was just read.
    void start(Clock::time_point now) { last_ = now; }
    Clock::time_point due(double interval_s) const;
    // A sample was taken at `now`, at or after its deadline.
    void taken(Clock::time_point now, double interval_s);

private:
    Clock::time_point last_{};  // the deadline of the previous sample
};

// The one schedule of the program's live tracking.
extern SampleSchedule g_sample_schedule;
