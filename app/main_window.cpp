#include "app/main_window.h"

#include <cstring>
#include <string>
#include <vector>

#include "app/host.h"
#include "app/layout.h"
#include "app/pointer_watch.h"
#include "app/view.h"
#include "kelp/icon.h"
#include "kelp/options.h"

namespace {

const char* const kClassName = "procslice";
const char* const kClassClass = "Procslice";

// With False as the last argument the server creates a missing atom, so an unknown name still
// gives a usable one.
Atom atom(const char* name) { return XInternAtom(g_display, name, False); }

// Format-32 data goes to Xlib as longs, whatever their width.
void set_longs(const char* property, const char* type, const std::vector<long>& values) {
    XChangeProperty(g_display, g_window, atom(property), atom(type), 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values.data()), int(values.size()));
}

void set_text(const char* property, const char* type, const std::string& text) {
    XChangeProperty(g_display, g_window, atom(property), atom(type), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
}

// Each size as its width, its height and its ARGB pixels, one after another.
std::vector<long> icon_property() {
    std::vector<long> values;
    for (int size : kKpWindowIconSizes) {
        values.push_back(size);
        values.push_back(size);
        for (std::uint32_t argb : kp_icon_argb(size)) values.push_back(long(argb));
    }
    return values;
}

void set_class() {
    // XClassHint takes non-const char pointers, hence the local copies; they need to live only
    // until XSetClassHint returns.
    std::string name = kClassName, cls = kClassClass;
    XClassHint hint{&name[0], &cls[0]};
    XSetClassHint(g_display, g_window, &hint);
}

void set_size_hints() {
    Size least = layout_min_size();
    XSizeHints hints{};
    hints.flags = PMinSize;
    hints.min_width = least.width;
    hints.min_height = least.height;
    XSetWMNormalHints(g_display, g_window, &hints);
}

}  // namespace

// The default window keeps as far from the screen's far edges as from its
// near ones, inside its border.
Window create_main_window(int screen) {
    const int x = 20, y = 20, border = 1;
    int screen_width = KPXDisplayWidth(g_display, screen), screen_height = KPXDisplayHeight(g_display, screen);
    Size size = layout_default_size({screen_width - 2 * (x + border), screen_height - 2 * (y + border)});
    int at_x = x, at_y = y;
    if (g_opts.width) size.width = g_opts.width;
    if (g_opts.height) size.height = g_opts.height;
    if (g_opts.fullscreen) {
        at_x = at_y = 0;
        size = {screen_width - 2 * border, screen_height - 2 * border};
    }
    return XCreateSimpleWindow(g_display, KPXRootWindow(g_display, screen), at_x, at_y, unsigned(size.width),
                               unsigned(size.height), unsigned(border), KPXBlackPixel(g_display, screen),
                               window_background_pixel());
}

void describe_main_window(const char* title) {
    XStoreName(g_display, g_window, title);
    set_text("_NET_WM_NAME", "UTF8_STRING", title);
    set_class();
    set_longs("_NET_WM_PID", "CARDINAL", {process_id()});
    std::string host = host_name();
    if (!host.empty()) set_text("WM_CLIENT_MACHINE", "STRING", host);
    set_longs("_NET_WM_ICON", "CARDINAL", icon_property());
    // A window manager (and the Windows layer) then drops the frame too.
    if (g_opts.fullscreen) set_longs("_NET_WM_STATE", "ATOM", {long(atom("_NET_WM_STATE_FULLSCREEN"))});
    set_size_hints();
}

void follow_window_size(const XConfigureEvent& ev) {
    XEvent later;
    Size size{ev.width, ev.height};
    while (XCheckTypedEvent(g_display, ConfigureNotify, &later))
        size = {later.xconfigure.width, later.xconfigure.height};
    xf::note_window_size(size.width, size.height);
    if (relayout(size)) place_pointer_watch();
    draw_all();  // the whole window when its size or the widgets' places changed
}
