// The design record's defaults, the rounded test and the render-mode values.
#include <gtest/gtest.h>

#include "env.h"
#include "kelp/design.h"

using namespace testsupport;

namespace {

// Pins the design record's defaults, the conditions for rounded drawing and the mapping from mode
// text to number. The record behind design_ref() is shared by the whole program, so the tests that
// switch enabled save it first and restore it at the end. Environment values are set through
// ScopedEnv for one scope at a time.
TEST(Design, RecordStartsDisabledWithTheCardProportions) {
    const xf::Design d;
    EXPECT_FALSE(d.enabled);
    EXPECT_EQ(d.radius_large, 1.1);
    EXPECT_EQ(d.radius_small, 0.5);
    EXPECT_EQ(d.pad_factor, 0.9);
    EXPECT_EQ(d.base_size, 16);
    EXPECT_EQ(d.card_border, 1);
    EXPECT_EQ(d.shadow_dy, 6);
    EXPECT_EQ(d.shadow_blur, 16);
    EXPECT_EQ(d.shadow_alpha, 0.45);
    EXPECT_EQ(d.lighten, 0.07);
    EXPECT_EQ(d.darken, 0.05);
    EXPECT_EQ(d.backdrop.r, 13);
    EXPECT_EQ(d.backdrop.g, 17);
    EXPECT_EQ(d.backdrop.b, 23);
    EXPECT_FALSE(xf::design_ref().enabled);
    EXPECT_FALSE(xf::rounded_enabled());
}

struct RoundedCase {
    bool enabled;
    const char* value;  // KELP_ROUNDED, null: unset
    bool rounded;
};

TEST(Design, RoundedNeedsTheRecordAndNoEnvironmentVeto) {
    // Only the exact texts "0" and "off" veto; "00", "OFF" and "no" do not. The variable can only
    // switch rounding off: with the record disabled, even "1" or "on" leaves it off.
    const RoundedCase cases[] = {
        {true, "0", false},    {true, "off", false},   {true, nullptr, true},
        {true, "00", true},    {true, "OFF", true},    {true, "no", true},
        {true, "1", true},     {false, nullptr, false}, {false, "1", false},
        {false, "on", false},
    };
    const bool saved = xf::design_ref().enabled;
    for (const RoundedCase& c : cases) {
        ScopedEnv rounded("KELP_ROUNDED", c.value);
        xf::design_ref().enabled = c.enabled;
        EXPECT_EQ(xf::rounded_enabled(), c.rounded)
            << "enabled " << c.enabled << ", KELP_ROUNDED " << (c.value ? c.value : "(unset)");
    }
    xf::design_ref().enabled = saved;
}

TEST(Design, RoundedFollowsTheVariableAtEveryCall) {
    const bool saved = xf::design_ref().enabled;
    xf::design_ref().enabled = true;
    {
        ScopedEnv rounded("KELP_ROUNDED", "off");
        EXPECT_FALSE(xf::rounded_enabled());
    }
    {
        // A result remembered from the first block would still be false here.
        ScopedEnv rounded("KELP_ROUNDED", "on");
        EXPECT_TRUE(xf::rounded_enabled());
    }
    xf::design_ref().enabled = saved;
}

TEST(Design, RenderModeValuesOfTheEnvironment) {
    EXPECT_EQ(xf::render_mode_from_env("immediate"), 0);
    EXPECT_EQ(xf::render_mode_from_env("dirty"), 1);
    // Matching is exact, so a capital letter or a trailing space is enough to fall through to 2,
    // just as an unset variable does.
    for (const char* v : {"retained", "prerender", "Dirty", "immediate ", "", "1"})
        EXPECT_EQ(xf::render_mode_from_env(v), 2) << "[" << v << "]";
    EXPECT_EQ(xf::render_mode_from_env(nullptr), 2);
}

}  // namespace
