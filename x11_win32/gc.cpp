// Graphics contexts: plain records of X drawing state, turned into GDI
// clip regions, colours and fonts for the length of one GDI call (text and
// copies; the layer paints every other shape itself).
#include "internal.h"

#include <algorithm>
#include <climits>

namespace x11w {

std::vector<std::unique_ptr<_XGC>> g_gcs;

_XGC* resolve_gc(GC gc) {
    if (!gc) return g_display ? g_display->default_gc : nullptr;
    for (auto& known : g_gcs)
        if (known.get() == gc) return gc->made ? gc : nullptr;
    return nullptr;
}

namespace {

// Every X raster function as the ternary raster operation of copies
// (source S, destination D).
const struct {
    int function;
    DWORD copy_rop;
} kRasterModes[] = {
    {GXclear, BLACKNESS},
    {GXand, SRCAND},
    {GXandReverse, SRCERASE},
    {GXcopy, SRCCOPY},
    {GXandInverted, 0x00220326},
    {GXnoop, 0x00aa0029},
    {GXxor, SRCINVERT},
    {GXor, SRCPAINT},
    {GXnor, NOTSRCERASE},
    {GXequiv, 0x00990066},
    {GXinvert, DSTINVERT},
    {GXorReverse, 0x00dd0228},
    {GXcopyInverted, NOTSRCCOPY},
    {GXorInverted, MERGEPAINT},
    {GXnand, 0x007700e6},
    {GXset, WHITENESS},
};

int clamp_int(long long v) {
    return int(std::min<long long>(std::max<long long>(v, INT_MIN), INT_MAX));
}

void add_rect(HRGN region, long long x0, long long y0, long long x1, long long y1) {
    HRGN part = CreateRectRgn(clamp_int(x0), clamp_int(y0), clamp_int(x1), clamp_int(y1));
    if (!part) return;
    CombineRgn(region, region, part, RGN_OR);
    DeleteObject(part);
}

// One rectangle per run of non-zero pixels in each row of the mask.
void add_mask_runs(HRGN region, const _XGC::Mask& mask, int dx, int dy) {
    for (int y = 0; y < mask.height; ++y) {
        const uint8_t* row = mask.set.data() + size_t(y) * mask.width;
        for (int x = 0; x < mask.width;) {
            if (!row[x]) {
                ++x;
                continue;
            }
            int x0 = x;
            while (x < mask.width && row[x]) ++x;
            add_rect(region, 0LL + x0 + dx, 0LL + y + dy, 0LL + x + dx, 0LL + y + dy + 1);
        }
    }
}

HRGN rectangles_region(const _XGC& gc) {
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    for (size_t i = 0; region && i < gc.clip_rects.size(); ++i) {
        const XRectangle& r = gc.clip_rects[i];
        long long x = 0LL + r.x + gc.clip_x_origin, y = 0LL + r.y + gc.clip_y_origin;
        add_rect(region, x, y, x + r.width, y + r.height);
    }
    return region;
}

// The clip region in back-buffer coordinates, or null for no clipping. A
// mask's region is made for each call (owned: the caller deletes it), since
// the mask's pixels may change; the rectangles' region is the GC's own.
HRGN clip_region_of(const _XGC& gc, bool& owned) {
    owned = false;
    if (gc.clip_mask) {
        const _XGC::Mask* mask = gc.mask.get();
        if (!mask) return nullptr;
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        if (region) add_mask_runs(region, *mask, gc.clip_x_origin, gc.clip_y_origin);
        owned = region != nullptr;
        return region;
    }
    if (!gc.has_clip_rects) return nullptr;
    if (!gc.rect_region) gc.rect_region = rectangles_region(gc);
    return gc.rect_region;
}

// Any change of the clip source, origin or rectangles.
void clip_changed(_XGC& gc) {
    if (gc.rect_region) DeleteObject(gc.rect_region);
    gc.rect_region = nullptr;
}

// The GC's font stays selected after the call, so that the next call with
// the same font selects nothing; a GC without a known font draws with the
// DC's own, as before any font was selected.
void select_font(DrawableImpl& d, Font font) {
    auto known = font ? g_fonts.find(font) : g_fonts.end();
    if (known == g_fonts.end() || !known->second.hfont) font = 0;
    if (d.selected_font == font) return;
    SelectObject(d.mem_dc, font ? HGDIOBJ(known->second.hfont) : GetStockObject(SYSTEM_FONT));
    d.selected_font = font;
}

}  // namespace

void deselect_font(Font font) {
    for (auto& d : g_drawables)
        if (d && d->mem_dc && d->selected_font == font) select_font(*d, 0);
}

DWORD copy_rop_of(int function) {
    for (auto& m : kRasterModes)
        if (m.function == function) return m.copy_rop;
    return SRCCOPY;
}

Applied::Applied(DrawableImpl& d, const _XGC& gc) {
    if (!d.mem_dc) return;
    dc_ = d.mem_dc;
    SetTextColor(dc_, to_colorref(gc.foreground));
    SetBkColor(dc_, to_colorref(gc.background));
    SetBkMode(dc_, TRANSPARENT);
    select_font(d, gc.font);
    bool owned = false;
    HRGN region = clip_region_of(gc, owned);
    SelectClipRgn(dc_, region);  // the DC takes a copy
    if (owned) region_ = region;
    planes_ = PlaneWrite(d, gc);
    if (planes_.all() || !d.pixels) return;
    GdiFlush();  // GDI's batched drawing lands before the buffer is kept
    masked_ = &d;
    kept_.assign(d.pixels, d.pixels + size_t(d.width) * size_t(d.height));
}

Applied::~Applied() {
    if (!dc_) return;
    SelectClipRgn(dc_, nullptr);
    if (region_) DeleteObject(region_);
    if (!masked_) return;
    GdiFlush();
    for (size_t i = 0; i < kept_.size(); ++i) masked_->pixels[i] = planes_(kept_[i], masked_->pixels[i]);
}

}  // namespace x11w

using namespace x11w;

namespace {

// Applies fn to a GC the layer knows, under the lock; a null GC is ignored.
template <class Fn>
int with_gc(GC gc, Fn fn) {
    Lock lock(g_mu);
    _XGC* g = gc ? resolve_gc(gc) : nullptr;
    if (!g) return 0;
    fn(*g);
    return 1;
}

// The pixmap's pixels become the GC's mask; None lifts it. false, the GC
// as it was, for an id that is not a pixmap with pixels.
bool set_clip_mask(_XGC& g, Pixmap pixmap) {
    std::shared_ptr<_XGC::Mask> copy;
    if (pixmap) {
        const DrawableImpl* d = lookup(pixmap);
        if (!d || d->is_window || !d->pixels) return false;
        copy = std::make_shared<_XGC::Mask>();
        copy->width = d->width;
        copy->height = d->height;
        copy->set.resize(size_t(d->width) * size_t(d->height));
        for (size_t i = 0; i < copy->set.size(); ++i) copy->set[i] = d->pixels[i] != 0;
    }
    g.clip_mask = pixmap;
    g.mask = std::move(copy);
    g.has_clip_rects = false;
    clip_changed(g);
    return true;
}

// The pixmap's pixels as a tile, or as a stipple's bits (1 where set);
// null for an id that is not a pixmap with pixels.
std::shared_ptr<const _XGC::Pattern> pattern_of(Pixmap pixmap, bool bits) {
    const DrawableImpl* d = pixmap ? lookup(pixmap) : nullptr;
    if (!d || d->is_window || !d->pixels) return nullptr;
    auto p = std::make_shared<_XGC::Pattern>();
    p->width = d->width;
    p->height = d->height;
    p->px.assign(d->pixels, d->pixels + size_t(d->width) * size_t(d->height));
    if (bits)
        for (uint32_t& v : p->px) v = v != 0;
    return p;
}

// A tile of the GC's depth, or a stipple of depth 1: X refuses any other
// pixmap with BadMatch, and what is not a pixmap with BadPixmap. False
// after reporting, the GC as it was.
bool set_pattern(_XGC& g, Pixmap pixmap, bool stipple, unsigned char request) {
    auto p = pattern_of(pixmap, stipple);
    if (!p) {
        report_error(BadPixmap, request, pixmap);
        return false;
    }
    if (lookup(pixmap)->depth != (stipple ? 1 : g.depth)) {
        report_error(BadMatch, request, pixmap);
        return false;
    }
    (stipple ? g.stipple : g.tile) = pixmap;
    (stipple ? g.stipple_bits : g.tile_pixels) = std::move(p);
    return true;
}

// X takes the values in the order of their bits and stops at the first it
// refuses, keeping those before it: false then, after reporting.
bool change_gc(_XGC& g, unsigned long mask, const XGCValues& v, unsigned char request) {
    if (mask & GCFunction) g.function = v.function;
    if (mask & GCPlaneMask) g.plane_mask = v.plane_mask;
    if (mask & GCForeground) g.foreground = v.foreground;
    if (mask & GCBackground) g.background = v.background;
    if (mask & GCLineWidth) g.line_width = int(wire(unsigned(v.line_width)));
    if (mask & GCLineStyle) g.line_style = v.line_style;
    if (mask & GCCapStyle) g.cap_style = v.cap_style;
    if (mask & GCJoinStyle) g.join_style = v.join_style;
    if (mask & GCFillStyle) g.fill_style = v.fill_style;
    if (mask & GCFillRule) g.fill_rule = v.fill_rule;
    if ((mask & GCTile) && !set_pattern(g, v.tile, false, request)) return false;
    if ((mask & GCStipple) && !set_pattern(g, v.stipple, true, request)) return false;
    if (mask & GCTileStipXOrigin) g.ts_x_origin = wire(v.ts_x_origin);
    if (mask & GCTileStipYOrigin) g.ts_y_origin = wire(v.ts_y_origin);
    if (mask & GCFont) g.font = v.font;
    if (mask & GCGraphicsExposures) g.graphics_exposures = v.graphics_exposures != False;
    if (mask & GCClipXOrigin) g.clip_x_origin = wire(v.clip_x_origin);
    if (mask & GCClipYOrigin) g.clip_y_origin = wire(v.clip_y_origin);
    if (mask & (GCClipXOrigin | GCClipYOrigin)) clip_changed(g);
    if ((mask & GCClipMask) && !set_clip_mask(g, v.clip_mask)) {
        report_error(BadPixmap, request, v.clip_mask);
        return false;
    }
    if (mask & GCDashOffset) g.dashes.offset = int(wire(unsigned(v.dash_offset)));
    // One dash length for both the on and the off dash; 0 is refused, as
    // X refuses it.
    if ((mask & GCDashList) && v.dashes) g.dashes.list.assign(2, (unsigned char)v.dashes);
    if (mask & GCArcMode) g.arc_mode = v.arc_mode;
    return true;
}

}  // namespace

extern "C" GC XCreateGC(Display*, Drawable drawable, unsigned long valuemask, XGCValues* values) {
    Lock lock(g_mu);
    g_gcs.push_back(std::make_unique<_XGC>());
    GC gc = g_gcs.back().get();
    if (const DrawableImpl* d = lookup(drawable)) gc->depth = d->depth;
    gc->font = default_font();
    if (values && valuemask && !change_gc(*gc, valuemask, *values, X_CreateGC)) gc->made = false;
    return gc;
}

extern "C" int XChangeGC(Display*, GC gc, unsigned long valuemask, XGCValues* values) {
    if (!values) return 0;
    return with_gc(gc, [&](_XGC& g) { change_gc(g, valuemask, *values, X_ChangeGC); });
}

extern "C" int XFreeGC(Display*, GC gc) {
    Lock lock(g_mu);
    auto it = std::find_if(g_gcs.begin(), g_gcs.end(), [gc](auto& g) { return g.get() == gc; });
    if (!gc || it == g_gcs.end()) return 0;
    if (g_display && g_display->default_gc == gc) g_display->default_gc = nullptr;
    g_gcs.erase(it);
    return 1;
}

extern "C" int XSetForeground(Display*, GC gc, unsigned long pixel) {
    with_gc(gc, [&](_XGC& g) { g.foreground = pixel; });
    return 1;
}

extern "C" int XSetBackground(Display*, GC gc, unsigned long pixel) {
    with_gc(gc, [&](_XGC& g) { g.background = pixel; });
    return 1;
}

extern "C" int XSetFont(Display*, GC gc, Font font) {
    with_gc(gc, [&](_XGC& g) { g.font = font; });
    return 1;
}

extern "C" int XSetFunction(Display*, GC gc, int function) {
    with_gc(gc, [&](_XGC& g) { g.function = function; });
    return 1;
}

extern "C" int XSetPlaneMask(Display*, GC gc, unsigned long plane_mask) {
    with_gc(gc, [&](_XGC& g) { g.plane_mask = plane_mask; });
    return 1;
}

extern "C" int XSetLineAttributes(Display*, GC gc, unsigned int line_width, int line_style,
                                  int cap_style, int join_style) {
    with_gc(gc, [&](_XGC& g) {
        g.line_width = int(wire(line_width));
        g.line_style = line_style;
        g.cap_style = cap_style;
        g.join_style = join_style;
    });
    return 1;
}

extern "C" int XSetClipMask(Display*, GC gc, Pixmap pixmap) {
    with_gc(gc, [&](_XGC& g) {
        if (!set_clip_mask(g, pixmap)) report_error(BadPixmap, X_ChangeGC, pixmap);
    });
    return 1;
}

extern "C" int XSetClipOrigin(Display*, GC gc, int x, int y) {
    cut_to_wire(x, y);
    with_gc(gc, [&](_XGC& g) {
        g.clip_x_origin = x;
        g.clip_y_origin = y;
        clip_changed(g);
    });
    return 1;
}

// n = 0 (or no rectangles) clips everything away, as in X.
extern "C" int XSetClipRectangles(Display*, GC gc, int x, int y, XRectangle* rectangles, int n,
                                  int) {
    cut_to_wire(x, y);
    with_gc(gc, [&](_XGC& g) {
        g.clip_mask = 0;
        g.mask = nullptr;
        g.clip_x_origin = x;
        g.clip_y_origin = y;
        g.clip_rects.clear();
        if (rectangles && n > 0) g.clip_rects.assign(rectangles, rectangles + n);
        g.has_clip_rects = true;
        clip_changed(g);
    });
    return 1;
}

// An empty list or a zero length is refused (X's BadValue), leaving the GC
// as it was.
extern "C" int XSetDashes(Display*, GC gc, int dash_offset, const char* dash_list, int n) {
    if (!dash_list || n <= 0) return 0;
    std::vector<int> list(dash_list, dash_list + n);
    for (int& v : list) v = (unsigned char)v;
    if (std::find(list.begin(), list.end(), 0) != list.end()) return 0;
    return with_gc(gc, [&](_XGC& g) {
        g.dashes.list = list;
        g.dashes.offset = int(wire(unsigned(dash_offset)));
    });
}

extern "C" int XSetFillRule(Display*, GC gc, int fill_rule) {
    with_gc(gc, [&](_XGC& g) { g.fill_rule = fill_rule; });
    return 1;
}

extern "C" int XSetArcMode(Display*, GC gc, int arc_mode) {
    with_gc(gc, [&](_XGC& g) { g.arc_mode = arc_mode; });
    return 1;
}

extern "C" int XSetFillStyle(Display*, GC gc, int fill_style) {
    with_gc(gc, [&](_XGC& g) { g.fill_style = fill_style; });
    return 1;
}

extern "C" int XSetTile(Display*, GC gc, Pixmap tile) {
    with_gc(gc, [&](_XGC& g) { set_pattern(g, tile, false, X_ChangeGC); });
    return 1;
}

extern "C" int XSetStipple(Display*, GC gc, Pixmap stipple) {
    with_gc(gc, [&](_XGC& g) { set_pattern(g, stipple, true, X_ChangeGC); });
    return 1;
}

extern "C" int XSetTSOrigin(Display*, GC gc, int ts_x_origin, int ts_y_origin) {
    cut_to_wire(ts_x_origin, ts_y_origin);
    with_gc(gc, [&](_XGC& g) {
        g.ts_x_origin = ts_x_origin;
        g.ts_y_origin = ts_y_origin;
    });
    return 1;
}
