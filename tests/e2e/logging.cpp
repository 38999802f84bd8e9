// --logging end to end: a sample when the program starts and one every
// interval, the shutdown row at a normal close, appending across runs, the
// refusal of an unusable file before any window is shown, and zeros where
// there is no /proc/stat.
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <regex>
#include <thread>
#include <unistd.h>

#include "common_e2e.h"

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

class Logging : public CommonServices {};

// Columns 4..7 of a sample row.
std::string values_of(const std::string& row) {
    size_t at = 0;
    for (int comma = 0; comma < 3; ++comma) at = row.find(',', at) + 1;
    return row.substr(at);
}

}  // namespace

// Rows are only ever late on a loaded machine: from a moment before a row,
// the five rows from it on take over three intervals, and on average less
// than four intervals each.
TEST_P(Logging, SampleAtStartThenOneEveryInterval) {
    std::string log = dir_ + "/run/x.csv";
    auto p = start({"--logging", log, "--interval", "0.5"});
    ASSERT_NE(wait_window(), 0u) << p->err();
    EXPECT_TRUE(wait_for_lines(log, 2, 30)) << "no sample at start";
    double from = now_seconds();
    size_t rows = file_lines(log).size();
    bool came = wait_for_lines(log, rows + 5, 30);
    double took = now_seconds() - from;
    p->signal(SIGINT);
    Result r = p->finish(30);
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(came) << "fewer than five rows in 30 s";
    EXPECT_GT(took, 1.5);
    EXPECT_LT(took, 10.0);
    EXPECT_TRUE(is_complete_log(file_lines(log), 6));
}

TEST_P(Logging, NormalCloseEndsTheLogWithTheShutdownRow) {
    std::string log = dir_ + "/x.csv";
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        auto p = start({"--logging", log, "--interval", "60"});
        unsigned long w = wait_window();
        ASSERT_NE(w, 0u) << p->err();
        ASSERT_TRUE(wait_for_lines(log, size_t(run * 2), 30));
        request_close(w);
        Result r = p->finish(30);
        EXPECT_EQ(r.status, 0) << r.err;
    }
    // Two runs appended to one file: one header, then each run's sample and shutdown rows.
    std::vector<std::string> lines = file_lines(log);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_TRUE(is_complete_log({lines[0], lines[1], lines[2]}, 1));
    EXPECT_TRUE(is_complete_log({lines[0], lines[3], lines[4]}, 1));
}

TEST_P(Logging, UnusableLogFileEndsWithStatus2BeforeAnyWindowIsShown) {
    const std::string other = "timestamp,app,event,cpu_user_jiffies\r\nold,row\n";
    write_file(dir_ + "/other.csv", other);
    const std::string after_nul = kLogHeader + std::string(1, '\0') + ",more\nold,row\n";
    write_file(dir_ + "/with_nul.csv", after_nul);
    fs::create_directories(dir_ + "/a_dir.csv");
    fs::create_directories(dir_ + "/esc\x1b[2J.csv");
    struct Case {
        std::string path, message;  // message: the whole line, or its start up to the system's text
        bool exact;
    } cases[] = {
        {dir_ + "/other.csv",
         "error: logging file " + dir_ + "/other.csv exists with different header " +
             "'timestamp,app,event,cpu_user_jiffies', expected '" + kLogHeader +
             "'; refusing to append/truncate\n",
         true},
        {dir_ + "/a_dir.csv", "error: cannot open logging file " + dir_ + "/a_dir.csv: ", false},
        // A terminal is shown the control bytes of a path, not told to obey them.
        {dir_ + "/esc\x1b[2J.csv", "error: cannot open logging file " + dir_ + "/esc\\x1b[2J.csv: ", false},
        // The whole first line counts, also what follows a NUL byte.
        {dir_ + "/with_nul.csv",
         "error: logging file " + dir_ + "/with_nul.csv exists with different header '" + kLogHeader +
             "\\x00,more', expected '" + kLogHeader + "'; refusing to append/truncate\n",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto p = start({"--logging", c.path});
        bool window_seen = false;
        // A program that never writes its message is a failure, not a hang.
        for (double end = now_seconds() + 30; !p->wait_stderr("\n", 0.02) && now_seconds() < end;)
            window_seen = window_seen || any_window_mapped();
        Result r = p->finish(30);
        EXPECT_EQ(r.status, 2);
        EXPECT_FALSE(window_seen || any_window_mapped());
        EXPECT_EQ(r.out, "");
        if (c.exact) {
            EXPECT_EQ(r.err, c.message);
        } else {
            EXPECT_EQ(r.err.compare(0, c.message.size(), c.message), 0) << r.err;
            EXPECT_GT(r.err.size(), c.message.size() + 1) << "the system's text is missing";
        }
    }
    EXPECT_EQ(read_file(dir_ + "/other.csv"), other);
    EXPECT_EQ(read_file(dir_ + "/with_nul.csv"), after_nul);
}

// A file saved without a final line end (as editors do) gets one before the
// first row, and stays usable run after run.
TEST_P(Logging, AnUnterminatedLastLineIsEndedBeforeTheNextRow) {
    const std::string old = "2026-01-02T03:04:05Z,procslice,sample,1,2,3,4";
    struct Case {
        const char* name;
        std::string before;
    } cases[] = {{"header only", kLogHeader}, {"last row", std::string(kLogHeader) + "\n" + old}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string log = dir_ + "/" + std::to_string(&c - cases) + ".csv";
        write_file(log, c.before);
        for (int run = 1; run <= 2; ++run) {
            size_t had = file_lines(log).size();
            auto p = start({"--logging", log, "--interval", "60"});
            ASSERT_NE(wait_window(), 0u) << p->err();
            ASSERT_TRUE(wait_for_lines(log, had + 1, 30));
            p->signal(SIGINT);
            Result r = p->finish(30);
            EXPECT_EQ(r.status, 0) << r.err;
        }
        std::string after = read_file(log);
        EXPECT_EQ(after.compare(0, c.before.size() + 1, c.before + "\n"), 0) << after;
        std::vector<std::string> lines = file_lines(log);
        if (lines.size() > 1 && lines[1] == old) lines.erase(lines.begin() + 1);
        ASSERT_EQ(lines.size(), 5u) << after;
        EXPECT_TRUE(is_complete_log({lines[0], lines[1], lines[2]}, 1));
        EXPECT_TRUE(is_complete_log({lines[0], lines[3], lines[4]}, 1));
    }
}

// 1e-300 s is taken as 0.1 s, as the window's interval is: about ten rows
// a second, not thousands.
TEST_P(Logging, IntervalBelowATenthOfASecondCountsAsATenth) {
    std::string log = dir_ + "/fast.csv";
    auto p = start({"--logging", log, "--interval", "1e-300"});
    ASSERT_NE(wait_window(), 0u) << p->err();
    ASSERT_TRUE(wait_for_lines(log, 2, 30));
    double first = now_seconds();
    size_t rows_then = file_lines(log).size();
    // Five more rows, however long a loaded machine takes for them; at
    // thousands a second there are many more by then.
    ASSERT_TRUE(wait_for_lines(log, rows_then + 5, 30));
    size_t rows = file_lines(log).size() - rows_then;
    double took = now_seconds() - first;
    p->signal(SIGINT);
    Result r = p->finish(30);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_LE(double(rows), took / 0.1 + 3) << rows << " rows in " << took << " s";
    EXPECT_TRUE(is_complete_log(file_lines(log), 5));
}

// /proc/stat hidden under an empty file in a mount namespace of the
// program's own.
TEST_P(Logging, WithoutProcStatEverySampleCarriesZeros) {
    if (windows())
        GTEST_SKIP() << "under Wine \"/proc/stat\" is the host's file, opened by the wineserver outside "
                        "any namespace of the program; the missing-file case of the Windows build is "
                        "kelp.csv CsvLogValues";
    int status = 0;
    shell_output("unshare -m true 2>/dev/null", status);
    if (status != 0) GTEST_SKIP() << "no mount namespaces here";
    std::string log = dir_ + "/zeros.csv";
    write_file(dir_ + "/empty_stat", "");
    Build b = GetParam().build;
    std::string hide = "mount --bind " + fs::absolute(dir_ + "/empty_stat").string() +
                       " /proc/stat && exec \"$0\" \"$@\"";
    b.prefix.insert(b.prefix.begin(), {"/usr/bin/unshare", "-m", "/bin/sh", "-c", hide});
    std::vector<std::string> args = GetParam().args;
    for (const char* a : {"--logging", log.c_str(), "--interval", "0.3"}) args.push_back(a);
    Process p(b, args, private_display_env());
    ASSERT_NE(wait_window(), 0u) << p.err();
    EXPECT_TRUE(wait_for_lines(log, 4, 30));
    p.signal(SIGINT);
    Result r = p.finish(30);
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines = file_lines(log);
    EXPECT_TRUE(is_complete_log(lines, 3));
    for (size_t i = 1; i + 1 < lines.size(); ++i) EXPECT_EQ(values_of(lines[i]), "0,0,0,0") << lines[i];
}

// The log removed, replaced by a directory, or gone with its directory
// while the program runs: the next row notices it and says so once; the
// rows, the shutdown row last, go to a file started anew at the path, and
// while none can be made there the rows are skipped.
TEST_P(Logging, ALogThatGoesAwayIsNoticedAndStartedAnew) {
    struct Case {
        const char* name;
        void (*take_away)(const std::string& dir, const std::string& log);
        bool blocked;  // a directory stands at the path until the test removes it
    } cases[] = {
        {"removed", [](const std::string&, const std::string& log) { fs::remove(log); }, false},
        {"its directory removed", [](const std::string& dir, const std::string&) { fs::remove_all(dir); }, false},
        {"replaced by a directory",
         [](const std::string&, const std::string& log) {
             fs::remove(log);
             fs::create_directory(log);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string dir = dir_ + "/" + std::to_string(&c - cases), log = dir + "/cpu.csv";
        auto p = start({"--logging", log, "--interval", "0.2"});
        ASSERT_NE(wait_window(), 0u) << p->err();
        ASSERT_TRUE(wait_for_lines(log, 3, 30));
        c.take_away(dir, log);
        const std::string said = "error: logging file " + log + " was removed or replaced";
        ASSERT_TRUE(p->wait_stderr(said, 10)) << p->err();
        if (c.blocked) {
            std::this_thread::sleep_for(std::chrono::milliseconds(600));  // rows skipped meanwhile
            fs::remove(log);
        }
        EXPECT_TRUE(wait_for_lines(log, 3, 10)) << "no rows in a file started anew";
        p->signal(SIGINT);
        Result r = p->finish(30);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one message: " << r.err;
        if (c.blocked) {
            const std::string start = said + ", and cannot open logging file " + log + ": ",
                              end = " (rows are skipped until it can be started anew)\n";
            EXPECT_EQ(r.err.rfind(start, 0), 0u) << r.err;
            EXPECT_GT(r.err.size(), start.size() + end.size()) << "the system's reason is missing";
            EXPECT_EQ(r.err.compare(r.err.size() - std::min(r.err.size(), end.size()), end.size(), end), 0) << r.err;
        } else {
            EXPECT_EQ(r.err, said + "; it is started anew\n");
        }
        EXPECT_TRUE(is_complete_log(file_lines(log), 2)) << read_file(log);
    }
}

// Another user's link in a sticky, world-writable directory (/tmp) is not
// followed, whatever the kernel's protected_symlinks says; one's own link
// there is.
TEST_P(Logging, AnotherUsersLinkInAStickySharedDirectoryIsNotFollowed) {
    if (windows()) GTEST_SKIP() << "Windows has no sticky shared directories";
    if (getuid() != 0) GTEST_SKIP() << "needs root to give a link to another user";
    const std::string shared = dir_ + "/shared", theirs = dir_ + "/theirs.csv", ours = dir_ + "/ours.csv";
    fs::create_directories(shared);
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    write_file(theirs, "another user's file\n");
    struct Case {
        const char* name;
        uid_t owner;
        std::string target;
    } cases[] = {{"another user's link", 65534, theirs}, {"our own link", getuid(), ours}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string link = shared + "/" + std::to_string(&c - cases) + ".csv";
        fs::create_symlink(fs::absolute(c.target), link);
        ASSERT_EQ(lchown(link.c_str(), c.owner, c.owner), 0);
        auto p = start({"--logging", link, "--interval", "60"});
        if (c.target == theirs) {
            Result r = p->finish(30);
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.err, "error: cannot open logging file " + link +
                                 ": a symbolic link of another user in a sticky, world-writable directory; not followed\n");
            EXPECT_EQ(read_file(theirs), "another user's file\n");
            continue;
        }
        ASSERT_TRUE(wait_for_lines(ours, 2, 30)) << p->err();
        p->signal(SIGINT);
        Result r = p->finish(30);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(is_complete_log(file_lines(ours), 1));
    }
}

// Windows opens a device for these names (with any extension, in any
// directory) and drops a final dot or space: each is refused by name.
TEST_P(Logging, WindowsDeviceNamesAndFinalDotsOrSpacesAreRefused) {
    if (!windows()) GTEST_SKIP() << "names of Windows only";
    const std::string device = "\" is a Windows device (CON, PRN, AUX, NUL, COM1-9, LPT1-9)\n",
                      dropped = "\" ends in a dot or a space, which Windows drops\n";
    struct Case {
        std::string path, reason;
    } cases[] = {
        {dir_ + "/aux.csv", "the name \"aux.csv" + device}, {dir_ + "/COM1.csv", "the name \"COM1.csv" + device},
        {"NUL", "the name \"NUL" + device},                  {dir_ + "/lpt9", "the name \"lpt9" + device},
        {dir_ + "/x.csv.", "the name \"x.csv." + dropped},   {dir_ + "/x.csv ", "the name \"x.csv " + dropped},
        {dir_ + "/sub./x.csv", "the name \"sub." + dropped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Result r = start({"--logging", c.path})->finish(30);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "error: cannot open logging file " + c.path + ": " + c.reason);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 0) << "a file was made";
}

COMMON_SUBJECTS_INSTANTIATE(Logging);
