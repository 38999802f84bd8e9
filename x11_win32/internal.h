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
#include <unordered_map>
#include <vector>

#include "raster/rasteriser.h"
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
    unsigned long background = 1;  // X's default
    int line_width = 0;  // X's default: thin lines
    int line_style = LineSolid;
    int cap_style = CapButt;
    int join_style = JoinMiter;
    int function = GXcopy;
    unsigned long plane_mask = AllPlanes;  // the bits of a pixel drawing may change
    // The depth of the drawable the GC was made for: X draws with it on
    // drawables of that depth only.
    int depth = 32;
    // False when X refused a value of XCreateGC and so made no GC: the
    // handle then names nothing, as a freed one does.
    bool made = true;
    int arc_mode = ArcPieSlice;
    int fill_rule = EvenOddRule;
    bool graphics_exposures = true;  // X's default
    raster::Dashes dashes;  // X's default: 4 on, 4 off, offset 0
    Font font = 0;
    Pixmap clip_mask = 0;
    // The mask's pixels as they were when it was set: X makes the mask its
    // own then, so that freeing the pixmap or drawing on it changes nothing.
    struct Mask {
        int width = 0, height = 0;
        std::vector<uint8_t> set;  // row-major, 1 where drawing goes through
    };
    std::shared_ptr<const Mask> mask;
    // Fills other than solid: the tile's or stipple's pixels as they were
    // when set (a stipple keeps 1 where it is set), laid from the origin.
    int fill_style = FillSolid;
    struct Pattern {
        int width = 0, height = 0;
        std::vector<uint32_t> px;  // row-major
        uint32_t at(long long x, long long y) const {
            long long u = x % width, v = y % height;
            return px[size_t((v < 0 ? v + height : v) * width + (u < 0 ? u + width : u))];
        }
    };
    Pixmap tile = 0, stipple = 0;
    std::shared_ptr<const Pattern> tile_pixels, stipple_bits;
    int ts_x_origin = 0;
    int ts_y_origin = 0;
    int clip_x_origin = 0;
    int clip_y_origin = 0;
    std::vector<XRectangle> clip_rects;
    bool has_clip_rects = false;
    // The clip rectangles as a GDI region, made on first use and dropped
    // whenever the clip changes (gc.cpp).
    mutable HRGN rect_region = nullptr;

    _XGC() = default;
    _XGC(const _XGC&) = delete;
    _XGC& operator=(const _XGC&) = delete;
    ~_XGC() {
        if (rect_region) DeleteObject(rect_region);
    }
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
    bool destroyed = false;  // by XDestroyWindow: the id takes no more drawing
    // What was written into the back buffer without GDI since the last
    // presentation (GDI drawing is gathered in the memory DC's own bounds):
    // a few rectangles, none inside another.
    std::vector<RECT> dirty;
    // The font left selected in mem_dc by the last drawing call (selecting
    // one is slow); 0 while the DC has its own.
    Font selected_font = 0;
    // Watching for the pointer to leave (leave.cpp): inside since a motion,
    // the system asked to tell, the rest timer running, the ticks of the
    // last motion and of the layer's last look.
    bool pointer_inside = false;
    bool system_watching = false;
    bool rest_timer = false;
    DWORD last_motion = 0;
    DWORD last_look = 0;
    // The least client size from the size hints; 0 for none.
    int min_width = 0;
    int min_height = 0;
    // The icons from _NET_WM_ICON, owned here.
    HICON small_icon = nullptr;
    HICON big_icon = nullptr;
};

struct FontImpl {
    HFONT hfont = nullptr;
    XFontStruct* info = nullptr;
};

// display.cpp
extern std::recursive_mutex g_mu;
using Lock = std::lock_guard<std::recursive_mutex>;
extern Display* g_display;  // null while no display is open
extern std::vector<std::unique_ptr<DrawableImpl>> g_drawables;  // slot i is id i + 1
extern uint32_t g_serial;  // counts every event ever queued
// gc.cpp
extern std::vector<std::unique_ptr<_XGC>> g_gcs;
// font.cpp
extern std::map<Font, FontImpl> g_fonts;
extern Font g_next_font;
// Deletes a font's GDI font and description, first taking it out of every
// DC that holds it (font.cpp).
void free_font(Font id, FontImpl& font);

extern const wchar_t kWindowClass[];  // "KelpXWin32"

// The record of a drawable id, or null for 0, an id past the slots or an
// empty slot. Call with g_mu held.
DrawableImpl* lookup(Drawable id);
// The drawable id a window carries in its GWLP_USERDATA (0 while creating).
Drawable window_id(HWND hwnd);
// The outer size of a layer window (null: one about to be made) for a
// client area of width x height, with the frame its style gives it.
SIZE outer_size(HWND hwnd, int width, int height);
// The window covers the screen without a frame, as a window manager puts a
// window whose _NET_WM_STATE asks for fullscreen. Call with g_mu held.
void cover_screen(DrawableImpl& d);

// Back buffers (display.cpp). The new pixels of make_dib are not set.
bool make_dib(DrawableImpl& d, int width, int height);
void free_dib(DrawableImpl& d);
void fill_pixels(DrawableImpl& d, uint32_t pixel);
// Keeps the top-left overlap and fills the rest with the background; a
// non-positive or unchanged size, or a failed allocation, changes nothing.
void resize_dib(DrawableImpl& d, int width, int height);
// Copies the whole back buffer to a device context of the window.
void present_to(const DrawableImpl& d, HDC dc);
// Dirty-rectangle presentation: the back buffer records the rectangles
// changed since it was last presented, and present_dirty copies only those
// to the drawable's window (nothing when nothing changed). GDI drawing is
// gathered by the memory DC's bounds accumulation; writes that bypass GDI
// (clears, copies, image puts, fills, resizes) call mark_dirty. The
// rectangle is clipped to the buffer.
void mark_dirty(DrawableImpl& d, long long x0, long long y0, long long x1, long long y1);
void present_dirty(DrawableImpl& d);
// After a whole-buffer copy nothing is left to present.
void forget_dirty(DrawableImpl& d);
// The pixel count of a width x height buffer, or 0 when either side is not
// positive or the buffer would not fit the DIB's 32-bit size arithmetic.
size_t pixel_count(long long width, long long height);

// Sets n words to `pixel` four at a time: a long row fills as fast as GDI's
// own (a plain loop here runs at a quarter of that).
void fill_words(uint32_t* words, size_t n, uint32_t pixel);

// UTF-8 to UTF-16; length < 0 means up to the terminating zero, and a zero
// byte within length ends the text there.
std::wstring widen(const char* s, int length = -1);

COLORREF to_colorref(unsigned long pixel);

// Graphics contexts (gc.cpp). A GC handle the layer does not know (null,
// freed, or from before a close) resolves to the display's default GC when
// null and to nothing otherwise. Call with g_mu held.
_XGC* resolve_gc(GC gc);
// The raster operation of a copy from a source for an X function.
DWORD copy_rop_of(int function);
// X's raster function of source s and destination d, and the bits a
// pixel of the drawable holds (paint.cpp).
uint32_t apply_function(int function, uint32_t s, uint32_t d);
uint32_t plane_bits(const DrawableImpl& d);
// How a drawing call under a GC writes a pixel: X changes only the planes
// of the GC's plane mask and keeps the others, within the bits a pixel of
// the drawable holds.
struct PlaneWrite {
    uint32_t bits = 0xffffff, mask = 0xffffff;
    PlaneWrite() = default;
    PlaneWrite(const DrawableImpl& d, const _XGC& gc) : bits(plane_bits(d)), mask(uint32_t(gc.plane_mask) & bits) {}
    bool all() const { return mask == bits; }
    uint32_t operator()(uint32_t old, uint32_t drawn) const { return ((old & ~mask) | (drawn & mask)) & bits; }
};
// Gives every memory DC that holds the font its own back, so that the font
// can be deleted.
void deselect_font(Font font);

// The GDI state a text or copy call needs (the GC's clip region, colours
// and font), selected into a drawable's memory DC for the call and put back
// when the record goes out of scope. GDI has no plane mask: under one, the
// buffer is kept as it was and the planes outside the mask are put back
// from it at the end.
class Applied {
public:
    Applied(DrawableImpl& d, const _XGC& gc);
    ~Applied();
    Applied(const Applied&) = delete;
    Applied& operator=(const Applied&) = delete;

private:
    HDC dc_ = nullptr;
    HRGN region_ = nullptr;
    DrawableImpl* masked_ = nullptr;  // drawn on under a plane mask
    PlaneWrite planes_;
    std::vector<uint32_t> kept_;
};

// Painting the rasteriser's spans (paint.cpp): the drawable's whole buffer
// as the rasteriser's clip box, and the spans written in `pixel` under the
// GC's clip and raster function. Call with g_mu held.
raster::Box buffer_box(const DrawableImpl& d);
// Without a clip mask the GC cuts to boxes within the buffer: the buffer
// itself without clip rectangles, else the rectangles' parts in it, empty
// ones left out (none when nothing shows). False under a clip mask.
bool clip_boxes(const DrawableImpl& d, const _XGC& gc, std::vector<raster::Box>& boxes);
// The GC's clip within the buffer when it is one rectangle (X's own
// shortcuts take that case apart); false for any other shape or none.
bool one_clip_box(const DrawableImpl& d, const _XGC& gc, raster::Box& box);
// kSolid paints `pixel` whatever the GC's fill style (points do so).
enum class Fill { kGc, kSolid };
void paint_spans(DrawableImpl& d, const _XGC& gc, const raster::Spans& spans, unsigned long pixel,
                 Fill fill = Fill::kGc);
// The parts of spans within the buffer that the GC's clip lets through,
// merged row by row.
raster::Spans clip_spans(const _XGC& gc, const raster::Spans& spans);
// A thin solid GXcopy polyline of the style under no clip or clip
// rectangles, written straight into the buffer; false (nothing done) for
// any other GC or style.
bool paint_thin_solid(DrawableImpl& d, const _XGC& gc, const raster::LineStyle& style, const raster::PointD* points,
                      size_t n);

// The protocol carries coordinates as 16 bits with a sign and sizes as 16
// bits without, and libX11 cuts an int to those bits as it writes a
// request: so does the layer, on entry, so that a coordinate far outside
// costs a call no more than one near by.
inline int wire(int v) { return int16_t(uint16_t(unsigned(v))); }
inline unsigned wire(unsigned v) { return uint16_t(v); }
template <class... Values>
void cut_to_wire(Values&... v) {
    ((v = wire(v)), ...);
}

// error.cpp: hands X's error for the request to the installed handler
// (Xlib's default prints it and exits).
void report_error(unsigned char code, unsigned char request, XID resource);
// The drawable a request may draw on: a pixmap not freed, a window not
// destroyed, the root; null after reporting BadDrawable (BadWindow for a
// request that takes a window only).
DrawableImpl* live_drawable(Drawable id, unsigned char request, unsigned char bad = BadDrawable);
// Whether the drawable and the GC of a drawing request are there, of one
// depth; false after reporting BadDrawable, BadGC or BadMatch. Takes g_mu.
bool drawable_and_gc(Drawable id, GC gc, unsigned char request);

// Points in absolute coordinates; CoordModePrevious makes each point after
// the first relative to the one before, in 16 bits as X adds them (draw.cpp).
std::vector<POINT> absolute_points(const XPoint* points, int n, int mode);

// The font a new GC starts with: the layer's "fixed", loaded on first use
// (font.cpp). Call with g_mu held.
Font default_font();

// Input side (events.cpp, wndproc.cpp): with g_mu held, or from wnd_proc.
void enqueue(XEvent event);
void pump_messages();
// The pointer leaving a window that selected LeaveWindowMask (leave.cpp):
// watch_leave on every motion and look_for_leaves on every pump, with g_mu
// held; the handlers of WM_MOUSELEAVE and of the timer take it. queue_leave
// (wndproc.cpp) queues the LeaveNotify, with g_mu held.
void watch_leave(HWND hwnd);
void on_mouse_leave(HWND hwnd);
void on_rest_timer(HWND hwnd, WPARAM timer);
void look_for_leaves();
void queue_leave(HWND hwnd);
LRESULT CALLBACK wnd_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

// Keyboard (keymap.cpp, keyboard.cpp). The keysym of a key message, NoSymbol
// for keys outside the map.
struct KeyModifiers {
    bool shift = false;      // Shift down
    bool caps_lock = false;  // Caps Lock toggled on
    bool extended = false;   // the message's extended-key flag
};
KeySym keysym_for_vk(unsigned vk, KeyModifiers m);
// Keeps the keysym (and, for a press, the typed text of this moment) under
// the serial of the key event just queued, for XLookupString.
void record_key_event(unsigned long serial, KeySym sym, bool press, unsigned vk, LPARAM lparam);
// The same with the text given (null: none, as for a release). Only the
// last kKeyRingSize key events are kept.
void remember_key(unsigned long serial, KeySym sym, const std::string* text);
constexpr unsigned long kKeyRingSize = 256;

// Atoms (atoms.cpp): the atom of a name, made on first use unless
// only_if_exists; None then. Takes g_mu.
Atom intern_atom(const char* name, bool only_if_exists = false);
extern std::map<std::string, Atom> g_atoms;
extern std::map<Atom, std::string> g_atom_names;
extern Atom g_next_atom;

extern std::map<int, HANDLE> g_children;  // child registry (children.cpp)

}  // namespace x11w
