// The layer's private state: drawable records with their back buffers, the
// display record with its event queue, GC records, the font table and the one
// recursive lock. Every table here is guarded by g_mu.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "x11_win32.h"

// The display: the one visual comes first so that the display pointer is
// also the visual pointer (KPXDefaultVisual).
struct _XDisplay {
    Visual visual;
    GC default_gc = nullptr;
    uint32_t request_count = 0;
    std::deque<XEvent> events;
};

// A graphics context; only one clip source is in force at a time.
struct _XGC {
    unsigned long foreground = 0;
    unsigned long background = 0xffffff;
    int line_width = 1;
    int line_style = LineSolid;
    int cap_style = CapButt;
    int join_style = JoinMiter;
    int function = GXcopy;
    int arc_mode = ArcPieSlice;
    Font font = 0;
    Pixmap clip_mask = 0;
    int clip_x_origin = 0;
    int clip_y_origin = 0;
    std::vector<XRectangle> clip_rects;
    bool has_clip_rects = false;
};

namespace x11w {

// One window, pixmap or the root. The back buffer is a 32-bit top-down DIB:
// pixel (x, y) is pixels[y * width + x], 0x00RRGGBB.
struct DrawableImpl {
    bool is_window = false;
    bool is_root = false;
    HWND hwnd = nullptr;
    HDC mem_dc = nullptr;
    HBITMAP dib = nullptr;
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int depth = 32;
    unsigned long background = 0;
    uint32_t event_mask = 0;
    Atom delete_atom = 0;
    bool mapped = false;
};

struct FontImpl {
    HFONT hfont = nullptr;
    XFontStruct* info = nullptr;
};

extern std::recursive_mutex g_mu;
using Lock = std::lock_guard<std::recursive_mutex>;

extern Display* g_display;
extern std::vector<std::unique_ptr<DrawableImpl>> g_drawables;  // slot i is id i + 1
extern std::vector<std::unique_ptr<_XGC>> g_gcs;
extern std::map<Font, FontImpl> g_fonts;
extern Font g_next_font;
extern uint32_t g_serial;  // counts every event ever queued

extern const wchar_t kWindowClass[];  // "KelpXWin32"

// The record of a drawable id, or null for 0, an id past the slots or an
// empty slot. Call with g_mu held.
DrawableImpl* lookup(Drawable id);
// The drawable id a window carries in its GWLP_USERDATA (0 while creating).
Drawable window_id(HWND hwnd);

// Back buffers (display.cpp). The new pixels of make_dib are not set.
bool make_dib(DrawableImpl& d, int width, int height);
void free_dib(DrawableImpl& d);
void fill_pixels(DrawableImpl& d, uint32_t pixel);
// Keeps the top-left overlap and fills the rest with the background; a
// non-positive or unchanged size, or a failed allocation, changes nothing.
void resize_dib(DrawableImpl& d, int width, int height);
// Copies the whole back buffer to a device context of the window.
void present_to(const DrawableImpl& d, HDC dc);
// The pixel count of a width x height buffer, or 0 when either side is not
// positive or the buffer would not fit the DIB's 32-bit size arithmetic.
size_t pixel_count(long long width, long long height);

// UTF-8 to UTF-16; length < 0 means up to the terminating zero, and a zero
// byte within length ends the text there.
std::wstring widen(const char* s, int length = -1);

COLORREF to_colorref(unsigned long pixel);

// Input side (events.cpp, wndproc.cpp): with g_mu held, or from wnd_proc.
void enqueue(XEvent event);
void pump_messages();
LRESULT CALLBACK wnd_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace x11w
