// Atoms: process-local numbers for names, handed out on first use from 100
// on. Their real uses are the close protocol, the least window size and the
// window's icons; the other window-manager and extension calls beside them
// exist so that Xlib code runs unchanged.
#include "internal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace x11w {

std::map<std::string, Atom> g_atoms;
std::map<Atom, std::string> g_atom_names;
Atom g_next_atom = 100;

Atom intern_atom(const char* name, bool only_if_exists) {
    Lock lock(g_mu);
    std::string key = name ? name : "";
    auto it = g_atoms.find(key);
    if (it != g_atoms.end()) return it->second;
    if (only_if_exists) return None;
    Atom atom = g_next_atom++;
    g_atoms.emplace(key, atom);
    g_atom_names.emplace(atom, key);
    return atom;
}

}  // namespace x11w

using namespace x11w;

extern "C" Atom XInternAtom(Display*, const char* name, Bool only_if_exists) {
    return intern_atom(name, only_if_exists);
}

extern "C" char* XGetAtomName(Display*, Atom atom) {
    Lock lock(g_mu);
    auto it = g_atom_names.find(atom);
    if (it == g_atom_names.end()) return nullptr;
    char* copy = static_cast<char*>(std::malloc(it->second.size() + 1));
    if (copy) std::memcpy(copy, it->second.c_str(), it->second.size() + 1);
    return copy;
}

extern "C" Status XSetWMProtocols(Display*, Window w, Atom* protocols, int count) {
    Lock lock(g_mu);
    DrawableImpl* d = lookup(w);
    if (d && protocols && count > 0) d->delete_atom = protocols[0];
    return 1;
}

// WM_GETMINMAXINFO answers with the least size.
extern "C" void XSetWMNormalHints(Display*, Window w, XSizeHints* hints) {
    Lock lock(g_mu);
    DrawableImpl* d = lookup(w);
    if (!d || !hints) return;
    bool least = (hints->flags & PMinSize) != 0;
    d->min_width = least ? std::max(0, hints->min_width) : 0;
    d->min_height = least ? std::max(0, hints->min_height) : 0;
}

// The Win32 window class is the layer's own, whatever the hint says.
extern "C" int XSetClassHint(Display*, Window, XClassHint*) { return 1; }

namespace {

// An icon of width x height ARGB pixels; Windows takes 32-bit colour with
// its alpha as it is and ignores the all-zero mask.
HICON icon_from_argb(const long* argb, int width, int height) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;  // top row first, as the property has it
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP colour = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!colour) return nullptr;
    auto* words = static_cast<uint32_t*>(bits);
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i) words[i] = uint32_t(argb[i]);
    std::vector<uint8_t> zeros(size_t((width + 15) / 16 * 2) * size_t(height), 0);
    HBITMAP mask = CreateBitmap(width, height, 1, 1, zeros.data());
    ICONINFO info{TRUE, 0, 0, mask, colour};
    HICON icon = mask ? CreateIconIndirect(&info) : nullptr;
    DeleteObject(colour);
    if (mask) DeleteObject(mask);
    return icon;
}

struct IconImage {
    const long* argb = nullptr;
    int size = 0;
};

// The square image of _NET_WM_ICON data (width, height, pixels, ...) whose
// size is nearest `wanted`; none when the data hold no whole image.
IconImage nearest_icon(const long* data, int count, int wanted) {
    IconImage best;
    for (long at = 0; at + 2 <= count;) {
        long w = data[at], h = data[at + 1];
        if (w <= 0 || h <= 0 || w > 256 || h > 256 || w * h > count - at - 2) break;
        if (w == h && (!best.argb || std::abs(w - wanted) < std::abs(best.size - wanted)))
            best = {data + at + 2, int(w)};
        at += 2 + w * h;
    }
    return best;
}

void replace_icon(HWND hwnd, WPARAM which, HICON& held, IconImage image) {
    HICON icon = image.argb ? icon_from_argb(image.argb, image.size, image.size) : nullptr;
    if (!icon) return;
    SendMessageW(hwnd, WM_SETICON, which, LPARAM(icon));
    if (held) DestroyIcon(held);
    held = icon;
}

}  // namespace

extern "C" int XChangeProperty(Display*, Window w, Atom property, Atom, int format, int,
                               const unsigned char* data, int nelements) {
    Lock lock(g_mu);
    DrawableImpl* d = lookup(w);
    if (!d || !d->hwnd || !data || format != 32) return 1;
    const long* words = reinterpret_cast<const long*>(data);
    if (property == intern_atom("_NET_WM_STATE")) {
        Atom fullscreen = intern_atom("_NET_WM_STATE_FULLSCREEN");
        for (int i = 0; i < nelements; ++i)
            if (Atom(words[i]) == fullscreen) cover_screen(*d);
        return 1;
    }
    if (property != intern_atom("_NET_WM_ICON")) return 1;
    replace_icon(d->hwnd, ICON_SMALL, d->small_icon, nearest_icon(words, nelements, GetSystemMetrics(SM_CXSMICON)));
    replace_icon(d->hwnd, ICON_BIG, d->big_icon, nearest_icon(words, nelements, GetSystemMetrics(SM_CXICON)));
    return 1;
}

// What the system DPI is for Xlib programs that read Xft.dpi; a process
// that is not DPI aware is told 96.
extern "C" char* XResourceManagerString(Display*) {
    static char text[32];
    HDC screen = GetDC(nullptr);
    int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    std::snprintf(text, sizeof text, "Xft.dpi:\t%d\n", dpi);
    return text;
}

extern "C" Bool XQueryExtension(Display*, const char*, int* major_opcode, int* first_event,
                                int* first_error) {
    for (int* out : {major_opcode, first_event, first_error})
        if (out) *out = 0;
    return False;
}

// A pointer to a display that was closed since is answered like a null one.
extern "C" unsigned long XNextRequest(Display* display) {
    Lock lock(g_mu);
    if (!display || display != g_display) return 0;
    return ++g_display->request_count;
}
