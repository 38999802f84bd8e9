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
#include <string>
#include <vector>

#include "kelp/listview.h"
#include "probe_window.h"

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
    ProbeWindow p = open_probe_window("procslice-table-probe", 300);
    if (!p.display) return 1;
    SStyle_Manager styles(p.display, p.window, p.screen, p.gc);
    add_plain_style(styles);
    int rows = argc - 3;
    TListView table(p.display, p.screen, p.window, p.gc, &styles, 20, 40, 360, 24 + 40 * rows + 4);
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
    return serve_probe(p, [&] { table.draw(); });
}
