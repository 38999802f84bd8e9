// The twelve built-in colour themes and how choosing one switches on the
// card design.
#pragma once
#include "kelp/design.h"

// A theme colour: 8-bit red, green, blue.
struct KpColor {
    unsigned char r, g, b;
};

// A theme colour as the colour value the drawing takes.
inline Srgb kp_srgb(const KpColor& c) { return Srgb{c.r, c.g, c.b}; }

struct KpTheme {
    const char* key;           // name on the command line and in KELP_THEME
    const char* display_name;
    const char* description;   // shown in the theme listing
    bool dark;
    KpColor bg, fg, surface, accent, selection, border, muted;
    KpColor green, yellow, red;
    KpColor palette[8];        // chart palette
};

constexpr int kKpThemeCount = 12;
extern const KpTheme kKpThemes[kKpThemeCount];

// Exact, case-sensitive match on the key; null for no match or an empty name.
const KpTheme* kp_find_theme(const char* name);
// The theme widgets take their colours from; null until a theme is chosen.
const KpTheme*& kp_theme_active_ref();
// Enables the card design for `theme` (nothing for null or KELP_ROUNDED off).
void kp_apply_design(const KpTheme* theme);
