// The Windows build's two counter sources, with exactly known counters: a
// private mount namespace binds a file of ours over /proc/stat, and the
// build runs in a Wine prefix of this test's own whose server starts inside
// that namespace. With drive Z: the program opens "/proc/stat" and follows
// its aggregate line, as ever; without Z: it cannot, and reads the system's
// per-processor times, which Wine serves from the file's "cpuN" lines. The
// file's aggregate line deliberately disagrees with the sum of its cpuN
// lines, so every frame, the status line and the log row show which source
// was read.
#include <sys/stat.h>

#include <sstream>

#include "app_harness.h"
#include "example_output.h"
#include "stat_namespace.h"

using namespace apptest;

namespace {

using Counters = std::vector<unsigned long long>;

struct StatState {
    Counters aggregate, cpu0, cpu1;
};

std::string stat_text(const StatState& s) {
    std::ostringstream out;
    auto line = [&](const char* name, const Counters& c) {
        out << name;
        for (unsigned long long v : c) out << ' ' << v;
        out << '\n';
    };
    line("cpu ", s.aggregate);
    line("cpu0", s.cpu0);
    line("cpu1", s.cpu1);
    out << "intr 0\nctxt 0\nbtime 1700000000\n";
    return out.str();
}

// Under Wine a processor's user time is user + nice and its kernel time
// system + idle + iowait + irq + softirq + steal, so the program sees
// user 1600, system 660, idle 9000 in A, then per-processor deltas summing
// to user 200, system 100, idle 700 (B) and user 400, system 150, idle 450 (C).
// The aggregate line moves by the first and the third example rows.
const StatState kA = {{1000, 0, 500, 8500, 0, 0, 0, 0, 0, 0},
                      {1000, 0, 400, 4000, 0, 0, 0, 0, 0, 0},
                      {500, 100, 200, 5000, 30, 20, 10, 0, 0, 0}};
const StatState kB = {{1100, 0, 550, 9350, 0, 0, 0, 0, 0, 0},
                      {1150, 0, 450, 4300, 0, 0, 0, 0, 0, 0},
                      {500, 150, 200, 5400, 30, 50, 30, 0, 0, 0}};
const StatState kC = {{1500, 0, 650, 9650, 20, 0, 30, 150, 0, 0},
                      {1450, 0, 450, 4400, 0, 0, 0, 100, 0, 0},
                      {600, 150, 200, 5750, 80, 50, 30, 0, 0, 0}};

std::string shares(double user, double system, double idle) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "  user     %4.1f%%\n  nice      0.0%%\n  system   %4.1f%%\n  iowait    0.0%%\n"
                  "  irq       0.0%%\n  softirq   0.0%%\n  steal     0.0%%\n  guest     0.0%%\n"
                  "  idle     %4.1f%%\n",
                  user, system, idle);
    return text;
}
const std::string kSystemFrames = "[##########=====...................................]\n" + shares(20, 10, 70) +
                                  "[####################========......................]\n" + shares(40, 15, 45);
// The selftest's two reads 200 ms apart meet an unchanged file.
const std::string kSelftestOutput =
    "[..................................................]\n" +
    std::string("  user      0.0%\n  nice      0.0%\n  system    0.0%\n  iowait    0.0%\n  irq       0.0%\n"
                "  softirq   0.0%\n  steal     0.0%\n  guest     0.0%\n  idle      0.0%\n") +
    "selftest: ok (one stacked-bar frame drawn)\n";

struct SourceCase {
    const char* name;
    bool drive_z;
    std::string frames;
    const char* watching;
    const char* selftest;
    const char* log_values;  // user, system, idle, iowait of state A
};

// A hard-linked copy of the shared prefix (Wine replaces rather than
// rewrites the files it changes), removed at the end.
struct PrivatePrefix {
    std::string path;
    PrivatePrefix() {
        const char* shared = std::getenv("WINEPREFIX");
        if (!shared || !*shared) return;
        path = std::string(PROCSLICE_BINARY_DIR) + "/wineprefix-counters-" + std::to_string(getpid());
        if (std::system(("cp -al '" + std::string(shared) + "' '" + path + "'").c_str()) != 0) path.clear();
    }
    ~PrivatePrefix() {
        if (!path.empty()) std::system(("rm -rf '" + path + "'").c_str());
    }
    void set_drive_z(bool present) const {
        std::string z = path + "/dosdevices/z:";
        unlink(z.c_str());
        if (present) symlink("/", z.c_str());
    }
    void kill_server() const {
        std::system(("WINEPREFIX='" + path + "' wineserver -k >/dev/null 2>&1; WINEPREFIX='" + path +
                     "' wineserver -w >/dev/null 2>&1")
                        .c_str());
    }
};

Build in_namespace(const Build& b, const std::string& stat_file, const std::string& prefix) {
    Build r = b;
    r.prefix = {"/usr/bin/unshare", "-m", "/bin/sh", "-c", kBindScript, stat_file, "/usr/bin/env",
                "WINEPREFIX=" + prefix};
    r.prefix.insert(r.prefix.end(), b.prefix.begin(), b.prefix.end());
    return r;
}

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The rows without their timestamps.
std::string log_rows(const std::string& text) {
    std::istringstream in(text);
    std::string line, rows;
    while (std::getline(in, line)) rows += line.substr(line.find(',') + 1) + "\n";
    return rows;
}

}  // namespace

TEST(WindowsCounters, FramesSelftestAndLogFollowTheSourceTheProgramCanRead) {
    std::vector<Build> builds = procslice_builds();
    if (builds.size() < 2) GTEST_SKIP() << "no Windows build";
    if (!have_namespaces()) GTEST_SKIP() << "needs root and unshare -m";
    PrivatePrefix prefix;
    ASSERT_FALSE(prefix.path.empty()) << "needs WINEPREFIX (scripts/testenv.sh)";
    const Build& windows = builds[1];
    const SourceCase cases[] = {
        {"with drive Z: the aggregate line of /proc/stat", true, example_frame(0) + example_frame(2),
         "watching live...", "selftest: PASS", "1000,500,8500,0"},
        {"without Z: the processor times", false, kSystemFrames, "watching live... (Windows processor times)",
         "selftest: PASS (Windows processor times)", "1600,660,9000,0"},
    };
    for (const SourceCase& c : cases) {
        SCOPED_TRACE(c.name);
        prefix.set_drive_z(c.drive_z);
        StatFile file(stat_text(kA));
        std::string log = "windows-counters-" + std::to_string(getpid()) + ".csv";
        std::remove(log.c_str());
        const std::vector<uint32_t> watching = status_reference(windows, c.watching);
        const std::vector<uint32_t> selftest = status_reference(windows, c.selftest);
        std::vector<uint32_t> shown_watching, shown_selftest;
        Result r;
        {
            App app(in_namespace(windows, file.path, prefix.path), {"--logging", log, "--interval", "60"});
            ASSERT_TRUE(app.window());
            pause_s(0.3);  // the baseline is read right after the window is mapped
            write_file(file.path, stat_text(kB));
            ASSERT_TRUE(app.wait_frames(1, 5));
            write_file(file.path, stat_text(kC));
            ASSERT_TRUE(app.wait_frames(2, 5));
            shown_watching = status_when(app, watching);
            ASSERT_TRUE(app.click(kSelftest));
            ASSERT_TRUE(app.wait_count("selftest: ok", 1, 5));
            shown_selftest = status_when(app, selftest);
            app.close_request();
            r = app.finish(10);
        }
        prefix.kill_server();
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, c.frames + kSelftestOutput);
        EXPECT_EQ(log_rows(read_all(log)),
                  "app,event,cpu_user_jiffies,cpu_system_jiffies,cpu_idle_jiffies,cpu_iowait_jiffies\n"
                  "procslice,sample," + std::string(c.log_values) + "\nprocslice,shutdown,,,,\n");
        EXPECT_EQ(shown_watching, watching);
        EXPECT_EQ(shown_selftest, selftest);
        std::remove(log.c_str());
    }
}
