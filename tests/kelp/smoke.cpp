/*
 * Holds one check that passes whenever the test program builds, links and starts.
 */
#include <gtest/gtest.h>
#include "kelp/kpx.h"
TEST(Smoke, Runs) { EXPECT_EQ(1, 1); }
