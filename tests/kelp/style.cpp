// The style registry and the colour, font and text-width caches, against a
// real display (libX11 on Xvfb, or the Win32 layer under Wine).
#include <gtest/gtest.h>  // before the X headers, whose None clashes with it

#include "kelp/style.h"

#include "env_var.h"
#include "xcanvas.h"

using testsupport::XCanvas;

namespace {

// Gives each test a small canvas of its own. The colour, font and width caches are shared by the
// whole process instead, so a test that counts entries has to clear the cache it counts first.
class StyleTest : public ::testing::Test {
protected:
    void SetUp() override {
        XCANVAS_OPEN(canvas, 8, 8);
        // 0 means decided, with the caches in use. It keeps a KELP_NO_CACHE in the caller's
        // environment from changing these tests.
        xf::no_cache() = 0;
    }
    void TearDown() override { canvas.close(); }
    SStyle_Manager registry() { return SStyle_Manager(canvas.display, canvas.window, canvas.screen, canvas.gc); }
    XCanvas canvas;
};

// The colours and the font are the same for every style added here, so the radius is what tells
// the tests which entry resolve() picked.
void add_plain(SStyle_Manager& m, const std::string& name, int radius) {
    m.add_style_ex(name, Srgb{1, 2, 3}, Srgb{4, 5, 6}, Srgb{7, 8, 9}, Srgb{10, 11, 12}, radius, 2, "fixed");
}

}  // namespace

// With no entry to fall back on, resolve() still returns a usable style by value. Its font is
// null, so whoever draws with it must cope with that.
TEST(StyleRegistry, EmptyRegistryResolvesToTheDefaultStyle) {
    SStyle_Manager m;
    SStyle s = m.resolve("anything");
    EXPECT_EQ(s.line_width, 1);
    EXPECT_EQ(s.radius, 0);
    EXPECT_EQ(s.font, nullptr);
    EXPECT_FALSE(s.has_rgb);
    EXPECT_EQ(s.bg | s.bg_alt | s.border | s.fg, 0u);
    EXPECT_EQ(s.fg_rgb, (Srgb{0, 0, 0}));
    EXPECT_TRUE(s.name.empty());
}

// An unknown or empty name gives the style at `current`. With three styles, an index of 5 or -1 is
// out of range: resolve() then writes 0 back to `current` and returns the first style, the one
// with radius 1.
TEST_F(StyleTest, ResolveFindsTheFirstOfANameElseTheCurrentStyle) {
    SStyle_Manager m = registry();
    add_plain(m, "default", 1);
    add_plain(m, "dark", 2);
    add_plain(m, "dark", 3);
    ASSERT_EQ(m.styles.size(), 3u);
    EXPECT_EQ(m.resolve("dark").radius, 2);
    EXPECT_EQ(m.resolve("Dark").radius, 1);  // byte-for-byte names
    m.current = 1;
    EXPECT_EQ(m.resolve("").radius, 2);
    EXPECT_EQ(m.resolve("never-registered").radius, 2);
    m.current = 5;
    EXPECT_EQ(m.resolve("never-registered").radius, 1);
    EXPECT_EQ(m.current, 0);
    m.current = -1;
    EXPECT_EQ(m.resolve("").radius, 1);
    EXPECT_EQ(m.current, 0);
}

// Each colour has a different value, so two swapped arguments would show. The foreground 18, 52,
// 86 is 0x12, 0x34, 0x56 and packs to 0x123456; it is also kept as components in fg_rgb, with
// has_rgb set.
TEST_F(StyleTest, AddStyleFillsPixelsColoursAndFont) {
    SStyle_Manager m = registry();
    m.add_style_ex("s", Srgb{255, 0, 0}, Srgb{0, 255, 0}, Srgb{0, 0, 255}, Srgb{18, 52, 86}, 6, 3, "fixed");
    ASSERT_EQ(m.styles.size(), 1u);
    const SStyle& s = m.styles[0];
    EXPECT_EQ(s.bg, 0xff0000u);
    EXPECT_EQ(s.bg_alt, 0x00ff00u);
    EXPECT_EQ(s.border, 0x0000ffu);
    EXPECT_EQ(s.fg, 0x123456u);
    EXPECT_EQ(s.fg_rgb, (Srgb{18, 52, 86}));
    EXPECT_TRUE(s.has_rgb);
    EXPECT_EQ(s.radius, 6);
    EXPECT_EQ(s.line_width, 3);
    // The style holds the very pointer the cache returns, not a font loaded for itself.
    EXPECT_EQ(s.font, xf::load_font_cached(canvas.display, "fixed"));
    EXPECT_NE(s.font, nullptr);
}

TEST_F(StyleTest, FontThatDoesNotLoadFallsBackToFixed) {
    const char* missing = "-nosuch-nofont-medium-r-normal--13-*-*-*-*-*-*-*";
    // Asks the server directly first, since the fallback can only be seen where the name really
    // fails to load. The probe's font is freed because it did not come from the cache.
    if (XFontStruct* f = XLoadQueryFont(canvas.display, missing)) {
        XFreeFont(canvas.display, f);
        GTEST_SKIP() << "this window layer loads every font name (GDI maps names onto its faces)";
    }
    SStyle_Manager m = registry();
    // Falling back to "fixed" has to stay silent. The failure line is printed only when the
    // fallbacks fail as well.
    testing::internal::CaptureStdout();
    m.add_style_ex("s", Srgb{}, Srgb{}, Srgb{}, Srgb{}, 0, 1, missing);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_EQ(m.styles.size(), 1u);
    EXPECT_EQ(m.styles[0].font, xf::load_font_cached(canvas.display, "fixed"));
    EXPECT_EQ(xf::font_cache().count({canvas.display, missing}), 0u);  // failures are not cached
}

// Without a connection no font loads, which shows the failure line and that
// nothing is registered.
TEST(StyleRegistry, NoFontAtAllPrintsTheNamesTriedAndRegistersNothing) {
    struct Case {
        const char* font;
        const char* line;
    } cases[] = {
        {"", "Failed to load any font (tried: fixed, helvetica)\n"},
        {"-x-y-bold-r-*", "Failed to load any font (tried: -x-y-bold-r-*, fixed, helvetica)\n"},
    };
    // An empty font name is left out of the list of names tried, while a given one is put before
    // the two fallbacks. After the failure resolve("s") finds an empty registry and returns the
    // default style, hence the null font.
    for (const Case& c : cases) {
        SStyle_Manager m;
        testing::internal::CaptureStdout();
        m.add_style_ex("s", Srgb{1, 1, 1}, Srgb{}, Srgb{}, Srgb{}, 0, 1, c.font);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
        EXPECT_TRUE(m.styles.empty());
        EXPECT_EQ(m.resolve("s").font, nullptr);
    }
}

// 300 is 0x12c, whose low eight bits are 0x2c, or 44. Both requests therefore share the key
// 0x2c0a0a and the second adds no entry.
TEST_F(StyleTest, ColourCacheKeepsOnlyTheLowEightBitsOfEachComponent) {
    xf::color_cache().clear();
    unsigned long a = xf::alloc_color_cached(canvas.display, canvas.screen, 300, 10, 10);
    unsigned long b = xf::alloc_color_cached(canvas.display, canvas.screen, 44, 10, 10);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, 0x2c0a0au);  // XColor red 300 << 8 truncated to 16 bits is 0x2c00
    ASSERT_EQ(xf::color_cache().size(), 1u);
    EXPECT_EQ(xf::color_cache().begin()->first.second, 0x2c0a0au);
}

TEST_F(StyleTest, FontCacheReturnsTheSameStructureAndSkipsEmptyNames) {
    XFontStruct* f = xf::load_font_cached(canvas.display, "fixed");
    ASSERT_NE(f, nullptr);
    // The same pointer means that callers share one structure. A caller that freed it would leave
    // the others with a dangling font.
    EXPECT_EQ(xf::load_font_cached(canvas.display, "fixed"), f);
    EXPECT_EQ(xf::load_font_cached(canvas.display, ""), nullptr);
}

// Needs no display: three bytes at eight pixels each make 24. This keeps layout code working on a
// style whose font is null.
TEST(TextWidthCache, NullFontCountsEightPixelsPerByte) {
    EXPECT_EQ(xf::text_width_cached(nullptr, "abc"), 24);
    EXPECT_EQ(xf::text_width_cached(nullptr, ""), 0);
}

TEST_F(StyleTest, TextWidthCacheMeasuresLikeXTextWidth) {
    XFontStruct* f = xf::load_font_cached(canvas.display, "fixed");
    ASSERT_NE(f, nullptr);
    xf::text_width_cache().clear();
    // The length is given because a std::string built from the bare literal would stop at the NUL
    // and hold only "a".
    std::string text("a\0b", 3);  // the key keeps bytes after a NUL
    // "Hello" is asked for twice on purpose: three calls must leave two entries, and the repeated
    // one must still return the measured width.
    for (const std::string& t : {std::string("Hello"), std::string("Hello"), text})
        EXPECT_EQ(xf::text_width_cached(f, t), XTextWidth(f, t.data(), int(t.size())));
    EXPECT_EQ(xf::text_width_cache().size(), 2u);
    EXPECT_TRUE(xf::text_width_cache().contains(f->fid, "Hello"));
    EXPECT_TRUE(xf::text_width_cache().contains(f->fid, text));
    EXPECT_FALSE(xf::text_width_cache().contains(f->fid, "a")) << "the key keeps the bytes after a NUL";
    EXPECT_FALSE(xf::text_width_cache().contains(f->fid + 1, "Hello")) << "the key leaves out the font";
}

// Frames that each draw new texts (the summary line) beside texts drawn
// every frame (the labels): the first stay, the others leave, and the cache
// never holds more than two generations, counted in entries and in bytes.
TEST_F(StyleTest, TextWidthCacheKeepsWhatFramesDrawAgainWithinTwoGenerations) {
    XFontStruct* f = xf::load_font_cached(canvas.display, "fixed");
    ASSERT_NE(f, nullptr);
    struct Case {
        const char* name;
        size_t text_bytes;  // of each new text
        size_t most_entries;
    } cases[] = {
        {"short texts", 20, 2 * xf::kTextWidthGenerationEntries},
        {"long texts", xf::kTextWidthLongestText, 2 * xf::kTextWidthGenerationBytes / xf::kTextWidthLongestText},
    };
    // Asked for once per frame, which is what has to carry it from one generation into the next.
    const std::string label = "Segment";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        xf::text_width_cache().clear();
        // The largest size seen after any frame. Checking the size only at the end could miss a
        // peak in between.
        size_t most = 0;
        for (int frame = 0; frame < 20000; ++frame) {
            // Padding the frame number with dots makes each text new while its length stays exact:
            // frame 12 at 20 bytes is "12" and 18 dots. The length matters because the second case
            // is meant to reach the byte limit before the entry limit.
            std::string summary = std::to_string(frame);
            summary.resize(c.text_bytes, '.');
            EXPECT_EQ(xf::text_width_cached(f, summary), XTextWidth(f, summary.data(), int(summary.size())));
            EXPECT_EQ(xf::text_width_cached(f, label), XTextWidth(f, label.data(), int(label.size())));
            most = std::max(most, xf::text_width_cache().size());
        }
        EXPECT_LE(most, c.most_entries);
        EXPECT_TRUE(xf::text_width_cache().contains(f->fid, label));
        // Rebuilds the text of frame 0, which was drawn once and must have left the cache by now.
        std::string first = "0";
        first.resize(c.text_bytes, '.');
        EXPECT_FALSE(xf::text_width_cache().contains(f->fid, first));
    }
}

TEST_F(StyleTest, TextWidthCacheMeasuresTextsLongerThanItsLimitWithoutKeepingThem) {
    XFontStruct* f = xf::load_font_cached(canvas.display, "fixed");
    ASSERT_NE(f, nullptr);
    xf::text_width_cache().clear();
    // One byte over the limit, the shortest text that must not be kept. The long texts of the test
    // above are exactly at the limit and are kept.
    const std::string longer(xf::kTextWidthLongestText + 1, 'w');
    EXPECT_EQ(xf::text_width_cached(f, longer), XTextWidth(f, longer.data(), int(longer.size())));
    EXPECT_EQ(xf::text_width_cache().size(), 0u);
}

// Only "1" and a lower-case "on" turn the caches off; "ON", "yes" and a "1" with a space after it
// leave them on. Widths must be right in either state, so the measured value is compared in each
// row.
TEST_F(StyleTest, KelpNoCacheDecidesOnceWhetherTheCachesAreUsed) {
    XFontStruct* f = xf::load_font_cached(canvas.display, "fixed");
    ASSERT_NE(f, nullptr);
    struct Case {
        const char* value;
        int off;
    } cases[] = {{"1", 1}, {"on", 1}, {"ON", 0}, {"0", 0}, {"yes", 0}, {"1 ", 0}, {nullptr, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        testsupport::set_env("KELP_NO_CACHE", c.value);
        // -1 stands for undecided and makes the next cache call read the variable again. It has to
        // be set after the variable and before the first lookup.
        xf::no_cache() = -1;
        xf::text_width_cache().clear();
        xf::color_cache().clear();
        EXPECT_EQ(xf::text_width_cached(f, "cached?"), XTextWidth(f, "cached?", 7));
        xf::alloc_color_cached(canvas.display, canvas.screen, 1, 2, 3);
        EXPECT_EQ(xf::no_cache(), c.off);
        // With the caches off the lookups still return their results but store nothing, so both
        // caches stay empty.
        EXPECT_EQ(xf::text_width_cache().size(), c.off ? 0u : 1u);
        EXPECT_EQ(xf::color_cache().size(), c.off ? 0u : 1u);
        // Turns the variable to the opposite of what was decided. If the next call read it again,
        // no_cache() would change and the check below would fail.
        testsupport::set_env("KELP_NO_CACHE", c.off ? nullptr : "1");
        xf::text_width_cached(f, "not re-read");
        EXPECT_EQ(xf::no_cache(), c.off);  // the decision is taken once
    }
    // The variable and the decision both outlive this test, so they are put back for the tests
    // that run after it.
    testsupport::set_env("KELP_NO_CACHE", nullptr);
    xf::no_cache() = 0;
}
