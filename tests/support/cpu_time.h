// The CPU time of this process, for the benchmarks that measure the client
// apart from its X server.
#pragma once

namespace testsupport {

// User and system time used so far, in seconds.
double own_cpu_seconds();

}  // namespace testsupport
