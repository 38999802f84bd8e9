// The display: one per process, a set of tables rather than a connection.
// Opening makes the root drawable (id 1), the window class and the default
// GC; closing frees every drawable, font and GC but keeps atoms, key texts,
// children and the counters, which live for the process.
#include "internal.h"

namespace x11w {

std::recursive_mutex g_mu;
Display* g_display = nullptr;
std::vector<std::unique_ptr<DrawableImpl>> g_drawables;
uint32_t g_serial = 0;
const wchar_t kWindowClass[] = L"KelpXWin32";

namespace {

void make_root() {
    auto root = std::make_unique<DrawableImpl>();
    root->is_root = true;
    // Without a back buffer the root still exists; drawing on it does nothing.
    if (make_dib(*root, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)))
        fill_pixels(*root, 0);
    g_drawables.push_back(std::move(root));
}

// The program's icon resource, where its exe has one (the taskbar, Alt+Tab
// and, under Wine, the X window's _NET_WM_ICON show it); none otherwise.
const WORD kProgramIcon = 1;

HICON program_icon(HINSTANCE module, int metric_x, int metric_y) {
    return static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(kProgramIcon), IMAGE_ICON,
                                         GetSystemMetrics(metric_x), GetSystemMetrics(metric_y), LR_DEFAULTCOLOR));
}

void register_window_class() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = wnd_proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hIcon = program_icon(wc.hInstance, SM_CXICON, SM_CYICON);
    wc.hIconSm = program_icon(wc.hInstance, SM_CXSMICON, SM_CYSMICON);
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = kWindowClass;
    RegisterClassExW(&wc);  // fails harmlessly when already registered
}

Display* make_display() {
    Display* d = new _XDisplay();
    d->visual.visualid = 0x21;
    d->visual.c_class = TrueColor;
    d->visual.red_mask = 0xff0000;
    d->visual.green_mask = 0xff00;
    d->visual.blue_mask = 0xff;
    d->visual.bits_per_rgb = 8;
    d->visual.map_entries = 256;
    return d;
}

void free_drawables() {
    for (auto& d : g_drawables) {
        if (!d) continue;
        if (d->hwnd) DestroyWindow(d->hwnd);
        d->hwnd = nullptr;
        free_dib(*d);
    }
    g_drawables.clear();
}

void free_fonts() {
    for (auto& entry : g_fonts) free_font(entry.first, entry.second);
    g_fonts.clear();
}

}  // namespace
}  // namespace x11w

using namespace x11w;

extern "C" Display* XOpenDisplay(const char*) {
    Lock lock(g_mu);
    if (g_display) return g_display;
    g_display = make_display();
    make_root();
    register_window_class();
    g_display->default_gc = XCreateGC(g_display, 1, 0, nullptr);
    return g_display;
}

extern "C" int XCloseDisplay(Display*) {
    Lock lock(g_mu);
    free_drawables();
    free_fonts();
    g_gcs.clear();
    delete g_display;
    g_display = nullptr;
    return 0;
}

extern "C" Status XInitThreads(void) { return 1; }

extern "C" void XLockDisplay(Display*) { g_mu.lock(); }

extern "C" void XUnlockDisplay(Display*) { g_mu.unlock(); }

// Presentation: what changed in the back buffer of every mapped window since
// its last presentation goes to the screen, so that the screen shows the
// whole back buffer; drawing calls never touch the screen themselves.
extern "C" int XFlush(Display*) {
    Lock lock(g_mu);
    if (g_display) ++g_display->request_count;
    for (auto& d : g_drawables)
        if (d && d->is_window && d->mapped && d->hwnd && d->mem_dc) present_dirty(*d);
    GdiFlush();
    return 0;
}

extern "C" int XFree(void* data) {
    free(data);
    return 1;
}

extern "C" int KPXDefaultScreen(Display*) { return 0; }
extern "C" Window KPXRootWindow(Display*, int) { return 1; }
extern "C" unsigned long KPXBlackPixel(Display*, int) { return 0; }
extern "C" unsigned long KPXWhitePixel(Display*, int) { return 0xffffff; }
extern "C" int KPXDefaultDepth(Display*, int) { return 32; }
extern "C" Visual* KPXDefaultVisual(Display* display, int) {
    return reinterpret_cast<Visual*>(display);
}
extern "C" Colormap KPXDefaultColormap(Display*, int) { return 1; }
extern "C" int KPXDisplayWidth(Display*, int) { return GetSystemMetrics(SM_CXSCREEN); }
extern "C" int KPXDisplayHeight(Display*, int) { return GetSystemMetrics(SM_CYSCREEN); }

// A pointer kept past XCloseDisplay must not be read: only the open
// display gives its GC.
extern "C" GC KPXDefaultGC(Display* display, int) {
    Lock lock(g_mu);
    return display && display == g_display ? g_display->default_gc : nullptr;
}
