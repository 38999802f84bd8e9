#include "kelp/wakeup.h"

#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

// The wake-up pipe: element 0 the read end, element 1 the write end; -1 while absent.
static int g_kp_wait[2] = {-1, -1};

bool kp_wakeup_open() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    // The byte is never read back: a full pipe must not block a signal handler.
    fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
    g_kp_wait[0] = fds[0];
    g_kp_wait[1] = fds[1];
    return true;
}

bool kp_wakeup_exists() { return g_kp_wait[0] >= 0; }

void kp_wakeup_signal() {
    if (g_kp_wait[1] < 0) return;
    const char byte = 1;
    ssize_t ignored = write(g_kp_wait[1], &byte, 1);
    (void)ignored;
}

bool kp_wakeup_wait(int timeout_ms) {
    pollfd p = {g_kp_wait[0], POLLIN, 0};
    return poll(&p, 1, timeout_ms) > 0;
}

void kp_exit_now(int status) { std::_Exit(status); }
