// Prints how long the complex widgets take to draw into an off-screen
// pixmap: the graph with 3 series of 60 points (as the program shows its
// histories), a list view of 9 rows, an entry holding a long text.
// A benchmark, not a test: it prints figures and asserts nothing.
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "kelp/entry.h"
#include "kelp/graph.h"
#include "kelp/listview.h"

namespace {

struct Target {
    Display* display = nullptr;
    int screen = 0;
    Pixmap pixmap = 0;
    GC gc = nullptr;
    SStyle_Manager* styles = nullptr;
};

bool open_target(Target& t) {
    t.display = XOpenDisplay(nullptr);
    // The remaining fields keep their empty defaults here, so a caller must not draw after false.
    if (!t.display) return false;
    t.screen = KPXDefaultScreen(t.display);
    Window root = KPXRootWindow(t.display, t.screen);
    // Large enough for the widgets below: the graph, the one reaching furthest right, ends at x
    // 940. A pixmap needs no mapping and no wait for Expose.
    t.pixmap =
        XCreatePixmap(t.display, root, 1000, 700, unsigned(KPXDefaultDepth(t.display, t.screen)));
    t.gc = XCreateGC(t.display, t.pixmap, 0, nullptr);
    t.styles = new SStyle_Manager(t.display, t.pixmap, t.screen, t.gc);
    t.styles->add_style_ex("bench", {250, 250, 240}, {230, 230, 220}, {0, 0, 200}, {0, 0, 0}, 0, 1,
                           "fixed");
    // No registered style counts as failure, which main reports together with a missing display.
    return !t.styles->styles.empty();
}

// Runs `step` n times after one warm-up call (which fills the caches) and
// prints the mean time per call; the server has finished when the clock stops.
void measure(Target& t, const char* what, int n, const std::function<void()>& step) {
    step();
    // Lets the server finish the warm-up call before the clock starts.
    XSync(t.display, False);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) step();
    XSync(t.display, False);
    double us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-52s %10.1f us per call (%d calls)\n", what, us / n, n);
    std::fflush(stdout);
}

std::vector<double> wave(int n, double base, double amplitude, int phase) {
    std::vector<double> v;
    // The remainder runs through 0 to 10, so values stay between base and base + amplitude, and
    // the same arguments give the same curve on each run. With base 20, amplitude 30 and phase 0
    // the first three are 20, 41 and 29.
    for (int i = 0; i < n; ++i) v.push_back(base + amplitude * double((i * 7 + phase) % 11) / 10.0);
    return v;
}

void bench_graph(Target& t) {
    XGraph g(t.display, t.screen, t.pixmap, t.gc, t.styles, 400, 100, 540, 400);
    g.series.clear();
    // With a fixed range the first two figures leave out the search for the extremes; the waves
    // reach 90 at most and so fit into 0 to 100.
    g.auto_y = false;
    g.y_min = 0;
    g.y_max = 100;
    g.add_line_series("user", {52, 152, 219}, wave(60, 20, 30, 0));
    g.add_line_series("system", {231, 76, 60}, wave(60, 5, 10, 3));
    g.add_line_series("idle", {46, 204, 113}, wave(60, 50, 40, 5));
    g.x_labels.clear();
    // One label per point, but five of six figures' worth of them would crowd the axis, so just
    // each tenth has text: "10s" to "60s", the others are empty.
    for (int k = 1; k <= 60; ++k) g.x_labels.push_back(k % 10 == 0 ? std::to_string(k) + "s" : "");
    measure(t, "graph draw, 3 series x 60 points", 500, [&] { g.draw(); });
    // The point 700, 300 lies inside the graph, which spans x 400 to 940 and y 100 to 500.
    g.hovering = true;
    g.hover_x = 700;
    g.hover_y = 300;
    measure(t, "graph draw with crosshair and tooltip", 500, [&] { g.draw(); });
    // Hovering is still on, so this figure includes the crosshair and tooltip and compares with
    // the second one, not the first.
    g.auto_y = true;
    measure(t, "graph draw, automatic y range", 500, [&] { g.draw(); });
}

void bench_list(Target& t) {
    TListView l(t.display, t.screen, t.pixmap, t.gc, t.styles, 20, 100, 360, 400);
    l.columns.clear();
    l.add_column("Segment", 180);
    l.add_column("Share", 170);
    // Header and rows take 24 + 9 * 40 = 384 pixels, so the nine rows fit into the height of 400.
    l.header_height = 24;
    l.row_height = 40;
    l.rows.clear();
    const char* names[] = {"user", "nice",    "system", "idle", "iowait",
                           "irq",  "softirq", "steal",  "guest"};
    for (const char* n : names) l.rows.push_back({n, "12.5%"});
    measure(t, "list view draw, report of 9 rows", 2000, [&] { l.draw(); });
    l.view_mode = 0;
    measure(t, "list view draw, icon grid of 9 cells", 2000, [&] { l.draw(); });
}

void bench_entry(Target& t) {
    GtkEntry e(t.display, t.screen, t.pixmap, t.gc, t.styles, 105, 545, 60, 34);
    e.set_text("1.0");
    measure(t, "entry draw, 3 bytes", 2000, [&] { e.draw(); });
    std::string longer;
    for (int i = 0; i < 200; ++i) longer += "0123456789";
    e.set_text(longer);
    e.focused = true;
    measure(t, "entry draw, 2000 bytes scrolled to the end", 200, [&] { e.draw(); });
    // Each call types one character and erases it again, so the text is back at 2000 bytes and
    // later calls meet the same length. The figure covers two keys and no explicit draw.
    measure(t, "entry type and erase at the end of 2000 bytes", 200, [&] {
        e.on_key(0x35, "5");
        e.on_key(0xff08, "\b");
    });
    // Puts the caret in the middle with nothing selected. The press at 130, 560 falls inside the
    // entry, which spans x 105 to 165 and y 545 to 579.
    e.cursor = e.anchor = 1000;
    measure(t, "entry press in the middle of 2000 bytes", 50,
            [&] { e.on_button_press(130, 560, 1); });
}

}  // namespace

int main() {
    Target t;
    if (!open_target(t)) {
        std::fprintf(stderr, "bench_widgets: no display or no font \"fixed\"\n");
        return 1;
    }
    bench_graph(t);
    bench_list(t);
    bench_entry(t);
    return 0;
}
