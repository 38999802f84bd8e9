#include "app/idle_wait.h"

#include <algorithm>

// Whole milliseconds, rounded up: a wait that ends before the deadline
// would only be followed by another one.
void idle_wait(Display*, std::chrono::microseconds timeout) {
    long long ms = std::min<long long>((std::max<long long>(timeout.count(), 0) + 999) / 1000, 60000);
    kp_win32_wait_input(unsigned(ms));
}
