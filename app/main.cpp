// procslice: the entry and the event loop. Start-up runs in a fixed order
// (the background services need XInitThreads first and the window before
// they start); the loop interleaves window events with live sampling.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/actions.h"
#include "app/cpu_log.h"
#include "app/fleet_run.h"
#include "app/idle_wait.h"
#include "app/layout.h"
#include "app/main_window.h"
#include "app/pointer_watch.h"
#include "app/routing.h"
#include "app/run_state.h"
#include "app/schedule.h"
#include "app/view.h"
#include "kelp/common.h"
#include "kelp/console.h"
#include "kelp/csv_logger.h"
#include "kelp/options.h"
#include "kelp/scale.h"

namespace {

const char kAppOptions[] =
    "app options:\n"
    "  --source URL           watch an exporter page, http(s)://HOST:PORT/metrics (repeatable)\n"
    "  --prometheus URL       watch every machine a Prometheus server scrapes\n"
    "  --match SELECTOR       only its machines that match, e.g. {job=\"node\"}";
const std::vector<std::string> kAppOptionNames = {"--source", "--source=", "--prometheus", "--prometheus=",
                                                  "--match", "--match="};
const long kInputMask = KeyPressMask | ButtonPressMask | ButtonReleaseMask | ExposureMask | StructureNotifyMask;

// Only where the pointer is now matters: motion events that came in with
// this one replace it. The queue is not refilled for them, which would cost
// another read of the connection per event.
void take_latest_motion(XEvent& ev) {
    XEvent next;
    while (XEventsQueued(g_display, QueuedAlready)) {
        XPeekEvent(g_display, &next);
        if (next.type != MotionNotify) return;
        XNextEvent(g_display, &ev);
    }
}

PointerPacing g_pointer_pacing;

// Handles one queued event; false when it is the close request.
bool handle_event(XEvent& ev, Atom wm_delete) {
    if (ev.type == MotionNotify) take_latest_motion(ev);
    take_pointer_watch_event(ev);
    switch (ev.type) {
    case KeyPress:
    case ButtonPress:
    case ButtonRelease:
    case LeaveNotify:
        if (route_input(ev)) draw_all();
        return true;
    case MotionNotify:
        if (route_input(ev) && g_pointer_pacing.draw_now(SampleSchedule::Clock::now())) draw_all();
        return true;
    case Expose:
        repaint_exposed(ev.xexpose);
        return true;
    case ConfigureNotify:
        follow_window_size(ev.xconfigure);
        return true;
    case ClientMessage:
        return Atom(ev.xclient.data.l[0]) != wm_delete;
    default:
        return true;
    }
}

// Takes the live sample whose deadline has come, if any.
void sample_when_due() {
    if (!g_tracking) return;
    double interval = entry_interval();
    SampleSchedule::Clock::time_point now = SampleSchedule::Clock::now();
    if (now < g_sample_schedule.due(interval)) return;
    g_sample_schedule.taken(now, interval);
    if (fleet_active()) return fleet_sample();
    if (!do_live_step()) draw_all();
    // That frame drew the pointer where it is too.
    if (g_pointer_pacing.held()) g_pointer_pacing.drawn(now);
}

// Draws the motion held back once its frame is due.
void draw_pointer_when_due() {
    SampleSchedule::Clock::time_point now = SampleSchedule::Clock::now();
    if (!g_pointer_pacing.held() || now < g_pointer_pacing.due()) return;
    g_pointer_pacing.drawn(now);
    draw_all();
}

// Until the next deadline while tracking, or sooner for motion held back;
// otherwise only input matters and the wait may be as long as any.
std::chrono::microseconds time_until_due() {
    double interval = entry_interval();
    SampleSchedule::Clock::time_point now = SampleSchedule::Clock::now();
    auto wait = std::chrono::microseconds((long long)(interval * 1e6));
    if (g_tracking) wait = std::chrono::ceil<std::chrono::microseconds>(g_sample_schedule.due(interval) - now);
    if (g_pointer_pacing.held())
        wait = std::min(wait, std::chrono::ceil<std::chrono::microseconds>(g_pointer_pacing.due() - now));
    if (double poll = fleet_poll_wait(); poll > 0)
        wait = std::min(wait, std::chrono::microseconds((long long)(poll * 1e6)));
    return wait;
}

// The deadlines are looked at before every event, so that input that keeps
// the queue full cannot hold a sample or a pointer frame back; with the
// queue empty the loop sleeps until a deadline or the next input.
void run_event_loop(Atom wm_delete) {
    for (;;) {
        sample_when_due();
        if (fleet_poll()) draw_all();
        draw_pointer_when_due();
        if (XPending(g_display)) {
            XEvent ev;
            XNextEvent(g_display, &ev);
            if (!handle_event(ev, wm_delete)) return;
        } else {
            idle_wait(g_display, time_until_due());
        }
    }
}

// As X programs say it: the display that was tried, or that none was named
// (Xlib takes an empty DISPLAY as none too).
void report_no_display() {
    const char* name = std::getenv("DISPLAY");
    if (name && *name)
        std::fprintf(stderr, "procslice: cannot open display \"%s\"\n", name);
    else
        std::fprintf(stderr, "procslice: cannot open display: DISPLAY is not set\n");
}

}  // namespace

int main(int argc, char** argv) {
    kp_release_own_console();
    kp_ignore_broken_pipe();
    KpArgs args(argc, argv);
    XInitThreads();
    const KpLogRow& log_row = cpu_log_row();
    int parsed = kp_options_parse(args.argc(), args.argv(), log_row.app.c_str(), PROCSLICE_VERSION, kAppOptions,
                                  kAppOptionNames, log_row.columns, g_opts);
    if (parsed == 1) return 0;
    if (parsed == 2) return 2;
    if (fleet_options(g_opts.rest) != 0) return 2;
    g_theme = g_opts.theme;
    kp_keep_stdout_out_of_journal();

    g_display = XOpenDisplay(nullptr);
    if (!g_display) {
        report_no_display();
        return 1;
    }
    kp_init_scale(g_display);
    int screen = KPXDefaultScreen(g_display);
    g_window = create_main_window(screen);
    kp_start_common(g_display, g_window, log_row);
    describe_main_window("procslice - deskbench");
    XSelectInput(g_display, g_window, kInputMask | main_window_pointer_mask());
    Atom wm_delete = XInternAtom(g_display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(g_display, g_window, &wm_delete, 1);
    XMapWindow(g_display, g_window);
    g_gc = KPXDefaultGC(g_display, screen);

    std::unique_ptr<SStyle_Manager> styles = build_layout(screen);
    place_pointer_watch();
    bind_buttons();
    do_track();
    run_event_loop(wm_delete);

    XCloseDisplay(g_display);
    styles.reset();
    return 0;
}
