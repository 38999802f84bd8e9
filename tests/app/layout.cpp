/*
 * Checks where the application's window puts its widgets and how they start out. Tests on the
 * window fixture read the global widgets that its SetUp has just built without a theme, and some
 * build them again with one. The LayoutFit tests open no window: they pass window sizes to the
 * placing functions and compare the rectangles. Those results also depend on the global interface
 * scale and control shift, so a test that changes either has to put it back for the tests after
 * it.
 */
#include "layout_fixture.h"

#include <iterator>

#include "kelp/draw.h"
#include "kelp/scale.h"

namespace {

// The expected place is given as a corner and a size, while a widget stores two corners, so the
// test adds the size before it compares.
struct Placed {
    const char* what;
    KpWidget* widget;
    int x, y, w, h;
    const char* text;  // null: not checked
};

// The checks do not stop at the first mismatch, so a wrong colour reports each channel that
// differs.
void expect_rgb(const Srgb& c, int r, int g, int b, const char* what) {
    EXPECT_EQ(c.r, r) << what;
    EXPECT_EQ(c.g, g) << what;
    EXPECT_EQ(c.b, b) << what;
}

}  // namespace

using Layout = AppWindow;

TEST_F(Layout, FourteenWidgetsAtTheirPlacesWithTheirTexts) {
    // The widget pointers are copied when this array is initialised, so it has to stay inside the
    // test, after SetUp has built the widgets.
    const Placed cases[] = {
        {"title", g_title_label, 20, 12, 920, 26, "procslice -- CPU time split user/system/iowait/idle"},
        {"status", g_status_label, 20, 40, 920, 26, "starting live watch..."},
        {"bar", g_bar_label, 20, 68, 920, 26, ""},
        {"table", g_table, 20, 100, 360, 400, nullptr},
        {"graph", g_graph, 400, 100, 540, 400, nullptr},
        {"note", g_note_label, 20, 510, 920, 26, ""},
        {"interval label", g_interval_label, 20, 545, 115, 34, "Interval(s):"},
        {"entry", g_interval_entry, 135, 545, 60, 34, "1.0"},
        {"refresh", g_refresh_button, 215, 545, 100, 34, "Refresh"},
        {"stop", g_stop_button, 325, 545, 80, 34, "Stop"},
        {"example", g_example_button, 415, 545, 180, 34, "Show example data"},
        {"selftest", g_selftest_button, 605, 545, 165, 34, "Run selftest"},
        {"per CPU", g_percpu_button, 780, 545, 100, 34, "Per CPU"},
        {"summary", g_summary_label, 20, 600, 920, 28, ""},
    };
    for (const Placed& c : cases) {
        // Ends the test on a missing widget, since the lines below dereference it.
        ASSERT_NE(c.widget, nullptr) << c.what;
        EXPECT_EQ(c.widget->x1, c.x) << c.what;
        EXPECT_EQ(c.widget->y1, c.y) << c.what;
        // The far corner is the near one plus the size: the title spans 20 to 20 + 920 = 940.
        EXPECT_EQ(c.widget->x2, c.x + c.w) << c.what;
        EXPECT_EQ(c.widget->y2, c.y + c.h) << c.what;
        EXPECT_TRUE(c.widget->style_name.empty()) << c.what;
        // An empty string is still compared, so the bar, note and summary must start blank; the
        // table and graph pass null.
        if (c.text) {
            EXPECT_EQ(c.widget->text, c.text) << c.what;
        }
    }
}

TEST_F(Layout, ControlsStartAsTheProgramNeedsThem) {
    // "1.0" has three characters, so the cursor starts behind the last one, with the anchor at the
    // same place.
    EXPECT_EQ(g_interval_entry->cursor, 3);
    EXPECT_EQ(g_interval_entry->anchor, 3);
    EXPECT_EQ(g_interval_entry->scroll, 0);
    EXPECT_TRUE(g_interval_entry->placeholder.empty());
    // Has to hold before the columns are indexed. Their widths add up to 180 + 170 = 350, inside
    // the table's 360.
    ASSERT_EQ(g_table->columns.size(), 2u);
    EXPECT_EQ(g_table->columns[0].title, "Segment");
    EXPECT_EQ(g_table->columns[0].width, 180);
    EXPECT_EQ(g_table->columns[1].title, "Share");
    EXPECT_EQ(g_table->columns[1].width, 170);
    EXPECT_EQ(g_table->header_height, 24);
    EXPECT_EQ(g_table->row_height, 40);
    EXPECT_TRUE(g_graph->series.empty());
    // Shares are percentages, so the value axis is fixed at 0 to 100 and does not follow the data.
    EXPECT_FALSE(g_graph->auto_y);
    EXPECT_EQ(g_graph->y_min, 0.0);
    EXPECT_EQ(g_graph->y_max, 100.0);
    EXPECT_EQ(g_graph->view_count, 0.0);
    for (GtkButton* b : {g_refresh_button, g_stop_button, g_example_button, g_selftest_button})
        EXPECT_TRUE(bool(b->on_click)) << b->text;
}

TEST_F(Layout, PlainStylesWithoutATheme) {
    ASSERT_EQ(g_styles->styles.size(), 2u);
    const SStyle& def = g_styles->styles[0];
    EXPECT_EQ(def.name, "default");
    expect_rgb(def.bg_rgb, 225, 225, 225, "bg");
    expect_rgb(def.bg_alt_rgb, 120, 120, 120, "bg_alt");
    expect_rgb(def.border_rgb, 60, 60, 60, "border");
    expect_rgb(def.fg_rgb, 20, 20, 20, "fg");
    EXPECT_EQ(def.radius, 6);
    EXPECT_EQ(def.line_width, 1);
    EXPECT_NE(def.font, nullptr);
    EXPECT_EQ(g_styles->styles[1].name, "dark");
    expect_rgb(g_styles->styles[1].bg_rgb, 45, 45, 48, "dark bg");
    // Index 0 is "default", so the dark style is registered but not the current one.
    EXPECT_EQ(g_styles->current, 0);
    expect_rgb(g_status_label->select_rgb, 160, 190, 230, "label selection");
}

TEST_F(Layout, ThemeColoursReachStylesAndControls) {
    // Replaces the plain widgets from SetUp, so the globals have to be read after this call.
    rebuild(kp_find_theme("github-dark"));
    const SStyle& def = g_styles->styles[0];
    expect_rgb(def.bg_rgb, 0x16, 0x1B, 0x22, "bg");
    expect_rgb(def.bg_alt_rgb, 0x30, 0x36, 0x3D, "bg_alt");
    expect_rgb(def.border_rgb, 0xE6, 0xED, 0xF3, "border");
    expect_rgb(def.fg_rgb, 0xE6, 0xED, 0xF3, "fg");
    expect_rgb(g_status_label->select_rgb, 0x16, 0x1B, 0x22, "label selection = surface");
    expect_rgb(g_table->fill_rgb, 0x16, 0x1B, 0x22, "list fill = surface");
    expect_rgb(g_table->disabled_rgb, 0xE6, 0xED, 0xF3, "list disabled = fg");
    expect_rgb(g_graph->plot_bg, 0x0D, 0x11, 0x17, "plot = bg");
    expect_rgb(g_interval_entry->base_rgb, 0x16, 0x1B, 0x22, "entry = surface");
}

// The interval label's whole text lies inside its box after the padding,
// and the entry starts after it: without a theme and in every theme, with
// the fonts of either build.
TEST_F(Layout, IntervalLabelFitsItsTextInEveryTheme) {
    // The design is global and the fixture's TearDown does not restore it, so the test keeps a
    // copy to put back at its end.
    xf::Design saved = xf::design_ref();
    std::vector<const KpTheme*> themes{nullptr};
    for (const KpTheme& t : kKpThemes) themes.push_back(&t);
    for (const KpTheme* theme : themes) {
        // Starts each round from a default design, so that nothing set for the previous theme
        // carries over into this measurement.
        xf::design_ref() = xf::Design{};
        kp_apply_design(theme);
        rebuild(theme);
        const char* name = theme ? theme->key : "(no theme)";
        SStyle style = g_styles->resolve(g_interval_label->style_name);
        int pad = xf::control_padding(style);
        int text_w = xf::text_width_cached(style.font, g_interval_label->text);
        // Only the padding before the text is counted. The text may end exactly at the box's edge,
        // and the label's box may touch the entry's.
        EXPECT_LE(g_interval_label->x1 + pad + text_w, g_interval_label->x2) << name;
        EXPECT_LE(g_interval_label->x2, g_interval_entry->x1) << name;
    }
    xf::design_ref() = saved;
}

namespace {

// Boxes that share only an edge must not count as overlapping: in the design the label ends at
// 135, where the entry starts.
bool overlap(const Rect& a, const Rect& b) { return !meet(a, b).empty(); }

std::string text_of(const Rect& r) {
    return std::to_string(r.x1) + "," + std::to_string(r.y1) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// The destructor sets the scale to 1 and not to its earlier value, so scopes must not be nested.
struct ScaleScope {
    explicit ScaleScope(double s) { xf::ui_scale() = s; }
    ~ScaleScope() { xf::ui_scale() = 1.0; }
};

}  // namespace

TEST(LayoutFit, TableAndGraphShareTheWidthAndTakeTheHeight) {
    // kLayout rows 0 title, 3 table, 4 graph, 5 note, 7 entry, 8 Refresh, last summary.
    const size_t summary = std::size(kLayout) - 1;
    // Width beyond the design's 960 is split 40 to 60 between table and graph, and extra height
    // goes to both. At 1280x1024 the surplus is 320 by 344: the table gets 360 + 128 = 488, the
    // graph starts at 400 + 128 = 528 and gets 540 + 192 = 732, both are 400 + 344 = 744 high, and
    // the rows below move down by 344. A narrower window takes away in the same ratio: at 910 the
    // table loses 20 and the graph 30.
    const struct {
        Size window;
        size_t row;
        struct {
            int x, y, w, h;
        } place;
    } cases[] = {
        {{1280, 1024}, 0, {20, 12, 1240, 26}},
        {{1280, 1024}, 3, {20, 100, 488, 744}},
        {{1280, 1024}, 4, {528, 100, 732, 744}},
        {{1280, 1024}, 5, {20, 854, 1240, 26}},
        {{1280, 1024}, 7, {135, 889, 60, 34}},
        {{1280, 1024}, 8, {215, 889, 100, 34}},
        {{1280, 1024}, summary, {20, 944, 1240, 28}},
        {{910, 1000}, 3, {20, 100, 340, 720}},  // tall and narrow
        {{910, 1000}, 4, {380, 100, 510, 720}},
        {{910, 1000}, 8, {215, 865, 100, 34}},
        {{961, 680}, 3, {20, 100, 360, 400}},  // 0.4 pixel more rounds to none
        {{962, 680}, 3, {20, 100, 361, 400}},
        {{962, 680}, 4, {401, 100, 541, 400}},
    };
    for (const auto& c : cases) {
        Rect r = layout_place(kLayout[c.row], c.window);
        EXPECT_EQ(text_of(r), text_of(Rect::sized(c.place.x, c.place.y, c.place.w, c.place.h)))
            << "row " << c.row << " at " << c.window.width << "x" << c.window.height;
    }
}

TEST(LayoutFit, NothingOverlapsOrLeavesTheWindowDownToTheLeastSize) {
    for (double scale : {1.0, 1.5, 2.0}) {
        // Has to come before the least size is asked for, because that size grows with the scale.
        ScaleScope scope(scale);
        Size least = layout_min_size();
        for (int w = least.width; w <= least.width + 1400; w += 175) {
            for (int h = least.height; h <= least.height + 1100; h += 137) {
                std::vector<Rect> rects;
                for (const LayoutRow& row : kLayout) rects.push_back(layout_place(row, {w, h}));
                for (size_t i = 0; i < rects.size(); ++i) {
                    const Rect& r = rects[i];
                    std::string where = "row " + std::to_string(i) + " " + text_of(r) + " in " + std::to_string(w) +
                                        "x" + std::to_string(h) + " at scale " + std::to_string(scale);
                    // An empty rectangle is refused here, as it would pass the overlap check below
                    // without proving anything.
                    EXPECT_TRUE(r.x1 >= 0 && r.y1 >= 0 && r.x2 <= w && r.y2 <= h && !r.empty())
                        << where;
                    // Comparing only with earlier rows covers each pair once.
                    for (size_t j = 0; j < i; ++j) EXPECT_FALSE(overlap(r, rects[j])) << where << " and row " << j;
                }
            }
        }
    }
}

TEST(LayoutFit, BelowTheLeastSizeThePartsKeepTheLeastLayout) {
    Size least = layout_min_size();
    // The header and three rows need 24 + 3 * 40 = 144, which fits in 160.
    EXPECT_EQ(layout_place(kLayout[3], least).height(), 160) << "the body keeps the list's header and three rows";
    for (const LayoutRow& row : kLayout)
        EXPECT_EQ(text_of(layout_place(row, {300, 200})), text_of(layout_place(row, least)));
}

TEST(LayoutFit, AtScaleTwoTheDesignDoubles) {
    // Read before the scale changes, as the base for the doubled sizes below.
    Size least = layout_min_size();
    ScaleScope scope(2.0);
    Size design = layout_design_size();
    EXPECT_EQ(text_of({0, 0, design.width, design.height}), "0,0 1920x1360");
    EXPECT_EQ(layout_min_size().width, 2 * least.width);
    EXPECT_EQ(layout_min_size().height, 2 * least.height);
    // The rows of kLayout hold unscaled numbers, and at the design size there is no surplus to
    // share out, so each place is exactly twice its row.
    for (const LayoutRow& row : kLayout)
        EXPECT_EQ(text_of(layout_place(row, design)), text_of(Rect::sized(2 * row.x, 2 * row.y, 2 * row.w, 2 * row.h)));
}

TEST(LayoutFit, TheDefaultSizeIsCappedToTheRoomButNotBelowTheLeastSize) {
    struct Case {
        double scale;
        Size room;
        const char* size;
    };
    // Width and height are limited separately: first to the room, then raised to the least size.
    // At scale 2 a room of 1236x980 cuts 1920x1360 to 1236x980; the width is then raised to 1800,
    // while 980 is above the least height of 880 and stays.
    const Case cases[] = {
        {1.0, {1236, 980}, "0,0 960x680"},    // fits
        {1.0, {960, 680}, "0,0 960x680"},     // just fits
        {1.0, {920, 600}, "0,0 920x600"},     // capped both ways
        {1.0, {400, 300}, "0,0 900x440"},     // never below the least size
        {2.0, {1876, 1036}, "0,0 1876x1036"}, // 1920 x 1080 at Xft.dpi 192
        {2.0, {1236, 980}, "0,0 1800x980"},   // the least width wins
        {2.0, {4000, 3000}, "0,0 1920x1360"},
    };
    for (const Case& c : cases) {
        ScaleScope scope(c.scale);
        Size s = layout_default_size(c.room);
        EXPECT_EQ(text_of({0, 0, s.width, s.height}), c.size) << c.scale << ", room " << c.room.width << "x" << c.room.height;
    }
}

// A font wider than the scale meant: the label widens for its text, the
// entry and the buttons move right by as much, and the least width grows.
TEST(LayoutFit, TheControlRowMakesRoomForTheLabelsText) {
    Size least = layout_min_size();
    // Sets the shift directly, so the result does not depend on the fonts installed. The label
    // grows to 115 + 17 = 132, the entry moves to 135 + 17 = 152 and the last button to 780 + 17 =
    // 797.
    g_control_shift = 17;
    EXPECT_EQ(layout_min_size().width, least.width + 17);
    EXPECT_EQ(layout_min_size().height, least.height);
    EXPECT_EQ(text_of(layout_place(kLayout[6], {960, 680})), "20,545 132x34") << "the label";
    EXPECT_EQ(text_of(layout_place(kLayout[7], {960, 680})), "152,545 60x34") << "the entry";
    EXPECT_EQ(text_of(layout_place(kLayout[12], {960, 680})), "797,545 100x34") << "the last button";
    EXPECT_EQ(text_of(layout_place(kLayout[5], {960, 680})), "20,510 920x26") << "the note, above";
    // The checks above do not end the test when they fail, so this reset is still reached.
    g_control_shift = 0;
}

TEST_F(Layout, RelayoutMovesTheWidgetsOnlyForANewSize) {
    EXPECT_FALSE(relayout({960, 680})) << "built for the window's own size";
    // Relayout reports whether it placed anything. Without a true here the comparisons below would
    // read the old places, so the test ends.
    ASSERT_TRUE(relayout({1280, 1024}));
    for (const LayoutRow& row : kLayout)
        EXPECT_EQ(text_of(widget_rect(row)), text_of(layout_place(row, {1280, 1024})));
    EXPECT_EQ(g_table->columns[0].width, 180) << "the columns keep their widths";
    EXPECT_FALSE(relayout({1280, 1024}));
    ASSERT_TRUE(relayout({960, 680}));
    // Back at the design size the table ends at 20 + 360 = 380 again, so the earlier larger size
    // leaves nothing behind in its width.
    EXPECT_EQ(g_table->x2, 380);
}
