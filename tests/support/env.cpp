/*
 * Saves the variable's old state, with had_ telling unset from empty.
 */
#include "env.h"

#include <cstdlib>

namespace testsupport {

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    // Copied, because set_env() may invalidate getenv's pointer.
    if (had_) old_ = old;
    set_env(name, value);
}

ScopedEnv::~ScopedEnv() {
    set_env(name_.c_str(), had_ ? old_.c_str() : nullptr);
}

}  // namespace testsupport
