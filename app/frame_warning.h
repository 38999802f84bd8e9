// Frames that cannot be trusted say so on the note line: a counter that
// went backwards (counted as no time) or a sample that came late.
#pragma once
#include <string>

// The note for such a frame; empty for a normal one.
std::string frame_warning(bool counter_backwards, double late_s);
