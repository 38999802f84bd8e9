// Mixing and contrast of theme colours, and the selection fill that stands
// out from the surface in every built-in theme.
#include <gtest/gtest.h>

#include "kelp/colour_math.h"
#include "kelp/themes.h"

namespace {

Srgb rgb(KpColor c) { return Srgb{c.r, c.g, c.b}; }

}  // namespace

TEST(ColourMath, MixAndContrast) {
    const Srgb black{0, 0, 0}, white{255, 255, 255}, grey{119, 119, 119};
    Srgb half = xf::mix(black, white, 0.5);
    EXPECT_EQ(half.r, 128);
    EXPECT_EQ(half.b, 128);
    EXPECT_EQ(xf::mix(grey, white, 0.0).g, 119);
    EXPECT_EQ(xf::mix(grey, white, 1.0).g, 255);
    EXPECT_NEAR(xf::contrast(black, white), 21.0, 1e-9);
    EXPECT_NEAR(xf::contrast(white, black), 21.0, 1e-9);
    EXPECT_NEAR(xf::contrast(grey, grey), 1.0, 1e-9);
    EXPECT_NEAR(xf::contrast(grey, white), 4.48, 0.01);
}

// The selected row's fill against the rows around it (the surface), and the
// text on it, in all twelve themes; a theme's own selection colour stays
// where it stands out already.
TEST(ColourMath, TheSelectionStandsOutInEveryTheme) {
    for (const KpTheme& t : kKpThemes) {
        Srgb own = rgb(t.selection), surface = rgb(t.surface);
        Srgb fill = xf::selection_fill(own, surface, rgb(t.accent));
        EXPECT_GE(xf::contrast(fill, surface), xf::kSelectionContrast) << t.key;
        EXPECT_GE(xf::contrast(rgb(t.fg), fill), 3.0) << t.key << ": the text on it";
        if (xf::contrast(own, surface) >= xf::kSelectionContrast) {
            EXPECT_EQ(fill.r, own.r) << t.key;
            EXPECT_EQ(fill.g, own.g) << t.key;
            EXPECT_EQ(fill.b, own.b) << t.key;
        }
    }
    const KpTheme* solarized = kp_find_theme("solarized-dark");
    ASSERT_TRUE(solarized);
    EXPECT_LT(xf::contrast(rgb(solarized->selection), rgb(solarized->surface)), 1.01) << "its own is the surface";
}
