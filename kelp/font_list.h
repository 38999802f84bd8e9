// The fonts the X server has of a family at any size (bitmap fonts exist
// only at some; a scalable one is listed at size 0); the Windows layer draws
// every face at any size and lists none.
#pragma once
#include <string>
#include <vector>

#include "kelp/kpx.h"

// The names the server lists for `pattern` (an XLFD name with "*" as its
// pixel size); empty when it lists none, and always on Windows.
std::vector<std::string> kp_listed_fonts(Display* display, const std::string& pattern);
