/*
 * Finds a selection colour that stands out from its surface: selection_fill builds candidates with
 * mix and tests them with contrast, which compares sRGB luminances.
 */
#include "kelp/colour_math.h"

#include <algorithm>
#include <cmath>

namespace xf {

namespace {

int channel_mix(int a, int b, double t) { return int(std::lround(a + (b - a) * t)); }

// A channel's share of the light, from its sRGB value.
double linear(int channel) {
    double v = channel / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double luminance(Srgb c) { return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b); }

}  // namespace

Srgb mix(Srgb a, Srgb b, double t) {
    return Srgb{channel_mix(a.r, b.r, t), channel_mix(a.g, b.g, t), channel_mix(a.b, b.b, t)};
}

double contrast(Srgb a, Srgb b) {
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Srgb selection_fill(Srgb selection, Srgb surface, Srgb accent) {
    Srgb fill = selection;
    // Each step mixes from the original selection, so the tenths do not compound. At 10 the fill
    // is accent itself, returned even if its contrast is still too low.
    for (int tenths = 1; tenths <= 10 && contrast(fill, surface) < kSelectionContrast; ++tenths)
        fill = mix(selection, accent, tenths / 10.0);
    return fill;
}

}  // namespace xf
