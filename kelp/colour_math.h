// Colour arithmetic for colours chosen from a theme: a mix of two, and how
// far apart two look (the contrast ratio of their relative luminances, 1
// for equal colours up to 21 for black on white).
#pragma once
#include "kelp/design.h"

namespace xf {

// `a` moved the fraction `t` (0 to 1) of the way toward `b`, each channel rounded.
Srgb mix(Srgb a, Srgb b, double t);
double contrast(Srgb a, Srgb b);

// The least contrast a selected row's fill has with the rows around it.
constexpr double kSelectionContrast = 1.3;
// The fill of a selection on `surface`: `selection` where it stands out from
// the surface by kSelectionContrast, else mixed toward `accent` by the
// fewest tenths that make it do so.
Srgb selection_fill(Srgb selection, Srgb surface, Srgb accent);

}  // namespace xf
