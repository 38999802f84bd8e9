// The common services beside the application's event loop: the CSV log of
// --logging, the screenshot of --screenshot, and SIGINT/SIGTERM handling that
// always ends the log with a "shutdown" row. Nothing is set up without those
// options.
#pragma once
#include "kelp/csv_logger.h"
#include "kelp/kpx.h"

// Called once, right after the main window is created: installs the SIGTERM
// and SIGINT handlers, opens the log of `log_row`'s columns (on failure
// "error: ..." and exit status 2) and starts the detached background thread.
// An application that ends before its screenshot was taken ends with an
// error and status 1. `log_row` lives as long as the process.
void kp_start_common(Display* display, Window window, const KpLogRow& log_row);

// The background thread: logs a row of `log_row`'s values every interval,
// takes the screenshot after the settle time, and ends the whole process (0
// after a signal or a written screenshot, 1 after a failed one).
[[noreturn]] void kp_common_thread(Display* display, Window window, const KpLogRow* log_row);

// The thread's schedule, all times in seconds since it started.
// The sample time after one taken at `elapsed`: one interval on, or one
// interval after `elapsed` when that is already past (a late sample causes no
// burst of catch-up rows).
double kp_next_sample_time(double next, double elapsed, double interval);
// How long to wait from `elapsed` until the next due event.
double kp_wait_seconds(bool screenshot, bool logging, double next_sample, double elapsed);
// The readiness wait's time-out for `remaining` seconds: whole milliseconds
// plus one, capped at the largest int.
int kp_wait_timeout_ms(double remaining);
