/*
 * Takes the second number of /proc/self/statm, the resident pages, and scales it by the page size:
 * 500 pages of 4096 bytes give 2000.
 */
#include "resident.h"

#include <cstdio>
#include <unistd.h>

namespace testsupport {

long own_resident_kib() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long size = 0, resident = 0;
    int got = std::fscanf(f, "%ld %ld", &size, &resident);
    std::fclose(f);
    return got == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

}  // namespace testsupport
