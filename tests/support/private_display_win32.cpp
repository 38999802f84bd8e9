/*
 * Gives callers an empty display name and ignores the screen size they ask for.
 */
#include "private_display.h"

namespace testsupport {

std::string private_display() { return ""; }
void set_private_screen(int, int) {}

}  // namespace testsupport
