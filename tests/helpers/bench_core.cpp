// Benchmark of the drawing core, not a test: draws a button, a label and a
// panel of cards into a mapped window many times and prints the time per
// draw, with the shaded design of a theme and plain.
// Usage: helper_bench_core [rounds]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "kelp/button.h"
#include "kelp/card.h"
#include "kelp/design.h"
#include "kelp/draw.h"
#include "kelp/label.h"
#include "kelp/themes.h"

namespace {

// The handles that each draw needs, borrowed from main, which creates them and passes one Scene
// per run.
struct Scene {
    Display* d;
    Window win;
    GC gc;
    SStyle_Manager* styles;
};

// A panel like the window's: a large card and rows of item and control cards.
void draw_panel(const Scene& s) {
    // Both styles are looked up by name on every call, so the lookup counts towards the panel's
    // measured time.
    SStyle panel = s.styles->resolve("panel");
    SStyle item = s.styles->resolve("item");
    xf::draw_polished(s.d, s.win, s.gc, panel, 10, 100, 630, 460);
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 4; ++col) {
            // The last card, at row 5 and column 3, spans 480 to 610 by 395 to 435, inside the
            // large card. With that one the grid makes 25 cards.
            int x = 30 + col * 150, y = 120 + row * 55;
            // Alternating like a chessboard gives 12 cards to each drawing function.
            if ((row + col) % 2)
                xf::draw_polished(s.d, s.win, s.gc, item, x, y, x + 130, y + 40);
            else
                xf::draw_polished_control(s.d, s.win, s.gc, item, x, y, x + 130, y + 40);
        }
}

// Returns the mean over the timed draws, leaving out the warm-up. rounds must be at least 1, as it
// is the divisor.
double micros_per_draw(const Scene& s, int rounds, const std::function<void()>& draw) {
    draw();  // the first draw fills the caches
    // Waits until the server has handled the warm-up's requests, which would otherwise fall into
    // the timed span.
    XSync(s.d, False);
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) draw();
    // Xlib only queues requests, so without this wait the server's share of the work would be
    // missed.
    XSync(s.d, False);
    auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(t1 - t0).count() / rounds;
}

void run(const Scene& s, const char* mode, int rounds) {
    GtkButton button(s.d, 0, s.win, s.gc, s.styles, 20, 20, 140, 34);
    button.style_name = "item";
    button.text = "Show example data";
    button.focused = true;
    GtkLabel label(s.d, 0, s.win, s.gc, s.styles, 180, 20, 300, 60);
    label.style_name = "item";
    label.wrap = true;
    label.text = "user 12.5%  system 3.1%  iowait 0.4%  idle 83.9%  steal 0.0%";
    // The panel gets about a tenth of the rounds, plus one so that the count never reaches zero:
    // 2000 gives 201, and 5 gives 1.
    struct Case {
        const char* name;
        int rounds;
        std::function<void()> draw;
    } cases[] = {
        {"button", rounds, [&] { button.draw(); }},
        {"label", rounds, [&] { label.draw(); }},
        {"panel (25 cards)", rounds / 10 + 1, [&] { draw_panel(s); }},
    };
    for (const Case& c : cases)
        std::printf("%-8s %-18s %10.1f us/draw (%d draws)\n", mode, c.name, micros_per_draw(s, c.rounds, c.draw),
                    c.rounds);
    std::fflush(stdout);
}

// Registers the two names that run and draw_panel ask for, so it must come before the first run.
void add_styles(SStyle_Manager& m, const KpTheme* t) {
    m.add_style_ex("panel", kp_srgb(t->surface), kp_srgb(t->selection), kp_srgb(t->border), kp_srgb(t->fg), 8, 1,
                   "fixed");
    m.add_style_ex("item", kp_srgb(t->surface), kp_srgb(t->selection), kp_srgb(t->border), kp_srgb(t->fg), 6, 1,
                   "fixed");
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::atoi(argv[1]) : 2000;
    // atoi gives 0 for text that is no number, which also ends up as one round.
    if (rounds < 1) rounds = 1;
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "bench_core: cannot open the display\n");
        return 1;
    }
    int scr = KPXDefaultScreen(d);
    Window win = XCreateSimpleWindow(d, KPXRootWindow(d, scr), 0, 0, 640, 480, 0, 0, 0x161b22);
    XStoreName(d, win, "kelp core benchmark");
    // Selected before mapping, since the loop below would wait forever if the first Expose went
    // unreported.
    XSelectInput(d, win, ExposureMask);
    XMapRaised(d, win);
    XEvent e;
    do XNextEvent(d, &e);
    while (e.type != Expose);
    GC gc = XCreateGC(d, win, 0, nullptr);
    const KpTheme* theme = kp_find_theme("github-dark");
    SStyle_Manager styles(d, win, scr, gc);
    add_styles(styles, theme);

    kp_theme_active_ref() = theme;
    kp_apply_design(theme);
    run(Scene{d, win, gc, &styles}, "themed", rounds);
    std::printf("themed   card cache entries: %zu\n", xf::card_cache().size());
    // Only this switch changes between the runs: the styles keep the theme's colours, so the
    // figures compare the design alone.
    xf::design_ref().enabled = false;
    run(Scene{d, win, gc, &styles}, "plain", rounds);
    XCloseDisplay(d);
    return 0;
}
