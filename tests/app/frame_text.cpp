// Shares as the program writes them: printf's digits to one decimal, "--"
// for none, and the latest shares of the summary and the stop line.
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

TEST(FrameText, StealNoteOnlyAboveATenth) {
    const std::pair<double, const char*> cases[] = {
        {0.0, ""},
        {0.1, ""},
        {0.1000001, "note: steal time 0.1% -- this VM is sharing its host CPU"},
        {15.0, "note: steal time 15.0% -- this VM is sharing its host CPU"},
    };
    for (const auto& c : cases) {
        double pct[kShareCount] = {};
        pct[kStealShare] = c.first;
        EXPECT_EQ(steal_note(pct), c.second) << c.first;
    }
}

}  // namespace
