/*
 * Waits with select on the display's connection descriptor.
 */
#include "app/idle_wait.h"

#include <algorithm>
#include <sys/select.h>

void idle_wait(Display* display, std::chrono::microseconds timeout) {
    long long us = std::max<long long>(timeout.count(), 0);
    int fd = ConnectionNumber(display);
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(fd, &readable);
    // Split because tv_usec must stay below a million: 2500000 us become 2 s and 500000 us.
    timeval tv{time_t(us / 1000000), suseconds_t(us % 1000000)};
    select(fd + 1, &readable, nullptr, nullptr, &tv);
}
