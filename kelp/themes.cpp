/*
 * Holds the built-in colour themes as a constant table, finds one by key, keeps the pointer to the
 * active one and carries a theme over into the shared design record. These are separate steps:
 * finding a theme neither activates it nor touches the design, so a caller stores the pointer
 * through kp_theme_active_ref() and calls kp_apply_design itself. Pointers from the look-up lead
 * into the table, which lasts as long as the process, so nobody frees them. kp_apply_design has to
 * run before kp_init_scale, which scales lengths in the same record.
 */
#include "kelp/themes.h"

#include <cstring>

#include "kelp/design.h"
#include "xformat/pixel.h"

namespace {

// Splits a 0xRRGGBB number into its three channels, so that the table can be written in the usual
// hex notation: 0x0D1117 gives red 13, green 17, blue 23.
constexpr KpColor c(unsigned rgb) {
    return {static_cast<unsigned char>(xformat::red_of(rgb)), static_cast<unsigned char>(xformat::green_of(rgb)),
            static_cast<unsigned char>(xformat::blue_of(rgb))};
}

}  // namespace

// Per row: key, display name; description, dark; bg, fg, surface, accent,
// selection, border, muted; green, yellow, red; the chart palette.
const KpTheme kKpThemes[kKpThemeCount] = {
    {"github-dark", "GitHub Dark",
     "GitHub Primer dark; most-installed VS Code color theme family.", true,
     c(0x0D1117), c(0xE6EDF3), c(0x161B22), c(0x2F81F7), c(0x1F6FEB), c(0x30363D), c(0x8B949E),
     c(0x3FB950), c(0xD29922), c(0xF85149),
     {c(0x2F81F7), c(0x3FB950), c(0xD29922), c(0xF85149),
      c(0xBC8CFF), c(0x39C5CF), c(0xDB6D28), c(0xF778BA)}},
    {"one-dark", "One Dark",
     "Atom One Dark blue-grey dark theme.", true,
     c(0x282C34), c(0xABB2BF), c(0x21252B), c(0x61AFEF), c(0x3E4451), c(0x4B5263), c(0x828997),
     c(0x98C379), c(0xE5C07B), c(0xE06C75),
     {c(0x61AFEF), c(0x98C379), c(0xE5C07B), c(0xE06C75),
      c(0xC678DD), c(0x56B6C2), c(0xD19A66), c(0xABB2BF)}},
    {"dracula", "Dracula",
     "Dark purple-grey with candy-bright pink, purple, green and cyan.", true,
     c(0x282A36), c(0xF8F8F2), c(0x343746), c(0xBD93F9), c(0x44475A), c(0x44475A), c(0x6272A4),
     c(0x50FA7B), c(0xF1FA8C), c(0xFF5555),
     {c(0xBD93F9), c(0x50FA7B), c(0xF1FA8C), c(0xFF5555),
      c(0xFF79C6), c(0x8BE9FD), c(0xFFB86C), c(0xF8F8F2)}},
    {"monokai", "Monokai",
     "Sublime-era olive-black with hot pink, lime and orange.", true,
     c(0x272822), c(0xF8F8F2), c(0x3E3D31), c(0x66D9EF), c(0x49483E), c(0x75715E), c(0xA59F85),
     c(0xA6E22E), c(0xE6DB74), c(0xF92672),
     {c(0x66D9EF), c(0xA6E22E), c(0xE6DB74), c(0xF92672),
      c(0xAE81FF), c(0xA1EFE4), c(0xFD971F), c(0xF8F8F2)}},
    {"tokyo-night", "Tokyo Night",
     "Deep blue-black city-night palette with neon blue and violet.", true,
     c(0x1A1B26), c(0xC0CAF5), c(0x24283B), c(0x7AA2F7), c(0x292E42), c(0x3B4261), c(0x9AA5CE),
     c(0x9ECE6A), c(0xE0AF68), c(0xF7768E),
     {c(0x7AA2F7), c(0x9ECE6A), c(0xE0AF68), c(0xF7768E),
      c(0xBB9AF7), c(0x7DCFFF), c(0xFF9E64), c(0x73DACA)}},
    {"catppuccin-mocha", "Catppuccin Mocha",
     "Soothing pastel dark flavour of Catppuccin.", true,
     c(0x1E1E2E), c(0xCDD6F4), c(0x313244), c(0xCBA6F7), c(0x45475A), c(0x585B70), c(0xA6ADC8),
     c(0xA6E3A1), c(0xF9E2AF), c(0xF38BA8),
     {c(0x89B4FA), c(0xA6E3A1), c(0xF9E2AF), c(0xF38BA8),
      c(0xCBA6F7), c(0x94E2D5), c(0xFAB387), c(0xF5C2E7)}},
    {"nord", "Nord",
     "Arctic north-bluish polar-night and frost palette.", true,
     c(0x2E3440), c(0xECEFF4), c(0x3B4252), c(0x88C0D0), c(0x434C5E), c(0x4C566A), c(0xD8DEE9),
     c(0xA3BE8C), c(0xEBCB8B), c(0xBF616A),
     {c(0x88C0D0), c(0xA3BE8C), c(0xEBCB8B), c(0xBF616A),
      c(0xB48EAD), c(0x8FBCBB), c(0xD08770), c(0x81A1C1)}},
    {"solarized-dark", "Solarized Dark",
     "CIELAB-designed low-contrast teal-on-navy classic.", true,
     c(0x002B36), c(0x93A1A1), c(0x073642), c(0x268BD2), c(0x073642), c(0x586E75), c(0x839496),
     c(0x859900), c(0xB58900), c(0xDC322F),
     {c(0x268BD2), c(0x859900), c(0xB58900), c(0xDC322F),
      c(0x6C71C4), c(0x2AA198), c(0xCB4B16), c(0xD33682)}},
    {"gruvbox-dark", "Gruvbox Dark",
     "Warm retro-groove browns, cream, mustard and orange.", true,
     c(0x282828), c(0xEBDBB2), c(0x3C3836), c(0x83A598), c(0x504945), c(0x665C54), c(0xBDAE93),
     c(0xB8BB26), c(0xFABD2F), c(0xFB4934),
     {c(0x83A598), c(0xB8BB26), c(0xFABD2F), c(0xFB4934),
      c(0xD3869B), c(0x8EC07C), c(0xFE8019), c(0xEBDBB2)}},
    {"github-light", "GitHub Light",
     "GitHub Primer light; familiar white and blue-grey.", false,
     c(0xFFFFFF), c(0x1F2328), c(0xF6F8FA), c(0x0969DA), c(0xDDF4FF), c(0xD0D7DE), c(0x59636E),
     c(0x1A7F37), c(0x9A6700), c(0xCF222E),
     {c(0x0969DA), c(0x1A7F37), c(0x9A6700), c(0xCF222E),
      c(0x8250DF), c(0x1B7C83), c(0xBC4C00), c(0xBF3989)}},
    {"catppuccin-latte", "Catppuccin Latte",
     "Pastel light flavour of Catppuccin.", false,
     c(0xEFF1F5), c(0x4C4F69), c(0xE6E9EF), c(0x8839EF), c(0xCCD0DA), c(0xBCC0CC), c(0x5C5F77),
     c(0x2F8A20), c(0xDF8E1D), c(0xD20F39),
     {c(0x1E66F5), c(0x2F8A20), c(0xDF8E1D), c(0xD20F39),
      c(0x8839EF), c(0x179299), c(0xFE640B), c(0xEA76CB)}},
    {"solarized-light", "Solarized Light",
     "Ink-on-cream Solarized counterpart sharing the accent set.", false,
     c(0xFDF6E3), c(0x586E75), c(0xEEE8D5), c(0x268BD2), c(0xEEE8D5), c(0x93A1A1), c(0x657B83),
     c(0x6B7F00), c(0xB58900), c(0xDC322F),
     {c(0x268BD2), c(0x6B7F00), c(0xB58900), c(0xDC322F),
      c(0x6C71C4), c(0x2AA198), c(0xCB4B16), c(0xD33682)}},
};

// Compares the key, not the display name, and case matters: "nord" is found, "Nord" is not. A null
// name and an unknown one both give null, so a caller that must tell them apart checks the name
// first.
const KpTheme* kp_find_theme(const char* name) {
    if (!name) return nullptr;
    for (const KpTheme& t : kKpThemes)
        if (std::strcmp(t.key, name) == 0) return &t;
    return nullptr;
}

// Returns a reference to the pointer itself, so the same call serves for reading and for setting.
// Null, the initial value, means that no theme is chosen, and theme_color then returns the
// widget's fallback. A colour already taken from theme_color is a copy and does not follow a later
// change here.
const KpTheme*& kp_theme_active_ref() {
    static const KpTheme* active = nullptr;
    return active;
}

void kp_apply_design(const KpTheme* theme) {
    // In either case the record stays exactly as it was, including whatever an earlier theme put
    // into it.
    if (!theme || xf::rounded_env_off()) return;
    xf::Design& d = xf::design_ref();
    // Starting from a fresh record keeps values of an earlier theme from lingering. It also
    // discards lengths that kp_init_scale has already scaled, so applying a theme after that would
    // bring back the sizes of scale 1.
    d = xf::Design{};  // the card proportions are the record's own defaults
    d.enabled = true;
    // A shadow shows less against a dark background, so dark themes get the stronger one:
    // github-dark 0.45, github-light 0.18.
    d.shadow_alpha = theme->dark ? 0.45 : 0.18;
    // The background is copied as a value; making another theme active later leaves the backdrop
    // unchanged until this function runs for that theme.
    d.backdrop = kp_srgb(theme->bg);
}
