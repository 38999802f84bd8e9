// Benchmarks, not tests: the CPU time of procslice's Linux build together
// with its X server's, side by side with xosview, each program on an X
// server of its own: tracking at 1 s and 0.1 s, plain and themed, and the
// pointer moving over the window at 100 events a second. They need xosview
// (Debian package xosview) and run only with PROCSLICE_BENCH=1;
// PROCSLICE_BENCH_SECONDS sets each span (30 s). They print figures and
// assert nothing about them; each row ends with what its client and server
// figures rest on: the scheduler's runs (nanosecond run times) or, where
// the kernel keeps none, 10 ms ticks. PROCSLICE_BENCH_BASELINE may name
// another Linux procslice (an older build) to run beside this one, with
// rows of its own: on a shared machine the only fair before and after is
// one measured under the same load.
#include "app_harness.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "bench_subjects.h"

using namespace apptest;
using namespace benchtest;

namespace {

struct Tracker {
    std::unique_ptr<Subject> subject;
    unsigned long window = 0;
    int frames0 = 0;
};

// The interval entry takes the new text as the user would type it.
void type_interval(Subject& s, unsigned long window, const std::string& text) {
    xdotool_on(s, "mousemove --window " + std::to_string(window) + " " + std::to_string(kEntry.x + kEntry.w - 5) +
                      " " + std::to_string(kEntry.cy()) + " click 1 key End BackSpace BackSpace BackSpace BackSpace "
                      "BackSpace type " + text);
    xdotool_on(s, "mousemove --window " + std::to_string(window) + " 900 650");
}

Tracker procslice(const std::string& name, const char* theme, const char* interval,
                  const Build& build = procslice_builds()[0]) {
    std::vector<std::string> args;
    if (*theme) args = {"--theme", theme};
    Tracker t{std::make_unique<Subject>(name, build, args)};
    t.window = t.subject->find_window(kTitle, 20);
    if (t.window && std::string(interval) != "1.0") type_interval(*t.subject, t.window, interval);
    return t;
}

// The program of PROCSLICE_BENCH_BASELINE, if it is set.
bool baseline(Build& out) {
    const char* path = std::getenv("PROCSLICE_BENCH_BASELINE");
    if (!path || !*path) return false;
    out = Build{"baseline", {path}, false};
    return true;
}

// The baseline's rows at one interval, plain and themed, compared with the
// reference at `reference`.
void add_baseline(std::vector<Tracker>& all, std::vector<int>& reference_of, const char* interval, int reference) {
    Build old;
    if (!baseline(old)) return;
    std::string at = std::string("baseline at ") + (std::string(interval) == "1.0" ? "1 s" : "0.1 s");
    all.push_back(procslice(at + ", plain", "", interval, old));
    all.push_back(procslice(at + ", github-dark", "github-dark", interval, old));
    reference_of.insert(reference_of.end(), {reference, reference});
}

Tracker reference(const std::string& name, int per_second) {
    Tracker t{xosview(name, per_second)};
    t.window = t.subject->find_window(name, 20);
    return t;
}

void mark(std::vector<Tracker>& all) {
    for (Tracker& t : all) {
        t.subject->mark();
        t.frames0 = frames_in(t.subject->proc().out());
    }
}

double percent(double cpu_s, double seconds) { return 100.0 * cpu_s / seconds; }

// One line per program: client, server, both, and both against the
// reference's both; every subject is read once, at the same moment.
void print_rows(std::vector<Tracker>& all, double seconds, const std::vector<int>& reference_of) {
    std::vector<CpuTime> client, server;
    std::vector<double> both;
    for (Tracker& t : all) {
        client.push_back(t.subject->client());
        server.push_back(t.subject->server());
        both.push_back(percent(client.back().seconds + server.back().seconds, seconds));
    }
    for (size_t i = 0; i < all.size(); ++i) {
        Subject& s = *all[i].subject;
        std::printf("  %-34s client %6.3f%%  X server %6.3f%%  together %6.3f%%", s.name().c_str(),
                    percent(client[i].seconds, seconds), percent(server[i].seconds, seconds), both[i]);
        int r = reference_of[i];
        if (r >= 0 && size_t(r) != i && both[size_t(r)] > 0)
            std::printf("  = %5.2f x %s", both[i] / both[size_t(r)], all[size_t(r)].subject->name().c_str());
        std::printf("  [%s, %s]", cpu_basis(client[i]).c_str(), cpu_basis(server[i]).c_str());
        int frames = frames_in(s.proc().out()) - all[i].frames0;
        if (frames > 0) std::printf("  (%d frames)", frames);
        std::printf("\n");
    }
    std::fflush(stdout);
}

void pause_for(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

void pause_draining(std::vector<Tracker>& all, double seconds) {
    std::vector<Subject*> subjects;
    for (Tracker& t : all) subjects.push_back(t.subject.get());
    pause_reading(subjects, seconds);
}

}  // namespace

TEST(AppCpuBench, TrackingBesideXosview) {
    SKIP_UNLESS_BENCH();
    double seconds = bench_seconds(30);
    std::vector<Tracker> all;
    all.push_back(reference("xosview at 1 Hz", 1));
    all.push_back(procslice("procslice at 1 s, plain", "", "1.0"));
    all.push_back(procslice("procslice at 1 s, github-dark", "github-dark", "1.0"));
    all.push_back(reference("xosview at 10 Hz", 10));
    all.push_back(procslice("procslice at 0.1 s, plain", "", "0.1"));
    all.push_back(procslice("procslice at 0.1 s, github-dark", "github-dark", "0.1"));
    std::vector<int> reference_of = {0, 0, 0, 3, 3, 3};
    add_baseline(all, reference_of, "1.0", 0);
    add_baseline(all, reference_of, "0.1", 3);
    for (Tracker& t : all) ASSERT_NE(t.window, 0u) << t.subject->name();
    pause_for(3);  // past start-up
    mark(all);
    pause_draining(all, seconds);
    std::printf("CPU of each program and its own X server over %.0f s:\n", seconds);
    print_rows(all, seconds, reference_of);
}

// The pointer warped back and forth over one part of the window, 100 times a
// second, on every program's server at once.
TEST(AppCpuBench, PointerMotionAt100EventsASecond) {
    SKIP_UNLESS_BENCH();
    double seconds = bench_seconds(30);
    std::vector<Tracker> all;
    all.push_back(reference("xosview at 1 Hz", 1));
    all.push_back(procslice("procslice at 1 s, plain", "", "1.0"));
    all.push_back(procslice("procslice at 1 s, github-dark", "github-dark", "1.0"));
    std::vector<int> reference_of = {0, 0, 0};
    add_baseline(all, reference_of, "1.0", 0);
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
                bool small = k == 0;  // xosview's window is small
                XWarpPointer(displays[k], None, all[k].window, 0, 0, 0, 0, small ? 5 + i % 40 : x,
                             small ? 5 + i % 20 : y);
                XFlush(displays[k]);
            }
            std::this_thread::sleep_until(start + std::chrono::milliseconds(10 * (i + 1)));
            if (i % 50 == 0)
                for (Tracker& t : all) t.subject->proc().out();
        }
        std::printf("pointer moving %s at 100 events a second, %.0f s:\n", p.part, seconds);
        print_rows(all, seconds, reference_of);
    }
    for (Display* d : displays) XCloseDisplay(d);
}
