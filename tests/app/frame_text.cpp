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

// Every share of a whole number of ticks in totals a machine counts in an
// interval, where ties of the tenths are common (1 of 2000 ticks is 0.05 %).
TEST(FrameText, EveryTickShareOfATotalHasPrintfsDigits) {
    const struct {
        int ticks, total;
        const char* text;
    } cases[] = {{1, 2000, "0.1%"}, {3, 2000, "0.1%"}, {5, 4000, "0.1%"}, {7, 4000, "0.2%"}, {1999, 2000, "100.0%"}};
    for (const auto& c : cases) EXPECT_EQ(share_text(100.0 * c.ticks / c.total), c.text) << c.ticks << "/" << c.total;
    for (int total : {100, 400, 1000, 2000, 3000, 4000, 6000, 8192}) {
        int differ = 0;
        for (int k = 0; k <= total; ++k) {
            double v = 100.0 * k / total;
            char want[16];
            std::snprintf(want, sizeof want, "%.1f%%", v);
            differ += share_text(v) != want;
        }
        EXPECT_EQ(differ, 0) << "of " << total << " ticks";
    }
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
