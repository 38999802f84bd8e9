// The live sampling schedule seen from outside: frames on stdout keep the
// interval while the user moves the pointer or types, come once after a
// stall, and an interval text that is no finite number neither stops them
// nor keeps a core busy.
#include "app_harness.h"

#include <csignal>
#include <fstream>
#include <sstream>

using namespace apptest;

namespace {

// Replaces the entry's text: a click puts the caret in it, End and enough
// BackSpaces empty it, then the new text is typed.
void set_interval(App& app, const std::string& text) {
    ASSERT_TRUE(app.click(kEntry));
    ASSERT_TRUE(press_keys({"End", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace"}));
    ASSERT_TRUE(type_text(text));
}

// User and system CPU time of a process so far, in seconds.
double cpu_seconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t close = all.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(all.substr(close + 2));
    std::string skip;
    for (int i = 3; i < 14; ++i) fields >> skip;  // state .. cmajflt
    double utime = 0, stime = 0;
    fields >> utime >> stime;
    return (utime + stime) / double(sysconf(_SC_CLK_TCK));
}

}  // namespace

TEST(AppSchedule, FramesKeepTheIntervalWhileTheUserMovesAndTypes) {
    struct Case {
        const char* what;
        double seconds;
        int low, high;
    };
    const Case cases[] = {
        {"the pointer moving over the graph", 10.0, 9, 11},
        {"keys in the entry", 5.0, 4, 6},
    };
    FOR_EACH_BUILD(b) {
        App app(b);
        ASSERT_NE(app.window(), 0u) << b.name;
        ASSERT_TRUE(app.wait_frames(1, 5)) << b.name;
        std::string win = std::to_string(app.window());
        for (const Case& c : cases) {
            bool typing = c.what[0] == 'k';
            if (typing) {
                ASSERT_TRUE(app.click(kEntry)) << b.name;
            }
            int before = app.frames();
            double end = now_seconds() + c.seconds;
            for (int i = 0; now_seconds() < end; ++i) {
                bool ok = typing ? press_keys({i % 2 ? "Left" : "Right"})
                                 : xdotool({"mousemove", "--window", win, std::to_string(600 + i % 2 * 40), "300"});
                ASSERT_TRUE(ok) << b.name << ", " << c.what;
            }
            int n = app.frames() - before;
            std::printf("%s, %s: %d frames in %.0f s\n", b.name.c_str(), c.what, n, c.seconds);
            EXPECT_GE(n, c.low) << b.name << ", " << c.what;
            EXPECT_LE(n, c.high) << b.name << ", " << c.what;
        }
    }
}

// A process held for over three intervals takes one sample when it goes
// on (the wait it was in may first run out), and then keeps the interval
// again: no burst of frames catches up.
TEST(AppSchedule, AfterAStallOneFrameThenTheIntervalAgain) {
    FOR_EACH_BUILD(b) {
        App app(b);
        ASSERT_NE(app.window(), 0u) << b.name;
        ASSERT_TRUE(app.wait_frames(1, 5)) << b.name;
        app.proc().signal(SIGSTOP);
        pause_s(3.5);
        int before = app.frames();
        app.proc().signal(SIGCONT);
        ASSERT_TRUE(app.wait_frames(before + 1, 1.5)) << b.name;
        pause_s(0.4);
        EXPECT_EQ(app.frames() - before, 1) << b.name << ": one frame, not a burst";
        pause_s(2.0);
        int n = app.frames() - before;
        EXPECT_GE(n, 2) << b.name;
        EXPECT_LE(n, 4) << b.name;
    }
}

// NaN passed every check of the interval and became an undefined wait:
// the Linux build then spun at a whole core without sampling.
TEST(AppSchedule, AnIntervalThatIsNoFiniteNumberSamplesQuietlyAtOneSecond) {
    FOR_EACH_BUILD(b) {
        App app(b);
        ASSERT_NE(app.window(), 0u) << b.name;
        for (const char* text : {"nan", "inf"}) {
            set_interval(app, text);
            xdotool({"mousemove", "--window", std::to_string(app.window()), "700", "650"});
            pause_s(0.5);
            int frames = app.frames();
            double cpu = cpu_seconds(app.proc().pid());
            pause_s(5.0);
            double used = cpu_seconds(app.proc().pid()) - cpu;
            int n = app.frames() - frames;
            std::printf("%s, \"%s\": %d frames and %.2f s of CPU time in 5 s\n", b.name.c_str(), text, n, used);
            EXPECT_LT(used, 0.5) << b.name << " " << text << ": CPU seconds in 5 s";
            EXPECT_GE(n, 4) << b.name << " " << text;
            EXPECT_LE(n, 6) << b.name << " " << text;
        }
    }
}

// Shortening the interval brings the next sample forward; it is not late
// (the deadline it is held to was set, at the old interval, when the frame
// before it was taken), so no frame of it shows the warning note. A stall
// at the new interval still does.
TEST(AppSchedule, ShorteningTheIntervalMakesNoSampleLate) {
    FOR_EACH_BUILD(b) {
        App app(b);
        ASSERT_NE(app.window(), 0u) << b.name;
        set_interval(app, "5");
        int frames = app.frames();
        ASSERT_TRUE(app.wait_frames(frames + 1, 8)) << b.name;
        pause_s(3.0);
        frames = app.frames();
        set_interval(app, "1");
        // Each note lasts until the next frame: watched for over three.
        bool late = false;
        for (double end = now_seconds() + 3.5; now_seconds() < end && !late;) late = wait_note(app, true, 0.05);
        EXPECT_FALSE(late) << b.name << ": a frame of the shorter interval is called late";
        EXPECT_GE(app.frames() - frames, 3) << b.name;
        app.proc().signal(SIGSTOP);
        pause_s(2.5);
        app.proc().signal(SIGCONT);
        EXPECT_TRUE(wait_note(app, true)) << b.name << ": a stall is still late";
    }
}
