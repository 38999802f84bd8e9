// The Linux build's text at scales from 0.5 to 4 on a server with the
// standard bitmap fonts (xfonts-base): it grows with the scale as far as the
// server's sizes go and never shrinks, and every line shows.
#include "text_lines.h"

#include "private_display.h"

using namespace apptest;

namespace {

// Before any test starts the display: room for the window at scale 4.
const bool kScreen = (testsupport::set_private_screen(4000, 2800),
                      testsupport::set_private_font_path("built-ins,/usr/share/fonts/X11/misc"), true);

}  // namespace

TEST(AppTextScale, WithTheStandardFontsTextGrowsWithTheScaleAndNeverShrinks) {
    std::vector<int> rows;
    const std::vector<double> scales = {0.5, 0.75, 1, 1.5, 2, 3, 4};
    expect_text_lines(procslice_builds()[0], scales, &rows);
    ASSERT_EQ(rows.size(), scales.size());
    EXPECT_LT(rows[0], rows[2]) << "smaller at 0.5 than at 1";
    EXPECT_LT(rows[2], rows[4]) << "larger at 2 than at 1";
}
