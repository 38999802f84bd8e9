// The Windows build on a console, as a Command Prompt or Explorer starts it
// (under Wine, through a helper of the same build that owns the console):
// Ctrl+C ends it as SIGINT does, with one shutdown row and status 0, and a
// console made for the program alone is released while a shared one stays.
// The end of the session (logoff, shutdown) ends it the same way.
#include "app_harness.h"
#include "common_e2e.h"

#include <optional>
#include <sstream>

using namespace apptest;

namespace {

// The events of the log's rows, in order.
std::string log_events(const std::string& text) {
    std::istringstream in(text);
    std::string line, events;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
        size_t second = line.find(',', line.find(',') + 1);
        events += line.substr(second + 1, line.find(',', second + 1) - second - 1) + " ";
    }
    return events;
}

// The Windows build, where there is one.
std::optional<Build> windows_build() {
    for (const Build& b : procslice_builds())
        if (b.windows) return b;
    return std::nullopt;
}

// Until the log has its start-up row, and a moment for the window to come up.
bool wait_first_row(const std::string& log) {
    for (double end = now_seconds() + 30; log_events(testsupport::read_file(log)).empty() && now_seconds() < end;) pause_s(0.1);
    if (log_events(testsupport::read_file(log)) != "sample ") return false;
    pause_s(0.5);  // the window is up
    return true;
}

struct ConsoleCase {
    const char* name;
    const char* event;
    const char* helper_says;  // what the helper prints of the console and the exit
    const char* log_events;
};

TEST(WindowsConsole, CtrlCEndsLikeSigintAndAnOwnConsoleIsReleased) {
    std::optional<Build> win = windows_build();
    if (!win) GTEST_SKIP() << "no Windows build";
    test_display();  // the program's window opens there
    const ConsoleCase cases[] = {
        // The program shares the helper's console, so it keeps it and gets the event.
        {"Ctrl+C on a shared console", "c", "console: sent\nexit 0\n", "sample shutdown "},
        // As from Explorer: the helper ends the program after looking.
        {"a console of its own", "own", "console: released\nexit 0\n", "sample "},
    };
    for (const ConsoleCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string log = "/tmp/procslice-console-" + std::to_string(getpid()) + ".csv";
        std::remove(log.c_str());
        Build helper = build_program(*win, "helper_console_ctrl_win32");
        Result r = run(helper, {c.event, log, win->prefix.back(), "--logging", log, "--interval", "60"},
                       with_own_wine(*win, test_display()), 40);
        std::string out = "\n" + r.out, said;
        for (const char* key : {"console: ", "exit "}) {
            size_t at = out.find(std::string("\n") + key);
            if (at != std::string::npos) said += out.substr(at + 1, out.find('\n', at + 1) - at);
        }
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(said, c.helper_says) << r.out << r.err;
        EXPECT_EQ(log_events(testsupport::read_file(log)), c.log_events);
        std::remove(log.c_str());
    }
}

TEST(WindowsConsole, TheEndOfTheSessionEndsLikeSigint) {
    std::optional<Build> win = windows_build();
    if (!win) GTEST_SKIP() << "no Windows build";
    Env env = with_own_wine(*win, test_display());
    std::string log = "/tmp/procslice-session-" + std::to_string(getpid()) + ".csv";
    std::remove(log.c_str());
    Process program(*win, {"--logging", log, "--interval", "60"}, env);
    ASSERT_TRUE(wait_first_row(log));
    // Wine's own logoff: WM_QUERYENDSESSION and WM_ENDSESSION to every window.
    EXPECT_EQ(run(Build{"wineboot", {"/usr/bin/wineboot", "--end-session"}, false}, {}, env, 30).status, 0);
    Result r = program.finish(20);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(log_events(testsupport::read_file(log)), "sample shutdown ");
    std::remove(log.c_str());
}

// taskkill without /F asks the program's windows to close (WM_CLOSE): the
// program ends as on a close from its window, with the shutdown row.
TEST(WindowsConsole, TaskkillWithoutForceEndsWithTheShutdownRow) {
    std::optional<Build> win = windows_build();
    if (!win) GTEST_SKIP() << "no Windows build";
    Env env = with_own_wine(*win, test_display());
    std::string log = "/tmp/procslice-taskkill-" + std::to_string(getpid()) + ".csv";
    std::remove(log.c_str());
    Process program(*win, {"--logging", log, "--interval", "60"}, env);
    ASSERT_TRUE(wait_first_row(log));
    Result kill = run(Build{"taskkill", {"/usr/lib/wine/wine64", "taskkill", "/IM", "procslice.exe"}, false}, {}, env, 30);
    EXPECT_EQ(kill.status, 0) << kill.out << kill.err;
    Result r = program.finish(20);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(log_events(testsupport::read_file(log)), "sample shutdown ");
    std::remove(log.c_str());
}

}  // namespace
