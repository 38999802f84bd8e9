// Colours: one TrueColor visual, so a pixel is the colour itself,
// 0x00RRGGBB, and allocation only converts between XColor's 16-bit channels
// and the packed pixel, or looks a name up in a small table.
#include "internal.h"

#include <cstring>

#include "xformat/pixel.h"

using namespace x11w;

namespace {

const struct NamedColor {
    const char* name;
    unsigned long pixel;
} kNamedColors[] = {
    {"black", 0x000000},  {"white", 0xffffff},  {"red", 0xff0000},    {"green", 0x00ff00},
    {"blue", 0x0000ff},   {"yellow", 0xffff00}, {"cyan", 0x00ffff},   {"magenta", 0xff00ff},
    {"gray", 0x808080},   {"grey", 0x808080},   {"orange", 0xffa500}, {"purple", 0x800080},
};

// Exact, case-sensitive; null when the name is not in the table.
const NamedColor* find_named(const char* name) {
    for (const NamedColor& c : kNamedColors)
        if (name && std::strcmp(c.name, name) == 0) return &c;
    return nullptr;
}

// Each 8-bit channel becomes 16 bits by repetition: 0xff -> 0xffff.
void set_channels(XColor& c, unsigned long pixel) {
    c.pixel = pixel;
    c.red = (unsigned short)(xformat::red_of(pixel) * 257);
    c.green = (unsigned short)(xformat::green_of(pixel) * 257);
    c.blue = (unsigned short)(xformat::blue_of(pixel) * 257);
}

}  // namespace

extern "C" Status XAllocColor(Display*, Colormap, XColor* color) {
    if (!color) return 0;
    color->pixel = xformat::pixel_of(color->red >> 8, color->green >> 8, color->blue >> 8);
    return 1;
}

extern "C" int XQueryColor(Display*, Colormap, XColor* color) {
    if (!color) return 0;
    set_channels(*color, color->pixel);
    return 1;
}

// An unknown name leaves both outputs black and reports failure.
extern "C" Status XAllocNamedColor(Display*, Colormap, const char* name, XColor* screen_def,
                                   XColor* exact_def) {
    const NamedColor* found = find_named(name);
    for (XColor* out : {screen_def, exact_def})
        if (out) set_channels(*out, found ? found->pixel : 0);
    return found ? 1 : 0;
}
