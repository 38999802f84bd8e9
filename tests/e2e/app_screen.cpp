// The default window on a screen it does not fit at its scale: a 1920 x 1080
// screen at twice the scale (Xft.dpi 192 on Linux, KELP_SCALE on both
// builds). The window stays on the screen down to its least size, so its
// buttons and summary line can be reached.
#include "app_harness.h"

#include "private_display.h"

using namespace apptest;

namespace {

// Before any test starts the display.
const bool kFullHdScreen = (testsupport::set_private_screen(1920, 1080), true);

}  // namespace

TEST(AppScreen, TheDefaultWindowIsCappedToTheScreen) {
    const struct {
        const char* resources;
        const char* kelp_scale;
        bool linux_only;  // the Windows build asks the system for its DPI
    } cases[] = {
        {"Xft.dpi:\t192\n", nullptr, true},
        {"", "2", false},
    };
    FOR_EACH_BUILD(b) {
        for (const auto& c : cases) {
            if (c.linux_only && b.windows) continue;
            std::string what = b.name + (c.kelp_scale ? " at KELP_SCALE 2" : " at Xft.dpi 192");
            ASSERT_TRUE(set_resources(c.resources)) << what;
            App app(b, {}, {c.kelp_scale ? std::string("KELP_SCALE=") + c.kelp_scale : "KELP_SCALE"});
            ASSERT_NE(app.window(), 0u) << what;
            WindowGeometry g = app.screen().geometry(app.window());
            EXPECT_GE(g.x, 0) << what;
            EXPECT_GE(g.y, 0) << what;
            EXPECT_LE(g.x + g.width, 1920) << what;
            // The summary line, the lowest part, is on the screen; on Linux
            // the whole window is, with its margins (the Windows frame is the
            // system's, taller than the margins allow for).
            EXPECT_LE(g.y + g.height - 2 * (680 - 628), 1080) << what;
            if (!b.windows) {
                EXPECT_EQ(g.width, 1920 - 2 * g.x) << what << ": as wide as the screen allows, margins kept";
                EXPECT_EQ(g.height, 1080 - 2 * g.y) << what;
            }
            EXPECT_GE(g.height, 880) << what << ": not below the least size";
            // The Stop button, at the bottom, answers where the layout put it.
            int stop_y = g.height - 2 * (680 - kStop.cy());
            ASSERT_TRUE(click(app.window(), 2 * kStop.cx(), stop_y)) << what;
            EXPECT_TRUE(app.wait_count("procslice: stopped after", 1, 8)) << what << ": Stop";
        }
    }
    set_resources("");
}
