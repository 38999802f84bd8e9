// Widget colours chosen at construction: the active theme's colour when a
// theme is chosen, the widget's own default otherwise.
#pragma once
#include "kelp/style.h"
#include "kelp/themes.h"

namespace xf {

inline Srgb theme_color(KpColor KpTheme::*field, Srgb fallback) {
    const KpTheme* theme = kp_theme_active_ref();
    if (!theme) return fallback;
    return kp_srgb(theme->*field);
}

}  // namespace xf
