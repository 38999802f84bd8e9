#include "app/schedule.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/layout.h"

SampleSchedule g_sample_schedule;

namespace {

constexpr double kLeastInterval = 0.1, kMostInterval = 60.0;
constexpr double kIntervalWithoutNumber = 1.0;

}  // namespace

double interval_seconds(const std::string& text) {
    double v = std::atof(text.c_str());
    // NaN would pass every comparison below; neither it nor an infinity is a
    // number of seconds.
    if (!std::isfinite(v) || v <= 0) return kIntervalWithoutNumber;
    return std::min(std::max(v, kLeastInterval), kMostInterval);
}

double entry_interval() {
    static std::string parsed;
    static double seconds = interval_seconds(parsed = g_interval_entry->text);
    if (g_interval_entry->text != parsed) seconds = interval_seconds(parsed = g_interval_entry->text);
    return seconds;
}

namespace {

SampleSchedule::Clock::duration seconds(double s) {
    return std::chrono::duration_cast<SampleSchedule::Clock::duration>(std::chrono::duration<double>(s));
}

}  // namespace

void SampleSchedule::start(Clock::time_point now, double interval_s) {
    last_ = now;
    lateness_ = 0;
    promise(interval_s);
}

SampleSchedule::Clock::time_point SampleSchedule::due(double interval_s) const { return last_ + seconds(interval_s); }

// Half an interval late is as late as a sample may be and keep to the
// deadlines: later than that the next one would follow too closely, and the
// sample is late.
void SampleSchedule::taken(Clock::time_point now, double interval_s) {
    Clock::time_point deadline = due(interval_s);
    // A longer interval since then puts the deadline off.
    bool put_off = deadline > promised_;
    double late = std::chrono::duration<double>(now - (put_off ? deadline : promised_)).count();
    lateness_ = late > (put_off ? interval_s : promised_interval_) / 2 ? late : 0.0;
    last_ = now < deadline + seconds(interval_s / 2) ? deadline : now;
    promise(interval_s);
}

void SampleSchedule::promise(double interval_s) {
    promised_ = due(interval_s);
    promised_interval_ = interval_s;
}

bool PointerPacing::draw_now(Clock::time_point now) {
    if (now < last_ + kFrame) {
        held_ = true;
        return false;
    }
    drawn(now);
    return true;
}

void PointerPacing::drawn(Clock::time_point now) {
    last_ = now;
    held_ = false;
}
