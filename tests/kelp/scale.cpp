// The scale: where it comes from and how lengths and font names follow it.
#include <gtest/gtest.h>  // before the X headers, whose None clashes with it

#include "font_names.h"
#include "kelp/scale.h"
#include "xformat/font_name.h"

namespace {

// Sets the scale for one test and puts 1 back.
struct ScaleScope {
    // ui_scale() hands out a reference to one setting shared by the whole process, so a value left
    // behind would change the lengths later tests get.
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
        {nullptr, "Xft.dpi:\t24\n", 0.5, false},             // 0.25: the least scale
        {nullptr, "Xft.dpi:\t40\n", 0.5, false},
        {nullptr, "Xft.dpi:\t480\n", 4.0, false},            // 5: the greatest
        {nullptr, "Xft.dpi:\t960\n", 4.0, false},
        {nullptr, "Xft.dpi:\t0\n", 1.0, false},              // no density
        {nullptr, "Xft.dpi:\t-96\n", 1.0, false},
        {nullptr, "Xft.dpi:\tinf\n", 1.0, false},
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

// Ties show the rounding: 1.25 * 6 = 7.5 gives 8, and 0.5 * -3 = -1.5 gives -2. A length of 1 at
// 0.5 stays 1, while 0 stays 0.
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
        EXPECT_EQ(xf::scaled_font_names(c.name, 1.0, {}), std::vector<std::string>{c.name});
        std::vector<std::string> names = xf::scaled_font_names(c.name, 2.0, {});
        ASSERT_FALSE(names.empty());
        if (c.pixel_size == 0) EXPECT_EQ(names, std::vector<std::string>{c.name});
        else EXPECT_EQ(xformat::xlfd_pixel_size(names.front()), 2 * c.pixel_size) << names.front();
    }
}

// -misc-fixed-medium-r-normal as a server lists it: the standard bitmap
// sizes, and with a bitmap scaler also at size 0.
std::vector<std::string> fixed_listed(const std::vector<int>& sizes, bool scaler = false) {
    std::vector<std::string> listed;
    for (int size : sizes)
        listed.push_back("-misc-fixed-medium-r-normal--" + std::to_string(size) + "-120-75-75-c-60-iso8859-1");
    if (scaler) {
        listed.push_back("-misc-fixed-medium-r-normal--0-0-100-100-c-0-iso10646-1");
        listed.push_back("-misc-fixed-medium-r-normal--0-0-100-100-c-0-iso8859-1");
    }
    return listed;
}
const std::vector<int> kFixedSizes = {6, 7, 8, 9, 10, 13, 13, 14, 15, 18, 20};

TEST(Scale, FontNamesAtTheScaledSizeThenScalableThenTheNearestTheServerHas) {
    const std::string fixed13 = "-misc-fixed-medium-r-normal--13-*";
    auto at = [](int size) { return "-misc-fixed-medium-r-normal--" + std::to_string(size) + "-*"; };
    auto scaled = [](int size) {
        return "-misc-fixed-medium-r-normal--" + std::to_string(size) + "-0-100-100-c-0-iso8859-1";
    };
    struct Case {
        std::string name;
        double scale;
        std::vector<std::string> listed;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {fixed13, 1.0, fixed_listed(kFixedSizes), {fixed13}},
        {"fixed", 2.0, fixed_listed(kFixedSizes), {"fixed"}},  // no size to scale
        {"-a-b-c-d-e--0-*", 2.0, {}, {"-a-b-c-d-e--0-*"}},
        {fixed13, 2.0, fixed_listed(kFixedSizes), {at(26), at(20)}},  // past the largest: the largest
        {fixed13, 4.0, fixed_listed(kFixedSizes), {at(52), at(20)}},
        {fixed13, 1.5, fixed_listed(kFixedSizes), {at(20)}},  // 19.5 is 20, which the server has
        {fixed13, 1.25, fixed_listed(kFixedSizes), {at(16), at(15)}},
        {fixed13, 0.5, fixed_listed(kFixedSizes), {at(7)}},
        {fixed13, 0.4, fixed_listed(kFixedSizes), {at(5), at(6)}},
        {fixed13, 2.0, fixed_listed(kFixedSizes, true), {at(26), scaled(26), at(20)}},  // the Latin-1 one
        {fixed13, 2.0, {}, {at(26)}},  // none listed (built-in fonts only)
        {fixed13, 1.3, fixed_listed({16, 18}), {at(17), at(18)}},  // as near either way: the larger
        {"-x-y-medium-r-normal--8-80-75-75-c-50-iso8859-1", 0.75, {}, {"-x-y-medium-r-normal--6-80-75-75-c-50-iso8859-1"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xf::scaled_font_names(c.name, c.scale, c.listed), c.names) << c.name << " at " << c.scale;
}

// However the scale grows, the size chosen never shrinks.
TEST(Scale, AGreaterScaleNeverGivesASmallerFont) {
    int before = 0;
    for (double scale = 0.5; scale <= 4.0; scale += 0.05) {
        std::vector<std::string> names =
            xf::scaled_font_names("-misc-fixed-medium-r-normal--13-*", scale, fixed_listed(kFixedSizes));
        int size = xformat::xlfd_pixel_size(names.back());
        EXPECT_GE(size, before) << scale;
        before = size;
    }
}
