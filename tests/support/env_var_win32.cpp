#include "env_var.h"

#include <cstdlib>
#include <string>

namespace testsupport {

// "NAME=" removes the variable from the C runtime's environment.
void set_env(const char* name, const char* value) {
    std::string entry = std::string(name) + "=" + (value ? value : "");
    _putenv(entry.c_str());
}

}  // namespace testsupport
