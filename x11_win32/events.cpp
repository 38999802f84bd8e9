// The X event queue. Window messages become events only while a queue call
// pumps the calling thread's message queue; the calls then serve the events
// from the display's FIFO.
#include "internal.h"

#include <iterator>

namespace x11w {
namespace {

// The events a mask bit selects in XCheckMaskEvent; other types never match.
struct TypeMask {
    int type;
    long mask;
};

constexpr TypeMask kTypeMasks[] = {
    {KeyPress, KeyPressMask},           {KeyRelease, KeyReleaseMask},
    {ButtonPress, ButtonPressMask},     {ButtonRelease, ButtonReleaseMask},
    {MotionNotify, PointerMotionMask},  {Expose, ExposureMask},
    {ConfigureNotify, StructureNotifyMask},
};

bool type_in_mask(int type, long mask) {
    for (const TypeMask& entry : kTypeMasks)
        if (entry.type == type) return (entry.mask & mask) != 0;
    return false;
}

// WM_QUIT has no window: it becomes a close request of window 0.
void enqueue_quit() {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.message_type = intern_atom("WM_PROTOCOLS");
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(intern_atom("WM_DELETE_WINDOW"));
    enqueue(event);
}

// Removes the first queued event that `matches` into *out; false when none.
template <typename Match>
bool take_first(XEvent* out, Match matches) {
    Lock lock(g_mu);
    pump_messages();
    if (!g_display || !out) return false;
    std::deque<XEvent>& queue = g_display->events;
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (!matches(*it)) continue;
        *out = *it;
        queue.erase(it);
        return true;
    }
    return false;
}

// Copies the front event into *out, removing it when `remove`; waits for
// window messages without the lock while the queue is empty.
void wait_front(XEvent* out, bool remove) {
    for (;;) {
        {
            Lock lock(g_mu);
            pump_messages();
            if (g_display && !g_display->events.empty()) {
                *out = g_display->events.front();
                if (remove) g_display->events.pop_front();
                return;
            }
        }
        WaitMessage();
    }
}

}  // namespace

// Takes g_mu itself: the system may call the window procedure while no
// queue call holds the lock (for instance during a wait).
void enqueue(XEvent event) {
    Lock lock(g_mu);
    event.xany.serial = ++g_serial;
    event.xany.send_event = False;
    event.xany.display = g_display;
    if (g_display) g_display->events.push_back(event);
}

void pump_messages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            enqueue_quit();
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    look_for_leaves();
}

}  // namespace x11w

using namespace x11w;

extern "C" int XPending(Display*) {
    Lock lock(g_mu);
    pump_messages();
    return g_display ? int(g_display->events.size()) : 0;
}

// With nowhere to put an event (a null pointer) nothing is taken or awaited.
extern "C" int XNextEvent(Display*, XEvent* event_return) {
    if (event_return) wait_front(event_return, true);
    return 0;
}

extern "C" int XPeekEvent(Display*, XEvent* event_return) {
    if (event_return) wait_front(event_return, false);
    return 0;
}

extern "C" Bool XCheckTypedEvent(Display*, int event_type, XEvent* event_return) {
    return take_first(event_return, [&](const XEvent& e) { return e.type == event_type; });
}

extern "C" Bool XCheckMaskEvent(Display*, long event_mask, XEvent* event_return) {
    return take_first(event_return,
                      [&](const XEvent& e) { return type_in_mask(e.type, event_mask); });
}

extern "C" int XSync(Display* display, Bool discard) {
    {
        Lock lock(g_mu);
        pump_messages();
        if (discard && g_display) g_display->events.clear();
    }
    return XFlush(display);
}
