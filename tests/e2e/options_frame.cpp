// The interim program without arguments: one live frame from two samples,
// in both builds. It goes when the window program takes over main.
#include <string>

#include <gtest/gtest.h>

#include "program.h"

using namespace testsupport;

namespace {

// A bar of 52 characters and the nine share lines; Wine reads the host's
// /proc/stat too, so both builds have counters here.
TEST(OptionsFrame, NoArgumentsPrintOneFrame) {
    for (const Build& b : procslice_builds()) {
        SCOPED_TRACE(b.name);
        Result r = run(b, {}, {"KELP_THEME=nord"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        ASSERT_GE(r.out.size(), 53u) << r.out;
        EXPECT_EQ(r.out[0], '[');
        EXPECT_EQ(r.out.substr(51, 2), "]\n") << r.out;
        EXPECT_NE(r.out.find("\n  softirq "), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("\n  idle    "), std::string::npos) << r.out;
    }
}

}  // namespace
