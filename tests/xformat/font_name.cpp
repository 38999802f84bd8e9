// Font names: the pixel size each asks for, and the same name at another
// size, as the toolkit and the Windows layer both read them.
#include <gtest/gtest.h>

#include <string>

#include "font_names.h"
#include "xformat/font_name.h"

namespace {

TEST(FontName, PixelSizeIsFieldSevenFrom1To65535) {
    for (const testsupport::FontNameSize& c : testsupport::kFontNameSizes)
        EXPECT_EQ(xformat::xlfd_pixel_size(c.name), c.pixel_size) << c.name;
    EXPECT_EQ(xformat::xlfd_pixel_size(""), 0);
    EXPECT_EQ(xformat::xlfd_pixel_size("-a-b-c-d-e-f-65535"), 65535);
    EXPECT_EQ(xformat::xlfd_pixel_size("-a-b-c-d-e-f-65536"), 0);
}

TEST(FontName, AnotherSizeReplacesFieldSevenOnly) {
    const struct {
        const char* name;
        int size;
        const char* want;
    } cases[] = {
        {"-misc-fixed-medium-r-normal--13-*", 26, "-misc-fixed-medium-r-normal--26-*"},
        {"-misc-fixed-medium-r-normal--18", 9, "-misc-fixed-medium-r-normal--9"},
        {"-x-y-medium-r-normal--8-80-75-75-c-50-iso8859-1", 6, "-x-y-medium-r-normal--6-80-75-75-c-50-iso8859-1"},
        {"-misc-fixed-medium-r-normal--*-120-*", 20, "-misc-fixed-medium-r-normal--20-120-*"},
        {"fixed", 20, "fixed"},
        {"-misc-fixed-medium-r-normal-20", 30, "-misc-fixed-medium-r-normal-20"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(xformat::xlfd_with_pixel_size(c.name, c.size), c.want) << c.name;
        if (xformat::xlfd_pixel_size(c.want) != 0) {
            EXPECT_EQ(xformat::xlfd_pixel_size(c.want), c.size) << c.want;
        }
    }
}

TEST(FontName, TheAnySizePatternHasAStarInFieldSeven) {
    EXPECT_EQ(xformat::xlfd_any_pixel_size("-misc-fixed-medium-r-normal--13-*"), "-misc-fixed-medium-r-normal--*-*");
    EXPECT_EQ(xformat::xlfd_any_pixel_size("-x-y-medium-r-normal--8-80-75-75-c-50-iso8859-1"),
              "-x-y-medium-r-normal--*-80-75-75-c-50-iso8859-1");
    EXPECT_EQ(xformat::xlfd_any_pixel_size("fixed"), "");
}

}  // namespace
