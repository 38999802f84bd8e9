// Fonts: X font names map onto two GDI faces, Consolas for fixed-width
// requests (6 pixels wide at 13 high, as X's "fixed", which is also the
// font of a new GC) and Tahoma for the families it stands in for, sized by
// the pixel-size field of an XLFD name; any other name is not a font here,
// as a name X does not have is not, so that the caller's fallbacks apply.
// Metrics come from GDI, but for fixed-width faces, which report X's
// proportions (11 of 13 pixels above the baseline); per-character metrics
// are not provided, so callers measure with XTextWidth.
#include "internal.h"
#include "xformat/font_name.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace x11w {

std::map<Font, FontImpl> g_fonts;
Font g_next_font = 1;

}  // namespace x11w

using namespace x11w;

namespace {

const int kDefaultPixelSize = 13;

// What an X font name asks for.
struct FontRequest {
    bool known = false;  // a family one of the faces stands in for
    int pixel_size = kDefaultPixelSize;
    bool fixed = false;
    bool bold = false;
    bool italic = false;
};

std::string lower_ascii(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// The size an XLFD name asks for, the default where it names none.
int pixel_size_of(const std::string& name) {
    int size = xformat::xlfd_pixel_size(name);
    return size ? size : kDefaultPixelSize;
}

// The family of an XLFD name (its second field), or a plain name whole.
std::string family_of(const std::string& name) {
    if (name.empty() || name[0] != '-') return name;
    size_t start = name.find('-', 1);
    if (start == std::string::npos) return "";
    size_t end = name.find('-', start + 1);
    return name.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
}

FontRequest parse_font_name(const char* name) {
    std::string raw = name ? name : "fixed";
    std::string lower = lower_ascii(raw);
    auto has = [&](const char* word) { return lower.find(word) != std::string::npos; };
    std::string family = family_of(lower);
    auto family_has = [&](const char* word) { return family.find(word) != std::string::npos; };
    FontRequest r;
    r.pixel_size = pixel_size_of(raw);
    r.fixed = has("fixed") || has("courier") || has("mono");
    // The proportional families Tahoma stands in for; an XLFD family "*" matches any.
    const char* proportional[] = {"helvetica", "lucida", "sans", "tahoma", "arial", "verdana"};
    r.known = r.fixed || family == "*" || std::any_of(std::begin(proportional), std::end(proportional), family_has);
    r.bold = has("bold");
    r.italic = has("-i-") || has("italic") || has("oblique");
    return r;
}

HFONT create_font(const FontRequest& r) {
    // A negative height asks for the character height, not the cell height.
    // Fixed-width faces get X's fixed proportions, 6 pixels across at 13
    // pixels high, whatever face stands in for the one named.
    int width = r.fixed ? std::max(1, int(std::lround(r.pixel_size * 6.0 / 13))) : 0;
    return CreateFontW(-r.pixel_size, width, 0, 0, r.bold ? FW_BOLD : FW_NORMAL, r.italic, FALSE,
                       FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       CLEARTYPE_QUALITY,
                       r.fixed ? FIXED_PITCH | FF_MODERN : VARIABLE_PITCH | FF_SWISS,
                       r.fixed ? L"Consolas" : L"Tahoma");
}

// One memory DC serves every measurement, with the font of the last one
// left selected: under Wine each new DC costs an X graphics context.
struct MeasuringDc {
    HDC dc = nullptr;
    HFONT font = nullptr;
};
MeasuringDc g_measuring;

// Runs measure(dc) on the measuring DC with the font selected.
template <class Measure>
void with_font_dc(HFONT font, Measure measure) {
    if (!g_measuring.dc) g_measuring.dc = CreateCompatibleDC(nullptr);
    if (!g_measuring.dc) return;
    if (g_measuring.font != font) SelectObject(g_measuring.dc, font);
    g_measuring.font = font;
    measure(g_measuring.dc);
}

XFontStruct* describe_font(HFONT font, bool fixed, int pixel_size) {
    TEXTMETRICW tm{};
    SIZE m{};
    with_font_dc(font, [&](HDC dc) {
        GetTextMetricsW(dc, &tm);
        GetTextExtentPoint32W(dc, L"M", 1, &m);
    });
    auto* info = new XFontStruct{};
    info->min_char_or_byte2 = 32;
    info->max_char_or_byte2 = 255;
    info->ascent = tm.tmAscent;
    info->descent = tm.tmDescent;
    if (fixed) {
        // X's fixed-width bitmap fonts: 11 of 13 pixels above the baseline.
        info->ascent = int(std::lround(pixel_size * 11.0 / 13));
        info->descent = pixel_size - info->ascent;
    }
    info->min_bounds.width = fixed ? m.cx : tm.tmAveCharWidth;
    info->max_bounds.width = fixed ? m.cx : tm.tmMaxCharWidth;
    info->min_bounds.ascent = info->max_bounds.ascent = info->ascent;
    info->min_bounds.descent = info->max_bounds.descent = info->descent;
    return info;
}

}  // namespace

extern "C" XFontStruct* XLoadQueryFont(Display*, const char* name) {
    Lock lock(g_mu);
    FontRequest request = parse_font_name(name);
    if (!request.known) return nullptr;
    HFONT font = create_font(request);
    if (!font) return nullptr;
    XFontStruct* info = describe_font(font, request.fixed, request.pixel_size);
    info->fid = g_next_font++;
    g_fonts[info->fid] = FontImpl{font, info};
    // The caller's own copy: freeing it with XFreeFontInfo leaves the font
    // loaded, as in Xlib, and the layer's description intact.
    return new XFontStruct(*info);
}

namespace x11w {

Font default_font() {
    static Font font = 0;
    if (font && g_fonts.count(font)) return font;
    XFontStruct* fixed = XLoadQueryFont(nullptr, "fixed");
    font = fixed ? fixed->fid : 0;
    delete fixed;
    return font;
}

}  // namespace x11w

namespace x11w {

void free_font(Font id, FontImpl& font) {
    deselect_font(id);
    if (g_measuring.font == font.hfont) {
        SelectObject(g_measuring.dc, GetStockObject(SYSTEM_FONT));
        g_measuring.font = nullptr;
    }
    if (font.hfont) DeleteObject(font.hfont);
    delete font.info;
    font = FontImpl{};
}

}  // namespace x11w

extern "C" int XFreeFont(Display*, XFontStruct* font_struct) {
    Lock lock(g_mu);
    if (!font_struct) return 0;
    auto it = g_fonts.find(font_struct->fid);
    if (it == g_fonts.end()) return 1;
    free_font(it->first, it->second);
    g_fonts.erase(it);
    delete font_struct;  // the copy XLoadQueryFont gave
    return 1;
}

// A font loaded here, described anew: the caller frees it with XFreeFontInfo.
extern "C" XFontStruct* XQueryFont(Display*, XID font_ID) {
    Lock lock(g_mu);
    auto it = g_fonts.find(font_ID);
    if (it == g_fonts.end() || !it->second.info) return nullptr;
    return new XFontStruct(*it->second.info);
}

// The layer lists no font names, so only the description is its own.
extern "C" int XFreeFontInfo(char**, XFontStruct* free_info, int) {
    delete free_info;  // one description, as XQueryFont gives
    return 1;
}

extern "C" int XTextWidth(XFontStruct* font_struct, const char* string, int count) {
    Lock lock(g_mu);
    if (!font_struct || !string || count <= 0) return 0;
    auto it = g_fonts.find(font_struct->fid);
    if (it == g_fonts.end()) {
        long long width = 1LL * count * font_struct->max_bounds.width;
        return int(std::clamp<long long>(width, INT_MIN, INT_MAX));
    }
    std::wstring text = widen(string, count);
    SIZE size{};
    with_font_dc(it->second.hfont, [&](HDC dc) {
        GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
    });
    return size.cx;
}
