/*
 * Formatted text goes through the plain printer, whose first failed write sets a flag that
 * silences later calls.
 */
#include "kelp/console.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "kelp/fileio_sys.h"

namespace {

std::atomic<bool> g_stdout_failed{false};

}  // namespace

void kp_print(const char* text, size_t n) {
    if (g_stdout_failed.load()) return;
    // Keeps a stale errno out of the message below.
    errno = 0;
    // When two threads fail together, exchange lets one report.
    if (kp_sys::write_stdout(text, n) || g_stdout_failed.exchange(true)) return;
    std::fprintf(stderr, "error: cannot write standard output: %s (no more frames are printed)\n",
                 std::strerror(errno ? errno : EIO));
    std::fflush(stderr);
}

void kp_printf(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // vsnprintf returns the uncut length: 1500 becomes 1023 here.
    if (n > 0) kp_print(text, std::min(size_t(n), sizeof text - 1));
}
