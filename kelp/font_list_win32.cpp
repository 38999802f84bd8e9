/*
 * Returns an empty list whatever display or pattern is passed.
 */
#include "kelp/font_list.h"

std::vector<std::string> kp_listed_fonts(Display*, const std::string&) { return {}; }
