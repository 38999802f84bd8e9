// The window procedure of every layer window: one small handler per message
// family turns the message into X events on the display's queue.
#include "internal.h"

#include <windowsx.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>

namespace x11w {
namespace {

const DWORD kEndSessionWaitMs = 5000;  // the most the system waits for a window

// The window a message is for: its id, and its record unless the id names
// none (0 while the window is being created, or an empty slot).
struct Target {
    Window id = 0;
    DrawableImpl* record = nullptr;
};

Target target_of(HWND hwnd) {
    Window id = window_id(hwnd);
    return {id, lookup(id)};
}

bool selected(const Target& t, long mask) {
    return t.record && (t.record->event_mask & mask) != 0;
}

Time event_time() { return Time(GetTickCount()); }

bool key_down(int vk) { return GetKeyState(vk) < 0; }

// Modifier and button bits as the keyboard state has them right now, so a
// press already carries its own button and a release no longer does.
unsigned int state_mask() {
    unsigned int state = 0;
    if (key_down(VK_SHIFT)) state |= ShiftMask;
    if (GetKeyState(VK_CAPITAL) & 1) state |= LockMask;
    if (key_down(VK_CONTROL)) state |= ControlMask;
    if (key_down(VK_MENU)) state |= Mod1Mask;
    if (key_down(VK_LBUTTON)) state |= Button1Mask;
    if (key_down(VK_MBUTTON)) state |= Button2Mask;
    if (key_down(VK_RBUTTON)) state |= Button3Mask;
    return state;
}

// The members key, button and motion events share.
template <typename PointerEvent>
void fill_pointer(PointerEvent& e, int type, Window id, POINT at) {
    e.type = type;
    e.window = id;
    e.root = 1;
    e.time = event_time();
    e.x = at.x;
    e.y = at.y;
    e.state = state_mask();
    e.same_screen = True;
}

POINT client_point(LPARAM lparam) { return {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}; }

POINT screen_point(HWND hwnd, POINT client) {
    ClientToScreen(hwnd, &client);
    return client;
}

void on_size(HWND hwnd, LPARAM lparam) {
    Lock lock(g_mu);
    Target t = target_of(hwnd);
    int width = LOWORD(lparam), height = HIWORD(lparam);
    DrawableImpl* d = t.record;
    // A minimised window reports 0 x 0 and keeps its back buffer.
    if (!d || !width || !height || (width == d->width && height == d->height)) return;
    resize_dib(*d, width, height);
    if (!selected(t, StructureNotifyMask) || d->width != width || d->height != height) return;
    XEvent e{};
    e.xconfigure.type = ConfigureNotify;
    e.xconfigure.event = e.xconfigure.window = t.id;
    e.xconfigure.width = width;
    e.xconfigure.height = height;
    enqueue(e);
}

// The size hints' least size, as the outer size the system limits.
void on_min_max(HWND hwnd, LPARAM lparam) {
    Lock lock(g_mu);
    DrawableImpl* d = target_of(hwnd).record;
    if (!d || d->min_width <= 0 || d->min_height <= 0) return;
    SIZE least = outer_size(hwnd, d->min_width, d->min_height);
    reinterpret_cast<MINMAXINFO*>(lparam)->ptMinTrackSize = POINT{least.cx, least.cy};
}

void queue_expose(Window id, const RECT& r) {
    XEvent e{};
    e.xexpose.type = Expose;
    e.xexpose.window = id;
    e.xexpose.x = std::max(0L, r.left);
    e.xexpose.y = std::max(0L, r.top);
    e.xexpose.width = std::max(0L, r.right - r.left);
    e.xexpose.height = std::max(0L, r.bottom - r.top);
    enqueue(e);
}

void on_paint(HWND hwnd) {
    Lock lock(g_mu);
    Target t = target_of(hwnd);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (t.record && t.record->mem_dc) present_to(*t.record, dc);
    EndPaint(hwnd, &ps);
    if (selected(t, ExposureMask)) queue_expose(t.id, ps.rcPaint);
}

// The close box only asks: the window stays until the application acts.
void on_close(HWND hwnd) {
    Lock lock(g_mu);
    Target t = target_of(hwnd);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = t.id;
    e.xclient.message_type = intern_atom("WM_PROTOCOLS");
    e.xclient.format = 32;
    bool registered = t.record && t.record->delete_atom;
    e.xclient.data.l[0] = long(registered ? t.record->delete_atom : intern_atom("WM_DELETE_WINDOW"));
    e.xclient.data.l[1] = long(event_time());
    enqueue(e);
}

// False for a key outside the map, which then gets default processing.
// Keys with Alt (and F10) are the system's: the program uses none of them,
// so they get default processing too (Alt+F4 closes, Alt+Space opens the
// window menu), after their X event.
bool on_key(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    Lock lock(g_mu);
    bool press = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    unsigned vk = unsigned(wparam);
    KeyModifiers m;
    m.shift = key_down(VK_SHIFT);
    m.caps_lock = (GetKeyState(VK_CAPITAL) & 1) != 0;
    m.extended = (lparam >> 24) & 1;
    KeySym sym = keysym_for_vk(vk, m);
    if (sym == NoSymbol) return false;
    POINT at{};
    GetCursorPos(&at);
    ScreenToClient(hwnd, &at);
    XEvent e{};
    fill_pointer(e.xkey, press ? KeyPress : KeyRelease, target_of(hwnd).id, at);
    e.xkey.keycode = vk;
    enqueue(e);
    record_key_event(g_serial, sym, press, vk, lparam);
    return message == WM_KEYDOWN || message == WM_KEYUP;
}

struct ButtonMessage {
    UINT message;
    unsigned int button;
    bool press;
};

// The second press of a double click is a press like any other, as on X:
// the program counts its clicks itself.
constexpr ButtonMessage kButtonMessages[] = {
    {WM_LBUTTONDOWN, Button1, true}, {WM_LBUTTONDBLCLK, Button1, true}, {WM_LBUTTONUP, Button1, false},
    {WM_MBUTTONDOWN, Button2, true}, {WM_MBUTTONDBLCLK, Button2, true}, {WM_MBUTTONUP, Button2, false},
    {WM_RBUTTONDOWN, Button3, true}, {WM_RBUTTONDBLCLK, Button3, true}, {WM_RBUTTONUP, Button3, false},
};

// The pointer stays captured while any button is held, so the release of a
// drag that left the window still arrives here.
void capture_for(HWND hwnd, bool press, WPARAM key_flags) {
    if (press) SetCapture(hwnd);
    else if (!(key_flags & (MK_LBUTTON | MK_MBUTTON | MK_RBUTTON))) ReleaseCapture();
}

void on_button(HWND hwnd, const ButtonMessage& b, WPARAM wparam, LPARAM lparam) {
    Lock lock(g_mu);
    capture_for(hwnd, b.press, wparam);
    POINT at = client_point(lparam);
    POINT root = screen_point(hwnd, at);
    XEvent e{};
    fill_pointer(e.xbutton, b.press ? ButtonPress : ButtonRelease, target_of(hwnd).id, at);
    e.xbutton.x_root = root.x;
    e.xbutton.y_root = root.y;
    e.xbutton.button = b.button;
    enqueue(e);
}

const ButtonMessage* button_message(UINT message) {
    for (const ButtonMessage& b : kButtonMessages)
        if (b.message == message) return &b;
    return nullptr;
}

// A turn of 240 or more counts in whole notches of 120; anything less,
// even a fine-grained part of a notch, is one step.
int wheel_notches(int delta) {
    int magnitude = std::abs(delta);
    return magnitude > 239 ? magnitude / 120 : 1;
}

void on_wheel(HWND hwnd, WPARAM wparam, LPARAM lparam) {
    Lock lock(g_mu);
    int delta = GET_WHEEL_DELTA_WPARAM(wparam);
    unsigned int button = delta > 0 ? Button4 : Button5;
    POINT at = client_point(lparam);  // the wheel message has screen coordinates
    ScreenToClient(hwnd, &at);
    Window id = target_of(hwnd).id;
    for (int n = wheel_notches(delta); n > 0; --n) {
        for (int type : {ButtonPress, ButtonRelease}) {
            XEvent e{};
            fill_pointer(e.xbutton, type, id, at);
            e.xbutton.button = button;
            enqueue(e);
        }
    }
}

void on_motion(HWND hwnd, LPARAM lparam) {
    Lock lock(g_mu);
    watch_leave(hwnd);
    POINT at = client_point(lparam);
    POINT root = screen_point(hwnd, at);
    XEvent e{};
    fill_pointer(e.xmotion, MotionNotify, target_of(hwnd).id, at);
    e.xmotion.x_root = root.x;
    e.xmotion.y_root = root.y;
    enqueue(e);
}

// Logoff and shutdown reach a program with windows as WM_ENDSESSION, not as
// console events, and the system ends the process once this returns. As a
// Unix system does at shutdown, the layer raises SIGTERM: the program's
// handler, where it has one, then ends the process itself in that time.
void on_end_session(WPARAM ending) {
    if (!ending) return;
    std::raise(SIGTERM);
    Sleep(kEndSessionWaitMs);
}

}  // namespace

void queue_leave(HWND hwnd) {
    Target t = target_of(hwnd);
    POINT root{};
    GetCursorPos(&root);
    POINT at = root;
    ScreenToClient(hwnd, &at);
    XEvent e{};
    fill_pointer(e.xcrossing, LeaveNotify, t.id, at);
    e.xcrossing.x_root = root.x;
    e.xcrossing.y_root = root.y;  // mode and detail 0: NotifyNormal, NotifyAncestor
    enqueue(e);
}

// The handlers take g_mu themselves: the system also calls this procedure
// while no queue call holds the lock (a resize during a wait, for instance).
LRESULT CALLBACK wnd_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_DESTROY: return 0;
    case WM_SIZE: on_size(hwnd, lparam); return 0;
    case WM_GETMINMAXINFO: on_min_max(hwnd, lparam); return 0;
    case WM_PAINT: on_paint(hwnd); return 0;
    case WM_CLOSE: on_close(hwnd); return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (on_key(hwnd, message, wparam, lparam)) return 0;
        break;
    case WM_MOUSEMOVE: on_motion(hwnd, lparam); return 0;
    case WM_MOUSELEAVE: on_mouse_leave(hwnd); return 0;
    case WM_TIMER: on_rest_timer(hwnd, wparam); return 0;
    case WM_MOUSEWHEEL: on_wheel(hwnd, wparam, lparam); return 0;
    case WM_ENDSESSION: on_end_session(wparam); return 0;
    default:
        if (const ButtonMessage* b = button_message(message)) {
            on_button(hwnd, *b, wparam, lparam);
            return 0;
        }
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace x11w
