// TListView: the demonstration content, cell shortening, selection by
// pointer and keys with scrolling, and the four view modes read back as
// pixels. The model tests need no display: the empty registry's fallback
// style has no font, so text is 8 pixels per byte.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "widget_canvas.h"
#include "theme_scope.h"

#include "kelp/listview.h"

namespace {

using testsupport::rgb;

// Checks a list that shows the same rows in four modes: icons (0), small list (1), large list (2)
// and report (3). The model tests work without a display by setting fields, sending presses and
// keys, and reading back selected and first_visible, the two values that tie input to what is
// shown. The drawing tests place a list at (10, 10) on a real canvas and read single pixels or
// small areas. Both halves rely on the same geometry, so a changed row pitch, header height or
// margin has to be followed in the hit tests, the scrolling and the pixel positions.
SStyle_Manager g_no_styles;

TListView make_list(int w = 360, int h = 400) {
    // With the box at (0, 0), the press positions below are also offsets inside the list.
    return TListView(nullptr, 0, 0, nullptr, &g_no_styles, 0, 0, w, h);
}

// Gives rows of a single cell, enough for the tests that move the selection and never draw.
std::vector<std::vector<std::string>> numbered_rows(int n) {
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < n; ++i) rows.push_back({"row " + std::to_string(i)});
    return rows;
}

TEST(ListViewModel, StartsWithDemonstrationColumnsAndRows) {
    TListView l = make_list();
    EXPECT_EQ(l.type_name, "TListView");
    EXPECT_EQ(l.text, "TListView");
    EXPECT_EQ(l.view_mode, 3);
    ASSERT_EQ(l.columns.size(), 3u);
    EXPECT_EQ(l.columns[0].title, "Name");
    EXPECT_EQ(l.columns[0].width, 130);
    EXPECT_EQ(l.columns[1].title, "Size");
    EXPECT_EQ(l.columns[1].width, 70);
    EXPECT_EQ(l.columns[2].title, "Type");
    EXPECT_EQ(l.columns[2].width, 110);
    const std::vector<std::vector<std::string>> demo = {
        {"alpha.txt", "12 KB", "Text file"}, {"beta.png", "340 KB", "PNG image"},
        {"gamma.cpp", "8 KB", "C++ source"}, {"delta.zip", "1.2 MB", "Archive"},
        {"epsilon", "-", "Folder"},          {"zeta.dat", "96 KB", "Data file"},
    };
    EXPECT_EQ(l.rows, demo);
    EXPECT_EQ(l.selected, 0);
    EXPECT_EQ(l.first_visible, 0);
    EXPECT_EQ(l.header_height, 20);
    EXPECT_EQ(l.row_height, 18);
    EXPECT_EQ(l.fill_rgb, (Srgb{255, 255, 255}));
    EXPECT_EQ(l.select_rgb, (Srgb{180, 205, 240}));
    EXPECT_EQ(l.grid_rgb, (Srgb{215, 215, 215}));
    EXPECT_EQ(l.disabled_rgb, (Srgb{140, 140, 140}));
    // Columns begin 2 pixels inside the box, and each starts where the widths before it end, so
    // the third is at 202.
    EXPECT_EQ(l.column_left(0), 2);
    EXPECT_EQ(l.column_left(2), 2 + 130 + 70);

    l.add_column("Extra", 40);
    ASSERT_EQ(l.columns.size(), 4u);
    EXPECT_EQ(l.columns[3].title, "Extra");
    EXPECT_EQ(l.columns[3].width, 40);
}

TEST(ListViewModel, ColoursComeFromTheActiveThemeAtConstruction) {
    testsupport::ThemeScope theme("github-light");
    ASSERT_NE(kp_theme_active_ref(), nullptr);
    TListView l = make_list();
    const KpTheme& t = *kp_theme_active_ref();
    EXPECT_EQ(l.fill_rgb, kp_srgb(t.bg));
    EXPECT_EQ(l.grid_rgb, kp_srgb(t.border));
    EXPECT_EQ(l.disabled_rgb, kp_srgb(t.muted));
    EXPECT_EQ(l.select_rgb, (Srgb{180, 205, 240})) << "not from the theme";
}

TEST(ListViewModel, CellsAreShortenedWithTwoDots) {
    SStyle no_font;  // 8 pixels per byte
    struct Case {
        const char* cell;
        int limit;
        const char* shown;
    };
    // A cell that fits is returned unchanged. Otherwise bytes are dropped from its end until the
    // rest and the two dots fit: 52 pixels hold 6 bytes, so 7 letters become 4 and the dots. The
    // dots are not shortened in turn, so a limit of 10 still gives ".." although that needs 16
    // pixels.
    for (Case c : {Case{"abcdefghij", 52, "abcd.."}, Case{"abcdef", 52, "abcdef"},
                   Case{"abcdefg", 52, "abcd.."},
                   Case{"abcdefghijklmnopqrstu", 172, "abcdefghijklmnopqrstu"},
                   Case{"abcdefghijklmnopqrstuv", 172, "abcdefghijklmnopqrs.."},
                   Case{"abc", 10, ".."}, Case{"", 10, ""}}) {
        EXPECT_EQ(TListView::shorten_cell(no_font, c.cell, c.limit), c.shown)
            << c.cell << " in " << c.limit;
    }
}

TEST(ListViewModel, PressSelectsTheRowUnderThePointer) {
    struct Case {
        const char* what;
        int mode;
        int first_visible;
        int x, y;
        int selected;  // -1: no row hit
    };
    const Case cases[] = {
        {"report header", 3, 0, 10, 5, -1},
        {"report header's last row", 3, 0, 10, 19, -1},
        {"report row 2", 3, 0, 10, 58, 2},
        {"report row 2 when scrolled by 3", 3, 3, 10, 40, 4},
        {"report below the last row", 3, 0, 10, 140, -1},
        {"small list row 3", 1, 0, 10, 63, 3},
        {"large list row 1", 2, 0, 300, 37, 1},
        {"large list row 1 scrolled by 4", 2, 4, 300, 37, 5},
        {"icon 1", 0, 0, 92, 9, 1},
        {"icon 4, second line", 0, 0, 14, 73, 4},
        {"icon right of the last column", 0, 0, 321, 10, -1},
    };
    for (const Case& c : cases) {
        TListView l = make_list();
        l.view_mode = c.mode;
        l.first_visible = c.first_visible;
        // Row 5 is a selection that a miss has to leave alone. The case scrolled by 4 hits row 5
        // itself, so there the count of callbacks is what proves the hit, and it shows that
        // pressing the selected row reports again.
        l.selected = 5;
        int selects = 0;
        l.on_select = [&] { ++selects; };
        // The press is taken and gives focus even where no row lies under it, for instance on the
        // header.
        EXPECT_TRUE(l.on_button_press(c.x, c.y, 1)) << c.what;
        EXPECT_TRUE(l.focused) << c.what;
        EXPECT_EQ(l.selected, c.selected < 0 ? 5 : c.selected) << c.what;
        EXPECT_EQ(selects, c.selected < 0 ? 0 : 1) << c.what;
        EXPECT_EQ(l.first_visible, c.first_visible) << c.what << ": a press does not scroll";
    }
}

TEST(ListViewModel, PressesThatAreNotAcceptedChangeNothing) {
    struct Case {
        const char* what;
        int x, y;
        unsigned button;
        bool visible, enabled;
    };
    // Apart from the one outside, these presses lie over row 2, so an accepted one would move the
    // selection away from 0.
    for (Case c :
         {Case{"button 3", 10, 58, 3, true, true}, Case{"outside", 361, 58, 1, true, true},
          Case{"hidden", 10, 58, 1, false, true}, Case{"disabled", 10, 58, 1, true, false}}) {
        TListView l = make_list();
        l.visible = c.visible;
        l.enabled = c.enabled;
        EXPECT_FALSE(l.on_button_press(c.x, c.y, c.button)) << c.what;
        EXPECT_FALSE(l.focused) << c.what;
        EXPECT_EQ(l.selected, 0) << c.what;
    }
}

TEST(ListViewModel, ArrowKeysMoveTheSelectionAndKeepItVisible) {
    // 400 - 20 - 4 = 376 free pixels: 20 rows of 18.
    TListView l = make_list(360, 400);
    l.rows = numbered_rows(30);
    l.focused = true;
    int selects = 0;
    l.on_select = [&] { ++selects; };
    for (int i = 0; i < 25; ++i) ASSERT_TRUE(l.on_key(0xff54));  // Down
    EXPECT_EQ(l.selected, 25);
    EXPECT_EQ(l.first_visible, 6);
    EXPECT_EQ(selects, 25);
    for (int i = 0; i < 20; ++i) l.on_key(0xff52);  // Up
    EXPECT_EQ(l.selected, 5);
    EXPECT_EQ(l.first_visible, 5);
    for (int i = 0; i < 10; ++i) l.on_key(0xff51);  // Left
    EXPECT_EQ(l.selected, 0);
    EXPECT_EQ(l.first_visible, 0);
    EXPECT_TRUE(l.on_key(0xff52));  // Up on row 0 still tells
    EXPECT_EQ(l.selected, 0);
    EXPECT_EQ(selects, 25 + 20 + 10 + 1);
    for (int i = 0; i < 40; ++i) l.on_key(0xff53);  // Right
    EXPECT_EQ(l.selected, 29);
    EXPECT_EQ(l.first_visible, 10);

    EXPECT_FALSE(l.on_key(0x20));
    l.enabled = false;
    EXPECT_FALSE(l.on_key(0xff52));
    l.enabled = true;
    l.focused = false;
    EXPECT_FALSE(l.on_key(0xff52));
    l.focused = true;
    l.rows.clear();
    EXPECT_FALSE(l.on_key(0xff52));
}

// 30 rows, 20 in view: the first visible row goes from 0 to 10.
TEST(ListViewModel, PagesHomeAndEndMoveTheSelectionAndTheView) {
    struct Step {
        KeySym key;
        int selected, first_visible;
    };
    const Step steps[] = {
        {0xff56, 20, 10},  // Page_Down: a page on, the view at its end
        {0xff56, 29, 10},  // and the last row
        {0xff55, 9, 0},    // Page_Up: a page back
        {0xff57, 29, 10},  // End
        {0xff52, 28, 10},  // Up
        {0xff50, 0, 0},    // Home
        {0xff55, 0, 0},    // Page_Up at the top
    };
    TListView l = make_list(360, 400);
    l.rows = numbered_rows(30);
    l.focused = true;
    int selects = 0;
    l.on_select = [&] { ++selects; };
    for (const Step& s : steps) {
        EXPECT_TRUE(l.on_key(s.key)) << std::hex << s.key;
        EXPECT_EQ(l.selected, s.selected) << std::hex << s.key;
        EXPECT_EQ(l.first_visible, s.first_visible) << std::hex << s.key;
    }
    EXPECT_EQ(selects, int(std::size(steps)));
    l.rows = numbered_rows(60);
    l.selected = 12;
    l.first_visible = 5;
    l.on_key(0xff56);
    EXPECT_EQ(l.selected, 32) << "the selected row keeps its place in the view";
    EXPECT_EQ(l.first_visible, 25);
}

TEST(ListViewModel, TheWheelScrollsTheViewNotTheSelection) {
    struct Case {
        const char* what;
        int rows, first_visible;
        int x, y;
        unsigned button;
        bool taken;
        int first_after;
    };
    const Case cases[] = {
        {"down: three rows", 30, 0, 100, 200, 5, true, 3},
        {"down at the end", 30, 9, 100, 200, 5, true, 10},
        {"up", 30, 7, 100, 200, 4, true, 4},
        {"up at the top", 30, 1, 100, 10, 4, true, 0},  // over the header too
        {"all rows in view", 6, 0, 100, 200, 5, true, 0},
        {"outside", 30, 0, 361, 200, 5, false, 0},
    };
    for (const Case& c : cases) {
        TListView l = make_list(360, 400);
        l.rows = numbered_rows(c.rows);
        l.first_visible = c.first_visible;
        l.selected = 2;
        int selects = 0;
        l.on_select = [&] { ++selects; };
        EXPECT_EQ(l.on_button_press(c.x, c.y, c.button), c.taken) << c.what;
        EXPECT_EQ(l.focused, c.taken) << c.what;
        EXPECT_EQ(l.first_visible, c.first_after) << c.what;
        EXPECT_EQ(l.selected, 2) << c.what;
        EXPECT_EQ(selects, 0) << c.what;
    }
}

// The track runs from the first row's top (22) to 398: 376 pixels, of which
// the thumb takes the share of the rows in view.
TEST(ListViewModel, TheScrollThumbShowsTheViewInTheWhole) {
    struct Case {
        const char* what;
        int mode, rows, first_visible;
        TListView::Thumb thumb;
    };
    const Case cases[] = {
        {"every row in view", 3, 20, 0, {0, 0, 0, 0}},
        {"20 of 30, at the top", 3, 30, 0, {353, 22, 4, 250}},
        {"20 of 30, at the end", 3, 30, 10, {353, 148, 4, 250}},
        {"20 of 30, half way", 3, 30, 5, {353, 85, 4, 250}},
        {"20 of 4000: the least thumb", 3, 4000, 3980, {353, 390, 4, 8}},
        {"small list: 19 of 30 from y 2", 1, 30, 0, {353, 2, 4, 250}},
        {"icons do not scroll", 0, 300, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        TListView l = make_list(360, 400);
        l.view_mode = c.mode;
        l.rows = numbered_rows(c.rows);
        l.first_visible = c.first_visible;
        TListView::Thumb t = l.scroll_thumb();
        EXPECT_EQ(t.x, c.thumb.x) << c.what;
        EXPECT_EQ(t.y, c.thumb.y) << c.what;
        EXPECT_EQ(t.w, c.thumb.w) << c.what;
        EXPECT_EQ(t.h, c.thumb.h) << c.what;
    }
}

TEST(ListViewModel, KeysScrollByTheRowPitchOfEachMode) {
    struct Case {
        const char* what;
        int mode;
        int downs;
        int selected, first_visible;
    };
    // Icon mode: 360 / 78 = 4 icons per line, Up and Down step by a line; no scrolling.
    for (Case c :
         {Case{"small list: (400 - 4) / 20 = 19 rows", 1, 19, 19, 1},
          Case{"large list: (400 - 4) / 30 = 13 rows", 2, 13, 13, 1}, Case{"icons", 0, 5, 20, 0}}) {
        TListView l = make_list(360, 400);
        l.view_mode = c.mode;
        l.rows = numbered_rows(30);
        l.focused = true;
        // The number of steps is chosen so that the selection passes the last fully visible row by
        // one, which must scroll by exactly one. For icons, 5 steps of 4 reach 20.
        for (int i = 0; i < c.downs; ++i) l.on_key(0xff54);
        EXPECT_EQ(l.selected, c.selected) << c.what;
        EXPECT_EQ(l.first_visible, c.first_visible) << c.what;
    }
    TListView icons = make_list(360, 400);
    icons.view_mode = 0;
    icons.rows = numbered_rows(30);
    icons.focused = true;
    icons.selected = 9;
    icons.on_key(0xff52);  // Up: one line
    EXPECT_EQ(icons.selected, 5);
    icons.on_key(0xff53);  // Right: one icon
    EXPECT_EQ(icons.selected, 6);
    // From 6 a line up gives 2, and another would give -2, which is limited to 0.
    icons.on_key(0xff52);
    icons.on_key(0xff52);
    EXPECT_EQ(icons.selected, 0);
}

// Lists are drawn at an offset of 10 in both directions, so the pixel positions in these tests are
// the list's own offsets plus 10. The colours in style are those expected for borders, the header
// and the icon boxes.
class ListViewDraw : public ::testing::Test {
protected:
    testsupport::WidgetCanvas c;
    const testsupport::CanvasColors style;
    void SetUp() override { WIDGET_CANVAS_OPEN(c, 400, 440); }

    TListView list(int w, int h) {
        return TListView(c.display, c.screen, c.pixmap, c.gc, c.styles, 10, 10, w, h);
    }
    // The background has to be the fill expected at that place, select_rgb inside a selected row
    // for instance, or the fill itself would count as ink.
    bool has_ink(int x, int y, int w, int h, Srgb background) {
        return !testsupport::ink_box(c.read(x, y, w, h), w, rgb(background)).empty();
    }
};

TEST_F(ListViewDraw, ReportShowsTheHeaderAndTheRowsWithTheFirstSelected) {
    TListView l = list(360, 400);
    l.draw();
    // The columns end at x 322, so x 360 shows a row's fill without any text in the way.
    const int x2 = 370, fill_x = x2 - 10;  // right of the last column (10 + 2 + 310)
    for (size_t col = 0; col < l.columns.size(); ++col) {
        int xc = l.column_left(col), w = l.columns[col].width;
        EXPECT_EQ(c.pixel_at(xc + w - 3, 13), rgb(style.bg)) << "header cell " << col;
        EXPECT_EQ(c.pixel_at(xc, 20), rgb(style.border)) << "header cell " << col;
        EXPECT_TRUE(has_ink(xc + 4, 12, 40, 16, style.bg)) << "title " << col;
    }
    for (int r = 0; r < 6; ++r) {
        // The top of row r is the box's top, the header and a 2 pixel margin, then 18 per row: 32
        // for row 0.
        int t = 10 + 20 + 18 * r + 2;
        EXPECT_EQ(c.pixel_at(fill_x, t + 5), rgb(r == 0 ? l.select_rgb : l.fill_rgb))
            << "row " << r;
        // The separator lies 18 below the row's top, where the next row begins.
        EXPECT_EQ(c.pixel_at(fill_x, t + 18), rgb(l.grid_rgb)) << "separator under row " << r;
        for (size_t col = 0; col < 3; ++col)
            EXPECT_TRUE(
                has_ink(l.column_left(col) + 4, t + 1, 40, 16, r == 0 ? l.select_rgb : l.fill_rgb))
                << "cell " << r << "," << col;
    }
    EXPECT_EQ(c.pixel_at(fill_x, 10 + 20 + 18 * 6 + 2 + 5), rgb(l.fill_rgb)) << "no seventh row";
    EXPECT_EQ(c.pixel_at(10, 200), rgb(style.border));
    // The right and bottom edges lie outside the box: with x from 10 and a width of 360, the last
    // border column is 369.
    EXPECT_EQ(c.pixel_at(369, 200), rgb(style.border));
    EXPECT_EQ(c.pixel_at(200, 409), rgb(style.border));
}

// The thumb in the outline's colour on a track in the grid's, right of the
// columns; no bar while every row is in view.
TEST_F(ListViewDraw, AScrollBarWhileRowsAreOutOfView) {
    for (int n : {6, 30}) {
        TListView l = list(360, 400);
        l.rows = numbered_rows(n);
        l.first_visible = n > 20 ? 10 : 0;
        l.draw();
        const int x = 10 + 354;
        if (n <= 20) {
            EXPECT_EQ(c.pixel_at(x, 100), rgb(l.fill_rgb)) << "no bar";
            EXPECT_EQ(c.pixel_at(x, 300), rgb(l.fill_rgb)) << "no bar";
            continue;
        }
        EXPECT_EQ(c.pixel_at(x, 10 + 148 + 1), rgb(style.border)) << "the thumb at the end";
        EXPECT_EQ(c.pixel_at(x, 10 + 398 - 1), rgb(style.border));
        EXPECT_EQ(c.pixel_at(x, 10 + 148 - 2), rgb(l.grid_rgb)) << "the track above it";
        EXPECT_EQ(c.pixel_at(x, 10 + 23), rgb(l.grid_rgb));
        EXPECT_EQ(c.pixel_at(x - 2, 100), rgb(l.fill_rgb)) << "left of the bar";
    }
}

TEST_F(ListViewDraw, DisabledTextUsesTheDisabledColour) {
    for (bool enabled : {true, false}) {
        TListView l = list(360, 200);
        l.enabled = enabled;
        l.draw();
        // This area is the first cell of row 1, which is not selected, so its background is the
        // plain fill.
        std::vector<uint32_t> cell =
            testsupport::ink_pixels(c.read(16, 52, 100, 16), rgb(l.fill_rgb));
        // Makes sure that enough text was found, since a check that no pixel is darker would say
        // little about an empty set.
        ASSERT_GT(cell.size(), 10u) << enabled;
        // Comparing darkness instead of one exact colour allows for glyph edges blended with the
        // background. The enabled pass must fail the same check, which shows that it can tell the
        // two colours apart.
        EXPECT_EQ(testsupport::no_darker_than(cell, l.disabled_rgb), !enabled) << enabled;
        std::vector<uint32_t> title =
            testsupport::ink_pixels(c.read(16, 12, 40, 16), rgb(style.bg));
        EXPECT_EQ(testsupport::no_darker_than(title, l.disabled_rgb), !enabled) << enabled;
    }
}

TEST_F(ListViewDraw, NarrowCellsShowTheirShortenedTextOrNothing) {
    const std::string cell = "abcdefghijkl";
    SStyle s = c.styles->resolve("");
    // A cell keeps 4 pixels free on either side of its text, so a 40 pixel column offers 32.
    std::string shown = TListView::shorten_cell(s, cell, 40 - 8);
    ASSERT_NE(shown, cell);
    ASSERT_EQ(shown.substr(shown.size() - 2), "..");
    auto draw_cell = [&](const std::string& text) {
        // Clearing first keeps pixels of the previous drawing out of the comparison.
        c.clear(Srgb{255, 255, 255});
        TListView l = list(360, 100);
        l.columns = {{"A", 40}, {"B", 15}, {"C", 100}};
        l.rows = {{text, "zz", "ok"}};
        l.draw();
        return c.read(12, 32, 40, 18);
    };
    // Drawing the already shortened text must give the same pixels as drawing the long one,
    // because it fits and is left unchanged. The comparison with an empty cell rules out that both
    // were blank.
    std::vector<uint32_t> shortened = draw_cell(cell);
    EXPECT_TRUE(shortened == draw_cell(shown)) << "the cell shows " << shown;
    EXPECT_FALSE(shortened == draw_cell("")) << "the shortened text is drawn";
    // The 15-pixel column has 7 pixels of room: nothing is shown.
    EXPECT_FALSE(has_ink(52 + 1, 33, 13, 16, Srgb{180, 205, 240}));
    // The column after the narrow one still shows its text, so skipping a cell does not end the
    // row.
    EXPECT_TRUE(has_ink(67 + 4, 33, 20, 16, Srgb{180, 205, 240}));
}

TEST_F(ListViewDraw, IconGridDrawsCellsWhileTheyFit) {
    // The second line of icons covers y 80 to 141. A height of 200 puts the bottom at 210 and
    // leaves room, while 130 puts it at 140, and the line is then left out whole.
    for (int h : {200, 130}) {
        c.clear(Srgb{0, 0, 0});
        TListView l = list(360, h);
        l.view_mode = 0;
        l.draw();
        // Cell 0 at (14, 14) is selected: a 74 x 62 fill.
        EXPECT_EQ(c.pixel_at(15, 15), rgb(l.select_rgb)) << h;
        // This is the last pixel of the fill, 14 + 74 - 1 and 14 + 62 - 1. The next two checks lie
        // one pixel beyond it to the right and below.
        EXPECT_EQ(c.pixel_at(87, 75), rgb(l.select_rgb)) << h;
        EXPECT_EQ(c.pixel_at(88, 15), rgb(l.fill_rgb)) << h;
        EXPECT_EQ(c.pixel_at(14, 76), rgb(l.fill_rgb)) << h;
        // Its 34 x 34 box at (34, 17) and the caption below it.
        EXPECT_EQ(c.pixel_at(34, 30), rgb(style.border)) << h;
        EXPECT_EQ(c.pixel_at(50, 30), rgb(style.bg)) << h;
        EXPECT_TRUE(has_ink(14, 54, 74, 22, l.select_rgb)) << h;
        // Cell 3 at (248, 14): box but no fill; cell 4 opens the second line at (14, 80).
        EXPECT_EQ(c.pixel_at(268, 30), rgb(style.border)) << h;
        EXPECT_EQ(c.pixel_at(250, 16), rgb(l.fill_rgb)) << h;
        bool second_line = h == 200;
        // The point lies on the left border of the box of cell 4, 20 pixels in from the cell's
        // edge, so it has the border colour just when the second line is drawn.
        EXPECT_EQ(c.pixel_at(34, 96) == rgb(style.border), second_line) << h;
    }
}

TEST_F(ListViewDraw, SmallAndLargeListsDrawABoxAndTheFirstCellPerRow) {
    struct Case {
        // box_dy is the box's offset from the top of the row, and text_dx the text's offset from
        // the list's left edge: 6 pixels, the box and 6 more, so 6 + 14 + 6 = 26 and 6 + 22 + 6 =
        // 34.
        int mode, pitch, box, box_dy, text_dx;
    };
    for (Case k : {Case{1, 20, 14, 3, 26}, Case{2, 30, 22, 4, 34}}) {
        c.clear(Srgb{0, 0, 0});
        TListView l = list(360, 200);
        l.view_mode = k.mode;
        // Selecting the middle row gives it a plain row above and below, so a fill reaching past
        // its pitch would show.
        l.selected = 1;
        l.draw();
        for (int r = 0; r < 3; ++r) {
            int top = 12 + r * k.pitch;
            Srgb back = r == 1 ? l.select_rgb : l.fill_rgb;
            EXPECT_EQ(c.pixel_at(365, top + 1), rgb(back)) << k.mode << " row " << r;
            // The fill has to reach the last pixel line of the pitch, leaving no gap before the
            // next row.
            EXPECT_EQ(c.pixel_at(365, top + k.pitch - 1), rgb(back)) << k.mode << " row " << r;
            EXPECT_EQ(c.pixel_at(16, top + k.box_dy + k.box / 2), rgb(style.border)) << k.mode;
            EXPECT_EQ(c.pixel_at(16 + k.box / 2, top + k.box_dy + k.box / 2), rgb(style.bg))
                << k.mode;
            EXPECT_EQ(c.pixel_at(16 + k.box + 1, top + k.box_dy + k.box / 2), rgb(back)) << k.mode;
            EXPECT_TRUE(has_ink(10 + k.text_dx, top, 60, k.pitch, back)) << k.mode << " text " << r;
            // The demonstration rows have three cells, and text from the other two would appear to
            // the right of the name. The first and last pixel lines of the row are left out of the
            // area.
            EXPECT_FALSE(has_ink(10 + k.text_dx + 100, top + 1, 100, k.pitch - 2, back))
                << k.mode << ": only the first cell";
        }
    }
}

}  // namespace
