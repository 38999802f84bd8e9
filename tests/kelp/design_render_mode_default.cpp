// Without KELP_RENDER_MODE the first use of the render mode gives retained.
// This program makes that first use itself, so nothing else may run before it.
#include <gtest/gtest.h>

#include "env.h"
#include "kelp/design.h"

using namespace testsupport;

TEST(DesignRenderModeDefault, UnsetVariableGivesRetained) {
    ScopedEnv mode("KELP_RENDER_MODE", nullptr);
    EXPECT_EQ(xf::render_mode_state(), 2);
}
