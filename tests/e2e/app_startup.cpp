// Start-up, window size and title, and the ways out: the real program of
// both builds on this test program's own Xvfb.
#include "app_harness.h"
#include "shell.h"

using namespace apptest;

// The clock starts once the window has been found, so the time the program takes to start does not
// count towards the first interval. With frames about a second apart by default, 0.5 s rules out a
// frame drawn at once and 2.5 s leaves room for a slow machine.
TEST(AppStartup, TracksAtOnceAndTheFirstFrameComesAfterOneInterval) {
    FOR_EACH_BUILD(b) {
        App app(b);
        ASSERT_NE(app.window(), 0u) << b.name << ": no window titled " << kTitle;
        double shown = now_seconds();
        EXPECT_TRUE(app.wait_frames(1, 5)) << b.name;
        double first = now_seconds() - shown;
        EXPECT_GT(first, 0.5) << b.name << ": the first frame needs a whole interval";
        EXPECT_LT(first, 2.5) << b.name;
        std::string out = app.out();
        // rfind with position 0 looks at the very start only, so empty output gives npos and fails
        // too.
        EXPECT_EQ(out.rfind("[", 0), 0u) << b.name << ": nothing before the first frame\n" << out;
        EXPECT_EQ(out.find("unreadable"), std::string::npos) << b.name;
        EXPECT_TRUE(app.wait_frames(2, 3)) << b.name << ": tracking goes on";
    }
}

TEST(AppStartup, WindowSizeFromTheCommandLine) {
    struct Case {
        std::vector<std::string> args;
        int width, height;
    };
    const Case cases[] = {
        {{}, 960, 680},
        {{"--geometry", "640x480"}, 640, 480},
        {{"--geometry=1000x700"}, 1000, 700},
        {{"--fullscreen"}, 1278, 1022},
        {{"--geometry", "640x480", "--fullscreen"}, 1278, 1022},
    };
    FOR_EACH_BUILD(b) {
        for (const Case& c : cases) {
            std::string what = b.name + " " + (c.args.empty() ? "(defaults)" : c.args[0]);
            App app(b, c.args);
            ASSERT_NE(app.window(), 0u) << what;
            WindowGeometry g = app.screen().geometry(app.window());
            // Fullscreen, the Windows window has no frame and covers the
            // screen; the Linux one lies inside its one-pixel border.
            bool whole_screen = b.windows && c.width > 1000;
            EXPECT_EQ(g.width, whole_screen ? 1280 : c.width) << what;
            EXPECT_EQ(g.height, whole_screen ? 1024 : c.height) << what;
            if (whole_screen) {
                EXPECT_EQ(g.x, 0) << what;
                EXPECT_EQ(g.y, 0) << what;
            }
            app.close_request();
            app.finish(15);
        }
    }
}

// Without a window manager the Linux window sits where it was asked to,
// inside its one-pixel border.
TEST(AppStartup, LinuxWindowPlacement) {
    // Arguments, then the x and y expected inside the border: 21,21 means the outer corner is at
    // 20,20, and 1,1 means it is at 0,0.
    const std::pair<std::vector<std::string>, std::pair<int, int>> cases[] = {
        {{}, {21, 21}},
        {{"--fullscreen"}, {1, 1}},
    };
    for (const auto& c : cases) {
        App app(procslice_builds()[0], c.first);
        ASSERT_NE(app.window(), 0u);
        WindowGeometry g = app.screen().geometry(app.window());
        EXPECT_EQ(g.x, c.second.first);
        EXPECT_EQ(g.y, c.second.second);
    }
}

TEST(AppStartup, CloseRequestEndsWithStatusZeroOtherMessagesDoNot) {
    FOR_EACH_BUILD(b) {
        App app(b);
        ASSERT_NE(app.window(), 0u) << b.name;
        // The first message has the type a close request uses but names another protocol, so
        // acting on the type alone would end the program. The second has a type of its own.
        app.screen().send_client_message(app.window(), "WM_PROTOCOLS", "WM_TAKE_FOCUS");
        app.screen().send_client_message(app.window(), "PROCSLICE_TEST_PING", "PROCSLICE_TEST_PING");
        // A wrong exit takes a moment to show; checked at once, the window could still be there.
        pause_s(1.5);
        EXPECT_TRUE(app.screen().window_exists(app.window())) << b.name;
        // Counted after the pause, so frames from before the messages cannot satisfy the wait.
        int frames = app.frames();
        EXPECT_TRUE(app.wait_frames(frames + 1, 3)) << b.name << ": still tracking after other messages";
        app.close_request();
        Result r = app.finish(15);
        EXPECT_FALSE(r.timed_out) << b.name;
        EXPECT_EQ(r.status, 0) << b.name << "\n" << r.err;
    }
}

// The system's own keys reach Windows: Alt+F4 closes the window as its
// close box does. (X without a window manager has no such key.)
TEST(AppStartup, AltF4EndsTheWindowsBuildWithStatusZero) {
    std::vector<Build> builds = procslice_builds();
    if (builds.size() < 2) GTEST_SKIP() << "no Windows build";
    App app(builds[1]);
    ASSERT_NE(app.window(), 0u);
    ASSERT_TRUE(app.wait_frames(1, 10));
    ASSERT_TRUE(app.click(kStatus));
    ASSERT_TRUE(xdotool({"windowfocus", "--sync", std::to_string(app.window())}));
    ASSERT_TRUE(press_keys({"alt+F4"}));
    Result r = app.finish(15);
    EXPECT_FALSE(r.timed_out) << "Alt+F4 did not close the window";
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST(AppStartup, LinuxWithoutADisplaySaysWhichOneItTried) {
    const Build linux_build = procslice_builds()[0];
    const std::pair<Env, std::string> cases[] = {
        {{"DISPLAY"}, "procslice: cannot open display: DISPLAY is not set\n"},
        {{"DISPLAY="}, "procslice: cannot open display: DISPLAY is not set\n"},
        {{"DISPLAY=:9999"}, "procslice: cannot open display \":9999\"\n"},
    };
    for (const auto& [env, message] : cases) {
        Result r = run(linux_build, {}, env, 20);
        EXPECT_EQ(r.status, 1) << env[0];
        EXPECT_EQ(r.err, message) << env[0];
        EXPECT_EQ(r.out, "") << env[0];
    }
}

// systemd names the stream it gives a launched program as JOURNAL_STREAM;
// the shell started here puts the device and inode of one of its own
// streams there and then becomes procslice, so fd 1 is the test's pipe.
TEST(AppStartup, NoFramesWhenStandardOutputIsTheJournal) {
    const Build linux_build = procslice_builds()[0];
    struct Case {
        const char* stream;  // whose device:inode JOURNAL_STREAM names
        bool frames;
    } cases[] = {
        {"/proc/$$/fd/1", false},  // standard output itself: the journal
        {"/proc/$$/fd/2", true},   // another stream: output was redirected
        {"/dev/null", true},
    };
    for (const Case& c : cases) {
        std::string script = std::string("JOURNAL_STREAM=$(stat -L -c %d:%i ") + c.stream +
                             ") exec \"$0\" --interval 0.1 --screenshot \"$1\"";
        TempDir dir;
        std::string shot = dir.path + "/shot.png";
        Build shell{"linux", {"/bin/sh", "-c", script, linux_build.prefix[0]}, false};
        Result r = run(shell, {shot}, {}, 30);
        EXPECT_EQ(r.status, 0) << c.stream << "\n" << r.err;
        EXPECT_EQ(r.err, "screenshot written to " + shot + "\n") << c.stream << ": standard error stays";
        EXPECT_EQ(r.out.find("  idle ") != std::string::npos, c.frames) << c.stream << "\n" << r.out;
    }
}
