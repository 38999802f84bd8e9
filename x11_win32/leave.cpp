// The pointer leaving a window. Windows tells of it (WM_MOUSELEAVE) only
// while asked to, and Wine then looks at the pointer every few hundred
// milliseconds for as long as it stays inside, each look a round of server
// calls and an X query. A pointer leaves by moving, so the system watches
// only while the pointer moves and a second after; a pointer at rest is
// looked at by the layer itself, at most every half second, by a queue call
// that runs anyway (a frame's) or else by a timer, so that one that jumped
// out is seen too.
#include "internal.h"

namespace x11w {
namespace {

const UINT_PTR kRestTimer = 1;
const DWORD kRestMs = 1000;      // a pointer this long without motion rests
const DWORD kLookMs = 500;       // the least time between two looks
const DWORD kBackstopMs = 1500;  // the timer's period: longer than a frame's

bool ask_system(HWND hwnd, DWORD flags) {
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), flags, hwnd, 0};
    return TrackMouseEvent(&track) != 0;
}

bool pointer_over(HWND hwnd) {
    POINT at{};
    RECT client{};
    if (!GetCursorPos(&at) || WindowFromPoint(at) != hwnd) return false;
    ScreenToClient(hwnd, &at);
    return GetClientRect(hwnd, &client) && PtInRect(&client, at);
}

void stop_watching(HWND hwnd, DrawableImpl& d) {
    if (d.rest_timer) KillTimer(hwnd, kRestTimer);
    d.rest_timer = false;
    d.system_watching = false;
    d.pointer_inside = false;
}

bool resting(const DrawableImpl& d, DWORD now) {
    return d.pointer_inside && now - d.last_motion >= kRestMs;
}

// Takes the watch over from the system; true (and the watch ends) when
// the pointer is no longer over the window.
bool look(HWND hwnd, DrawableImpl& d, DWORD now) {
    if (d.system_watching) ask_system(hwnd, TME_CANCEL | TME_LEAVE);
    d.system_watching = false;
    d.last_look = now;
    if (pointer_over(hwnd)) return false;
    stop_watching(hwnd, d);
    return true;
}

DrawableImpl* watcher(HWND hwnd) {
    DrawableImpl* d = lookup(window_id(hwnd));
    return d && (d->event_mask & LeaveWindowMask) ? d : nullptr;
}

}  // namespace

// The system answers one request once: a motion asks again after a leave.
void watch_leave(HWND hwnd) {
    DrawableImpl* d = watcher(hwnd);
    if (!d) return;
    if (!d->system_watching) d->system_watching = ask_system(hwnd, TME_LEAVE);
    d->pointer_inside = true;
    d->last_motion = GetTickCount();
    if (!d->rest_timer) d->rest_timer = SetTimer(hwnd, kRestTimer, kBackstopMs, nullptr) != 0;
}

void on_mouse_leave(HWND hwnd) {
    Lock lock(g_mu);
    DrawableImpl* d = watcher(hwnd);
    if (!d || !d->pointer_inside) return;
    stop_watching(hwnd, *d);
    queue_leave(hwnd);
}

void on_rest_timer(HWND hwnd, WPARAM timer) {
    Lock lock(g_mu);
    DrawableImpl* d = watcher(hwnd);
    DWORD now = GetTickCount();
    if (d && timer == kRestTimer && resting(*d, now) && look(hwnd, *d, now)) queue_leave(hwnd);
}

// A look made here puts the timer off again.
void look_for_leaves() {
    DWORD now = GetTickCount();
    for (auto& d : g_drawables) {
        if (!d || !d->hwnd || !(d->event_mask & LeaveWindowMask) || !resting(*d, now) ||
            now - d->last_look < kLookMs)
            continue;
        if (look(d->hwnd, *d, now))
            queue_leave(d->hwnd);
        else
            SetTimer(d->hwnd, kRestTimer, kBackstopMs, nullptr);
    }
}

}  // namespace x11w
