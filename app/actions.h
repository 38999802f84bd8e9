// The run actions: the frame history and what the five buttons and the
// event loop's sampling do. Each ends by bringing the window up to date.
#pragma once
#include "app/sampling.h"

// Three synthetic counter deltas, each summing to 1000, for the example data.
extern const CpuCounters EXAMPLE_DELTAS[3];

// Stores a frame as the latest one and appends it to the 60-entry histories,
// with the interval in force, which its time label counts.
void record_frame(const double* pct, const char* bar);

void do_track();
void do_stop();
void do_show_example();
void do_selftest();
// To the other view of the table and graph and back, and draws it.
void do_switch_view();

// One live sample against the baseline. Returns true when it recorded (and
// so drew) a frame, false when /proc/stat could not be read and tracking
// stopped; the caller then redraws.
bool do_live_step();

// A live frame from a counter delta: printed, recorded and drawn.
void record_live_frame(const CpuCounters& delta);

// Stores the five buttons' click callbacks.
void bind_buttons();
