// The platform side of the common background thread. Its wake-up channel:
// the signal handlers write one byte into it, the thread waits until it is
// readable; a pipe on POSIX, on Windows a connected loopback socket pair,
// because Winsock can wait only on sockets. And the thread's way out.
#pragma once

// Creates the channel; false when that fails (the thread then just sleeps).
bool kp_wakeup_open();
bool kp_wakeup_exists();
// Async-signal-safe: writes the one wake-up byte, never blocks.
void kp_wakeup_signal();
// Waits until the channel is readable or `timeout_ms` have passed; true when readable.
bool kp_wakeup_wait(int timeout_ms);

// Ends the whole process at once with `status`: no exit handlers, no static
// destructors, no flushing, while the other threads are still running.
[[noreturn]] void kp_exit_now(int status);
