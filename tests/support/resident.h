// The resident memory of this process, for the memory benchmarks.
#pragma once

namespace testsupport {

// Resident set (working set on Windows) in KiB; 0 when unknown.
long own_resident_kib();

}  // namespace testsupport
