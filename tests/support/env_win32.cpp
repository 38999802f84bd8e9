#include "env.h"

#include <cstdlib>

namespace testsupport {

// The C runtime's own copy of the environment is what getenv reads.
void set_env(const char* name, const char* value) {
    _putenv_s(name, value ? value : "");
}

}  // namespace testsupport
