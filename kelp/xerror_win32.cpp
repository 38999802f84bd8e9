#include "kelp/xerror.h"

// The Win32 layer reports every failure through the call's return value.
void kp_tolerate_x_errors() {}

int kp_last_x_error() { return 0; }
