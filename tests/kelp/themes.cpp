// The theme table, the lookup and what applying a theme does to the design.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "env.h"
#include "kelp/design.h"
#include "kelp/themes.h"

using namespace testsupport;

namespace {

// The buffer fits six digits and the final NUL for components up to 255. For example 13, 17, 23
// becomes "0D1117", with leading zeros so that each component keeps two digits.
std::string hex(const KpColor& c) {
    char s[8];
    std::snprintf(s, sizeof s, "%02X%02X%02X", c.r, c.g, c.b);
    return s;
}

// The colours of a row as one line: bg fg surface accent selection border
// muted green yellow red, then the eight palette entries.
std::string colours(const KpTheme& t) {
    // The spacing is part of the comparison: each of the ten named colours is followed by a space,
    // then comes the bar, then each palette entry with a space before it. The rows in kRows have
    // to be written the same way.
    std::string s;
    for (const KpColor* c : {&t.bg, &t.fg, &t.surface, &t.accent, &t.selection, &t.border,
                             &t.muted, &t.green, &t.yellow, &t.red})
        s += hex(*c) + " ";
    s += "|";
    for (const KpColor& c : t.palette) s += " " + hex(c);
    return s;
}

// What one theme must look like, with its colours as the text that colours() builds, so a mismatch
// prints both lines in readable hex.
struct Row {
    const char* key;
    const char* display_name;
    bool dark;
    const char* colours;
};

// A second copy of the theme table, written out by hand instead of derived from it, so a colour
// changed in either place fails the test. The order counts too, as rows are compared by index. The
// two string literals of each row join into one line.
const Row kRows[] = {
    {"github-dark", "GitHub Dark", true,
     "0D1117 E6EDF3 161B22 2F81F7 1F6FEB 30363D 8B949E 3FB950 D29922 F85149 "
     "| 2F81F7 3FB950 D29922 F85149 BC8CFF 39C5CF DB6D28 F778BA"},
    {"one-dark", "One Dark", true,
     "282C34 ABB2BF 21252B 61AFEF 3E4451 4B5263 828997 98C379 E5C07B E06C75 "
     "| 61AFEF 98C379 E5C07B E06C75 C678DD 56B6C2 D19A66 ABB2BF"},
    {"dracula", "Dracula", true,
     "282A36 F8F8F2 343746 BD93F9 44475A 44475A 6272A4 50FA7B F1FA8C FF5555 "
     "| BD93F9 50FA7B F1FA8C FF5555 FF79C6 8BE9FD FFB86C F8F8F2"},
    {"monokai", "Monokai", true,
     "272822 F8F8F2 3E3D31 66D9EF 49483E 75715E A59F85 A6E22E E6DB74 F92672 "
     "| 66D9EF A6E22E E6DB74 F92672 AE81FF A1EFE4 FD971F F8F8F2"},
    {"tokyo-night", "Tokyo Night", true,
     "1A1B26 C0CAF5 24283B 7AA2F7 292E42 3B4261 9AA5CE 9ECE6A E0AF68 F7768E "
     "| 7AA2F7 9ECE6A E0AF68 F7768E BB9AF7 7DCFFF FF9E64 73DACA"},
    {"catppuccin-mocha", "Catppuccin Mocha", true,
     "1E1E2E CDD6F4 313244 CBA6F7 45475A 585B70 A6ADC8 A6E3A1 F9E2AF F38BA8 "
     "| 89B4FA A6E3A1 F9E2AF F38BA8 CBA6F7 94E2D5 FAB387 F5C2E7"},
    {"nord", "Nord", true,
     "2E3440 ECEFF4 3B4252 88C0D0 434C5E 4C566A D8DEE9 A3BE8C EBCB8B BF616A "
     "| 88C0D0 A3BE8C EBCB8B BF616A B48EAD 8FBCBB D08770 81A1C1"},
    {"solarized-dark", "Solarized Dark", true,
     "002B36 93A1A1 073642 268BD2 073642 586E75 839496 859900 B58900 DC322F "
     "| 268BD2 859900 B58900 DC322F 6C71C4 2AA198 CB4B16 D33682"},
    {"gruvbox-dark", "Gruvbox Dark", true,
     "282828 EBDBB2 3C3836 83A598 504945 665C54 BDAE93 B8BB26 FABD2F FB4934 "
     "| 83A598 B8BB26 FABD2F FB4934 D3869B 8EC07C FE8019 EBDBB2"},
    {"github-light", "GitHub Light", false,
     "FFFFFF 1F2328 F6F8FA 0969DA DDF4FF D0D7DE 59636E 1A7F37 9A6700 CF222E "
     "| 0969DA 1A7F37 9A6700 CF222E 8250DF 1B7C83 BC4C00 BF3989"},
    {"catppuccin-latte", "Catppuccin Latte", false,
     "EFF1F5 4C4F69 E6E9EF 8839EF CCD0DA BCC0CC 5C5F77 2F8A20 DF8E1D D20F39 "
     "| 1E66F5 2F8A20 DF8E1D D20F39 8839EF 179299 FE640B EA76CB"},
    {"solarized-light", "Solarized Light", false,
     "FDF6E3 586E75 EEE8D5 268BD2 EEE8D5 93A1A1 657B83 6B7F00 B58900 DC322F "
     "| 268BD2 6B7F00 B58900 DC322F 6C71C4 2AA198 CB4B16 D33682"},
};

TEST(Themes, TableHoldsTheTwelveRowsInOrderWithEveryColour) {
    // Adding or removing a theme without its row here stops the build, so the loop below can't run
    // past the end of kRows.
    static_assert(sizeof kRows / sizeof kRows[0] == kKpThemeCount, "one row per theme");
    for (int i = 0; i < kKpThemeCount; ++i) {
        const KpTheme& t = kKpThemes[i];
        SCOPED_TRACE(kRows[i].key);
        EXPECT_STREQ(t.key, kRows[i].key);
        EXPECT_STREQ(t.display_name, kRows[i].display_name);
        EXPECT_EQ(t.dark, kRows[i].dark);
        EXPECT_EQ(colours(t), kRows[i].colours);
    }
}

// A hit is a pointer into kKpThemes itself, so addresses are compared. The misses cover other
// case, a space at either end, a mere part of a key and the empty string; a null name is a miss as
// well.
TEST(Themes, LookupIsExactAndCaseSensitive) {
    EXPECT_EQ(kp_find_theme("github-dark"), &kKpThemes[0]);
    EXPECT_EQ(kp_find_theme("solarized-light"), &kKpThemes[11]);
    EXPECT_EQ(kp_find_theme("nord"), &kKpThemes[6]);
    for (const char* miss : {"GitHub-Dark", "github-dark ", " nord", "nor", "dark", "light", ""})
        EXPECT_EQ(kp_find_theme(miss), nullptr) << "[" << miss << "]";
    EXPECT_EQ(kp_find_theme(nullptr), nullptr);
}

// Reads state shared by the whole process, so it holds only while nothing in the same run has made
// a theme active before it.
TEST(Themes, ActiveThemeStartsEmpty) {
    EXPECT_EQ(kp_theme_active_ref(), nullptr);
}

struct ApplyCase {
    const char* theme;    // null: no theme
    const char* rounded;  // KELP_ROUNDED, null: unset
    bool enabled;
    double shadow_alpha;
    Srgb backdrop;
};

// The theme sets the backdrop to its background, as in 2E3440 for nord, which is 46, 52, 64. The
// shadow is 0.45 on dark themes and 0.18 on light ones. KELP_ROUNDED set to "off" or "0" leaves
// the design as it was, while "OFF" does not count as off.
TEST(Themes, ApplyingAThemeSwitchesTheCardDesignOn) {
    // A fresh design supplies the expected values for the rows in which nothing may change, so
    // those rows follow the defaults if they are altered.
    const xf::Design initial;
    const ApplyCase cases[] = {
        {"github-light", nullptr, true, 0.18, {255, 255, 255}},
        {"nord", nullptr, true, 0.45, {46, 52, 64}},
        {"solarized-dark", "1", true, 0.45, {0, 43, 54}},
        {"nord", "OFF", true, 0.45, {46, 52, 64}},
        {"nord", "off", false, initial.shadow_alpha, initial.backdrop},
        {"catppuccin-latte", "0", false, initial.shadow_alpha, initial.backdrop},
        {nullptr, nullptr, false, initial.shadow_alpha, initial.backdrop},
    };
    // The design is shared by the whole process. It is copied here and put back after the loop so
    // that later tests don't inherit the last row.
    const xf::Design saved = xf::design_ref();
    for (const ApplyCase& c : cases) {
        SCOPED_TRACE(std::string(c.theme ? c.theme : "(none)") + " KELP_ROUNDED=" +
                     (c.rounded ? c.rounded : "(unset)"));
        ScopedEnv rounded("KELP_ROUNDED", c.rounded);
        // Starts each row from the defaults; otherwise a row that expects no change would see what
        // the row before it applied.
        xf::design_ref() = initial;
        // 3.0 is a marker that differs from the normal 1.1. It turns into 1.1 when a theme is
        // applied and survives when applying is refused or there is no theme.
        xf::design_ref().radius_large = 3.0;  // applying restores the proportions
        kp_apply_design(c.theme ? kp_find_theme(c.theme) : nullptr);
        const xf::Design& d = xf::design_ref();
        EXPECT_EQ(d.enabled, c.enabled);
        EXPECT_EQ(d.shadow_alpha, c.shadow_alpha);
        EXPECT_EQ(d.backdrop.r, c.backdrop.r);
        EXPECT_EQ(d.backdrop.g, c.backdrop.g);
        EXPECT_EQ(d.backdrop.b, c.backdrop.b);
        EXPECT_EQ(d.radius_large, c.enabled ? 1.1 : 3.0);
        EXPECT_EQ(d.shadow_blur, 16);
    }
    xf::design_ref() = saved;
}

}  // namespace
