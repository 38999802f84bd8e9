// Environment variables for one test case: set or removed for the life of
// the object, then put back as they were, so no case leaks into the next.
#pragma once
#include <string>

#include "env_var.h"

namespace testsupport {

// value null removes the variable. On Windows an empty value removes it too.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    bool had_ = false;
    std::string old_;
};

}  // namespace testsupport
