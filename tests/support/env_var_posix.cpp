/*
 * Sets the variable, replacing an existing value, or unsets it.
 */
#include "env_var.h"

#include <cstdlib>

namespace testsupport {

void set_env(const char* name, const char* value) {
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

}  // namespace testsupport
