/*
 * Holds the design record and the render mode in function-local statics, built on first use and
 * returned by reference, so a change made through either reference is seen by later callers.
 */
#include "kelp/design.h"

#include <cstdlib>
#include <cstring>

namespace xf {

Design& design_ref() {
    static Design design;
    return design;
}

bool rounded_env_off() {
    const char* v = std::getenv("KELP_ROUNDED");
    return v && (std::strcmp(v, "0") == 0 || std::strcmp(v, "off") == 0);
}

bool rounded_enabled() {
    return design_ref().enabled && !rounded_env_off();
}

// Matching is exact: "Dirty", an empty string and unset all give retained.
int render_mode_from_env(const char* value) {
    if (value && std::strcmp(value, "immediate") == 0) return kRenderImmediate;
    if (value && std::strcmp(value, "dirty") == 0) return kRenderDirty;
    return kRenderRetained;
}

int& render_mode_state() {
    static int mode = render_mode_from_env(std::getenv("KELP_RENDER_MODE"));
    return mode;
}

}  // namespace xf
