// Colours, styles and the style registry of one window, with the three
// process-wide caches (colour pixels, fonts, text widths) that stand between
// the widgets and the window system.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "kelp/design.h"  // Srgb
#include "kelp/kpx.h"

inline bool operator==(const Srgb& a, const Srgb& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
inline bool operator!=(const Srgb& a, const Srgb& b) { return !(a == b); }

// One named style; a plain value copied freely. The font belongs to the font cache.
struct SStyle {
    unsigned long bg = 0;
    unsigned long bg_alt = 0;
    unsigned long border = 0;
    unsigned long fg = 0;
    Srgb bg_rgb;
    Srgb bg_alt_rgb;
    Srgb border_rgb;
    Srgb fg_rgb;
    bool has_rgb = false;
    int radius = 0;
    int line_width = 1;
    XFontStruct* font = nullptr;
    std::string name;
};

// The styles of one window. Styles are only appended; the first of a name wins.
struct SStyle_Manager {
    std::vector<SStyle> styles;
    Display* display = nullptr;
    Window window = 0;
    int screen = 0;
    GC gc = nullptr;
    int current = 0;

    SStyle_Manager() = default;
    SStyle_Manager(Display* display, Window window, int screen, GC gc);

    void add_style_ex(std::string name, Srgb bg, Srgb bg_alt, Srgb border, Srgb fg, int radius,
                      int line_width, std::string font_name);
    SStyle resolve(const std::string& name);
};

namespace xf {

// -1 until the first cache use reads KELP_NO_CACHE, then 1 (caches off) or 0.
int& no_cache();

using FontCache = std::map<std::pair<Display*, std::string>, XFontStruct*>;
using ColorKey = std::pair<std::pair<Display*, int>, unsigned long>;
using ColorCache = std::map<ColorKey, unsigned long>;

// One generation holds at most this many entries and text bytes; a text
// longer than the last limit is measured every time, never kept.
constexpr size_t kTextWidthGenerationEntries = 512;
constexpr size_t kTextWidthGenerationBytes = 32 * 1024;
constexpr size_t kTextWidthLongestText = 256;

// The widths of what recent frames drew, in two generations: a miss goes
// into the newer one; when that is full it becomes the older one and the
// old older one is dropped, and a hit in the older one is copied into the
// newer. Texts drawn every frame stay; a text drawn once (the summary of one
// frame) is gone after two turnovers. A look-up hashes the font and the
// text's bytes where they are: nothing is built or allocated for it.
class TextWidthCache {
public:
    const int* find(Font font, const std::string& text);
    void store(Font font, const std::string& text, int width);
    // Entries of both generations (a text may be in both).
    size_t size() const { return newer_.size() + older_.size(); }
    bool contains(Font font, const std::string& text) const;
    void clear();

private:
    struct Slot {
        std::uint64_t hash = 0;
        Font font = 0;
        std::uint32_t at = 0, length = 0;  // of the text in the generation's bytes
        int width = 0;
        bool used = false;
    };
    // Open addressing in twice as many slots as entries; the texts one after
    // another in one buffer, which a turnover empties and keeps.
    class Generation {
    public:
        Generation();
        const int* find(std::uint64_t hash, Font font, const std::string& text) const;
        bool has_room(size_t bytes) const;
        const int* insert(std::uint64_t hash, Font font, const std::string& text, int width);
        size_t size() const { return entries_; }
        void clear();

    private:
        std::vector<Slot> slots_;
        std::string bytes_;
        size_t entries_ = 0;
    };
    void turn_over();
    Generation newer_, older_;
};

FontCache& font_cache();
ColorCache& color_cache();
TextWidthCache& text_width_cache();

// Never fails: the screen's black pixel when the colour cannot be allocated.
unsigned long alloc_color_cached(Display* display, int screen, int r, int g, int b);
unsigned long alloc_color_cached(Display* display, int screen, Srgb c);
// Null when the font does not load (or the name is empty).
XFontStruct* load_font_cached(Display* display, const std::string& name);
// 8 pixels per byte without a font.
int text_width_cached(XFontStruct* font, const std::string& text);

}  // namespace xf
