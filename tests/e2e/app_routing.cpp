// Routing cases a user can hit, with real pointer and keyboard input; the
// effects read back from standard output and the window's pixels.
#include "app_harness.h"

using namespace apptest;

namespace {

const uint32_t kSelectedRow = 0xB4CDF0;  // the list's selection fill, plain
const uint32_t kListFill = 0xFFFFFF;
const uint32_t kFace = 0xE1E1E1;         // a button face, plain style
const uint32_t kPressedFace = 0x787878;  // bg and bg_alt swapped

// A point inside row r of the list where no text is drawn.
int row_y(int r) { return 126 + 40 * r + 5; }
const int kRowX = 300;

}  // namespace

TEST(AppRouting, SpaceInTheEntryAfterRefreshAlsoRestartsTracking) {
    FOR_EACH_BUILD(b) {
        App app(b);
        ASSERT_NE(app.window(), 0u) << b.name;
        ASSERT_TRUE(app.click(kRefresh)) << b.name;
        ASSERT_TRUE(app.wait_frames(2, 6)) << b.name;
        ASSERT_TRUE(app.click(kEntry)) << b.name;
        ASSERT_TRUE(press_keys({"space"})) << b.name;
        pause_s(0.3);
        int at_space = app.frames();
        ASSERT_TRUE(app.wait_frames(at_space + 1, 4)) << b.name;
        ASSERT_TRUE(app.click(kStop)) << b.name;
        ASSERT_TRUE(app.wait_count("stopped after", 1, 5)) << b.name;
        std::string out = app.out();
        int since = frames_in(out) - at_space;
        EXPECT_NE(out.find("stopped after " + std::to_string(since) + " frames"), std::string::npos)
            << b.name << ": the space restarted the history\n" << after(out, "procslice: stopped");
    }
}

TEST(AppRouting, LeftAndRightReachTheListBeforeTheGraph) {
    FOR_EACH_BUILD(b) {
        App app(b);
        ASSERT_NE(app.window(), 0u) << b.name;
        ASSERT_TRUE(app.click(kMock)) << b.name;  // no more frames to redraw the list
        ASSERT_TRUE(app.wait_count("example: ok", 1, 5)) << b.name;
        ASSERT_TRUE(click(app.window(), kRowX, row_y(2))) << b.name;
        ASSERT_TRUE(click(app.window(), 700, 300)) << b.name;  // the graph is focused too
        Screen& s = app.screen();
        unsigned long w = app.window();
        EXPECT_EQ(s.wait_pixel(w, kRowX, row_y(2), kSelectedRow), kSelectedRow) << b.name << ": the clicked row";
        ASSERT_TRUE(press_keys({"Right"})) << b.name;
        EXPECT_EQ(s.wait_pixel(w, kRowX, row_y(3), kSelectedRow), kSelectedRow) << b.name << ": Right moved it";
        EXPECT_EQ(s.pixel(w, kRowX, row_y(2)), kListFill) << b.name;
        ASSERT_TRUE(press_keys({"Left", "Left"})) << b.name;
        EXPECT_EQ(s.wait_pixel(w, kRowX, row_y(1), kSelectedRow), kSelectedRow) << b.name << ": Left moved it back";
    }
}

TEST(AppRouting, ReleaseOutsideAPressedButtonCancelsTheClickButRedraws) {
    FOR_EACH_BUILD(b) {
        App app(b);
        ASSERT_NE(app.window(), 0u) << b.name;
        Screen& s = app.screen();
        std::string win = std::to_string(app.window());
        ASSERT_TRUE(xdotool({"mousemove", "--window", win, "330", "562", "mousedown", "1"})) << b.name;
        EXPECT_EQ(s.wait_pixel(app.window(), 330, 562, kPressedFace), kPressedFace) << b.name << ": Stop looks pressed";
        ASSERT_TRUE(xdotool({"mousemove", "--window", win, "700", "650"})) << b.name;
        pause_s(0.3);
        EXPECT_EQ(s.pixel(app.window(), 330, 562), kPressedFace) << b.name << ": still pressed outside";
        ASSERT_TRUE(xdotool({"mouseup", "1"})) << b.name;
        EXPECT_EQ(s.wait_pixel(app.window(), 330, 562, kFace), kFace) << b.name << ": the release redrew it";
        int frames = app.frames();
        EXPECT_TRUE(app.wait_frames(frames + 1, 3)) << b.name << ": tracking goes on";
        EXPECT_EQ(app.out().find("stopped"), std::string::npos) << b.name;
    }
}

// A mark painted over the list by this test stays until the program redraws:
// keys that no widget takes leave it, the next pointer motion paints over it.
// Frames come a whole second after the last input, so none interferes.
TEST(AppRouting, KeysWithNoFocusedWidgetRedrawNothing) {
    FOR_EACH_BUILD(b) {
        App app(b);
        ASSERT_NE(app.window(), 0u) << b.name;
        Screen& s = app.screen();
        std::string win = std::to_string(app.window());
        ASSERT_TRUE(xdotool({"mousemove", "--window", win, "700", "650"})) << b.name;
        pause_s(0.3);
        s.paint_mark(app.window(), kRowX - 10, row_y(6) - 3, 30, 10, 0xFF0000);
        ASSERT_TRUE(press_keys({"a", "Left", "space", "Return", "plus"})) << b.name;
        pause_s(0.3);
        EXPECT_EQ(s.pixel(app.window(), kRowX, row_y(6)), 0xFF0000u) << b.name << ": no redraw for untaken keys";
        ASSERT_TRUE(xdotool({"mousemove", "--window", win, "701", "650"})) << b.name;
        EXPECT_EQ(s.wait_pixel(app.window(), kRowX, row_y(6), kListFill), kListFill) << b.name << ": a motion redraws";
    }
}
