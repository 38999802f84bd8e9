/*
 * Asks the X server for the font names matching a pattern and returns copies.
 */
#include "kelp/font_list.h"

std::vector<std::string> kp_listed_fonts(Display* display, const std::string& pattern) {
    std::vector<std::string> listed;
    if (!display || pattern.empty()) return listed;
    const int kMostNames = 2000;
    int count = 0;
    char** names = XListFonts(display, pattern.c_str(), kMostNames, &count);
    for (int i = 0; i < count; ++i) listed.emplace_back(names[i]);
    // Freed only after the loop has copied the names.
    if (names) XFreeFontNames(names);
    return listed;
}
