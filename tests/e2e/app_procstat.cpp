// /proc/stat unreadable at start, lost while tracking, counters that go
// backwards, and a file that is no counter file, without touching the
// machine's own /proc/stat.
#include "common_e2e.h"
#include "example_output.h"
#include "fake_procstat.h"

#include <sstream>
#include <sys/stat.h>

using namespace apptest;

namespace {

// Builds a stat file in which "cpu" and "cpu0" carry the same counters, so the aggregate line
// equals its single CPU. The value 1000 in first place gives "cpu  1000 ..." with two spaces and
// "cpu0 1000 ..." with one, as the kernel writes them.
std::string stat_line(const std::vector<unsigned long long>& c) {
    std::ostringstream s;
    s << "cpu ";
    for (unsigned long long v : c) s << ' ' << v;
    s << "\ncpu0";
    for (unsigned long long v : c) s << ' ' << v;
    s << "\nintr 0\nctxt 0\nbtime 1700000000\n";
    return s.str();
}
// Still an ordinary readable file, but without an aggregate line. The tests use it both for a
// start without counters and for losing them later.
const char* const kNoCpuLine = "intr 0\nctxt 0\nbtime 1700000000\n";

}  // namespace

// Follows one run that never gets a baseline: the unavailable status, a failing selftest, then the
// example data. Each step waits for its output before the next click, so that every status is
// compared while it is the current one.
TEST(AppProcStat, UnreadableAtStartThenExampleDataStillWorks) {
    if (!have_namespaces()) GTEST_SKIP() << "needs root and unshare -m";
    FOR_EACH_BUILD(b) {
        NamespacedApp run(b, kNoCpuLine, "procstat");
        ASSERT_TRUE(run.app && run.app->window()) << b.name;
        App& app = *run.app;
        std::vector<uint32_t> unavailable = status_reference(b, "/proc/stat not available");
        std::vector<uint32_t> failed = status_reference(b, "selftest: FAIL (see stdout)");
        std::vector<uint32_t> example = status_reference(b, "example data (3 frames, steal peak 15.0%)");
        ASSERT_TRUE(app.wait_count("unreadable", 1, 10)) << b.name;
        EXPECT_EQ(status_when(app, unavailable), unavailable) << b.name;
        // Lets late output arrive first, because the comparison covers all of stdout and an extra
        // line would fail it.
        app.settle();
        EXPECT_EQ(app.out(), "procslice: /proc/stat unreadable; nothing to graph\n") << b.name;
        ASSERT_TRUE(app.click(kSelftest)) << b.name;
        ASSERT_TRUE(app.proc().wait_stderr("procslice: cannot read /proc/stat\n", 5)) << b.name;
        EXPECT_EQ(status_when(app, failed), failed) << b.name;
        ASSERT_TRUE(app.click(kExample)) << b.name;
        ASSERT_TRUE(app.wait_count("example: ok", 1, 5)) << b.name;
        EXPECT_EQ(status_when(app, example), example) << b.name;
        app.settle();
        // Only the part from "example:" on is compared, so whatever the selftest click left on
        // stdout does not matter.
        EXPECT_EQ(after(app.out(), "example:"), testsupport::kExampleOutput) << b.name;
    }
}

// Deterministic counters give exactly predictable frames: the first two
// deltas are rows of the example data, the third has user going backwards
// (it counts as no time), then the aggregate line goes away.
TEST(AppProcStat, LostWhileTrackingWithACounterGoingBackwards) {
    if (!have_namespaces()) GTEST_SKIP() << "needs root and unshare -m";
    const std::vector<unsigned long long> a = {1000, 0, 500, 8500, 0, 0, 0, 0, 0, 0};
    // The deltas are 100 user, 50 system and 850 idle, 1000 ticks in all, hence 10.0, 5.0 and 85.0
    // %.
    const std::vector<unsigned long long> b1 = {1100, 0, 550, 9350, 0, 0, 0, 0, 0, 0};    // + example row 1
    const std::vector<unsigned long long> c = {1500, 0, 650, 9650, 20, 0, 30, 150, 0, 0};  // + example row 3
    const std::vector<unsigned long long> d = {1000, 0, 850, 10450, 20, 0, 30, 150, 0, 0};  // user back by 500
    // From c to d system gains 200 and idle 800. With user's -500 taken as 0 the total is 1000,
    // giving 20.0 and 80.0 %; were it subtracted, the total would be 500 and system would show 40
    // %.
    const std::string backwards_frame =
        "[==========........................................]\n"
        "  user      0.0%\n  nice      0.0%\n  system   20.0%\n  iowait    0.0%\n  irq       0.0%\n"
        "  softirq   0.0%\n  steal     0.0%\n  guest     0.0%\n  idle     80.0%\n";
    FOR_EACH_BUILD(b) {
        NamespacedApp run(b, stat_line(a), "procstat");
        ASSERT_TRUE(run.app && run.app->window()) << b.name;
        App& app = *run.app;
        pause_s(0.3);  // the baseline is read right after the window is mapped
        // Each write waits for the frame of the one before. Two writes within one interval would
        // merge their deltas into one frame, and an interval without a write would add a frame of
        // zeros; either breaks the exact comparison below.
        write_file(run.file.path, stat_line(b1));
        ASSERT_TRUE(app.wait_frames(1, 5)) << b.name;
        write_file(run.file.path, stat_line(c));
        ASSERT_TRUE(app.wait_frames(2, 5)) << b.name;
        write_file(run.file.path, stat_line(d));
        ASSERT_TRUE(app.wait_frames(3, 5)) << b.name;
        write_file(run.file.path, kNoCpuLine);
        ASSERT_TRUE(app.wait_count("lost", 1, 5)) << b.name;
        std::vector<uint32_t> went_away = status_reference(b, "/proc/stat went away");
        EXPECT_EQ(status_when(app, went_away), went_away) << b.name;
        app.settle();
        std::string expected = example_frame(0) + example_frame(2) + backwards_frame +
                               "procslice: lost /proc/stat; stopping\n";
        EXPECT_EQ(app.out(), expected) << b.name;
        // Tracking has already ended with the loss, so this click must not add the summary line
        // that Stop prints during a live run.
        ASSERT_TRUE(app.click(kStop)) << b.name;
        ASSERT_TRUE(app.click(kExample)) << b.name;
        ASSERT_TRUE(app.wait_count("example: ok", 1, 5)) << b.name;
        app.settle();
        EXPECT_EQ(app.out(), expected + testsupport::kExampleOutput) << b.name << ": Stop printed nothing";
    }
}

// The counters are never rewritten, so each delta is zero. The frames still come, with every share
// at 0.0 % rather than a division by a zero total, and the summary printed on Stop shows the same
// zeros.
TEST(AppProcStat, StatusWhileWatchingLive) {
    if (!have_namespaces()) GTEST_SKIP() << "needs root and unshare -m";
    FOR_EACH_BUILD(b) {
        NamespacedApp run(b, stat_line({1000, 0, 500, 8500, 0, 0, 0, 0, 0, 0}), "procstat");
        ASSERT_TRUE(run.app && run.app->window()) << b.name;
        App& app = *run.app;
        std::vector<uint32_t> watching = status_reference(b, "watching live...");
        std::vector<uint32_t> stopped = status_reference(b, "stopped");
        ASSERT_TRUE(app.wait_frames(1, 5)) << b.name;
        EXPECT_EQ(status_when(app, watching), watching) << b.name;
        ASSERT_TRUE(app.click(kStop)) << b.name;
        ASSERT_TRUE(app.wait_count("frames; user 0.0%, system 0.0%, idle 0.0% (latest)", 1, 5)) << b.name;
        EXPECT_EQ(status_when(app, stopped), stopped) << b.name;
    }
}

// /proc/stat that is no counter file: a device, a FIFO without a writer, a
// regular file whose first line is 64 MiB long. Each is found unreadable
// at once, the log's rows go on, and the window closes on request.
TEST(AppProcStat, ADeviceAFifoOrAHugeLineIsUnreadableAtOnceAndTheWindowStillCloses) {
    if (!have_namespaces()) GTEST_SKIP() << "needs root and unshare -m";
    // 64 << 20 is 67,108,864 bytes of '7' without a newline, so a reader looking for the end of
    // the first line has to go through the whole file.
    StatFile huge(std::string(size_t(64) << 20, '7'));
    std::string fifo = huge.dir + "/fifo";
    // A plain blocking open of a FIFO for reading waits until a writer appears, and none ever does
    // here. A program that opened it that way would hang instead of reporting it unreadable.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::string source;
    } cases[] = {{"/dev/zero", "/dev/zero"}, {"a FIFO", fifo}, {"a 64 MiB line", huge.path}};
    FOR_EACH_BUILD(b) {
        // One instance serves all three cases of a build, so the Wine prefix is prepared only
        // once.
        FakeProcStat fake("procstat");
        if (b.windows) {
            ASSERT_TRUE(fake.prepare_wine_prefix());
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(b.name + ": " + c.name);
            // The case's index (0 to 2) goes into the file name, since the case names contain
            // slashes and spaces.
            std::string log = huge.dir + "/" + b.name + std::to_string(&c - cases) + ".csv";
            {
                App app(fake.in_namespace(b, c.source), {"--logging", log, "--interval", "0.3"});
                ASSERT_TRUE(app.window());
                EXPECT_TRUE(app.wait_count("unreadable", 1, 10));
                // The log has to keep growing after the counters were reported unreadable, which
                // shows that the failed read did not stall the program.
                EXPECT_TRUE(wait_for_lines(log, 4, 10)) << "the log's rows stopped";
                ASSERT_TRUE(app.close_request());
                Result r = app.finish(20);
                EXPECT_FALSE(r.timed_out) << "the window did not close";
                EXPECT_EQ(r.status, 0) << r.err;
                EXPECT_EQ(r.out, "procslice: /proc/stat unreadable; nothing to graph\n");
            }
            // Read only after the inner scope has ended and the App is gone, so no row is still
            // being written.
            EXPECT_TRUE(is_complete_log(file_lines(log), 2));
            std::remove(log.c_str());
            if (b.windows) fake.stop_wineserver();
        }
    }
    std::remove(fifo.c_str());
}
