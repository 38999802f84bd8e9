// What the window shows comes from what was drawn, off screen: a screenshot
// of a window larger than the screen, and a window moved partly off screen
// and back, which repaints from the drawing.
#include "app_harness.h"

#include <filesystem>

#include "common_e2e.h"

using namespace apptest;
namespace fs = std::filesystem;

TEST(AppOffscreen, ScreenshotOfAWindowLargerThanTheScreen) {
    fs::create_directories("offscreen_shot");
    FOR_EACH_BUILD(b) {
        std::string png = "offscreen_shot/" + b.name + ".png";
        fs::remove(png);
        App app(b, {"--geometry", "1400x1000", "--screenshot", png});
        Result r = app.finish(30);
        EXPECT_EQ(r.status, 0) << b.name << ": " << r.err;
        int status = 0, w = 0, h = 0;
        std::string size = shell_output("convert '" + png + "' -format '%w %h' info: 2>/dev/null", status);
        ASSERT_EQ(std::sscanf(size.c_str(), "%d %d", &w, &h), 2) << b.name << ": " << size;
        // Windows keeps a window within a little more than the screen's width.
        if (!b.windows) {
            EXPECT_EQ(w, 1400) << b.name;
        }
        EXPECT_GT(w, 1280) << b.name;
        EXPECT_EQ(h, 1000) << b.name;
        // The bottom-right corner lies beyond the screen: the window's
        // background there, not black.
        std::string at = std::to_string(w - 10) + "+" + std::to_string(h - 10);
        std::string corner = shell_output("convert '" + png + "' -crop 1x1+" + at + " -depth 8 txt:- 2>/dev/null", status);
        EXPECT_NE(corner.find("#FFFFFF"), std::string::npos) << b.name << ": " << corner;
    }
}

// Linux: the X server keeps no pixels of the part off screen, so the program
// must repaint it when it comes back; under Wine the X driver does that.
TEST(AppOffscreen, MovedPartlyOffScreenAndBackTheWindowShowsWhatWasDrawn) {
    const Build linux_build = procslice_builds()[0];
    std::vector<uint32_t> expected = status_reference(linux_build, "selftest: PASS");
    ASSERT_FALSE(expected.empty());
    App app(linux_build);
    ASSERT_NE(app.window(), 0u);
    ASSERT_TRUE(app.wait_frames(1, 5));
    ASSERT_TRUE(app.click(kStop));
    std::string id = std::to_string(app.window());
    ASSERT_TRUE(xdotool({"windowmove", id, "-600", "20"}));
    pause_s(0.3);
    // The Selftest button is still on screen; the status line is not.
    ASSERT_TRUE(testsupport::click(app.window(), kSelftest.cx(), kSelftest.cy()));
    ASSERT_TRUE(app.wait_count("selftest: ok", 1, 5));
    pause_s(0.3);
    ASSERT_TRUE(xdotool({"windowmove", id, "20", "20"}));
    EXPECT_EQ(status_when(app, expected), expected) << "the status line after moving back";
}
