// The common widget part: construction, the hit test with and without the
// rounded style, the style lookup with its fallback, hidden and disabled widgets.
#include <gtest/gtest.h>  // before the X headers, whose None clashes with it

#include "kelp/button.h"
#include "kelp/label.h"

#include "xcanvas.h"

using testsupport::DesignScope;
using testsupport::XCanvas;

TEST(Widget, ConstructionStoresTheBoxAndTheClassDefaults) {
    SStyle_Manager styles;
    // Made-up handles that must never be used. They work because the constructors only store them,
    // so a constructor that called into X would break this test.
    Display* d = reinterpret_cast<Display*>(0x10);
    GC gc = reinterpret_cast<GC>(0x20);
    // The last two arguments are width and height, but the widget keeps corners: 20 + 100 = 120
    // and 545 + 34 = 579.
    GtkLabel label(d, 3, Window(7), gc, &styles, 20, 545, 100, 34);
    GtkButton button(d, 3, Window(7), gc, &styles, 20, 545, 100, 34);
    // Goes through the base class so that both widgets face the same checks; only the type name
    // and the text differ.
    for (const KpWidget* w : {static_cast<const KpWidget*>(&label), static_cast<const KpWidget*>(&button)}) {
        EXPECT_EQ(w->display, d);
        EXPECT_EQ(w->screen, 3);
        EXPECT_EQ(w->window, Window(7));
        EXPECT_EQ(w->gc, gc);
        EXPECT_EQ(w->styles, &styles);
        EXPECT_EQ(w->x1, 20);
        EXPECT_EQ(w->y1, 545);
        EXPECT_EQ(w->x2, 120);
        EXPECT_EQ(w->y2, 579);
        EXPECT_TRUE(w->style_name.empty());
        EXPECT_TRUE(w->visible);
        EXPECT_TRUE(w->enabled);
        EXPECT_FALSE(w->focused);
    }
    EXPECT_EQ(label.type_name, "GtkLabel");
    EXPECT_EQ(label.text, "Label");
    EXPECT_EQ(button.type_name, "GtkButton");
    EXPECT_EQ(button.text, "Button");
}

// The far corner 120, 579 belongs to the box and 121 lies outside. With radius 8, the point 20,
// 550 is on the left edge only 5 below the top, so the rounding cuts it off, while 20, 562 is on
// the straight part of that edge.
TEST(Widget, HitTestCutsCornersOnlyWhileTheRoundedStyleIsInForce) {
    GtkButton b(nullptr, 0, 0, nullptr, nullptr, 20, 545, 100, 34);
    {
        // The inner block ends this scope before the next one starts, so the two settings never
        // overlap.
        DesignScope design(false);
        EXPECT_TRUE(b.hit(20, 550));
        EXPECT_TRUE(b.hit(20, 562));
        EXPECT_TRUE(b.hit(120, 579));
        EXPECT_FALSE(b.hit(121, 579));
    }
    DesignScope design(true);  // corner radius 8
    EXPECT_FALSE(b.hit(20, 550));
    EXPECT_TRUE(b.hit(20, 562));
    EXPECT_FALSE(b.hit(120, 579));
}

// Changes one condition at a time from a press that is taken. `enabled` is set back before
// `visible` is cleared, so the last refusal can only come from the hidden state.
TEST(Widget, PressesAreTakenOnlyByVisibleEnabledWidgetsWithButtonOne) {
    DesignScope design(false);
    GtkButton b(nullptr, 0, 0, nullptr, nullptr, 0, 0, 50, 20);
    EXPECT_TRUE(b.accepts_press(10, 10, 1));
    EXPECT_FALSE(b.accepts_press(10, 10, 3));
    EXPECT_FALSE(b.accepts_press(60, 10, 1));
    b.enabled = false;
    EXPECT_FALSE(b.accepts_press(10, 10, 1));
    b.enabled = true;
    b.visible = false;
    EXPECT_FALSE(b.accepts_press(10, 10, 1));
}

namespace {

// Widgets draw into the canvas pixmap, from which the tests read pixels back. Buttons keep a
// pointer to `styles`, so they must not outlive the fixture.
class WidgetDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        XCANVAS_OPEN(canvas, 60, 30);
        canvas.clear(0);
        styles = SStyle_Manager(canvas.display, canvas.pixmap, canvas.screen, canvas.gc);
        // White gets index 0 and green index 1, which the tests use through `current`. The styles
        // differ only in background.
        styles.add_style_ex("white", Srgb{255, 255, 255}, Srgb{}, Srgb{255, 0, 0}, Srgb{}, 0, 1, "fixed");
        styles.add_style_ex("green", Srgb{0, 255, 0}, Srgb{}, Srgb{255, 0, 0}, Srgb{}, 0, 1, "fixed");
    }
    void TearDown() override { canvas.close(); }
    GtkButton button() {
        GtkButton b(canvas.display, canvas.screen, canvas.pixmap, canvas.gc, &styles, 5, 5, 40, 20);
        // Without text no glyph can cover the pixel at 8, 8, which lies inside the one-pixel
        // border of the box starting at 5, 5 and so shows the background.
        b.text.clear();
        return b;
    }
    XCanvas canvas;
    SStyle_Manager styles;
    DesignScope design{false};
};

}  // namespace

TEST_F(WidgetDrawTest, UnregisteredStyleNameDrawsWithTheFallbackStyle) {
    GtkButton b = button();
    b.style_name = "green";
    b.draw();
    EXPECT_EQ(canvas.pixel_at(8, 8), 0x00ff00u);
    styles.current = 0;
    b.style_name = "never-registered";
    b.draw();
    EXPECT_EQ(canvas.pixel_at(8, 8), 0xffffffu);
    // The style name stays unregistered; only `current` moves, which shows that the fallback is
    // looked up at each draw.
    styles.current = 1;
    b.draw();
    EXPECT_EQ(canvas.pixel_at(8, 8), 0x00ff00u);
}

TEST_F(WidgetDrawTest, HiddenWidgetsDrawNothing) {
    GtkButton b = button();
    // The label spans the whole 60 by 30 canvas, so whatever it drew would show up among the
    // pixels checked.
    GtkLabel l(canvas.display, canvas.screen, canvas.pixmap, canvas.gc, &styles, 0, 0, 60, 30);
    b.visible = false;
    l.visible = false;
    b.draw();
    l.draw();
    for (uint32_t p : canvas.all()) ASSERT_EQ(p, 0u);
}

TEST_F(WidgetDrawTest, DisabledWidgetsDrawTheirTextInTheDisabledColour) {
    GtkButton b = button();
    SStyle s = b.draw_style(Srgb{1, 2, 3});
    EXPECT_EQ(s.fg, 0u);  // enabled: the style's own
    b.enabled = false;
    // Cleared so that the true value expected below can only have been set by draw_style() along
    // with the disabled colour. The background must still come from the style.
    styles.styles[0].has_rgb = false;
    s = b.draw_style(Srgb{1, 2, 3});
    EXPECT_EQ(s.fg, 0x010203u);
    EXPECT_EQ(s.fg_rgb, (Srgb{1, 2, 3}));
    EXPECT_TRUE(s.has_rgb);
    EXPECT_EQ(s.bg, 0xffffffu);
}
