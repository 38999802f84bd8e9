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

// Refresh gave up the focus to the entry: Return and space there edit and
// activate the entry only, and the history since Refresh is kept.
TEST(AppRouting, ReturnAndSpaceInTheEntryAfterRefreshKeepTheHistory) {
    FOR_EACH_BUILD(b) {
        App app(b);
        ASSERT_NE(app.window(), 0u) << b.name;
        ASSERT_TRUE(app.click(kRefresh)) << b.name;
        pause_s(0.3);
        int at_refresh = app.frames();
        ASSERT_TRUE(app.wait_frames(at_refresh + 2, 6)) << b.name;
        ASSERT_TRUE(app.click(kEntry)) << b.name;
        ASSERT_TRUE(press_keys({"End", "space", "Return", "BackSpace", "Return"})) << b.name;
        ASSERT_TRUE(app.wait_frames(app.frames() + 1, 4)) << b.name;
        ASSERT_TRUE(app.click(kStop)) << b.name;
        ASSERT_TRUE(app.wait_count("stopped after", 1, 5)) << b.name;
        std::string out = app.out();
        int since = frames_in(out) - at_refresh;
        EXPECT_NE(out.find("stopped after " + std::to_string(since) + " frames"), std::string::npos)
            << b.name << ": the keys restarted the history\n" << after(out, "procslice: stopped");
    }
}

// After clicks on four buttons only the last shows its focus frame; Tab
// moves the focus on, round to the entry; Escape there gives it up.
TEST(AppRouting, OneFocusFrameAtATime) {
    const Rect buttons[] = {kRefresh, kStop, kExample, kSelftest};
    const uint32_t kFrame = 0x3C3C3C;        // the style's border colour
    const uint32_t kEntryFocus = 0x3C78C8;   // the entry's focus outline
    FOR_EACH_BUILD(b) {
        App app(b);
        ASSERT_NE(app.window(), 0u) << b.name;
        Screen& s = app.screen();
        unsigned long w = app.window();
        auto frame_at = [&](const Rect& r) { return s.pixel(w, r.x + 3, r.cy() + 8) == kFrame; };
        // The 2-pixel outline lies on the entry's left edge.
        auto entry_focused = [&] {
            for (uint32_t p : s.pixels(w, kEntry.x - 1, kEntry.cy(), 3, 1))
                if (p == kEntryFocus) return true;
            return false;
        };
        auto wait_entry = [&](bool focused) {
            for (double end = now_seconds() + 3; entry_focused() != focused && now_seconds() < end;) pause_s(0.05);
            return entry_focused() == focused;
        };
        for (const Rect& r : buttons) ASSERT_TRUE(app.click(r)) << b.name;
        ASSERT_TRUE(app.wait_count("selftest: ok", 1, 5)) << b.name;
        EXPECT_EQ(s.wait_pixel(w, kSelftest.x + 3, kSelftest.cy() + 8, kFrame), kFrame) << b.name;
        for (const Rect& r : {kRefresh, kStop, kExample}) EXPECT_FALSE(frame_at(r)) << b.name << " at " << r.x;
        ASSERT_TRUE(press_keys({"Tab"})) << b.name;
        EXPECT_EQ(s.wait_pixel(w, kPerCpu.x + 3, kPerCpu.cy() + 8, kFrame), kFrame) << b.name << ": Tab";
        EXPECT_FALSE(frame_at(kSelftest)) << b.name;
        ASSERT_TRUE(press_keys({"Tab"})) << b.name;
        EXPECT_TRUE(wait_entry(true)) << b.name << ": Tab again";
        for (const Rect& r : {kRefresh, kStop, kExample, kSelftest, kPerCpu}) EXPECT_FALSE(frame_at(r)) << b.name << " at " << r.x;
        ASSERT_TRUE(press_keys({"Escape"})) << b.name;
        EXPECT_TRUE(wait_entry(false)) << b.name << ": Escape";
        ASSERT_TRUE(press_keys({"shift+Tab"})) << b.name;
        EXPECT_EQ(s.wait_pixel(w, kPerCpu.x + 3, kPerCpu.cy() + 8, kFrame), kFrame) << b.name << ": Shift+Tab";
    }
}

// While tracking: the selection the arrow keys move stays across frames,
// and once the graph was clicked the arrows no longer reach the list.
TEST(AppRouting, ArrowsMoveTheListSelectionWhichStaysAcrossFrames) {
    FOR_EACH_BUILD(b) {
        App app(b);
        ASSERT_NE(app.window(), 0u) << b.name;
        ASSERT_TRUE(click(app.window(), kRowX, row_y(2))) << b.name;
        Screen& s = app.screen();
        unsigned long w = app.window();
        EXPECT_EQ(s.wait_pixel(w, kRowX, row_y(2), kSelectedRow), kSelectedRow) << b.name << ": the clicked row";
        ASSERT_TRUE(press_keys({"Right"})) << b.name;
        EXPECT_EQ(s.wait_pixel(w, kRowX, row_y(3), kSelectedRow), kSelectedRow) << b.name << ": Right moved it";
        EXPECT_EQ(s.pixel(w, kRowX, row_y(2)), kListFill) << b.name;
        ASSERT_TRUE(app.wait_frames(app.frames() + 2, 4)) << b.name;
        EXPECT_EQ(s.pixel(w, kRowX, row_y(3)), kSelectedRow) << b.name << ": still selected after two frames";
        ASSERT_TRUE(click(app.window(), 700, 300)) << b.name;
        ASSERT_TRUE(press_keys({"Left", "Left"})) << b.name;
        ASSERT_TRUE(app.wait_frames(app.frames() + 1, 3)) << b.name;
        EXPECT_EQ(s.pixel(w, kRowX, row_y(3)), kSelectedRow) << b.name << ": the graph had the keys";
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

// A mark painted over the list by this test stays until the program draws
// the list again: keys that no widget takes leave it, a click on its row
// paints over it. Stop ends the frames; the press on no widget after it
// takes Stop's focus.
TEST(AppRouting, KeysWithNoFocusedWidgetRedrawNothing) {
    FOR_EACH_BUILD(b) {
        App app(b);
        ASSERT_NE(app.window(), 0u) << b.name;
        Screen& s = app.screen();
        ASSERT_TRUE(app.click(kStop)) << b.name;
        ASSERT_TRUE(click(app.window(), 700, 650)) << b.name;
        pause_s(0.3);
        s.paint_mark(app.window(), kRowX - 10, row_y(6) - 3, 30, 10, 0xFF0000);
        ASSERT_TRUE(press_keys({"a", "Left", "space", "Return", "plus"})) << b.name;
        pause_s(0.3);
        EXPECT_EQ(s.pixel(app.window(), kRowX, row_y(6)), 0xFF0000u) << b.name << ": no redraw for untaken keys";
        ASSERT_TRUE(click(app.window(), kRowX, row_y(6))) << b.name;
        EXPECT_EQ(s.wait_pixel(app.window(), kRowX, row_y(6), kSelectedRow), kSelectedRow) << b.name << ": drawn again";
    }
}
