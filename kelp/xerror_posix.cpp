#include "kelp/xerror.h"

#include "kelp/kpx.h"

static int g_last_x_error = 0;

// Records the error and carries on, as small X programs do, instead of
// Xlib's default handler, which exits.
static int record_x_error(Display*, XErrorEvent* e) {
    g_last_x_error = e->error_code;
    return 0;
}

void kp_tolerate_x_errors() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    XSetErrorHandler(record_x_error);
}

int kp_last_x_error() { return g_last_x_error; }
