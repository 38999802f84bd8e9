// When the next live sample is due. Samples keep fixed deadlines, one
// interval after the previous deadline, however many events arrive in
// between; the interval is asked for each time, so an edit of the entry
// moves the next deadline at once. After a stall (a sample half an interval
// late or more), that one sample is taken and the deadlines start again from
// then: no burst of samples catches up. A sample is late only when it comes
// more than half an interval after the deadline that was set when the
// previous one was taken (or later, where a longer interval put it off):
// shortening the interval makes none late.
#pragma once
#include <chrono>
#include <string>

// The sampling interval in seconds for an interval text: not a finite
// number (also "nan" and "inf") or <= 0 gives 1, below 0.1 gives 0.1, above
// 60 gives 60.
double interval_seconds(const std::string& text);
// interval_seconds of the interval entry's text, which the event loop asks
// for on every pass: parsed again only when the text changed.
double entry_interval();

class SampleSchedule {
public:
    using Clock = std::chrono::steady_clock;

    // Tracking starts at `now` with this interval: the baseline was just read.
    void start(Clock::time_point now, double interval_s);
    Clock::time_point due(double interval_s) const;
    // A sample was taken at `now`, at or after its deadline.
    void taken(Clock::time_point now, double interval_s);
    // Seconds the sample last taken came after its deadline, if by more than
    // half that deadline's interval; else 0.
    double lateness() const { return lateness_; }

private:
    void promise(double interval_s);

    Clock::time_point last_{};      // the deadline of the previous sample
    Clock::time_point promised_{};  // the deadline as it was set then
    double promised_interval_ = 0;
    double lateness_ = 0;
};

// The one schedule of the program's live tracking.
extern SampleSchedule g_sample_schedule;

// Frames that follow the pointer come at most once a frame time, the rate
// of a screen: motion that comes sooner after the last such frame is taken
// in and drawn with the first motion after the frame time has passed, or a
// frame time later when the pointer came to rest. Motion faster than the
// frames thus wakes the program only for its events.
class PointerPacing {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration kFrame = std::chrono::microseconds(16667);

    // Motion changed the window at `now`: whether to draw it now; if not,
    // it is held back.
    bool draw_now(Clock::time_point now);
    // Whether motion is held back, and by when it is to be drawn if no
    // other motion comes.
    bool held() const { return held_; }
    Clock::time_point due() const { return last_ + 2 * kFrame; }
    // The held motion was drawn at `now`.
    void drawn(Clock::time_point now);

private:
    Clock::time_point last_{};  // the last frame that followed the pointer
    bool held_ = false;
};
