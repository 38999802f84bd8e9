// Benchmarks, not tests: the CPU time of procslice's Linux build together
// with its X server's, side by side with the floor (tests/helpers/
// bench_floor_posix.cpp: the least a program with this window does each
// interval) and with xosview at its lightest, CPU meter alone and with its
// default meters, each program on an X server of its own: tracking at 1 s
// and 0.1 s, plain and themed, on the machine's /proc/stat and on a fake one
// whose shares move every frame, and the pointer moving over the window at
// 100 events a second. They need xosview (Debian package xosview) and run
// only with PROCSLICE_BENCH=1; PROCSLICE_BENCH_SECONDS sets each span (30 s).
// They print figures and assert nothing about them; each row ends with what
// its client and server figures rest on: the scheduler's runs (nanosecond
// run times) or, where the kernel keeps none, 10 ms ticks.
// PROCSLICE_BENCH_BASELINE may name another Linux procslice (an older build)
// to run beside this one, with rows of its own: on a shared machine the only
// fair before and after is one measured under the same load.
#include "app_harness.h"

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <thread>

#include "bench_subjects.h"
#include "fake_procstat.h"

using namespace apptest;
using namespace benchtest;

namespace {

struct Tracker {
    explicit Tracker(std::unique_ptr<Subject> s) : subject(std::move(s)) {}
    std::unique_ptr<Subject> subject;
    unsigned long window = 0;
    int frames0 = 0;
    std::vector<size_t> compared;  // the rows this one is set against
};

// How a subject's program is started: as it is, or in a namespace.
using Wrap = std::function<Build(const Build&)>;
Build as_is(const Build& b) { return b; }

struct Rate {
    const char* label;  // "1 s"
    const char* entry;  // as typed into the interval entry
    int per_second;
};
const Rate kRates[] = {{"1 s", "1.0", 1}, {"0.1 s", "0.1", 10}};

// The interval entry takes the new text as the user would type it.
void type_interval(Subject& s, unsigned long window, const std::string& text) {
    xdotool_on(s, "mousemove --window " + std::to_string(window) + " " + std::to_string(kEntry.x + kEntry.w - 5) +
                      " " + std::to_string(kEntry.cy()) + " click 1 key End BackSpace BackSpace BackSpace BackSpace "
                      "BackSpace type " + text);
    xdotool_on(s, "mousemove --window " + std::to_string(window) + " 900 650");
}

Tracker procslice(const std::string& name, const char* theme, const char* interval, const Build& build) {
    std::vector<std::string> args;
    if (*theme) args = {"--theme", theme};
    Tracker t(std::make_unique<Subject>(name, build, args));
    t.window = t.subject->find_window(kTitle, 20);
    if (t.window && std::string(interval) != "1.0") type_interval(*t.subject, t.window, interval);
    return t;
}

Tracker reference(const std::string& name, int per_second, Meters meters, const Build& b = xosview_program()) {
    Tracker t(xosview(name, per_second, meters, b));
    t.window = t.subject->find_window(name, 20);
    return t;
}

Tracker floor_program(const std::string& name, const char* interval, const Build& b) {
    Tracker t(std::make_unique<Subject>(name, b, std::vector<std::string>{interval, name}));
    t.window = t.subject->find_window(name, 20);
    return t;
}

// At one rate: the floor, xosview with its CPU meter and with its default
// meters, procslice plain and themed (and the baseline's two), each of
// procslice's rows set against the first three.
void add_rate(std::vector<Tracker>& all, const Rate& r, const Wrap& wrap, const std::string& on) {
    Build linux_build = procslice_builds()[0];
    std::string at = std::string(" at ") + r.label + on;
    size_t first = all.size();
    all.push_back(floor_program(std::string("floor") + at, r.entry, wrap(build_program(linux_build, "helper_bench_floor_posix"))));
    all.push_back(reference("xosview CPU meter" + at, r.per_second, Meters::cpu, wrap(xosview_program())));
    all.push_back(reference("xosview default meters" + at, r.per_second, Meters::defaults, wrap(xosview_program())));
    std::vector<std::pair<std::string, Build>> programs = {{"procslice", linux_build}};
    Build old;
    if (bench_baseline(old)) programs.push_back({"baseline", old});
    for (const auto& p : programs)
        for (const char* theme : {"", "github-dark"}) {
            std::string name = p.first + at + ", " + (*theme ? theme : "plain");
            all.push_back(procslice(name, theme, r.entry, wrap(p.second)));
            all.back().compared = {first, first + 1, first + 2};
        }
}

void mark(std::vector<Tracker>& all) {
    for (Tracker& t : all) {
        t.subject->mark();
        t.frames0 = frames_in(t.subject->proc().out());
    }
}

double percent(double cpu_s, double seconds) { return 100.0 * cpu_s / seconds; }

// One line per program: client, server, both, and both against those of the
// rows it is set against; every subject is read once, at the same moment.
void print_rows(std::vector<Tracker>& all, double seconds) {
    std::vector<CpuTime> client, server;
    std::vector<double> both;
    for (Tracker& t : all) {
        client.push_back(t.subject->client());
        server.push_back(t.subject->server());
        both.push_back(percent(client.back().seconds + server.back().seconds, seconds));
    }
    for (size_t i = 0; i < all.size(); ++i) {
        Subject& s = *all[i].subject;
        std::printf("  %-46s client %6.3f%%  X server %6.3f%%  together %6.3f%%", s.name().c_str(),
                    percent(client[i].seconds, seconds), percent(server[i].seconds, seconds), both[i]);
        std::printf("  [%s, %s]", cpu_basis(client[i]).c_str(), cpu_basis(server[i]).c_str());
        int frames = frames_in(s.proc().out()) - all[i].frames0;
        if (frames > 0) std::printf("  (%d frames)", frames);
        std::printf("\n");
        for (size_t r : all[i].compared)
            if (both[r] > 0) std::printf("      = %5.2f x %s\n", both[i] / both[r], all[r].subject->name().c_str());
    }
    std::fflush(stdout);
}

void pause_for(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

void pause_draining(std::vector<Tracker>& all, double seconds) {
    std::vector<Subject*> subjects;
    for (Tracker& t : all) subjects.push_back(t.subject.get());
    pause_reading(subjects, seconds);
}

void measure(std::vector<Tracker>& all, const char* what) {
    double seconds = bench_seconds(30);
    for (Tracker& t : all) ASSERT_NE(t.window, 0u) << t.subject->name();
    pause_for(3);  // past start-up
    mark(all);
    pause_draining(all, seconds);
    std::printf("CPU of each program and its own X server over %.0f s, %s:\n", seconds, what);
    print_rows(all, seconds);
}

// A fake /proc/stat whose shares move every 50 ms, so that every frame at
// either rate differs from the one before: the counters advance by 100
// ticks a step, split between user, system and idle by two slow waves. Each
// step rewrites the same bytes in one write (fixed-width numbers), so that a
// reader never finds the file short.
class MovingStat {
public:
    MovingStat() : file_(text(0)), writer_([this] { run(); }) {}
    ~MovingStat() {
        stop_ = true;
        writer_.join();
    }
    const std::string& path() const { return file_.path; }

private:
    std::string text(long step) {
        double user = 35 + 25 * std::sin(step * 0.37), system = 12 + 10 * std::sin(step * 0.91 + 1);
        counters_[0] += (unsigned long long)user;
        counters_[2] += (unsigned long long)system;
        counters_[3] += 100 - (unsigned long long)user - (unsigned long long)system;
        std::string line;
        for (const char* name : {"cpu ", "cpu0"}) {
            char row[160];
            std::snprintf(row, sizeof row, "%s %12llu %12llu %12llu %12llu 0 0 0 0 0 0\n", name, counters_[0],
                          counters_[1], counters_[2], counters_[3]);
            line += row;
        }
        return line;
    }
    void run() {
        int fd = open(file_.path.c_str(), O_WRONLY);
        for (long step = 1; !stop_; ++step) {
            std::string t = text(step);
            if (pwrite(fd, t.data(), t.size(), 0) < 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        close(fd);
    }
    unsigned long long counters_[4] = {100000, 0, 50000, 800000};
    StatFile file_;
    std::atomic<bool> stop_{false};
    std::thread writer_;
};

}  // namespace

TEST(AppCpuBench, TrackingBesideTheFloorAndXosview) {
    SKIP_UNLESS_BENCH();
    std::vector<Tracker> all;
    for (const Rate& r : kRates) add_rate(all, r, as_is, "");
    measure(all, "on this machine's /proc/stat");
}

TEST(AppCpuBench, TrackingAFakeStatWhoseSharesMoveEveryFrame) {
    SKIP_UNLESS_BENCH();
    if (!have_namespaces()) GTEST_SKIP() << "needs root for a mount namespace";
    MovingStat stat;
    FakeProcStat fake("cpu_bench");
    Wrap in_namespace = [&](const Build& b) { return fake.in_namespace(b, stat.path()); };
    std::vector<Tracker> all;
    for (const Rate& r : kRates) add_rate(all, r, in_namespace, ", moving");
    measure(all, "each on a fake /proc/stat whose shares move every frame");
}

// The per-CPU view (the Per CPU button) at 1 s beside xosview showing a
// meter for every CPU.
TEST(AppCpuBench, PerCpuViewBesideXosviewWithEveryCpu) {
    SKIP_UNLESS_BENCH();
    std::vector<Tracker> all;
    all.push_back(reference("xosview every CPU at 1 s", 1, Meters::every_cpu));
    all.push_back(procslice("procslice per-CPU view at 1 s, plain", "", "1.0", procslice_builds()[0]));
    all.back().compared = {0};
    xdotool_on(*all[1].subject, "mousemove --window " + std::to_string(all[1].window) + " " +
                                    std::to_string(kPerCpu.cx()) + " " + std::to_string(kPerCpu.cy()) +
                                    " click 1 mousemove --window " + std::to_string(all[1].window) + " 900 650");
    measure(all, "the per-CPU views");
}

// The pointer warped back and forth over one part of the window, 100 times a
// second, on every program's server at once.
TEST(AppCpuBench, PointerMotionAt100EventsASecond) {
    SKIP_UNLESS_BENCH();
    double seconds = bench_seconds(30);
    std::vector<Tracker> all;
    add_rate(all, kRates[0], as_is, "");
    for (Tracker& t : all) ASSERT_NE(t.window, 0u) << t.subject->name();
    std::vector<Display*> displays;
    for (Tracker& t : all) displays.push_back(XOpenDisplay(t.subject->display().c_str()));
    for (Display* d : displays) ASSERT_NE(d, nullptr);
    pause_for(3);
    const struct {
        const char* part;
        Rect area;
    } parts[] = {{"over the graph", kGraph}, {"over the list, which does not follow the pointer", kTable}};
    for (const auto& p : parts) {
        mark(all);
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; std::chrono::steady_clock::now() - start < std::chrono::duration<double>(seconds); ++i) {
            int x = p.area.x + 20 + (i * 7) % (p.area.w - 40), y = p.area.y + 20 + (i * 5) % (p.area.h - 40);
            for (size_t k = 0; k < all.size(); ++k) {
                bool small = k == 1 || k == 2;  // xosview's windows are small
                XWarpPointer(displays[k], None, all[k].window, 0, 0, 0, 0, small ? 5 + i % 40 : x,
                             small ? 5 + i % 20 : y);
                XFlush(displays[k]);
            }
            std::this_thread::sleep_until(start + std::chrono::milliseconds(10 * (i + 1)));
            if (i % 50 == 0)
                for (Tracker& t : all) t.subject->proc().out();
        }
        std::printf("pointer moving %s at 100 events a second, %.0f s:\n", p.part, seconds);
        print_rows(all, seconds);
    }
    for (Display* d : displays) XCloseDisplay(d);
}
