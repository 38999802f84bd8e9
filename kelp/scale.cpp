#include "kelp/scale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kelp/design.h"
#include "kelp/quote.h"
#include "xformat/font_name.h"

namespace xf {

namespace {

constexpr double kBaseDpi = 96.0;

// The whole of `text` as a number (blanks around it allowed), or NaN.
double number_of(const std::string& text) {
    const char* start = text.c_str();
    char* end = nullptr;
    double v = std::strtod(start, &end);
    if (end == start) return NAN;
    while (*end == ' ' || *end == '\t') ++end;
    return *end ? NAN : v;
}

// Both limits are included. NaN fails the comparisons, so text that is not a number is rejected
// here without a check of its own.
bool in_range(double scale) { return scale >= kMinScale && scale <= kMaxScale; }

// The value of the resource line "Xft.dpi:" (NaN when there is none).
double xft_dpi(const char* resources) {
    const std::string key = "Xft.dpi:";
    const std::string text = resources ? resources : "";
    // The key must start a line, and the first line that has it decides, even if its value is no
    // number.
    for (size_t at = 0; at < text.size();) {
        size_t end = std::min(text.find('\n', at), text.size());
        if (text.compare(at, key.size(), key) == 0)
            return number_of(text.substr(at + key.size(), end - at - key.size()));
        at = end + 1;
    }
    return NAN;
}

}  // namespace

double& ui_scale() {
    static double scale = 1.0;
    return scale;
}

int scaled(int pixels) {
    double s = ui_scale();
    if (s == 1.0 || pixels == 0) return pixels;
    // At scale 1.5 a length of 3 becomes 4.5 and rounds to 5; -3 becomes -5.
    long v = std::lround(pixels * s);
    return pixels > 0 && v < 1 ? 1 : int(v);
}

double scale_from(const char* env_value, const char* resources, std::string& warning) {
    warning.clear();
    if (env_value && *env_value) {
        double v = number_of(env_value);
        if (in_range(v)) return v;
        warning = "KELP_SCALE \"" + kp_quoted(env_value) + "\" ignored: a number from 0.5 to 4 is expected";
    }
    double from_dpi = xft_dpi(resources) / kBaseDpi;  // NaN without one, or with no number
    if (from_dpi > 0 && std::isfinite(from_dpi)) return std::clamp(from_dpi, kMinScale, kMaxScale);
    return 1.0;
}

namespace {

bool ends_with(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Of the listed names, a scalable one (its size 0), in the Latin-1 charset
// where there is one; null for none.
const std::string* scalable_of(const std::vector<std::string>& listed) {
    const std::string* first = nullptr;
    for (const std::string& n : listed) {
        if (xformat::xlfd_pixel_size(n) != 0) continue;
        if (ends_with(n, "-iso8859-1")) return &n;
        if (!first) first = &n;
    }
    return first;
}

// Of the listed sizes, the one nearest `wanted` (the larger of two as near); 0 for none.
int nearest_size(const std::vector<std::string>& listed, int wanted) {
    int nearest = 0;
    for (const std::string& n : listed) {
        int s = xformat::xlfd_pixel_size(n);
        if (s <= 0) continue;
        int d = std::abs(s - wanted), best = std::abs(nearest - wanted);
        if (!nearest || d < best || (d == best && s > nearest)) nearest = s;
    }
    return nearest;
}

}  // namespace

std::vector<std::string> scaled_font_names(const std::string& name, double scale,
                                           const std::vector<std::string>& listed) {
    int size = xformat::xlfd_pixel_size(name);
    if (scale == 1.0 || size == 0) return {name};
    int wanted = std::max(1, int(std::lround(double(size) * scale)));
    std::vector<std::string> names = {xformat::xlfd_with_pixel_size(name, wanted)};
    if (const std::string* scalable = scalable_of(listed))
        names.push_back(xformat::xlfd_with_pixel_size(*scalable, wanted));
    int nearest = nearest_size(listed, wanted);
    if (nearest && nearest != wanted) names.push_back(xformat::xlfd_with_pixel_size(name, nearest));
    return names;
}

}  // namespace xf

namespace {

// The design record's lengths at the scale (its factors stay as they are).
void scale_design() {
    xf::Design& d = xf::design_ref();
    d.base_size = xf::scaled(d.base_size);
    d.card_border = xf::scaled(d.card_border);
    d.shadow_dy = xf::scaled(d.shadow_dy);
    d.shadow_blur = xf::scaled(d.shadow_blur);
}

}  // namespace

void kp_init_scale(Display* display) {
    std::string warning;
    xf::ui_scale() = xf::scale_from(std::getenv("KELP_SCALE"), XResourceManagerString(display), warning);
    if (!warning.empty()) std::fprintf(stderr, "warning: %s\n", warning.c_str());
    scale_design();
}
