// Numbers as text: the digits must be the C library's printf digits byte for
// byte, since the frames on stdout and the window's texts are compared with
// what printf wrote before.
#include <gtest/gtest.h>

#include <cfloat>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "kelp/decimal.h"

namespace {

std::string printf_fixed(double v, int decimals) {
    char text[kKpFixedSize];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

std::string fixed(double v, int decimals) {
    char text[kKpFixedSize];
    int n = kp_fixed(v, decimals, text);
    EXPECT_EQ(size_t(n), std::string(text).size());
    return text;
}

// Halves that are exact in binary go to the even digit; those that are not
// (0.15 is 0.1499999...) go where the double's own value lies.
TEST(KpFixed, MatchesPrintfOnTheHardCases) {
    const double tiny = std::numeric_limits<double>::denorm_min();
    const double cases[] = {0.0,     -0.0,   0.05,   0.15,    0.25,   0.35,     0.45,    2.5,     3.5,
                            6.25,    12.125, 99.95,  99.96,   100.0,  0.04999,  -0.04,   -2.5,    1e-300,
                            tiny,    0.0005, 0.0015, 0.00049, 1e14 + 0.5, 999999999999999.0, 1e15, 1e300,
                            -DBL_MAX, 33.333333333333336, 66.66666666666667, 4.499999999999999};
    for (double v : cases)
        for (int decimals = 0; decimals <= 3; ++decimals)
            EXPECT_EQ(fixed(v, decimals), printf_fixed(v, decimals)) << v << " with " << decimals;
}

TEST(KpFixed, NotANumberInfinitiesAndOtherPrecisionsAreThoseOfPrintf) {
    const double odd[] = {std::nan(""), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(), 1.23456789};
    for (double v : odd)
        for (int decimals : {0, 1, 4, 9}) EXPECT_EQ(fixed(v, decimals), printf_fixed(v, decimals)) << v;
}

// Around the buffer's end: the count returned is what the buffer holds,
// also where printf's text would be longer and is cut.
TEST(KpFixed, ReturnsTheBytesWrittenAroundTheBufferLimit) {
    const int full = int(kKpFixedSize) - 1;
    struct Case {
        double v;
        int decimals;
        int length;
    } cases[] = {
        {DBL_MAX, 3, 313},     {-DBL_MAX, 3, 314},   {DBL_MAX, 8, 318},     {-DBL_MAX, 8, full},
        {DBL_MAX, 9, full},    {-DBL_MAX, 9, full},  {DBL_MAX, 40, full},   {1e15, 9, 26},
        {-1e-300, 30, 33},     {1.0, 317, full},     {1.0, 318, full},      {0.5, 0, 1},
    };
    for (const Case& c : cases) {
        char text[kKpFixedSize + 8];
        std::fill(std::begin(text), std::end(text), '#');
        int n = kp_fixed(c.v, c.decimals, text);
        EXPECT_EQ(n, c.length) << c.v << " with " << c.decimals;
        EXPECT_EQ(size_t(n), std::strlen(text)) << c.v << " with " << c.decimals;
        EXPECT_EQ(std::string(text), printf_fixed(c.v, c.decimals).substr(0, size_t(full)));
        EXPECT_EQ(text[kKpFixedSize], '#') << "written past the buffer";
    }
}

// Every share a frame can show for small counts (a of b jiffies), their
// neighbours one unit in the last place away, and doubles of every size.
TEST(KpFixed, MatchesPrintfOnSharesAndRandomDoubles) {
    int mismatches = 0;
    auto check = [&](double v, int decimals) {
        if (fixed(v, decimals) != printf_fixed(v, decimals) && ++mismatches < 10)
            ADD_FAILURE() << v << " with " << decimals << ": " << fixed(v, decimals);
    };
    for (int b = 1; b <= 400; ++b)
        for (int a = 0; a <= b; ++a) {
            double share = double(a) * 100.0 / double(b);
            for (double v : {share, std::nextafter(share, 0.0), std::nextafter(share, 200.0)}) {
                check(v, 1);
                check(v, 0);
            }
        }
    std::mt19937_64 random(19);
    std::uniform_real_distribution<double> exponent(-20.0, 15.0);
    for (int i = 0; i < 200000; ++i) {
        double v = std::pow(10.0, exponent(random)) * (i % 2 ? -1 : 1);
        check(v, i % 4);
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(KpText, BuildsWhatPrintfWouldAndStopsAtTheEndOfItsBuffer) {
    char buf[64];
    KpText t(buf, sizeof buf);
    t.str("  ").str_left("idle", 7).str(" ").fixed(5.25, 1, 5).str("%; ").integer(-1234567).str(" ").integer(0);
    t.str_right("5.2%", 6).str_right("longer", 2);
    char want[64];
    std::snprintf(want, sizeof want, "  %-7s %5.1f%%; %ld %ld%6s%2s", "idle", 5.25, -1234567L, 0L, "5.2%", "longer");
    EXPECT_STREQ(t.c_str(), want);
    EXPECT_EQ(t.size(), std::string(want).size());
    KpText wide(buf, sizeof buf);
    wide.str_left("softirq", 3).fixed(100.0, 1, 3);
    EXPECT_STREQ(wide.c_str(), "softirq100.0");

    char small[8];
    KpText cut(small, sizeof small);
    cut.str("0123456789").fixed(1.5, 1);
    EXPECT_STREQ(cut.c_str(), "0123456");
    EXPECT_EQ(cut.size(), 7u);
}

}  // namespace
