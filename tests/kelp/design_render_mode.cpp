// KELP_RENDER_MODE is read once, at the first use of the render mode: this
// program makes that first use itself, so nothing else may run before it.
#include <gtest/gtest.h>

#include "env.h"
#include "kelp/design.h"

using namespace testsupport;

TEST(DesignRenderMode, EnvironmentIsReadOnTheFirstCallOnly) {
    {
        ScopedEnv mode("KELP_RENDER_MODE", "dirty");
        EXPECT_EQ(xf::render_mode_state(), 1);
    }
    ScopedEnv mode("KELP_RENDER_MODE", "immediate");
    EXPECT_EQ(xf::render_mode_state(), 1);
    xf::render_mode_state() = 0;  // the option parser overwrites it this way
    EXPECT_EQ(xf::render_mode_state(), 0);
}
