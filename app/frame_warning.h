// Frames that cannot be trusted say so on the note line: a counter that
// went backwards (counted as no time) or a sample that came late.
#pragma once
#include <string>

// How many seconds late a sample taken `elapsed_s` after the previous one
// is at `interval_s`; 0 unless it is late by more than half an interval.
double sample_lateness(double elapsed_s, double interval_s);

// The note for such a frame; empty for a normal one.
std::string frame_warning(bool counter_backwards, double late_s);
