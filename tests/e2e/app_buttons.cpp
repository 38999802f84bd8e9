// Four of the five buttons (Per CPU: app_percpu.cpp) and the interval entry,
// clicked and typed into with xdotool, read back from standard output.
#include "app_harness.h"
#include "example_output.h"

using namespace apptest;

namespace {

// Builds the expected stop line with its three shares read from the output passed in. The caller
// passes only what was printed before the stop line, so the shares come from the frames and not
// from the line under test.
std::string stop_line(int frames, const std::string& out) {
    return "procslice: stopped after " + std::to_string(frames) + " frames; user " + last_share(out, "user") +
           "%, system " + last_share(out, "system") + "%, idle " + last_share(out, "idle") + "% (latest)\n";
}

// Replaces the entry's text: a click puts the caret in it, End and enough
// BackSpaces empty it, then the new text is typed.
void set_interval(App& app, const std::string& text) {
    // The ASSERT macros return from the function they are in on failure, which is why this one is
    // void.
    ASSERT_TRUE(app.click(kEntry));
    // Five BackSpaces cover the longest text replaced here, the four characters of "0.05"; a
    // longer one would leave its first characters in front of the new text.
    ASSERT_TRUE(press_keys({"End", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace"}));
    ASSERT_TRUE(type_text(text));
}

// Frames printed during `seconds`, starting once the window has settled.
int frames_during(App& app, double seconds) {
    pause_s(0.3);
    // Frames printed during the typing are already in this count and so drop out of the
    // difference.
    int before = app.frames();
    pause_s(seconds);
    return app.frames() - before;
}

}  // namespace

TEST(AppButtons, ExampleDataPrintsTheSequenceAndStopsTrackingSilently) {
    FOR_EACH_BUILD(b) {
        App app(b);
        ASSERT_NE(app.window(), 0u) << b.name;
        ASSERT_TRUE(app.wait_frames(1, 5)) << b.name;
        ASSERT_TRUE(app.click(kExample)) << b.name;
        ASSERT_TRUE(app.wait_count("example: ok", 1, 5)) << b.name;
        // Longer than two intervals of 1 s, so if tracking still ran, its frames would follow the
        // example data and break the exact comparison.
        pause_s(2.5);
        std::string out = app.out();
        EXPECT_EQ(after(out, "example: starting"), testsupport::kExampleOutput) << b.name;
        EXPECT_EQ(out.find("stopped after"), std::string::npos) << b.name;
        ASSERT_TRUE(app.click(kStop)) << b.name;
        pause_s(0.8);
        EXPECT_EQ(app.out(), out) << b.name << ": Stop after the example data prints nothing";
    }
}

TEST(AppButtons, StopPrintsTheCountAndSharesOnceSecondStopNothing) {
    FOR_EACH_BUILD(b) {
        App app(b);
        ASSERT_NE(app.window(), 0u) << b.name;
        ASSERT_TRUE(app.wait_frames(2, 6)) << b.name;
        ASSERT_TRUE(app.click(kStop)) << b.name;
        ASSERT_TRUE(app.wait_count("stopped after", 1, 5)) << b.name;
        std::string out = app.out();
        // The count comes from the printed frames and is not fixed at 2, since a third may arrive
        // before the click.
        std::string before_stop = out.substr(0, out.find("procslice: stopped"));
        EXPECT_EQ(after(out, "procslice: stopped"), stop_line(frames_in(before_stop), before_stop)) << b.name;
        ASSERT_TRUE(app.click(kStop)) << b.name;
        pause_s(2.0);
        EXPECT_EQ(app.out(), out) << b.name << ": a second Stop and no more frames";
    }
}

TEST(AppButtons, RefreshRestartsFromAnEmptyHistory) {
    FOR_EACH_BUILD(b) {
        App app(b);
        ASSERT_NE(app.window(), 0u) << b.name;
        ASSERT_TRUE(app.wait_frames(2, 6)) << b.name;
        ASSERT_TRUE(app.click(kRefresh)) << b.name;
        pause_s(0.3);
        // Read after the pause, so a frame printed just before the click took effect belongs to
        // the old history. With 2 frames here and 3 at the end, the stop line must say 1.
        int at_refresh = app.frames();
        ASSERT_TRUE(app.wait_frames(at_refresh + 1, 4)) << b.name << ": tracking goes on";
        ASSERT_TRUE(app.click(kStop)) << b.name;
        ASSERT_TRUE(app.wait_count("stopped after", 1, 5)) << b.name;
        std::string out = app.out();
        int since = frames_in(out) - at_refresh;
        EXPECT_NE(out.find("stopped after " + std::to_string(since) + " frames"), std::string::npos)
            << b.name << ": only the frames since Refresh count\n" << after(out, "procslice: stopped");
    }
}

TEST(AppButtons, SelftestPrintsAFrameAndItsOkLineAndLeavesTheCountAlone) {
    FOR_EACH_BUILD(b) {
        App app(b);
        ASSERT_NE(app.window(), 0u) << b.name;
        ASSERT_TRUE(app.wait_frames(1, 5)) << b.name;
        ASSERT_TRUE(app.click(kSelftest)) << b.name;
        ASSERT_TRUE(app.wait_count("selftest: ok", 1, 5)) << b.name;
        std::string out = app.out();
        // The last line that starts with a bracket opens the selftest's frame; the 1 skips the
        // newline before it.
        std::string test_part = out.substr(out.rfind("\n[") + 1);
        // Compared through to the end of the output, so nothing may follow the ok line.
        EXPECT_EQ(test_part.substr(test_part.find("\nselftest")), "\nselftest: ok (one stacked-bar frame drawn)\n")
            << b.name;
        EXPECT_EQ(count_of(test_part, "%\n"), 9) << b.name << ": a bar and nine shares\n" << test_part;
        ASSERT_TRUE(app.click(kStop)) << b.name;
        ASSERT_TRUE(app.wait_count("stopped after", 1, 5)) << b.name;
        out = app.out();
        // The output holds the selftest's frame too: 4 printed frames mean a stop line of 3.
        int live = frames_in(out) - 1;
        EXPECT_NE(out.find("stopped after " + std::to_string(live) + " frames"), std::string::npos)
            << b.name << ": the selftest frame is not counted\n" << out;
    }
}

TEST(AppButtons, IntervalEntryChangesTheSamplingAtTheNextWait) {
    struct Case {
        const char* text;
        double seconds;
        int low, high;  // frames in that time
    };
    // The upper bounds catch a limit that is not applied: 0.05 taken literally would give about 40
    // frames in 2 s, while 0.1 gives about 20. The lower ones leave room for a slow machine.
    const Case cases[] = {
        {"0.2", 3.0, 9, 17},    // about five a second
        {"0.05", 2.0, 11, 22},  // below 0.1: 0.1
        {"abc", 3.0, 2, 4},     // not a number: 1 s
        {"120", 3.0, 0, 0},     // above 60: 60 s
    };
    FOR_EACH_BUILD(b) {
        App app(b);
        ASSERT_NE(app.window(), 0u) << b.name;
        // One program runs through all the cases, so each text replaces the one before it.
        for (const Case& c : cases) {
            set_interval(app, c.text);
            int n = frames_during(app, c.seconds);
            EXPECT_GE(n, c.low) << b.name << " interval text " << c.text;
            EXPECT_LE(n, c.high) << b.name << " interval text " << c.text;
        }
    }
}
