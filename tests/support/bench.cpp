/*
 * Enables the benchmarks only for the exact value "1"; unset or "true" leaves them off.
 */
#include "bench.h"

#include <cstdlib>
#include <cstring>

namespace testsupport {

bool bench_enabled() {
    const char* on = std::getenv("PROCSLICE_BENCH");
    return on && std::strcmp(on, "1") == 0;
}

}  // namespace testsupport
