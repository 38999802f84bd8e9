/*
 * Reads the process CPU clock, which sums its threads, as seconds.
 */
#include "cpu_time.h"

#include <ctime>

namespace testsupport {

double own_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

}  // namespace testsupport
