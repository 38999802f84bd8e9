#include "resident.h"

#define PSAPI_VERSION 2  // the K32 entry in kernel32, no psapi library
#include <windows.h>
#include <psapi.h>

namespace testsupport {

long own_resident_kib() {
    PROCESS_MEMORY_COUNTERS pmc{};
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc)) return 0;
    return long(pmc.WorkingSetSize / 1024);
}

}  // namespace testsupport
