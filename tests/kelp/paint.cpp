// The painter: the render modes' use of the scene pixmap, Expose served from
// it, frames that draw only what changed and still equal a drawing of the
// whole window, and cards that are never read back. The window holds every
// kind of widget, laid out as a program would.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kelp/card.h"
#include "kelp/design.h"
#include "kelp/paint.h"
#include "kelp/themes.h"
#include "private_display.h"
#include "readback.h"

namespace {

using testsupport::differing;

// The window's size at the start of each test. The widget positions in build and the marks planted
// later are fixed numbers chosen within it.
constexpr int kW = 560, kH = 400;
// The number of samples each series keeps. Once it is reached, every new sample moves the whole
// curve along.
constexpr size_t kHistory = 40;

// Every kind of widget: texts above, a table and a graph side by side, an
// entry and buttons under them, a summary at the bottom.
struct Widgets {
    // make hands this manager to the widgets as a plain pointer, so build has to create it before
    // the first of them.
    std::unique_ptr<SStyle_Manager> styles;
    std::unique_ptr<GtkLabel> title, status, summary;
    std::unique_ptr<TListView> table;
    std::unique_ptr<XGraph> graph;
    std::unique_ptr<GtkEntry> entry;
    std::unique_ptr<GtkButton> stop, start;

    // Gives the painter plain pointers in a fixed order. Ownership stays with this struct, so the
    // list is good only while these widgets live; the helpers below ask for a new one at each
    // drawing.
    std::vector<xf::PaintedWidget> widgets() const {
        return {title.get(), status.get(), table.get(), graph.get(), entry.get(), stop.get(), start.get(),
                summary.get()};
    }
};

// Returned by reference so that SetUpTestSuite can fill it in. It is null until then, and all
// tests of the suite share the one connection.
Display*& display() {
    static Display* d = nullptr;
    return d;
}
// Works like display(): set once for the suite, then shared, which is why a test that resizes the
// window needs its size put back.
Window& window() {
    static Window w = 0;
    return w;
}
// This is the screen's one default context, shared by the painter, the widgets and the marks. A
// foreground colour set by one stays until another sets its own.
GC gc() { return KPXDefaultGC(display(), KPXDefaultScreen(display())); }

// Follows the active theme at the moment of the call and falls back to white, the value that the
// plain cases expect on bare parts of the window.
unsigned long background() {
    const KpTheme* t = kp_theme_active_ref();
    int screen = KPXDefaultScreen(display());
    return t ? xf::alloc_color_cached(display(), screen, kp_srgb(t->bg)) : KPXWhitePixel(display(), screen);
}

// Put together anew at each call, so a theme chosen in between changes the background of the next
// drawing.
xf::PaintWindow paint_window() { return xf::PaintWindow{display(), window(), gc(), background()}; }

// Builds a widget of the type the caller names, from a position and a size. win.styles must
// already be set, as its pointer goes to the constructor.
template <typename W>
std::unique_ptr<W> make(const Widgets& win, int x, int y, int w, int h) {
    return std::make_unique<W>(display(), KPXDefaultScreen(display()), window(), gc(), win.styles.get(), x, y, w, h);
}

// The widgets in the active theme's colours and design.
Widgets build() {
    Widgets win;
    const KpTheme* t = kp_theme_active_ref();
    Display* d = display();
    int screen = KPXDefaultScreen(d);
    win.styles = std::make_unique<SStyle_Manager>(d, window(), screen, gc());
    // The greys serve the window without a theme. With one, the border takes the text colour,
    // while the theme's own border colour becomes the alternate colour.
    Srgb bg{225, 225, 225}, alt{120, 120, 120}, border{60, 60, 60}, fg{20, 20, 20};
    if (t) bg = kp_srgb(t->surface), alt = kp_srgb(t->border), border = fg = kp_srgb(t->fg);
    win.styles->add_style_ex("default", bg, alt, border, fg, 6, 1, "fixed");
    win.styles->current = 0;
    win.title = make<GtkLabel>(win, 20, 10, 520, 22);
    win.title->text = "A window of every widget";
    win.status = make<GtkLabel>(win, 20, 36, 520, 22);
    win.status->text = "watching";
    win.table = make<TListView>(win, 20, 64, 230, 220);
    win.table->columns = {{"Name", 110}, {"Share", 100}};
    win.table->rows = {{"first", "10.0%"}, {"second", "20.0%"}, {"third", "70.0%"}};
    win.table->row_height = 30;
    win.graph = make<XGraph>(win, 270, 64, 270, 220);
    XGraph& g = *win.graph;
    // Whatever the graph starts with is removed, so that series 0 and 1 are the two added below,
    // which record addresses by index.
    g.series.clear();
    g.x_labels.clear();
    // A fixed range of 0 to 100 keeps the scale still when samples arrive, and lets the values 0
    // and 100 reach the very edges of the plot.
    g.auto_y = false;
    g.y_min = 0;
    g.y_max = 100;
    if (t) g.plot_bg = kp_srgb(t->bg), g.grid_color = kp_srgb(t->border), g.axis_color = kp_srgb(t->muted);
    g.add_line_series("one %", {30, 120, 200}, {});
    g.add_line_series("two %", {200, 60, 30}, {});
    win.entry = make<GtkEntry>(win, 20, 300, 80, 30);
    win.entry->set_text("1");
    win.stop = make<GtkButton>(win, 120, 300, 90, 30);
    win.stop->text = "Stop";
    win.start = make<GtkButton>(win, 230, 300, 90, 30);
    win.start->text = "Start";
    win.summary = make<GtkLabel>(win, 20, 350, 520, 24);
    win.summary->text = "(no frames yet)";
    return win;
}

// Draws what has changed since the last drawing. The frame tests compare it with paint_whole,
// which draws everything.
void paint(const Widgets& w) { xf::paint_changes(paint_window(), w.widgets()); }
void paint_whole(const Widgets& w) { xf::paint_whole(paint_window(), w.widgets()); }

XExposeEvent expose(int x, int y, int w, int h) {
    // The braces set all other members to zero, including count, which in X means that no further
    // Expose events of the same series follow.
    XExposeEvent ev{};
    ev.type = Expose;
    ev.window = window();
    ev.x = x;
    ev.y = y;
    ev.width = w;
    ev.height = h;
    return ev;
}

// A new sample: the graph's history (kHistory at most, then scrolling),
// the table's shares and the summary.
void record(Widgets& w, double one, double two) {
    // Series 0 receives the first value and series 1 the second. The 41st sample is added and then
    // the oldest removed, so 40 remain and the curve scrolls.
    for (size_t i = 0; i < 2; ++i) {
        std::vector<double>& v = w.graph->series[i].values;
        v.push_back(i == 0 ? one : two);
        if (v.size() > kHistory) v.erase(v.begin());
    }
    // The shares are cut to whole numbers: 30.9 would show as "30.0%". Rows 0 and 1 must exist
    // with two cells each.
    w.table->rows[0][1] = std::to_string(int(one)) + ".0%";
    w.table->rows[1][1] = std::to_string(int(two)) + ".0%";
    // std::to_string writes six decimals, so 10 and 85 give "latest 10.000000, 85.000000", and a
    // new sample usually changes digits in the middle of the text.
    w.summary->text = "latest " + std::to_string(one) + ", " + std::to_string(two);
}

// Values that jump between the plot's top and bottom at every sample.
void jumpy(Widgets& w, int count) {
    // Even steps record 2 and 97, odd steps 95 and 3, so both lines cross almost the whole plot
    // between neighbouring samples and cross each other on the way.
    for (int i = 0; i < count; ++i) record(w, i % 2 ? 95 : 2, i % 2 ? 3 : 97);
}

// The server handles the new size before the painter is told of it, so the next drawing finds both
// in agreement.
void resize(int width, int height) {
    XResizeWindow(display(), window(), unsigned(width), unsigned(height));
    XSync(display(), False);
    xf::note_window_size(width, height);
}

// Reads an area of the window's current size even when d is the scene's pixmap, so the two can be
// compared pixel by pixel. XSync first makes the server finish the drawing requests already sent.
std::vector<uint32_t> pixels_of(Drawable d) {
    XSync(display(), False);
    XWindowAttributes a;
    XGetWindowAttributes(display(), window(), &a);
    return testsupport::read_back(display(), d, 0, 0, a.width, a.height);
}

uint32_t pixel_at(int x, int y) {
    XSync(display(), False);
    std::vector<uint32_t> p = testsupport::read_back(display(), window(), x, y, 1, 1);
    // A failed read gives a value with the top byte set, which equals neither the black nor the
    // white that the tests look for.
    return p.empty() ? 0xff000000u : p[0];
}

// A mark planted in what was drawn stays until something draws over it.
struct Mark {
    // Names the place in failure messages.
    const char* where;
    int x, y;
};

// Draws straight into the current target, which is the scene's pixmap once there is one and the
// window otherwise. The painter is not told, so it has no reason of its own to draw the spot
// again.
void plant(const Mark& m) {
    XSetForeground(display(), gc(), 0x123456);
    XFillRectangle(display(), xf::drawn_pixels(window()), gc(), m.x, m.y, 2, 2);
}

// Checks the first pixel of the planted square. If nothing could be read, the mark counts as gone.
bool still_there(const Mark& m) {
    XSync(display(), False);
    std::vector<uint32_t> p = testsupport::read_back(display(), xf::drawn_pixels(window()), m.x, m.y, 1, 1);
    return !p.empty() && p[0] == 0x123456u;
}

class Paint : public ::testing::Test {
protected:
    // One connection and one window serve the whole suite; what differs between tests is reset in
    // SetUp and TearDown.
    static void SetUpTestSuite() {
        display() = XOpenDisplay(testsupport::private_display().c_str());
        ASSERT_NE(display(), nullptr);
        int screen = KPXDefaultScreen(display());
        window() = XCreateSimpleWindow(display(), KPXRootWindow(display(), screen), 20, 20, kW, kH, 1,
                                       KPXBlackPixel(display(), screen), KPXWhitePixel(display(), screen));
        XSelectInput(display(), window(), ExposureMask | StructureNotifyMask);
        XMapWindow(display(), window());
        // Drawing into a window that is not yet viewable is lost, so the tests wait until the
        // server has mapped it.
        wait_viewable();
    }

    // Every test begins without a theme and in immediate mode. Those that need something else
    // change it themselves.
    void SetUp() override { use_theme(""); }

    // The window and the process-wide state outlive the fixture, so the design, theme, mode and
    // size all go back for the next test.
    void TearDown() override {
        xf::design_ref() = saved_;
        kp_theme_active_ref() = nullptr;
        xf::render_mode_state() = 0;
        resize(kW, kH);
    }

    // New widgets in the theme (none for ""), a scene and a size to be made
    // at the next drawing.
    void use_theme(const char* name) {
        const KpTheme* theme = *name ? kp_find_theme(name) : nullptr;
        // The theme has to be active before build runs, because the widgets' colours are read from
        // it at that time. The design is also applied first.
        kp_theme_active_ref() = theme;
        xf::design_ref() = saved_;  // no theme: no cards
        kp_apply_design(theme);
        w_ = build();
        xf::retained_scene() = xf::RetainedScene{};
        // A size of zero is no real size, so the painter has to find the true one itself; the test
        // of the first drawing expects a scene of kW by kH after this.
        xf::note_window_size(0, 0);
        // The mode falls back to immediate here, so tests set their own mode after calling
        // use_theme, not before.
        xf::render_mode_state() = 0;
    }

    static void wait_viewable() {
        // At most 200 rounds with a pause of 10 ms, about two seconds, and then the tests go on
        // regardless.
        for (int i = 0; i < 200; ++i) {
            XWindowAttributes a;
            XSync(display(), False);
            // Waiting events are thrown away. The tests call the painter themselves with events
            // they make up, so real ones only need to be cleared from the queue.
            while (XPending(display())) {
                XEvent ev;
                XNextEvent(display(), &ev);
            }
            if (XGetWindowAttributes(display(), window(), &a) && a.map_state == IsViewable) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    Widgets w_;
    // Copied when the fixture is constructed, before SetUp applies a design, so use_theme and
    // TearDown both return to the state found at the start.
    xf::Design saved_ = xf::design_ref();
};

// Off the widgets, where only the background shows, and on the table's outline.
const Mark kBare{"bare", 550, 392}, kTableEdge{"table's outline", 20, 200};

}  // namespace

TEST_F(Paint, ImmediateModeNeverMakesAPixmap) {
    // Both ways into the painter are tried, an Expose and a frame of changes, as either could
    // create the scene by mistake.
    xf::paint_exposed(paint_window(), w_.widgets(), expose(0, 0, kW, kH));
    paint(w_);
    EXPECT_EQ(xf::retained_scene().pixmap, Pixmap(0));
    EXPECT_FALSE(xf::retained_scene().valid);
    EXPECT_EQ(xf::drawn_pixels(window()), Drawable(window()));
}

TEST_F(Paint, TheFirstDrawingMakesTheScene) {
    // use_theme has just emptied the scene, so all that is checked below comes from the single
    // drawing that follows.
    xf::render_mode_state() = xf::kRenderRetained;
    paint(w_);
    const xf::RetainedScene& scene = xf::retained_scene();
    EXPECT_NE(scene.pixmap, Pixmap(0));
    EXPECT_TRUE(scene.valid);
    EXPECT_EQ(scene.window, window());
    EXPECT_EQ(scene.width, kW);
    EXPECT_EQ(scene.height, kH);
    EXPECT_EQ(xf::drawn_pixels(window()), Drawable(scene.pixmap));
}

// The graph's draw chooses its left margin afresh, so a planted value shows
// whether the widgets were drawn.
TEST_F(Paint, ExposeRepaintsFromTheSceneWithoutDrawing) {
    for (int mode : {xf::kRenderDirty, xf::kRenderRetained}) {
        use_theme("");
        xf::render_mode_state() = mode;
        xf::paint_exposed(paint_window(), w_.widgets(), expose(0, 0, kW, kH));
        // The colour is taken while the window is still right, to be compared after it has been
        // painted black.
        uint32_t outline = pixel_at(kTableEdge.x, kTableEdge.y);
        XSetForeground(display(), gc(), 0x000000);
        // Only the window is blackened. The scene keeps its pixels, so any colour that returns has
        // been copied from it.
        XFillRectangle(display(), window(), gc(), 0, 0, kW, kH);
        // 999 is a margin the graph would not choose. If it survives the Expose, no widget was
        // drawn.
        w_.graph->left = 999;
        // The dirty mode copies only the exposed rectangle, clipped to the
        // scene; the retained mode all of it.
        xf::paint_exposed(paint_window(), w_.widgets(), expose(500, 380, 100, 100));
        // The rectangle starts at 500, 380 and would reach 600, 480, but the window ends at 560,
        // 400, so 60 by 20 pixels remain to be copied. The bare mark at 550, 392 lies inside them
        // and turns white in both modes.
        EXPECT_EQ(w_.graph->left, 999) << "mode " << mode;
        EXPECT_EQ(pixel_at(kBare.x, kBare.y), 0xffffffu) << "mode " << mode;
        // The table's outline lies far outside the rectangle, so it stays black in dirty mode and
        // returns only when the whole scene is copied.
        EXPECT_EQ(pixel_at(kTableEdge.x, kTableEdge.y), mode == xf::kRenderDirty ? 0u : outline) << "mode " << mode;
        // One pixel left of the rectangle, which shows that the dirty copy stops exactly at its
        // edge.
        EXPECT_EQ(pixel_at(499, 392), mode == xf::kRenderDirty ? 0u : 0xffffffu) << "mode " << mode;
        xf::paint_exposed(paint_window(), w_.widgets(), expose(0, 0, 0, 0));  // no area: the whole scene
        EXPECT_EQ(pixel_at(kTableEdge.x, kTableEdge.y), outline) << "mode " << mode;
    }
}

TEST_F(Paint, ImmediateExposeDrawsTheWidgets) {
    paint(w_);
    // The counterpart of the test above: without a scene to copy from, an Expose has to draw, and
    // the graph then sets its margin again.
    w_.graph->left = 999;
    xf::paint_exposed(paint_window(), w_.widgets(), expose(0, 0, kW, kH));
    EXPECT_NE(w_.graph->left, 999);
}

TEST_F(Paint, ExposeAfterAResizeDrawsIntoANewScene) {
    xf::render_mode_state() = xf::kRenderRetained;
    xf::paint_exposed(paint_window(), w_.widgets(), expose(0, 0, kW, kH));
    // Calls Xlib directly and not resize, so the painter is not told of the new size and has to
    // notice by itself that its scene no longer fits.
    XResizeWindow(display(), window(), 500, 380);
    XSync(display(), False);
    w_.graph->left = 999;
    xf::paint_exposed(paint_window(), w_.widgets(), expose(0, 0, 500, 380));  // a scene of the old size: drawn
    EXPECT_NE(w_.graph->left, 999);
    EXPECT_EQ(xf::retained_scene().width, 500);
    EXPECT_EQ(xf::retained_scene().height, 380);
    EXPECT_TRUE(xf::retained_scene().valid);
}

// Anti-aliased text drawn over itself darkens, and cards blended over
// themselves darken their shadows: every drawing starts from the background.
TEST_F(Paint, RedrawingAThemedWindowLeavesItAsItWas) {
    use_theme("github-light");
    // Removes what an earlier test left in the shared window, so that the first picture depends on
    // this drawing alone.
    XClearWindow(display(), window());
    record(w_, 30, 60);
    paint(w_);
    std::vector<uint32_t> first = pixels_of(window());
    // Four more drawings make five in all, enough for a small darkening at each one to add up to a
    // visible difference.
    for (int i = 0; i < 4; ++i) paint_whole(w_);
    EXPECT_EQ(differing(first, pixels_of(window())), 0u) << "pixels that changed between the first and the fifth redraw";
}

// After every step the frame drawn from the damage equals a drawing of the
// whole window, in both kinds of target, plain and with cards, and the
// window shows the scene it was drawn into; no card is read back.
TEST_F(Paint, EveryFrameEqualsAFullRedraw) {
    // act changes the widgets in place and may also resize the window or draw by itself; name
    // appears in the failure message.
    struct Step {
        const char* name;
        std::function<void(Widgets&)> act;
    };
    // The steps build on one another: each starts from the widgets as the step before left them,
    // so moving or removing one changes what the later ones test. The shrinking and clearing steps
    // matter as much as the growing ones, because pixels of the old content must go.
    const Step steps[] = {
        {"first samples", [](Widgets& w) { record(w, 10, 85); record(w, 30, 60); }},
        {"a longer status", [](Widgets& w) { w.status->text = "stopped after a very long run, Wjg_| all ok"; }},
        {"a shorter status", [](Widgets& w) { w.status->text = "ok"; }},
        {"status centred", [](Widgets& w) { w.status->align_x = 0.5; }},
        {"a centred status growing", [](Widgets& w) { w.status->text = "stopped, then started and stopped"; }},
        {"a right-hand status shrinking", [](Widgets& w) { w.status->align_x = 1; w.status->text = "x"; }},
        {"a selected status", [](Widgets& w) {
             // The selection stays set for the next step, where the text changes beneath it, and
             // the step after that drops it.
             w.status->text = "a&&b selected &text";
             w.status->align_x = 0;
             w.status->selectable = true;
             w.status->sel_start = 2;
             w.status->sel_end = 12;
         }},
        {"the text under the selection", [](Widgets& w) { w.status->text = "another &text, selected"; }},
        {"the status as it was", [](Widgets& w) { w.status->selectable = false; w.status->text = "watching"; }},
        {"a value in the middle", [](Widgets& w) { w.summary->text = "live: 12 frames; user 34.2%, idle 52.0%"; }},
        {"another value there", [](Widgets& w) { w.summary->text = "live: 13 frames; user 31.9%, idle 55.1%"; }},
        {"a digit more", [](Widgets& w) { w.summary->text = "live: 130 frames; user 1.9%, idle 98.1%"; }},
        {"a wider letter in the middle", [](Widgets& w) { w.summary->text = "live: 130 frWmes; user 1.9%, idle 98.1%"; }},
        {"the end cut off", [](Widgets& w) { w.summary->text = "live: 130"; }},
        {"a mnemonic", [](Widgets& w) { w.summary->text = "live: 1&30"; }},
        {"no text", [](Widgets& w) { w.summary->text = ""; }},
        {"text again", [](Widgets& w) { w.summary->text = "(no frames yet)"; }},
        {"a centred bar", [](Widgets& w) { w.title->align_x = 0.5; w.title->text = "[####====......]"; }},
        {"the bar moving", [](Widgets& w) { w.title->text = "[######==......]"; }},
        {"the bar shorter", [](Widgets& w) { w.title->text = "[######==...]"; }},
        {"entry text", [](Widgets& w) { w.entry->set_text("0.5"); }},
        {"entry focus", [](Widgets& w) { w.entry->focused = true; }},
        {"button pressed", [](Widgets& w) { w.stop->pressed = true; }},
        {"button released", [](Widgets& w) { w.stop->pressed = false; w.entry->focused = false; }},
        {"a disabled button", [](Widgets& w) { w.start->enabled = false; }},
        {"list selection", [](Widgets& w) { w.table->selected = 2; }},
        {"one cell", [](Widgets& w) { w.table->rows[2][1] = "1.5%"; }},
        {"a row more", [](Widgets& w) { w.table->rows.push_back({"fourth", "0.0%"}); }},
        {"a cell too long for its column", [](Widgets& w) { w.table->rows[0][0] = "a name far too long to fit"; }},
        {"its end changing, cut off", [](Widgets& w) { w.table->rows[0][0] = "a name far too long to fix"; }},
        {"its start changing", [](Widgets& w) { w.table->rows[0][0] = "A name far too long to fix"; }},
        {"a short cell again", [](Widgets& w) { w.table->rows[0][0] = "first"; }},
        {"a cell emptied", [](Widgets& w) { w.table->rows[1][1] = ""; }},
        {"graph zoom", [](Widgets& w) { w.graph->view_start = 1; w.graph->view_count = 1; }},
        {"zoom reset", [](Widgets& w) { w.graph->view_start = 0; w.graph->view_count = 0; }},
        {"pointer over the graph", [](Widgets& w) { w.graph->on_motion(400, 150); }},
        {"pointer along the graph", [](Widgets& w) { w.graph->on_motion(410, 140); }},
        {"pointer near the tooltip", [](Widgets& w) { w.graph->on_motion(530, 80); }},
        {"pointer on the graph's margin", [](Widgets& w) { w.graph->on_motion(275, 280); }},
        {"pointer in small steps, each drawn", [](Widgets& w) {
             // Each move is drawn at once, from 400, 150 to 435, 175, so every frame has to remove
             // a tooltip that overlaps the new one. These frames are not compared one by one, but
             // remains that no later frame covers are still there at the comparison after the
             // step.
             for (int i = 0; i < 6; ++i) {
                 w.graph->on_motion(400 + 7 * i, 150 + 5 * i);
                 paint(w);
             }
         }},
        {"pointer in small steps under the tooltip, each drawn", [](Widgets& w) {
             // The same in the other direction, from 520, 70 to 475, 80, so that the pointer moves
             // towards where its tooltip was.
             for (int i = 0; i < 6; ++i) {
                 w.graph->on_motion(520 - 9 * i, 70 + 2 * i);
                 paint(w);
             }
         }},
        {"pointer gone", [](Widgets& w) { w.graph->on_leave(); }},
        {"many samples", [](Widgets& w) { for (int i = 0; i < 50; ++i) record(w, i % 40, 95 - i % 40); }},
        {"a sample with the history full", [](Widgets& w) { record(w, 50, 45); }},
        {"jumpy values scrolling", [](Widgets& w) { jumpy(w, 5); }},
        {"a line from the top to the bottom", [](Widgets& w) { record(w, 100, 0); record(w, 0, 100); }},
        {"pointer over the full graph", [](Widgets& w) { w.graph->on_motion(420, 120); }},
        {"a sample under the pointer", [](Widgets& w) { record(w, 90, 5); }},
        {"jumpy samples under the resting pointer", [](Widgets& w) { jumpy(w, 3); }},
        {"the pointer back over the graph after samples away from it", [](Widgets& w) {
             // The pointer leaves, three samples scroll the curves, and it returns through three
             // places, all without a drawing in between. A single frame has to account for
             // everything.
             w.graph->on_leave();
             jumpy(w, 3);
             for (int i = 0; i < 3; ++i) w.graph->on_motion(450 - 40 * i, 120 + 40 * i);
         }},
        {"a sample in a zoomed view", [](Widgets& w) { w.graph->view_start = 25; w.graph->view_count = 10; record(w, 5, 90); }},
        {"jumpy samples in a zoomed view", [](Widgets& w) { w.graph->view_start = 28.5; w.graph->view_count = 6; jumpy(w, 3); }},
        {"a hidden graph", [](Widgets& w) { w.graph->visible = false; }},
        {"the graph back", [](Widgets& w) { w.graph->visible = true; }},
        {"larger window", [](Widgets& w) {
             // The right edge of 620 keeps the graph 20 pixels from the border of the 640 wide
             // window, as 540 did at a width of 560.
             resize(640, 460);
             w.graph->x2 = 620;
             w.graph->y2 = 340;
         }},
        {"a sample at that size", [](Widgets& w) { record(w, 35, 60); }},
        {"the first size again", [](Widgets& w) {
             // 540 and 284 are the edges the graph was built with: 270 + 270 across and 64 + 220
             // down.
             resize(kW, kH);
             w.graph->x2 = 540;
             w.graph->y2 = 284;
         }},
        {"expose", [](Widgets& w) { xf::paint_exposed(paint_window(), w.widgets(), expose(0, 0, kW, kH)); }},
    };
    for (const char* theme : {"", "github-dark", "tokyo-night"})
        for (int mode : {xf::kRenderImmediate, xf::kRenderRetained}) {
            // Fresh widgets for each of the six runs, three themes in two modes, since the steps
            // leave theirs changed. The mode is set afterwards because use_theme resets it.
            use_theme(theme);
            xf::render_mode_state() = mode;
            // The counter belongs to the process and may already have moved, so only its change
            // over this run is judged.
            long read_backs = xf::card_read_backs();
            paint(w_);
            for (const Step& step : steps) {
                step.act(w_);
                paint(w_);
                // The frame has to be read before paint_whole draws over it in the same target.
                std::vector<uint32_t> frame = pixels_of(xf::drawn_pixels(window()));
                if (mode == xf::kRenderRetained) {
                    EXPECT_EQ(differing(pixels_of(window()), frame), 0u)
                        << "the window apart from the scene after \"" << step.name << "\", theme \"" << theme << "\"";
                }
                // Gives the picture to compare with and also the starting point of the next step,
                // so the pixels a frame got wrong are not reported again at every later step.
                paint_whole(w_);
                EXPECT_EQ(differing(frame, pixels_of(xf::drawn_pixels(window()))), 0u)
                    << "pixels apart from a full redraw after \"" << step.name << "\", theme \"" << theme
                    << "\", render mode " << mode;
            }
            EXPECT_EQ(xf::card_read_backs(), read_backs) << "theme \"" << theme << "\", render mode " << mode;
        }
}

// Marks planted in the scene show which parts a frame drew again.
TEST_F(Paint, AFrameDrawsOnlyWhatChanged) {
    for (const char* theme : {"", "github-dark"}) {
        use_theme(theme);
        // The height of a row's middle, asked of the table itself so that the marks follow its
        // layout. It uses the widgets that use_theme has just built.
        auto text_row = [this](int i) { return w_.table->row_top(i) + w_.table->row_height / 2; };
        // The table starts at 20 and its first column is 110 wide, so x = 40 falls in the name
        // column and x = 150 in the shares, which begin at 130.
        const Mark title{"title", 30, 20}, row_name{"a row's name", 40, text_row(0)},
            row_share{"a row's share", 150, text_row(0)}, next_share{"the next row's share", 150, text_row(1)},
            graph{"graph", 400, 150}, button{"button", 140, 312}, summary_end{"summary past its text", 500, 360};
        xf::render_mode_state() = xf::kRenderRetained;
        record(w_, 10, 85);
        paint(w_);
        const Mark all[] = {title, row_name, row_share, graph, button, summary_end};
        for (const Mark& m : all) plant(m);
        // Nothing has changed since the last frame, so this one must leave every mark alone.
        paint(w_);
        for (const Mark& m : all) EXPECT_TRUE(still_there(m)) << m.where << " drawn for nothing, " << theme;
        // The pointer goes exactly to the graph's mark, which has to be drawn over while the marks
        // on the other widgets stay.
        w_.graph->on_motion(400, 150);
        paint(w_);
        EXPECT_FALSE(still_there(graph)) << theme;
        for (const Mark& m : {title, row_name, row_share, button})
            EXPECT_TRUE(still_there(m)) << m.where << " drawn for the pointer over the graph, " << theme;
        // Planted one row below the cell that changes next, to show that the damage ends at that
        // cell's row.
        plant(next_share);
        w_.table->rows[0][1] = "25.0%";  // the first row's share alone
        paint(w_);
        EXPECT_FALSE(still_there(row_share)) << row_share.where << ", " << theme;
        EXPECT_TRUE(still_there(row_name)) << row_name.where << " drawn for its share, " << theme;
        EXPECT_TRUE(still_there(next_share)) << next_share.where << " drawn for the first's, " << theme;
        // The new text ends well before the mark at 500, although the label itself reaches to 540.
        // Redrawing the whole label would remove the mark.
        w_.summary->text = "another summary";
        paint(w_);
        EXPECT_TRUE(still_there(summary_end)) << "a new summary text redraws where texts are, " << theme;
        // Planted only now, as the frame before has just drawn the text at this place.
        const Mark summary_start{"the summary's first word", 24, 362};
        plant(summary_start);
        // Only the last letter differs, from y to x, so the equal beginning of the text must not
        // be drawn again.
        w_.summary->text = "another summarx";
        paint(w_);
        EXPECT_TRUE(still_there(summary_start)) << "drawn for a change at the end of the text, " << theme;
        // These two marks have been there since the start and have outlasted all five frames drawn
        // after they were planted.
        EXPECT_TRUE(still_there(title)) << theme;
        EXPECT_TRUE(still_there(button)) << theme;
    }
}
