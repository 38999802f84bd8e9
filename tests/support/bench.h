// Benchmarks print figures and assert nothing about them; they run only
// with PROCSLICE_BENCH=1, so that the suite stays quick.
#pragma once
#include <gtest/gtest.h>

namespace testsupport {

bool bench_enabled();

}  // namespace testsupport

#define SKIP_UNLESS_BENCH() \
    if (!testsupport::bench_enabled()) GTEST_SKIP() << "benchmark: set PROCSLICE_BENCH=1 to run it"
