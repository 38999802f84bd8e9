// The event loop's idle wait: blocks until the display has input or the
// time is over. The window layer on Windows has no connection descriptor,
// so each platform waits its own way.
#pragma once
#include "kelp/kpx.h"

// True when the time ran out, false when input arrived or the wait failed.
bool idle_wait_timed_out(Display* display, long seconds, long microseconds);
