// Setting and removing environment variables from a test, in both builds.
#pragma once

namespace testsupport {

// A null value removes the variable.
void set_env(const char* name, const char* value);

}  // namespace testsupport
