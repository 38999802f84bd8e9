// The program's window painted by the toolkit's painter (its own proofs are
// in tests/kelp/paint.cpp): after the program's own actions, frames draw
// only what changed and still equal a drawing of the whole window, and
// cards are never read back.
#include "layout_fixture.h"

#include <cstdio>

#include "app/percpu_view.h"
#include "app/routing.h"
#include "kelp/card.h"
#include "readback.h"

using Paint = AppWindow;

namespace {

using testsupport::differing;

void record(double user, double system, double idle, double steal = 0.0) {
    double pct[9] = {user, 0, system, 0, 0, 0, steal, 0, idle};
    record_frame(pct, "[..]");
}

XExposeEvent expose(int x, int y, int w, int h) {
    XExposeEvent ev{};
    ev.type = Expose;
    ev.window = g_window;
    ev.x = x;
    ev.y = y;
    ev.width = w;
    ev.height = h;
    return ev;
}

void move_pointer(int x, int y) {
    XEvent ev{};
    ev.type = MotionNotify;
    ev.xmotion.window = g_window;
    ev.xmotion.x = x;
    ev.xmotion.y = y;
    if (route_input(ev)) draw_all();
}

// What was drawn: the scene where there is one, else the window.
std::vector<uint32_t> drawn_pixels() {
    XSync(g_display, False);
    XWindowAttributes a;
    XGetWindowAttributes(g_display, g_window, &a);
    return testsupport::read_back(g_display, xf::drawn_pixels(g_window), 0, 0, a.width, a.height);
}

// What the window shows.
std::vector<uint32_t> window_pixels() {
    XSync(g_display, False);
    XWindowAttributes a;
    XGetWindowAttributes(g_display, g_window, &a);
    return testsupport::read_back(g_display, g_window, 0, 0, a.width, a.height);
}

// Shares that jump between the plot's top and bottom at every frame.
void jumpy_frames(int count) {
    for (int i = 0; i < count; ++i) {
        if (i % 2) record(95, 0, 5);
        else record(0, 3, 97);
    }
}

void resize_to(Size size) {
    XResizeWindow(g_display, g_window, unsigned(size.width), unsigned(size.height));
    XSync(g_display, False);
    xf::note_window_size(size.width, size.height);
    relayout(size);
}

// A mark planted in what was drawn stays until something draws over it.
struct Mark {
    const char* where;
    int x, y;
};
const Mark kTitle{"title", 30, 20}, kTableRow{"table row's share", 210, 150}, kGraph{"graph", 650, 300},
    kSummary{"summary", 40, 612}, kButton{"button", 200, 560}, kGraphScale{"graph's value scale", 420, 310},
    kGraphTimes{"graph's time labels", 650, 494}, kSummaryEnd{"summary's box past its text", 930, 612},
    kTableName{"table row's segment name", 100, 150}, kTableRowEnd{"table row past its share", 300, 150};

// A mark at x on the graph's line of `share` percent (a fixed range of 0 to 100).
Mark on_line(const char* where, int x, double share) {
    int top = g_graph->plot_top(), height = g_graph->plot_bottom() - top;
    return Mark{where, x, top + int(height * (100 - share) / 100)};
}

// Where the graph draws item i of its history.
int item_x(int i) { return g_graph->x1 + g_graph->left + int((i + 0.5) * g_graph->item_w()); }

void plant(const Mark& m) {
    XSetForeground(g_display, g_gc, 0x123456);
    XFillRectangle(g_display, xf::drawn_pixels(g_window), g_gc, m.x, m.y, 2, 2);
}

bool still_there(const Mark& m) {
    XSync(g_display, False);
    std::vector<uint32_t> p = testsupport::read_back(g_display, xf::drawn_pixels(g_window), m.x, m.y, 1, 1);
    return !p.empty() && p[0] == 0x123456u;
}

class ThemedPaint : public Paint {
protected:
    void TearDown() override {
        xf::design_ref() = saved_;
        Paint::TearDown();
    }
    void use_theme(const char* name) {
        const KpTheme* theme = *name ? kp_find_theme(name) : nullptr;
        xf::design_ref() = saved_;  // no theme: no cards
        kp_apply_design(theme);
        rebuild(theme);
    }
    xf::Design saved_ = xf::design_ref();
};

}  // namespace

// After every step the frame drawn from the damage equals a drawing of the
// whole window, in both kinds of target, plain and with cards, and the
// window shows the scene it was drawn into; no card is read back from the
// server.
TEST_F(ThemedPaint, EveryFrameEqualsAFullRedraw) {
    struct Step {
        const char* name;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"first frames", [] { record(10, 5, 85); record(30, 10, 60); }},
        {"steal note", [] { record(20, 10, 60, 10); }},
        {"note gone", [] { record(20, 10, 70); }},
        {"status", [] { set_label_text(g_status_label, "stopped"); }},
        {"a longer status", [] { set_label_text(g_status_label, "stopped after a very long run, Wjg_| all ok"); }},
        {"a shorter status", [] { set_label_text(g_status_label, "ok"); }},
        {"status centred", [] { g_status_label->align_x = 0.5; }},
        {"a centred status growing", [] { set_label_text(g_status_label, "stopped, then started and stopped"); }},
        {"a right-hand status shrinking", [] { g_status_label->align_x = 1; set_label_text(g_status_label, "x"); }},
        {"a selected status", [] {
             set_label_text(g_status_label, "a&&b selected &text");
             g_status_label->align_x = 0;
             g_status_label->selectable = true;
             g_status_label->sel_start = 2;
             g_status_label->sel_end = 12;
         }},
        {"the text under the selection", [] { g_status_label->text = "another &text, selected"; }},
        {"the status as it was", [] { g_status_label->selectable = false; set_label_text(g_status_label, "stopped"); }},
        {"entry text", [] { g_interval_entry->set_text("0.5"); refresh_view(); }},
        {"entry focus", [] { g_interval_entry->focused = true; }},
        {"button pressed", [] { g_stop_button->pressed = true; }},
        {"button released", [] { g_stop_button->pressed = false; g_interval_entry->focused = false; }},
        {"list selection", [] { g_table->selected = 4; }},
        {"graph zoom", [] { g_graph->view_start = 1; g_graph->view_count = 2; }},
        {"pointer over the graph", [] { move_pointer(650, 250); }},
        {"pointer along the graph", [] { move_pointer(660, 240); }},
        {"pointer near the graph's tooltip", [] { move_pointer(900, 125); }},
        {"pointer on the graph's margin", [] { move_pointer(410, 490); }},
        {"pointer in small steps along the graph", [] {
             for (int i = 0; i < 8; ++i) move_pointer(600 + 7 * i, 200 + 5 * i);
         }},
        {"pointer in small steps under the graph's tooltip", [] {
             for (int i = 0; i < 8; ++i) move_pointer(900 - 9 * i, 118 + 2 * i);
         }},
        {"pointer over the table", [] { move_pointer(100, 250); }},
        {"many frames", [] { for (int i = 0; i < 70; ++i) record(i % 40, 5, 95 - i % 40); }},
        {"a frame with the history full", [] { record(50, 5, 45); }},
        {"jumpy values scrolling", [] { jumpy_frames(5); }},
        {"a line from the top to the bottom", [] { record(100, 0, 0); record(0, 0, 100); }},
        {"legend values growing", [] { record(33.33, 11.11, 55.56); }},
        {"legend values shrinking", [] { record(1, 1, 98); }},
        {"pointer over the full graph", [] { move_pointer(700, 200); }},
        {"a frame under the pointer", [] { record(90, 5, 5); }},
        {"jumpy frames under the resting pointer", [] { jumpy_frames(3); }},
        {"the pointer near the legend while values change", [] { move_pointer(470, 120); jumpy_frames(2); }},
        {"the pointer back over the graph after frames away from it", [] {
             move_pointer(100, 250);
             jumpy_frames(3);
             for (int i = 0; i < 3; ++i) move_pointer(650 - 50 * i, 250 + 50 * i);
         }},
        {"a frame in a zoomed view", [] { g_graph->view_start = 40; g_graph->view_count = 10; record(5, 5, 90); }},
        {"jumpy frames in a zoomed view", [] { g_graph->view_start = 45.5; g_graph->view_count = 6; jumpy_frames(3); }},
        {"a frame in a panned view", [] { g_graph->view_start = 30; record(6, 5, 89); }},
        {"per-CPU view", [] { do_switch_view(); }},
        {"a frame in it", [] { record(25, 5, 70); }},
        {"jumpy frames in it", [] { jumpy_frames(3); }},
        {"back to the split", [] { do_switch_view(); }},
        {"larger window", [] { resize_to({1100, 760}); }},
        {"a frame at that size", [] { record(35, 5, 60); }},
        {"design size again", [] { resize_to({960, 680}); }},
        {"expose", [] { repaint_exposed(expose(0, 0, 960, 680)); }},
    };
    for (const char* theme : {"", "github-dark", "tokyo-night"})
        for (int mode : {0, 2}) {
            use_theme(theme);
            xf::render_mode_state() = mode;
            long read_backs = xf::card_read_backs();
            draw_all();
            for (const Step& step : steps) {
                step.act();
                draw_all();
                std::vector<uint32_t> frame = drawn_pixels();
                if (mode == 2) {
                    EXPECT_EQ(differing(window_pixels(), frame), 0u)
                        << "the window apart from the scene after \"" << step.name << "\", theme \"" << theme << "\"";
                }
                redraw_all();
                EXPECT_EQ(differing(frame, drawn_pixels()), 0u)
                    << "pixels apart from a full redraw after \"" << step.name << "\", theme \"" << theme
                    << "\", render mode " << mode;
            }
            EXPECT_EQ(xf::card_read_backs(), read_backs) << "theme \"" << theme << "\", render mode " << mode;
        }
}

// Marks planted in the scene show which parts a frame drew again.
TEST_F(ThemedPaint, AFrameDrawsOnlyWhatChanged) {
    for (const char* theme : {"", "github-dark"}) {
        use_theme(theme);
        xf::render_mode_state() = 2;
        record(10, 5, 85);
        draw_all();
        const Mark marks[] = {kTitle, kTableRow, kGraph, kSummary, kButton, kSummaryEnd, kTableName, kTableRowEnd};
        for (const Mark& m : marks) plant(m);
        draw_all();
        move_pointer(100, 250);  // over the table, which does not follow the pointer
        for (const Mark& m : marks) EXPECT_TRUE(still_there(m)) << m.where << " drawn for nothing, " << theme;
        move_pointer(650, 250);
        EXPECT_FALSE(still_there(kGraph)) << theme;
        for (const Mark& m : {kTitle, kTableRow, kSummary, kButton})
            EXPECT_TRUE(still_there(m)) << m.where << " drawn for the pointer over the graph, " << theme;
        const Mark user_line = on_line("user line", 650, 10);
        plant(user_line);
        record(10, 5, 85);  // the same shares: the list rows stay as they were
        EXPECT_TRUE(still_there(kTableRow)) << theme;
        EXPECT_FALSE(still_there(user_line)) << theme;
        EXPECT_TRUE(still_there(kSummary)) << "the summary's first word, drawn for the frame count after it, " << theme;
        record(40, 5, 55);
        EXPECT_FALSE(still_there(kTableRow)) << theme;
        EXPECT_TRUE(still_there(kSummaryEnd)) << "a new summary text redraws where texts are, " << theme;
        EXPECT_TRUE(still_there(kTableName)) << "a new share redraws its own cell, " << theme;
        EXPECT_TRUE(still_there(kTableRowEnd)) << "a new share redraws where its text changed, " << theme;
        EXPECT_TRUE(still_there(kTitle)) << theme;
        EXPECT_TRUE(still_there(kButton)) << theme;
    }
}

// New values redraw the graph's lines where they were and where they go
// and the legend's values; the rest of the plot and the value scale stay,
// and the time labels too once the history is full and the items keep their
// places.
TEST_F(ThemedPaint, NewValuesRedrawOnlyTheGraphsLinesAndLegend) {
    const Mark legend_value{"legend's value", 530, 118};  // "user 10"
    for (const char* theme : {"", "github-dark"}) {
        use_theme(theme);
        xf::render_mode_state() = 2;
        record(10, 5, 85);
        record(10, 5, 85);
        Mark user_line = on_line("user line", item_x(0), 10);
        for (const Mark& m : {kGraph, kGraphScale, kGraphTimes, user_line, legend_value}) plant(m);
        record(20, 5, 75);
        for (const Mark& m : {kGraphTimes, user_line, legend_value})
            EXPECT_FALSE(still_there(m)) << m.where << ", " << theme;
        for (const Mark& m : {kGraph, kGraphScale})
            EXPECT_TRUE(still_there(m)) << m.where << " drawn for nothing, " << theme;
        for (int i = 0; i < kHistoryLength; ++i) record(10 + i % 2, 5, 85 - i % 2);
        const Mark new_line = on_line("the line's new end", item_x(kHistoryLength - 1), 30);
        user_line = on_line("user line", 650, 10);
        for (const Mark& m : {kGraph, kGraphScale, kGraphTimes, user_line, new_line}) plant(m);
        record(30, 5, 65);
        for (const Mark& m : {user_line, new_line}) EXPECT_FALSE(still_there(m)) << m.where << ", " << theme;
        for (const Mark& m : {kGraph, kGraphScale, kGraphTimes})
            EXPECT_TRUE(still_there(m)) << m.where << " drawn for nothing, " << theme;
    }
}

// Where a line keeps its place while the history scrolls, nothing of it is
// drawn again: only the pieces of the lines that moved are.
TEST_F(ThemedPaint, LinesRedrawOnlyWhereTheyMoved) {
    for (const char* theme : {"", "github-dark"}) {
        use_theme(theme);
        xf::render_mode_state() = 2;
        for (int i = 0; i < kHistoryLength; ++i) record(10, 5, 85);
        const Mark level = on_line("level user line", item_x(10), 10);
        const Mark end = on_line("the user line's end", item_x(kHistoryLength - 1), 10);
        plant(level);
        plant(end);
        record(10, 5, 85);
        for (const Mark& m : {level, end}) EXPECT_TRUE(still_there(m)) << m.where << ", the same values, " << theme;
        record(40, 5, 55);
        EXPECT_TRUE(still_there(level)) << level.where << " drawn for nothing, " << theme;
        EXPECT_FALSE(still_there(end)) << end.where << ", " << theme;
    }
}
