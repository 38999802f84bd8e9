// Benchmarks, not tests, run only with PROCSLICE_BENCH=1: the time of one
// drawing with a full history, per render mode, plain and themed: the whole
// window, a frame after one new sample (shares that jump about, and the
// small changes of an idle machine), the client's own CPU time for such a
// frame (under Wine with the window layer's drawing), a frame for the
// pointer moving over the graph and a frame in which nothing changed; and
// the memory after the frames and key presses of a day at 0.1 s
// (PROCSLICE_BENCH_FRAMES sets their count). Print figures; assert nothing
// about them.
#include "layout_fixture.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/routing.h"
#include "bench.h"
#include "cpu_time.h"
#include "resident.h"

namespace {

void sample(int i) {
    double user = 20 + (i * 7) % 30, system = 5 + (i * 3) % 10;
    double pct[kShareCount] = {user, 0, system, 0, 0, 0, 0, 0, 100 - user - system};
    record_frame(pct, "[##########=====...................................]");
}

// An idle machine: user and system near the bottom, idle near the top.
void quiet_sample(int i) {
    double user = 1 + (i * 7) % 3 * 0.5, system = 0.5 + (i * 3) % 2 * 0.5;
    double pct[kShareCount] = {user, 0, system, 0, 0, 0, 0, 0, 100 - user - system};
    record_frame(pct, "[#=................................................]");
}

void hover(int i) {
    XEvent ev{};
    ev.type = MotionNotify;
    ev.xmotion.x = 500 + i % 300;
    ev.xmotion.y = 200 + i % 100;
    if (route_input(ev)) draw_all();
}

// A key that no widget takes while nothing has the focus: it goes through
// the routing and changes nothing.
void key_press() {
    if (route_keysym(XK_a, "a")) draw_all();
}

// `count` frames, each with a key press as ten keys a second would give.
void frames_and_keys(long from, long count) {
    for (long i = from; i < from + count; ++i) {
        sample(int(i % 997));
        key_press();
    }
}

// Milliseconds per call of `step`, the server's work included.
template <typename Step>
double ms_each(int count, Step step) {
    XSync(g_display, False);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) step(i);
    XSync(g_display, False);
    std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    return took.count() / count;
}

// Milliseconds of this process's CPU per call of `step`, the X server's work
// left out: many calls, as Windows counts CPU time in ticks.
template <typename Step>
double client_ms_each(int count, Step step) {
    XSync(g_display, False);
    double start = testsupport::own_cpu_seconds();
    for (int i = 0; i < count; ++i) step(i);
    XSync(g_display, False);
    return (testsupport::own_cpu_seconds() - start) * 1e3 / count;
}

}  // namespace

using DrawAllBench = AppWindow;

TEST_F(DrawAllBench, PerRenderModePlainAndThemed) {
    SKIP_UNLESS_BENCH();
    const char* names[] = {"immediate", "dirty", "retained"};
    for (const char* theme : {"", "github-dark"}) {
        const KpTheme* t = *theme ? kp_find_theme(theme) : nullptr;
        kp_apply_design(t);
        rebuild(t);
        for (int mode = 0; mode < 3; ++mode) {
            xf::render_mode_state() = mode;
            for (int i = 0; i < 60; ++i) quiet_sample(i);
            double quiet = ms_each(40, quiet_sample);
            for (int i = 0; i < 60; ++i) sample(i);
            redraw_all();  // warms the caches and makes the pixmap
            double whole = ms_each(20, [](int) { redraw_all(); });
            double frame = ms_each(40, [](int i) { sample(i); });
            double client = client_ms_each(600, [](int i) { sample(i); });
            double motion = ms_each(200, hover);
            double nothing = ms_each(200, [](int) { draw_all(); });
            std::printf("draw %-9s %-12s whole %7.3f ms, frame %7.3f ms (client CPU %7.3f ms), idle frame %7.3f ms, "
                        "graph motion %7.3f ms, unchanged %7.4f ms\n",
                        names[mode], *theme ? theme : "plain", whole, frame, client, quiet, motion, nothing);
        }
    }
    std::fflush(stdout);
}

TEST_F(DrawAllBench, MemoryAfterADayAtATenthOfASecond) {
    SKIP_UNLESS_BENCH();
    const char* count = std::getenv("PROCSLICE_BENCH_FRAMES");
    long day = count && std::atol(count) > 600 ? std::atol(count) : 864000L;
    for (const char* theme : {"", "github-dark"}) {
        const KpTheme* t = *theme ? kp_find_theme(theme) : nullptr;
        kp_apply_design(t);
        rebuild(t);
        xf::render_mode_state() = xf::kRenderRetained;
        frames_and_keys(0, 600);  // the first minute
        long minute = testsupport::own_resident_kib();
        frames_and_keys(600, day - 600);
        long after = testsupport::own_resident_kib();
        std::printf("memory %-12s after a minute %ld KiB, after %ld frames and keys %ld KiB (%+ld KiB)\n",
                    *theme ? theme : "plain", minute, day, after, after - minute);
    }
    std::fflush(stdout);
}
