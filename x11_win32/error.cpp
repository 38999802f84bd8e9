// Errors as X reports them: the call that fails hands an XErrorEvent with
// X's error and request codes to the installed handler; Xlib's default
// handler prints it and ends the process.
#include "internal.h"

#include <cstdio>
#include <cstdlib>

using namespace x11w;

namespace {

// Read and replaced under g_mu; while it is null, report_error prints the error and ends the
// process.
XErrorHandler g_handler = nullptr;

const char* error_name(unsigned char code) {
    switch (code) {
    case BadValue: return "BadValue (integer parameter out of range for operation)";
    case BadWindow: return "BadWindow (invalid Window parameter)";
    case BadPixmap: return "BadPixmap (invalid Pixmap parameter)";
    case BadMatch: return "BadMatch (invalid parameter attributes)";
    case BadDrawable: return "BadDrawable (invalid Pixmap or Window parameter)";
    case BadGC: return "BadGC (invalid GC parameter)";
    default: return "unknown error";
    }
}

}  // namespace

// Passing null brings the printing and exiting default back; the returned handler lets a caller
// restore the one it replaced.
extern "C" XErrorHandler XSetErrorHandler(XErrorHandler handler) {
    Lock lock(g_mu);
    XErrorHandler previous = g_handler;
    g_handler = handler;
    return previous;
}

namespace x11w {

// The root always counts as live, another window until its destroyed flag is set, a pixmap while
// it has pixels. With BadWindow as `bad`, a live pixmap is refused too.
DrawableImpl* live_drawable(Drawable id, unsigned char request, unsigned char bad) {
    DrawableImpl* d = lookup(id);
    bool live = d && (d->is_root || (d->is_window ? !d->destroyed : d->pixels != nullptr));
    if (live && (bad != BadWindow || d->is_window || d->is_root)) return d;
    report_error(bad, request, id);
    return nullptr;
}

// The drawable is checked first, so a call with both arguments bad reports only the drawable.
// report_error takes g_mu again under this lock, so the mutex has to be re-entrant.
bool drawable_and_gc(Drawable id, GC gc, unsigned char request) {
    Lock lock(g_mu);
    const DrawableImpl* d = live_drawable(id, request);
    if (!d) return false;
    const _XGC* g = resolve_gc(gc);
    // A GC has no id of its own here, so its address, cut to an XID, names it in the event.
    XID gc_id = XID(reinterpret_cast<uintptr_t>(gc));
    if (!g) {
        report_error(BadGC, request, gc_id);
        return false;
    }
    if (g->depth == d->depth) return true;
    report_error(BadMatch, request, gc_id);  // a GC draws on its own depth only
    return false;
}

void report_error(unsigned char code, unsigned char request, XID resource) {
    Lock lock(g_mu);
    XErrorEvent e{};
    e.type = 0;  // X_Error
    e.display = g_display;
    e.resourceid = resource;
    e.serial = g_display ? g_display->request_count : 0;
    e.error_code = code;
    e.request_code = request;
    if (g_handler) {
        // The handler runs with g_mu still held; once it returns, the failing call carries on and
        // must bail out itself.
        g_handler(g_display, &e);
        return;
    }
    std::fprintf(stderr,
                 "X Error of failed request:  %s\n  Major opcode of failed request:  %u\n"
                 "  Resource id in failed request:  0x%lx\n",
                 error_name(code), unsigned(request), resource);
    std::exit(1);
}

}  // namespace x11w
