/*
 * Supplies an empty display name, as windows here need no server.
 */
#include "xserver.h"

namespace testsupport {

const std::string& private_display() {
    static const std::string none;
    return none;
}

}  // namespace testsupport
