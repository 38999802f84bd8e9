/*
 * Gives an empty display name and ignores screen size and font path.
 */
#include "private_display.h"

namespace testsupport {

std::string private_display() { return ""; }
void set_private_screen(int, int) {}
void set_private_font_path(const std::string&) {}

}  // namespace testsupport
