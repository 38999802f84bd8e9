// Draws rows the way procslice's table shows them without a theme (the plain
// "default" style, header 24 and rows 40 pixels high, the columns given), in
// a window titled "procslice-table-probe", so that an end-to-end test can
// compare the program's table rows with them pixel for pixel. The table sits
// at x 20 like the program's, in a window below where procslice's is.
// Usage: helper_app_table_probe COLUMNS SELECTED ROW...; COLUMNS is
// "title:width|title:width...", a ROW "cell|cell...", SELECTED a row index
// or -1. Ends on the close request or after 60 s.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "kelp/kpx.h"
#include "kelp/listview.h"
#include "kelp/style.h"

namespace {

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at; (at = s.find(sep, from)) != std::string::npos; from = at + 1)
        parts.push_back(s.substr(from, at - from));
    parts.push_back(s.substr(from));
    return parts;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: helper_app_table_probe COLUMNS SELECTED ROW...\n");
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 1;
    int screen = KPXDefaultScreen(d);
    Window w = XCreateSimpleWindow(d, KPXRootWindow(d, screen), 20, 720, 960, 300, 1, KPXBlackPixel(d, screen),
                                   KPXWhitePixel(d, screen));
    XStoreName(d, w, "procslice-table-probe");
    XSelectInput(d, w, ExposureMask);
    Atom close = XInternAtom(d, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(d, w, &close, 1);
    XMapWindow(d, w);
    GC gc = KPXDefaultGC(d, screen);
    SStyle_Manager styles(d, w, screen, gc);
    styles.add_style_ex("default", {225, 225, 225}, {120, 120, 120}, {60, 60, 60}, {20, 20, 20}, 6, 1,
                        "-misc-fixed-medium-r-normal--13-*");
    int rows = argc - 3;
    TListView table(d, screen, w, gc, &styles, 20, 40, 360, 24 + 40 * rows + 4);
    table.columns.clear();
    for (const std::string& c : split(argv[1], '|')) {
        std::vector<std::string> title_width = split(c, ':');
        table.add_column(title_width[0], std::atoi(title_width[1].c_str()));
    }
    table.header_height = 24;
    table.row_height = 40;
    table.rows.clear();
    for (int i = 3; i < argc; ++i) table.rows.push_back(split(argv[i], '|'));
    table.selected = std::atoi(argv[2]);
    table.first_visible = 0;
    std::time_t end = std::time(nullptr) + 60;
    while (std::time(nullptr) < end) {
        XEvent ev;
        XNextEvent(d, &ev);
        if (ev.type == Expose) {
            table.draw();
            XFlush(d);
            std::printf("drawn\n");
            std::fflush(stdout);
        }
        if (ev.type == ClientMessage && Atom(ev.xclient.data.l[0]) == close) break;
    }
    XCloseDisplay(d);
    return 0;
}
