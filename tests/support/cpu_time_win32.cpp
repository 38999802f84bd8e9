/*
 * Adds the kernel and user times that Windows keeps for this process.
 */
#include "cpu_time.h"

#include <windows.h>

namespace testsupport {

namespace {

double seconds_of(const FILETIME& f) {
    // Joins two 32-bit halves; a count of 10,000,000 becomes 1.0 second.
    ULARGE_INTEGER u;
    u.LowPart = f.dwLowDateTime;
    u.HighPart = f.dwHighDateTime;
    return double(u.QuadPart) * 1e-7;  // 100-nanosecond units
}

}  // namespace

double own_cpu_seconds() {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
    return seconds_of(kernel) + seconds_of(user);
}

}  // namespace testsupport
