#include "kelp/xerror.h"

#include "kelp/kpx.h"

namespace {

// Request codes of the X protocol whose failures the toolkit expects.
enum : unsigned char { kOpenFont = 45, kQueryFont = 47, kGetImage = 73 };

int g_last_x_error = 0;
XErrorHandler g_previous = nullptr;

// Reading back a window that is partly off screen and loading a font that is
// not there fail with an error the toolkit answers itself (the call returns
// null); anything else goes to the handler that was there before, by default
// Xlib's, which reports it and exits.
int tolerate_expected(Display* d, XErrorEvent* e) {
    unsigned char req = e->request_code;
    if (req == kGetImage || req == kOpenFont || req == kQueryFont) {
        g_last_x_error = e->error_code;
        return 0;
    }
    return g_previous ? g_previous(d, e) : 0;
}

}  // namespace

void kp_tolerate_x_errors() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    g_previous = XSetErrorHandler(tolerate_expected);
}

int kp_last_x_error() { return g_last_x_error; }
