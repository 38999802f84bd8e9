// Benchmark, not a test: the time of one draw_all with a full history, per
// render mode, plain and themed. Prints figures; asserts nothing about them.
#include "layout_fixture.h"

#include <chrono>
#include <cstdio>

namespace {

void fill_history() {
    for (int i = 0; i < 60; ++i) {
        double user = 20 + (i * 7) % 30, system = 5 + (i * 3) % 10;
        double pct[9] = {user, 0, system, 0, 0, 0, 0, 0, 100 - user - system};
        record_frame(pct, "[##########=====...................................]");
    }
}

double ms_per_draw(int mode, int draws) {
    xf::render_mode_state() = mode;
    xf::retained_scene().exposed = true;
    draw_all();  // warms the caches and makes the pixmap
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < draws; ++i) draw_all();
    XSync(g_display, False);
    std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    return took.count() / draws;
}

}  // namespace

using DrawAllBench = AppWindow;

TEST_F(DrawAllBench, PerRenderModePlainAndThemed) {
    const char* names[] = {"immediate", "dirty", "retained"};
    for (const char* theme : {"", "github-dark"}) {
        const KpTheme* t = *theme ? kp_find_theme(theme) : nullptr;
        kp_apply_design(t);
        rebuild(t);
        fill_history();
        for (int mode = 0; mode < 3; ++mode) {
            double ms = ms_per_draw(mode, 40);
            std::printf("draw_all %-9s %-12s %8.2f ms per draw (%.0f draws/s)\n", names[mode],
                        *theme ? theme : "plain", ms, 1000.0 / ms);
        }
    }
    std::fflush(stdout);
}
