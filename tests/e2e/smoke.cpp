/*
 * Runs each build without arguments, expecting one exact output line.
 */
#include <gtest/gtest.h>
#include "program.h"
using namespace testsupport;
TEST(Smoke, BothBuildsRun) {
  for (auto& b : procslice_builds()) {
    Result r = run(b, {});
    EXPECT_EQ(r.status, 0) << b.name;
    EXPECT_EQ(r.out, "procslice\n") << b.name;
  }
  // An empty list would otherwise pass.
  EXPECT_EQ(procslice_builds().size(), 2u);
}
