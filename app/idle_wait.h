// The event loop's idle wait: blocks until the display has input or the
// time is over. The window layer on Windows has no connection descriptor,
// so each platform waits its own way.
#pragma once
#include <chrono>

#include "kelp/kpx.h"

// Returns when input arrived, the wait failed or `timeout` passed (at once
// for a timeout of 0 or less).
void idle_wait(Display* display, std::chrono::microseconds timeout);
