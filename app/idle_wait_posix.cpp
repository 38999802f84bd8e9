#include "app/idle_wait.h"

#include <sys/select.h>

bool idle_wait_timed_out(Display* display, long seconds, long microseconds) {
    int fd = ConnectionNumber(display);
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(fd, &readable);
    timeval timeout{seconds, microseconds};
    return select(fd + 1, &readable, nullptr, nullptr, &timeout) == 0;
}
