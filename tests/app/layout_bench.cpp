// Benchmark, not a test, run only with PROCSLICE_BENCH=1: the time of one
// resize step, split into the window system's resize of the window and the
// program's answer to it (the widgets placed anew and the window drawn),
// against one redraw of the whole window at the same size, and the placing
// alone; plain and themed. Prints figures; asserts nothing about them.
#include "layout_fixture.h"

#include <chrono>
#include <cstdio>

#include "app/main_window.h"
#include "bench.h"

namespace {

using Clock = std::chrono::steady_clock;

void fill_history() {
    for (int i = 0; i < 60; ++i) {
        double user = 20 + (i * 7) % 30, system = 5 + (i * 3) % 10;
        double pct[kShareCount] = {user, 0, system, 0, 0, 0, 0, 0, 100 - user - system};
        record_frame(pct, "[##########=====...................................]");
    }
}

double ms_since(Clock::time_point start, int steps) {
    std::chrono::duration<double, std::milli> took = Clock::now() - start;
    return took.count() / steps;
}

// What the event loop does with a ConfigureNotify of the new size.
void follow(Size s) {
    XConfigureEvent ev{};
    ev.type = ConfigureNotify;
    ev.window = g_window;
    ev.width = s.width;
    ev.height = s.height;
    follow_window_size(ev);
    XSync(g_display, False);
}

void resize_window(Size s) {
    XResizeWindow(g_display, g_window, unsigned(s.width), unsigned(s.height));
    XSync(g_display, False);
}

struct StepTimes {
    double resize = 0, answer = 0;
};

// Each step resizes the window and answers; the two are timed apart.
StepTimes resize_steps(const Size (&sizes)[2], int steps) {
    StepTimes t;
    for (int i = 0; i < steps; ++i) {
        Clock::time_point start = Clock::now();
        resize_window(sizes[(i + 1) % 2]);
        Clock::time_point resized = Clock::now();
        follow(sizes[(i + 1) % 2]);
        std::chrono::duration<double, std::milli> a = resized - start, b = Clock::now() - resized;
        t.resize += a.count() / steps;
        t.answer += b.count() / steps;
    }
    return t;
}

}  // namespace

using ResizeBench = AppWindow;

TEST_F(ResizeBench, ResizeStepAgainstRedrawPlainAndThemed) {
    SKIP_UNLESS_BENCH();
    const Size sizes[] = {{1000, 700}, {1010, 716}};
    const int steps = 40;
    for (const char* theme : {"", "github-dark"}) {
        const KpTheme* t = *theme ? kp_find_theme(theme) : nullptr;
        kp_apply_design(t);
        rebuild(t);
        fill_history();
        resize_window(sizes[0]);
        follow(sizes[0]);
        redraw_all();  // warms the caches at this size
        XSync(g_display, False);

        Clock::time_point start = Clock::now();
        for (int i = 0; i < steps; ++i) redraw_all();
        XSync(g_display, False);
        double redraw = ms_since(start, steps);

        StepTimes step = resize_steps(sizes, steps);

        start = Clock::now();
        for (int i = 0; i < steps * 100; ++i) relayout(sizes[i % 2]);
        double place = ms_since(start, steps * 100);

        std::printf("%-12s redraw %7.2f ms | resize step %7.2f ms = window resized %7.2f ms + relayout with "
                    "redraw %7.2f ms | placing alone %.4f ms\n",
                    *theme ? theme : "plain", redraw, step.resize + step.answer, step.resize, step.answer, place);
        relayout({960, 680});
        XResizeWindow(g_display, g_window, 960, 680);
    }
    xf::design_ref() = xf::Design{};
    std::fflush(stdout);
}
