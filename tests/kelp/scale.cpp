// The scale: where it comes from and how lengths and font names follow it.
#include <gtest/gtest.h>  // before the X headers, whose None clashes with it

#include "font_names.h"
#include "kelp/scale.h"
#include "xformat/font_name.h"

namespace {

// Sets the scale for one test and puts 1 back.
struct ScaleScope {
    explicit ScaleScope(double s) { xf::ui_scale() = s; }
    ~ScaleScope() { xf::ui_scale() = 1.0; }
};

}  // namespace

TEST(Scale, ComesFromKelpScaleElseXftDpi) {
    const struct {
        const char* env;
        const char* resources;
        double scale;
        bool warns;
    } cases[] = {
        {nullptr, nullptr, 1.0, false},
        {nullptr, "Xft.dpi:\t96\n", 1.0, false},
        {nullptr, "Xft.dpi:\t192\n", 2.0, false},
        {nullptr, "Xft.antialias:\t1\nXft.dpi:  144  \nXft.hinting:\t1\n", 1.5, false},
        {nullptr, "Xft.dpi:\t144", 1.5, false},              // no line end
        {nullptr, "Xft.dpi:\tlarge\n", 1.0, false},          // not a number
        {nullptr, "Xft.dpi:\t24\n", 1.0, false},             // 0.25: outside 0.5 .. 4
        {nullptr, "Xft.dpi:\t960\n", 1.0, false},            // 10
        {nullptr, "*Xft.dpi:\t192\nXTerm*dpi: 192\n", 1.0, false},  // only the plain resource counts
        {"2", "Xft.dpi:\t96\n", 2.0, false},
        {"1.5", nullptr, 1.5, false},
        {"1", "Xft.dpi:\t192\n", 1.0, false},                // the variable wins
        {"", "Xft.dpi:\t192\n", 2.0, false},                 // empty: as unset
        {"0.5", nullptr, 0.5, false},
        {"4", nullptr, 4.0, false},
        {"5", "Xft.dpi:\t192\n", 2.0, true},
        {"0", nullptr, 1.0, true},
        {"-2", nullptr, 1.0, true},
        {"2x", nullptr, 1.0, true},
        {"big", "Xft.dpi:\t144\n", 1.5, true},
        {"nan", nullptr, 1.0, true},
    };
    for (const auto& c : cases) {
        std::string warning;
        std::string what = std::string(c.env ? c.env : "(unset)") + " / " + (c.resources ? c.resources : "(none)");
        EXPECT_DOUBLE_EQ(xf::scale_from(c.env, c.resources, warning), c.scale) << what;
        EXPECT_EQ(!warning.empty(), c.warns) << what << ": " << warning;
        if (c.warns) {
            EXPECT_NE(warning.find(std::string("\"") + c.env + "\""), std::string::npos) << warning;
        }
    }
}

TEST(Scale, LengthsRoundHalfAwayFromZeroAndStayVisible) {
    const struct {
        double scale;
        int in, out;
    } cases[] = {
        {1.0, 13, 13}, {1.0, 0, 0},  {2.0, 13, 26}, {1.5, 1, 2},   {1.5, 6, 9},
        {1.25, 6, 8},  {1.25, 2, 3}, {0.5, 1, 1},   {0.5, 13, 7},  {0.5, -3, -2},
    };
    for (const auto& c : cases) {
        ScaleScope scope(c.scale);
        EXPECT_EQ(xf::scaled(c.in), c.out) << c.in << " at " << c.scale;
    }
}

// The names the Windows layer reads a size from are those scaled, at the
// size the layer reads.
TEST(Scale, EveryNameWithASizeIsScaledAndNoOther) {
    for (const testsupport::FontNameSize& c : testsupport::kFontNameSizes) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(xf::scaled_font_names(c.name, 1.0), std::vector<std::string>{c.name});
        std::vector<std::string> names = xf::scaled_font_names(c.name, 2.0);
        ASSERT_FALSE(names.empty());
        if (c.pixel_size == 0) EXPECT_EQ(names, std::vector<std::string>{c.name});
        else EXPECT_EQ(xformat::xlfd_pixel_size(names.front()), 2 * c.pixel_size) << names.front();
    }
}

TEST(Scale, FontNamesAtTheScaledSizeThenTheNearestSizes) {
    const std::string fixed13 = "-misc-fixed-medium-r-normal--13-*";
    auto at = [](int size) { return "-misc-fixed-medium-r-normal--" + std::to_string(size) + "-*"; };
    EXPECT_EQ(xf::scaled_font_names(fixed13, 1.0), std::vector<std::string>{fixed13});
    EXPECT_EQ(xf::scaled_font_names("fixed", 2.0), std::vector<std::string>{"fixed"}) << "no size to scale";
    EXPECT_EQ(xf::scaled_font_names("-a-b-c-d-e--0-*", 2.0), std::vector<std::string>{"-a-b-c-d-e--0-*"});
    std::vector<std::string> names = xf::scaled_font_names(fixed13, 2.0);
    ASSERT_GE(names.size(), 9u);
    const std::vector<std::string> head = {at(26), at(25), at(27), at(24), at(28)};
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 5), head);
    EXPECT_EQ(names.back(), at(32)) << "a quarter of the size either way";
    std::vector<std::string> small = xf::scaled_font_names("-x-y-medium-r-normal--8-80-75-75-c-50-iso8859-1", 0.75);
    EXPECT_EQ(small.front(), "-x-y-medium-r-normal--6-80-75-75-c-50-iso8859-1");
    for (const std::string& n : small) EXPECT_EQ(n.find("--5-"), std::string::npos) << "no size below 6: " << n;
}
