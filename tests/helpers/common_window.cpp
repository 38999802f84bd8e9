// Stands in for the application's entry around kp_start_common: the same
// start-up order and log row, a fixed four-colour picture, and timed actions given as
// plain arguments: "title=NAME", "raise=INT@SECONDS" or "raise=TERM@SECONDS"
// (the signal raised by the program itself), "exit@SECONDS" (a normal return
// from main). Prints "window mapped" once the window is shown.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/cpu_log.h"
#include "kelp/common.h"
#include "kelp/kpx.h"
#include "kelp/options.h"

namespace {

// Filled once by actions_of and then consumed by the loop in main. A negative time means the
// action was not asked for, and raise_signal counts only when raise_at is 0 or more.
struct Actions {
    std::string title = "kelp common window";
    int raise_signal = 0;
    double raise_at = -1, exit_at = -1;
};

double seconds_after(const std::string& arg) { return std::atof(arg.c_str() + arg.find('@') + 1); }

// A later argument overrides an earlier one of the same kind, and unknown ones are ignored. After
// "raise=", anything that does not begin with INT selects SIGTERM.
Actions actions_of(const std::vector<std::string>& rest) {
    Actions a;
    for (const std::string& arg : rest) {
        if (arg.rfind("title=", 0) == 0) a.title = arg.substr(6);
        if (arg.rfind("raise=", 0) == 0) {
            a.raise_signal = arg.rfind("raise=INT", 0) == 0 ? SIGINT : SIGTERM;
            a.raise_at = seconds_after(arg);
        }
        if (arg.rfind("exit@", 0) == 0) a.exit_at = seconds_after(arg);
    }
    return a;
}

// Quadrants red, green, blue, white over the whole window.
void paint(Display* d, Window w, GC gc, int width, int height) {
    const unsigned long colours[4] = {0xE01010, 0x10C020, 0x2030F0, 0xFFFFFF};
    for (int q = 0; q < 4; ++q) {
        XSetForeground(d, gc, colours[q]);
        // q % 2 picks the column and q / 2 the row. The right and lower parts take the remainder,
        // so a width of 201 splits into 100 and 101 with no bare column.
        int x = q % 2 ? width / 2 : 0, y = q / 2 ? height / 2 : 0;
        XFillRectangle(d, w, gc, x, y, unsigned(q % 2 ? width - width / 2 : width / 2),
                       unsigned(q / 2 ? height - height / 2 : height / 2));
    }
    XFlush(d);
}

}  // namespace

int main(int argc, char** argv) {
    // Xlib requires this before its other calls when several threads may use it.
    XInitThreads();
    const KpLogRow& log_row = cpu_log_row();
    int parsed = kp_options_parse(argc, argv, log_row.app.c_str(), PROCSLICE_VERSION, nullptr, {}, log_row.columns,
                                  g_opts);
    // A result of 1 ends the program with status 0, any other nonzero result with status 2.
    if (parsed != 0) return parsed == 1 ? 0 : 2;
    Actions act = actions_of(g_opts.rest);

    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "helper: cannot open display\n");
        return 1;
    }
    int s = KPXDefaultScreen(d);
    int width = g_opts.width ? g_opts.width : 200, height = g_opts.height ? g_opts.height : 150;
    Window w = XCreateSimpleWindow(d, KPXRootWindow(d, s), 20, 20, unsigned(width), unsigned(height), 1,
                                   KPXBlackPixel(d, s), KPXWhitePixel(d, s));
    kp_start_common(d, w, log_row);
    XStoreName(d, w, act.title.c_str());
    // Chosen before the window is mapped, so that the first Expose is not missed.
    XSelectInput(d, w, ExposureMask | StructureNotifyMask);
    Atom wm_delete = XInternAtom(d, "WM_DELETE_WINDOW", False);
    // With this protocol set, a window manager asks for closing by a ClientMessage instead of
    // cutting the connection.
    XSetWMProtocols(d, w, &wm_delete, 1);
    XMapWindow(d, w);
    GC gc = KPXDefaultGC(d, s);
    std::printf("window mapped\n");
    // Output to a pipe is buffered, so a waiting reader would not see the line without the flush.
    std::fflush(stdout);

    auto t0 = std::chrono::steady_clock::now();
    for (;;) {
        double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (act.raise_at >= 0 && t >= act.raise_at) {
            // Cleared before the signal is raised, so a handler that returns does not get it again
            // on the next pass.
            act.raise_at = -1;
            std::raise(act.raise_signal);
        }
        if (act.exit_at >= 0 && t >= act.exit_at) break;
        // Polling every 10 ms instead of blocking in XNextEvent keeps the timed actions running
        // when no events arrive.
        if (!XPending(d)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        XEvent ev;
        XNextEvent(d, &ev);
        if (ev.type == Expose) paint(d, w, gc, width, height);
        if (ev.type == ClientMessage && Atom(ev.xclient.data.l[0]) == wm_delete) break;
    }
    XCloseDisplay(d);
    return 0;
}
