// SIGINT, SIGTERM and SIGHUP with the common services running: the program
// ends at once with status 0 and the log ends with exactly one "shutdown"
// row, also when the signal arrives in the middle of a row; without
// --logging and --screenshot nothing is set up and Ctrl-C ends the program
// the default way. A standard output that closes ends nothing.
//
// On the Windows build Wine turns a SIGINT sent to the program into a console
// Ctrl-C event, which reaches the SIGINT handler. A SIGTERM sent from outside
// ends a Wine process by Wine's own default before any Windows code runs, so
// there the SIGTERM handler is proven with a signal the program raises itself.
#include <csignal>
#include <filesystem>
#include <thread>

#include "common_e2e.h"

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

int thread_count(pid_t pid) {
    fs::directory_iterator tasks("/proc/" + std::to_string(pid) + "/task");
    return int(std::distance(begin(tasks), end(tasks)));
}

class Signals : public CommonServices {};

}  // namespace

TEST_P(Signals, WithoutLoggingOrScreenshotNothingIsSetUpAndCtrlCEndsTheProgram) {
    auto p = start({});
    ASSERT_NE(wait_window(), 0u) << p->err();
    if (!windows()) {
        EXPECT_EQ(thread_count(p->pid()), 1) << "no background thread";
    }
    p->signal(SIGINT);
    Result r = p->finish(30);
    EXPECT_FALSE(r.timed_out);
    if (windows()) {
        // The default console Ctrl-C action: Windows exits with
        // STATUS_CONTROL_C_EXIT, Wine's default handler with status 0.
        EXPECT_TRUE(r.status == 0 || r.status == (0xC000013A & 0xFF)) << r.status << " " << r.err;
    } else {
        EXPECT_EQ(r.signal, SIGINT) << "status " << r.status;
    }
}

// The interval is long: the program must end because the wake-up channel
// woke the background thread, not because a wait ran out.
TEST_P(Signals, SignalEndsTheProgramAtOnceWithStatus0AndOneShutdownRow) {
    struct Case {
        const char* name;
        int signal;
        bool raised;  // by the program itself (helper only)
    } cases[] = {{"SIGINT sent", SIGINT, false},    {"SIGTERM sent", SIGTERM, false},
                 {"SIGHUP sent", SIGHUP, false},    {"SIGTERM raised", SIGTERM, true},
                 {"SIGINT raised", SIGINT, true}};
    for (const Case& c : cases) {
        if (c.raised && !GetParam().is_helper) continue;
        if (windows() && c.signal != SIGINT && !c.raised) continue;  // Wine ends the process itself
        SCOPED_TRACE(c.name);
        std::string log = dir_ + "/" + std::to_string(&c - cases) + ".csv";
        std::vector<std::string> args = {"--logging", log, "--interval", "60"};
        if (c.raised) args.push_back(c.signal == SIGINT ? "raise=INT@1.5" : "raise=TERM@1.5");
        auto p = start(args);
        ASSERT_NE(wait_window(), 0u) << p->err();
        // The sample at start is written (a loaded machine may take a while).
        ASSERT_TRUE(wait_for_lines(log, 2, 30)) << p->err();
        double sent = now_seconds();
        if (!c.raised) p->signal(c.signal);
        Result r = p->finish(30);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_LT(now_seconds() - sent, 20.0) << "noticed only when the 60 s wait ran out";
        std::vector<std::string> lines = file_lines(log);
        EXPECT_TRUE(is_complete_log(lines, 1));
        EXPECT_EQ(lines.size(), 3u);
    }
}

// Signals at several moments of the 0.1 s rows (the shortest interval),
// once three rows are there: a row under way is completed and the shutdown
// row follows.
TEST_P(Signals, SignalDuringASampleCompletesTheRowThenOneShutdownRow) {
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        std::string log = dir_ + "/" + std::to_string(round) + ".csv";
        auto p = start({"--logging", log, "--interval", "0.001"});
        ASSERT_NE(wait_window(), 0u) << p->err();
        ASSERT_TRUE(wait_for_lines(log, 4, 30)) << p->err();
        std::this_thread::sleep_for(std::chrono::milliseconds(37 * round));
        p->signal(SIGINT);
        Result r = p->finish(30);
        EXPECT_EQ(r.status, 0) << "signal " << r.signal << " " << r.err;
        EXPECT_TRUE(is_complete_log(file_lines(log), 3));
        EXPECT_EQ(read_file(log).back(), '\n');
    }
}

// Signals at random moments of the start-up: a run ended before it opened
// its log leaves no file; every run that opened it ends it with its
// shutdown row (the handlers are in place before the log is opened). Under
// Wine a signal that comes before the Windows process exists is lost in
// Wine's own start-up, so there the runs begin half a second in.
TEST_P(Signals, SignalDuringStartUpLeavesNoLogOrACompleteOne) {
    if (GetParam().is_helper) GTEST_SKIP() << "the program's own start-up is the one that counts";
    const int runs = windows() ? 8 : 30;
    const double from_s = windows() ? 0.5 : 0.0, span_s = windows() ? 3.0 : 0.015;  // the start-up
    int opened = 0;
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE(run);
        std::string log = dir_ + "/" + std::to_string(run) + ".csv";
        auto p = start({"--logging", log, "--interval", "60"});
        std::this_thread::sleep_for(std::chrono::duration<double>(from_s + span_s * run / runs));
        p->signal(run % 2 || windows() ? SIGINT : SIGTERM);  // Wine ends itself on SIGTERM
        Result r = p->finish(30);
        if (!fs::exists(log)) continue;
        ++opened;
        EXPECT_EQ(r.status, 0) << "signal " << r.signal << " " << r.err;
        std::vector<std::string> lines = file_lines(log);
        EXPECT_TRUE(is_complete_log(lines, 0)) << read_file(log);
    }
    std::printf("%d of %d runs had opened the log when the signal came\n", opened, runs);
}

// A program stopped for four intervals is late for its next sample: it
// writes one row when it runs again, then keeps the interval, without a
// burst of catch-up rows. A loaded machine can only make rows later, so
// the second row after the resume comes an interval after it at the earliest.
TEST_P(Signals, LateSampleIsFollowedByNoBurst) {
    std::string log = dir_ + "/late.csv";
    auto p = start({"--logging", log, "--interval", "0.5"});
    ASSERT_NE(wait_window(), 0u) << p->err();
    ASSERT_TRUE(wait_for_lines(log, 3, 30)) << p->err();  // sampling at its interval
    p->signal(SIGSTOP);
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    size_t before = file_lines(log).size();
    double resumed = now_seconds();
    p->signal(SIGCONT);
    EXPECT_TRUE(wait_for_lines(log, before + 1, 30)) << "no row when it ran again";
    EXPECT_TRUE(wait_for_lines(log, before + 2, 30)) << "no row after that";
    double second = now_seconds() - resumed;
    p->signal(SIGINT);
    Result r = p->finish(30);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_GE(second, 0.5) << "rows written at once after the stop";
    EXPECT_TRUE(is_complete_log(file_lines(log), 4));
}

// A reader of standard output that goes (`procslice | head -3`) ends
// nothing: the first write that fails says so once, the frames stop, and
// the window and the log go on until the program is ended.
TEST_P(Signals, ClosedStandardOutputStopsTheFramesOnly) {
    if (GetParam().is_helper) GTEST_SKIP() << "the helper prints no frames";
    std::string log = dir_ + "/piped.csv";
    Build piped = GetParam().build;
    // pipefail: the status is the program's, not head's.
    piped.prefix.insert(piped.prefix.begin(),
                        {"/bin/bash", "-c", "set -o pipefail; \"$0\" \"$@\" | head -3 >/dev/null"});
    std::vector<std::string> args = GetParam().args;
    for (const char* a : {"--logging", log.c_str(), "--interval", "0.2"}) args.push_back(a);
    Process p(piped, args, private_display_env());
    ASSERT_NE(wait_window(), 0u) << p.err();
    ASSERT_TRUE(p.wait_stderr("\n", 30)) << "no word about standard output";
    size_t rows = file_lines(log).size();
    EXPECT_TRUE(wait_for_lines(log, rows + 3, 10)) << "the log stopped";
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // frames that find no reader
    EXPECT_NE(wait_window(), 0u) << "the window went";
    p.signal(SIGINT);
    Result r = p.finish(30);
    EXPECT_EQ(r.status, 0) << "signal " << r.signal << " " << r.err;
    EXPECT_EQ(r.err, "error: cannot write standard output: Broken pipe (no more frames are printed)\n");
    EXPECT_TRUE(is_complete_log(file_lines(log), 3));
}

COMMON_SUBJECTS_INSTANTIATE(Signals);
