// Windows: every window is a hidden top-level Win32 window over a back
// buffer of its client size. Ids are slots of g_drawables and are never
// reused; a destroyed window keeps its slot and buffer but is never shown.
#include "internal.h"

#include <climits>

using namespace x11w;

namespace {

// Shared by create_hwnd and outer_size. If the two used different styles, the computed frame would
// not match the real one and the client area would miss the requested size.
const DWORD kWindowStyle = WS_OVERLAPPEDWINDOW;

HWND window_of(Window w) {
    DrawableImpl* d = lookup(w);
    return d ? d->hwnd : nullptr;
}

// Callers must pass this test before they cast the sizes to int. It also refuses a size for which
// pixel_count gives 0.
bool representable(unsigned int width, unsigned int height) {
    return width <= INT_MAX && height <= INT_MAX && pixel_count(width, height) != 0;
}

// A window's size is 16 bits on the wire and X refuses a side of 0 with
// BadValue (naming the value, 0), doing nothing of the request.
bool valid_size(unsigned int width, unsigned int height, unsigned char request) {
    if (width && height) return true;
    report_error(BadValue, request, 0);
    return false;
}

HWND create_hwnd(int x, int y, int width, int height) {
    SIZE outer = outer_size(nullptr, width, height);
    return CreateWindowExW(0, kWindowClass, L"Kelp", kWindowStyle, x, y, outer.cx, outer.cy,
                           nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

SIZE x11w::outer_size(HWND hwnd, int width, int height) {
    RECT r{0, 0, width, height};
    AdjustWindowRect(&r, hwnd ? DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE)) : kWindowStyle, FALSE);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

void x11w::cover_screen(DrawableImpl& d) {
    SetWindowLongPtrW(d.hwnd, GWL_STYLE, LONG_PTR(WS_POPUP | (d.mapped ? WS_VISIBLE : 0)));
    SetWindowPos(d.hwnd, HWND_TOP, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                 SWP_FRAMECHANGED);
}

// The border has no pixels here: a Win32 window has its frame instead.
extern "C" Window XCreateSimpleWindow(Display* display, Window, int x, int y, unsigned int width,
                                      unsigned int height, unsigned int, unsigned long,
                                      unsigned long background) {
    cut_to_wire(x, y, width, height);
    Lock lock(g_mu);
    if (!display || !g_display) XOpenDisplay(nullptr);  // also after a close
    if (!valid_size(width, height, X_CreateWindow) || !representable(width, height)) return 0;
    auto d = std::make_unique<DrawableImpl>();
    d->is_window = true;
    d->background = background;
    if (!make_dib(*d, int(width), int(height))) return 0;
    fill_pixels(*d, uint32_t(background));
    d->hwnd = create_hwnd(x, y, int(width), int(height));
    if (!d->hwnd) {
        free_dib(*d);
        return 0;
    }
    g_drawables.push_back(std::move(d));
    Window id = g_drawables.size();
    SetWindowLongPtrW(g_drawables.back()->hwnd, GWLP_USERDATA, LONG_PTR(id));
    return id;
}

extern "C" int XDestroyWindow(Display*, Window w) {
    Lock lock(g_mu);
    DrawableImpl* d = lookup(w);
    if (!d || !d->is_window || d->destroyed) {
        report_error(BadWindow, X_DestroyWindow, w);
        return 1;
    }
    d->destroyed = true;
    if (d->hwnd) DestroyWindow(d->hwnd);
    for (HICON icon : {d->small_icon, d->big_icon})
        if (icon) DestroyIcon(icon);
    d->small_icon = d->big_icon = nullptr;
    d->hwnd = nullptr;
    d->mapped = false;
    return 1;
}

extern "C" int XMapWindow(Display*, Window w) {
    Lock lock(g_mu);
    DrawableImpl* d = lookup(w);
    if (!d || !d->hwnd) return 0;
    d->mapped = true;
    ShowWindow(d->hwnd, SW_SHOW);
    // Sends a pending WM_PAINT straight to wnd_proc, whose handler takes g_mu again on this
    // thread, so the lock has to be re-entrant.
    UpdateWindow(d->hwnd);
    HDC dc = GetDC(d->hwnd);
    present_to(*d, dc);
    ReleaseDC(d->hwnd, dc);
    // Without a device context nothing was drawn, so the dirty marks stay for a later present.
    if (dc) forget_dirty(*d);
    return 1;
}

extern "C" int XMapRaised(Display* display, Window w) {
    Lock lock(g_mu);
    XRaiseWindow(display, w);
    return XMapWindow(display, w);
}

extern "C" int XUnmapWindow(Display*, Window w) {
    Lock lock(g_mu);
    DrawableImpl* d = lookup(w);
    if (!d || !d->hwnd) return 0;
    d->mapped = false;
    ShowWindow(d->hwnd, SW_HIDE);
    return 1;
}

extern "C" int XStoreName(Display*, Window w, const char* name) {
    Lock lock(g_mu);
    if (HWND hwnd = window_of(w)) SetWindowTextW(hwnd, widen(name).c_str());
    return 1;
}

// Replaces the whole mask. The size and paint handlers check it; the key, button and motion
// handlers queue their events without looking at it.
extern "C" int XSelectInput(Display*, Window w, long mask) {
    Lock lock(g_mu);
    if (DrawableImpl* d = lookup(w)) d->event_mask = uint32_t(mask);
    return 1;
}

extern "C" Status XGetWindowAttributes(Display* display, Window w, XWindowAttributes* attr) {
    Lock lock(g_mu);
    DrawableImpl* d = lookup(w);
    if (!d || !attr) return 0;
    *attr = XWindowAttributes{};
    RECT r{};
    if (d->hwnd && GetWindowRect(d->hwnd, &r)) {
        // The corner of the outer frame on the screen, while the size below is that of the client
        // buffer.
        attr->x = r.left;
        attr->y = r.top;
    }
    attr->width = d->width;
    attr->height = d->height;
    attr->depth = d->depth;
    attr->visual = reinterpret_cast<Visual*>(display);
    attr->root = 1;
    attr->colormap = 1;
    attr->map_state = d->mapped ? IsViewable : IsUnmapped;
    attr->all_event_masks = long(d->event_mask);
    attr->your_event_mask = long(d->event_mask);
    return 1;
}

extern "C" Status XGetGeometry(Display*, Drawable id, Window* root, int* x, int* y,
                               unsigned int* width, unsigned int* height,
                               unsigned int* border_width, unsigned int* depth) {
    Lock lock(g_mu);
    DrawableImpl* d = lookup(id);
    if (!d) return 0;
    if (root) *root = 1;
    // Always 0, unlike the x and y of XGetWindowAttributes.
    if (x) *x = 0;
    if (y) *y = 0;
    if (width) *width = unsigned(d->width);
    if (height) *height = unsigned(d->height);
    if (border_width) *border_width = 0;
    if (depth) *depth = unsigned(d->depth);
    return 1;
}

// The size message that SetWindowPos sends resizes the back buffer to the
// real client size; the resize_dib after it only matters if none came.
extern "C" int XResizeWindow(Display*, Window w, unsigned int width, unsigned int height) {
    cut_to_wire(width, height);
    Lock lock(g_mu);
    DrawableImpl* d = lookup(w);
    if (!d || !d->hwnd) return 0;
    if (!valid_size(width, height, X_ConfigureWindow) || !representable(width, height)) return 0;
    SIZE outer = outer_size(d->hwnd, int(width), int(height));
    SetWindowPos(d->hwnd, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOMOVE);
    resize_dib(*d, int(width), int(height));
    return 1;
}

extern "C" int XMoveWindow(Display*, Window w, int x, int y) {
    cut_to_wire(x, y);
    Lock lock(g_mu);
    if (HWND hwnd = window_of(w))
        SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    return 1;
}

extern "C" int XMoveResizeWindow(Display* display, Window w, int x, int y, unsigned int width,
                                 unsigned int height) {
    cut_to_wire(x, y, width, height);
    Lock lock(g_mu);
    DrawableImpl* d = lookup(w);
    if (!d || !d->hwnd) return 0;
    if (!valid_size(width, height, X_ConfigureWindow)) return 0;  // nor moved
    XMoveWindow(display, w, x, y);
    return XResizeWindow(display, w, width, height);
}

extern "C" int XRaiseWindow(Display*, Window w) {
    Lock lock(g_mu);
    if (HWND hwnd = window_of(w)) {
        SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        // The system may refuse this; the window is then only raised in the stacking order.
        SetForegroundWindow(hwnd);
    }
    return 1;
}

// Only stored: the pixels change when something clears the window, as XClearWindow does.
extern "C" int XSetWindowBackground(Display*, Window w, unsigned long pixel) {
    Lock lock(g_mu);
    if (DrawableImpl* d = lookup(w)) d->background = pixel;
    return 1;
}

extern "C" int XClearWindow(Display*, Window w) {
    Lock lock(g_mu);
    DrawableImpl* d = lookup(w);
    if (!d || !d->pixels) return 0;
    fill_pixels(*d, uint32_t(d->background));
    return 1;
}
