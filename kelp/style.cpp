/*
 * Registers the styles of a window and puts process-wide caches in front of the X calls they need.
 * add_style_ex turns colours into pixels and a font name into a loaded font through the cached
 * functions, then appends the result; resolve hands out copies by name. The cached functions share
 * one switch, settled from KELP_NO_CACHE at first use and kept in no_cache(). A style holds only a
 * borrowed font pointer, so a cached font must outlive the styles that use it.
 */
#include "kelp/style.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kelp/font_list.h"
#include "kelp/scale.h"
#include "kelp/xerror.h"
#include "xformat/font_name.h"
#include "xformat/pixel.h"

SStyle_Manager::SStyle_Manager(Display* display_, Window window_, int screen_, GC gc_)
    : display(display_), window(window_), screen(screen_), gc(gc_) {
    kp_tolerate_x_errors();
}

// The order of the names is the order of preference: the search ends at the first font that loads,
// and names after it cost no request. Null means that none loaded.
static XFontStruct* load_first_font(Display* display, const std::vector<std::string>& names) {
    for (const std::string& name : names)
        if (XFontStruct* font = xf::load_font_cached(display, name)) return font;
    return nullptr;
}

static void print_font_failure(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
    std::printf("Failed to load any font (tried: %s)\n", list.c_str());
    std::fflush(stdout);
}

// The style is appended only once a font is found. When none loads, the failure is printed and the
// name stays unregistered, so resolve answers it with the current style.
void SStyle_Manager::add_style_ex(std::string name, Srgb bg, Srgb bg_alt, Srgb border, Srgb fg,
                                  int radius, int line_width, std::string font_name) {
    SStyle s;
    s.name = std::move(name);
    s.bg = xf::alloc_color_cached(display, screen, bg);
    s.bg_alt = xf::alloc_color_cached(display, screen, bg_alt);
    s.border = xf::alloc_color_cached(display, screen, border);
    s.fg = xf::alloc_color_cached(display, screen, fg);
    s.bg_rgb = bg;
    s.bg_alt_rgb = bg_alt;
    s.border_rgb = border;
    s.fg_rgb = fg;
    s.has_rgb = true;
    s.radius = radius;
    s.line_width = line_width;
    std::vector<std::string> tried;
    if (!font_name.empty()) {
        double scale = xf::ui_scale();
        std::vector<std::string> listed;
        // At scale 1 scaled_font_names returns the name alone, so the server is asked for its font
        // list only at another scale.
        if (scale != 1.0) listed = kp_listed_fonts(display, xformat::xlfd_any_pixel_size(font_name));
        tried = xf::scaled_font_names(font_name, scale, listed);
    }
    // The fallbacks come last and are not scaled; with an empty font_name they are the only
    // candidates.
    tried.push_back("fixed");
    tried.push_back("helvetica");
    s.font = load_first_font(display, tried);
    if (!s.font) {
        print_font_failure(tried);
        return;
    }
    styles.push_back(std::move(s));
}

// Returns a copy, so a later append that moves the vector's storage cannot leave the caller with a
// dangling reference. An empty or unknown name gives the current style, and an empty registry a
// default style whose font is null.
SStyle SStyle_Manager::resolve(const std::string& name) {
    if (!name.empty())
        for (const SStyle& s : styles)
            if (s.name == name) return s;
    if (styles.empty()) return SStyle();
    // The reset is stored, not just used for this call: with 3 styles, a current of 3 becomes 0
    // and stays so.
    if (current < 0 || current >= int(styles.size())) current = 0;
    return styles[size_t(current)];
}

namespace xf {

int& no_cache() {
    static int state = -1;
    return state;
}

static bool caching() {
    int& state = no_cache();
    // A value of 0 or 1 stored through no_cache() before this point wins over the environment.
    // Only exactly "1" or "on" turns the caches off; "ON" leaves them on.
    if (state < 0) {
        const char* v = std::getenv("KELP_NO_CACHE");
        state = v && (std::strcmp(v, "1") == 0 || std::strcmp(v, "on") == 0) ? 1 : 0;
    }
    return state == 0;
}

FontCache& font_cache() {
    static FontCache cache;
    return cache;
}

ColorCache& color_cache() {
    static ColorCache cache;
    return cache;
}

TextWidthCache& text_width_cache() {
    static TextWidthCache cache;
    return cache;
}

// A null display (no connection) has no colours: pixel 0.
unsigned long alloc_color_cached(Display* display, int screen, int r, int g, int b) {
    if (!display) return 0;
    unsigned long packed = xformat::pixel_of(unsigned(r), unsigned(g), unsigned(b));
    // Pixel values depend on the screen's colormap, so display and screen are part of the key
    // along with the colour.
    ColorKey key{{display, screen}, packed};
    bool on = caching();
    if (on) {
        auto it = color_cache().find(key);
        if (it != color_cache().end()) return it->second;
    }
    XColor c{};
    // XColor channels have 16 bits, so the 8-bit value goes into the high byte: 47 becomes 12032.
    c.red = (unsigned short)(r << 8);
    c.green = (unsigned short)(g << 8);
    c.blue = (unsigned short)(b << 8);
    c.flags = DoRed | DoGreen | DoBlue;
    // The black substitute is returned without being cached, so a later call for the same colour
    // tries the allocation again.
    if (!XAllocColor(display, KPXDefaultColormap(display, screen), &c))
        return KPXBlackPixel(display, screen);
    if (on) color_cache().emplace(key, c.pixel);
    return c.pixel;
}

unsigned long alloc_color_cached(Display* display, int screen, Srgb c) {
    return alloc_color_cached(display, screen, c.r, c.g, c.b);
}

// A null display (no connection) has no fonts.
XFontStruct* load_font_cached(Display* display, const std::string& name) {
    if (name.empty() || !display) return nullptr;
    bool on = caching();
    auto key = std::make_pair(display, name);
    if (on) {
        auto it = font_cache().find(key);
        if (it != font_cache().end()) return it->second;
    }
    kp_tolerate_x_errors();  // a missing font must come back as null
    XFontStruct* font = XLoadQueryFont(display, name.c_str());
    // Only loaded fonts are kept; a name that failed is asked of the server again next time.
    if (font && on) font_cache().emplace(key, font);
    return font;
}

static int measure(XFontStruct* font, const std::string& text) {
    return XTextWidth(font, text.data(), int(text.size()));
}

int text_width_cached(XFontStruct* font, const std::string& text) {
    if (!font) return 8 * int(text.size());
    // A long text bypasses the cache both ways: 256 bytes are still looked up and stored, 257 are
    // measured each time.
    if (!caching() || text.size() > kTextWidthLongestText) return measure(font, text);
    TextWidthCache& cache = text_width_cache();
    // The width is copied out at once, before any store could turn the generations over and
    // invalidate the pointer.
    if (const int* known = cache.find(font->fid, text)) return *known;
    int w = measure(font, text);
    cache.store(font->fid, text, w);
    return w;
}

}  // namespace xf
