// Shares as the program writes them: printf's digits to one decimal, "--"
// for none, and the latest shares of the summary and the stop line. The
// frame on stdout and its steal note: tests/app/sampling.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "app/frame_text.h"
#include "app/sampling.h"

namespace {

TEST(FrameText, ASharesDigitsAreThoseOfPrintf) {
    const double cases[] = {0.0, 0.05, 0.15, 0.25, 0.35, 0.45, 2.5, 12.25, 33.333333333333336, 66.66666666666667,
                            99.95, 99.96, 100.0};
    for (double v : cases) {
        char want[32];
        std::snprintf(want, sizeof want, "%.1f%%", v);
        EXPECT_EQ(share_text(v), want) << v;
    }
    EXPECT_EQ(share_text(std::nan("")), "--") << "a CPU just come back has no share yet";
}

TEST(FrameText, LatestSharesNameUserSystemAndIdle) {
    double pct[kShareCount] = {};
    pct[kUserShare] = 40.0;
    pct[kNiceShare] = 1.0;
    pct[kSystemShare] = 10.0;
    pct[kStealShare] = 15.0;
    pct[kIdleShare] = 30.04;
    EXPECT_EQ(latest_shares_text(3, pct), "3 frames; user 40.0%, system 10.0%, idle 30.0% (latest)");
}

}  // namespace
