#include "app/schedule.h"

SampleSchedule g_sample_schedule;

namespace {

SampleSchedule::Clock::duration seconds(double s) {
    return std::chrono::duration_cast<SampleSchedule::Clock::duration>(std::chrono::duration<double>(s));
}

}  // namespace

SampleSchedule::Clock::time_point SampleSchedule::due(double interval_s) const { return last_ + seconds(interval_s); }

// Half an interval late is as late as a sample may be and keep to the
// deadlines: later than that the next one would follow too closely.
void SampleSchedule::taken(Clock::time_point now, double interval_s) {
    Clock::time_point deadline = due(interval_s);
    last_ = now < deadline + seconds(interval_s / 2) ? deadline : now;
}

bool PointerPacing::draw_now(Clock::time_point now) {
    if (now < due()) {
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
