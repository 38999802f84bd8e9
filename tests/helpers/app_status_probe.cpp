// Draws one status text the way procslice's status line shows it without a
// theme (the plain "default" style, a label at 20, 40, 920 x 26 on white),
// in a window titled "procslice-status-probe", so that an end-to-end test can
// compare the program's status line with it pixel for pixel. The window sits
// below where procslice's window is, so that it covers nothing of it.
// Usage: helper_app_status_probe TEXT; ends on the close request or after 60 s.
#include <cstdio>

#include "kelp/label.h"
#include "probe_window.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: helper_app_status_probe TEXT\n");
        return 2;
    }
    ProbeWindow p = open_probe_window("procslice-status-probe", 100);
    if (!p.display) return 1;
    SStyle_Manager styles(p.display, p.window, p.screen, p.gc);
    add_plain_style(styles);
    GtkLabel label(p.display, p.screen, p.window, p.gc, &styles, 20, 40, 920, 26);
    label.text = argv[1];
    return serve_probe(p, [&] {
        XClearArea(p.display, p.window, 20, 40, 920, 26, False);
        label.draw();
    });
}
