// Benchmark, not a test: the time of one drawing with a full history, per
// render mode, plain and themed: the whole window, a frame after one new
// sample, a frame for the pointer moving over the graph and a frame in which
// nothing changed. Prints figures; asserts nothing about them.
#include "layout_fixture.h"

#include <chrono>
#include <cstdio>

#include "app/routing.h"

namespace {

void sample(int i) {
    double user = 20 + (i * 7) % 30, system = 5 + (i * 3) % 10;
    double pct[9] = {user, 0, system, 0, 0, 0, 0, 0, 100 - user - system};
    record_frame(pct, "[##########=====...................................]");
}

void hover(int i) {
    XEvent ev{};
    ev.type = MotionNotify;
    ev.xmotion.x = 500 + i % 300;
    ev.xmotion.y = 200 + i % 100;
    if (route_input(ev)) draw_all();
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

}  // namespace

using DrawAllBench = AppWindow;

TEST_F(DrawAllBench, PerRenderModePlainAndThemed) {
    const char* names[] = {"immediate", "dirty", "retained"};
    for (const char* theme : {"", "github-dark"}) {
        const KpTheme* t = *theme ? kp_find_theme(theme) : nullptr;
        kp_apply_design(t);
        rebuild(t);
        for (int i = 0; i < 60; ++i) sample(i);
        for (int mode = 0; mode < 3; ++mode) {
            xf::render_mode_state() = mode;
            redraw_all();  // warms the caches and makes the pixmap
            double whole = ms_each(20, [](int) { redraw_all(); });
            double frame = ms_each(40, [](int i) { sample(i); });
            double motion = ms_each(200, hover);
            double nothing = ms_each(200, [](int) { draw_all(); });
            std::printf("draw %-9s %-12s whole %7.3f ms, frame %7.3f ms, graph motion %7.3f ms, "
                        "unchanged %7.4f ms\n",
                        names[mode], *theme ? theme : "plain", whole, frame, motion, nothing);
        }
    }
    std::fflush(stdout);
}
