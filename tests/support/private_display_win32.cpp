#include "private_display.h"

namespace testsupport {

std::string private_display() { return ""; }

}  // namespace testsupport
