/*
 * Sends made-up X events and key symbols through route_input and route_keysym and checks which
 * widget they reach. Both answer whether the input was taken, and most checks pair that answer
 * with the state of the widgets: pressed, focused, dragging, hovering. A press decides the focus,
 * and keys then go to the widget that holds it, so the order of the steps within a test matters.
 * Positions are window coordinates that rely on the fixture's fixed layout.
 */
#include "layout_fixture.h"

#include "app/routing.h"

using Routing = AppWindow;

namespace {

// Presses and releases share the xbutton member of the union and differ in type alone. The braces
// zero the other fields, such as the modifier state.
XEvent pointer_event(int type, int x, int y, unsigned button = 1) {
    XEvent ev{};
    ev.type = type;
    ev.xbutton.window = g_window;
    ev.xbutton.x = x;
    ev.xbutton.y = y;
    ev.xbutton.button = button;
    return ev;
}

bool press(int x, int y, unsigned button = 1) {
    XEvent ev = pointer_event(ButtonPress, x, y, button);
    return route_input(ev);
}
bool release(int x, int y, unsigned button = 1) {
    XEvent ev = pointer_event(ButtonRelease, x, y, button);
    return route_input(ev);
}
bool motion(int x, int y) {
    XEvent ev{};
    ev.type = MotionNotify;
    ev.xmotion.window = g_window;
    ev.xmotion.x = x;
    ev.xmotion.y = y;
    return route_input(ev);
}
// Presses and releases in the middle of the widget. The release stands before && so that it is
// sent even if the press was not taken; otherwise a button could stay pressed.
bool click(const KpWidget* w) {
    int x = (w->x1 + w->x2) / 2, y = (w->y1 + w->y2) / 2;
    bool pressed = press(x, y);
    return release(x, y) && pressed;
}

// A stand-in for the run actions, to see which one a click reached.
int g_clicks = 0;
void count_click() { ++g_clicks; }

}  // namespace

TEST_F(Routing, ClickOnAButtonRunsItsAction) {
    // The counter replaces the real action, so the click is seen without starting a run.
    g_refresh_button->on_click = count_click;
    g_clicks = 0;
    EXPECT_TRUE(press(265, 562));
    EXPECT_TRUE(g_refresh_button->pressed);
    EXPECT_TRUE(g_refresh_button->focused);
    EXPECT_TRUE(release(265, 562));
    EXPECT_EQ(g_clicks, 1);
}

TEST_F(Routing, ReleaseOutsideCancelsTheClickButIsTaken) {
    g_stop_button->on_click = count_click;
    g_clicks = 0;
    EXPECT_TRUE(press(365, 562));
    // The release is far from the button but still goes to it, because it is waiting for one. That
    // ends the press without running the action.
    EXPECT_TRUE(release(700, 650));
    EXPECT_EQ(g_clicks, 0);
    EXPECT_FALSE(g_stop_button->pressed);
}

TEST_F(Routing, PressesThatNoWidgetTakes) {
    const struct {
        const char* what;
        int x, y;
        unsigned button;
    } cases[] = {
        {"outside every widget", 700, 650, 1},
        {"right button on a button", 265, 562, 3},
        {"on a label", 300, 50, 1},
    };
    // The right button is refused on a button, and a label takes no press at all.
    for (const auto& c : cases) EXPECT_FALSE(press(c.x, c.y, c.button)) << c.what;
    EXPECT_FALSE(release(700, 650, 3)) << "a release of another button that no button waits for";
    EXPECT_FALSE(release(700, 650, 1)) << "a button-1 release nobody waits for";
}

// The graph spans (400, 100) to (940, 500); the list lies left of it.
TEST_F(Routing, MotionIsTakenOnlyWhereItChangesTheGraphAndADragGoesToTheEntry) {
    const struct {
        const char* what;
        int x, y;
        bool taken;
    } moves[] = {
        {"outside every widget", 700, 650, false},
        {"over the list", 100, 300, false},
        {"onto the graph", 400, 300, true},
        {"over the graph", 700, 300, true},
        {"on the graph's bottom edge", 700, 500, true},
        {"off the graph", 700, 501, true},
        {"on below it", 800, 600, false},
    };
    // The moves run in order, since the answer depends on where the pointer was before. At y = 500
    // it is still on the graph; 501 is outside but taken, because the graph loses its hover mark;
    // the next move, from outside to outside, changes nothing.
    for (const auto& m : moves) {
        EXPECT_EQ(motion(m.x, m.y), m.taken) << m.what;
        EXPECT_TRUE(g_graph->hovering) << m.what;
        EXPECT_EQ(g_graph->hover_x, m.x) << m.what << ": the graph is told of every motion";
    }
    XEvent leave{};
    leave.type = LeaveNotify;
    leave.xcrossing.window = g_window;
    // The pointer was last at (800, 600), off the graph, so nothing visible goes away, yet
    // hovering is still cleared.
    EXPECT_FALSE(route_input(leave)) << "leaving from outside the graph takes nothing away";
    EXPECT_FALSE(g_graph->hovering);
    // Leaves hover_x at 700, the value that the check after the entry's drag compares with.
    EXPECT_FALSE(motion(700, 650));
    EXPECT_TRUE(press(193, 562));  // the end of "1.0" in the entry
    EXPECT_TRUE(g_interval_entry->dragging);
    EXPECT_TRUE(motion(130, 562));
    EXPECT_EQ(g_interval_entry->cursor, 0);
    // The anchor stays where the press was, after the three characters, while the cursor goes to
    // 0: the whole text is selected.
    EXPECT_EQ(g_interval_entry->anchor, 3);
    EXPECT_EQ(g_graph->hover_x, 700) << "the graph got no motion while the entry was dragging";
    EXPECT_TRUE(release(130, 562));
    EXPECT_FALSE(g_interval_entry->dragging);
    // A press on the graph starts a drag. The motion after it goes to a point where the same
    // motion was refused above.
    press(700, 300);
    ASSERT_TRUE(g_graph->dragging);
    EXPECT_TRUE(motion(700, 650)) << "a drag of the graph goes on outside it";
}

TEST_F(Routing, KeysWithNoFocusedWidgetAreNotTaken) {
    for (KeySym k : {KeySym(XK_a), KeySym(XK_Left), KeySym(XK_Return), KeySym(XK_space), KeySym(XK_plus)})
        EXPECT_FALSE(route_keysym(k, k == XK_a ? "a" : "")) << k;
}

// The widgets that can hold the focus, and which of them do.
std::vector<KpWidget*> focused_widgets() {
    // Returns all the holders and not the first one, so a focus left behind on a second widget
    // makes a comparison fail.
    std::vector<KpWidget*> out;
    for (KpWidget* w : std::vector<KpWidget*>{g_interval_entry, g_refresh_button, g_stop_button, g_example_button,
                                              g_selftest_button, g_percpu_button, g_table, g_graph})
        if (w->focused) out.push_back(w);
    return out;
}

TEST_F(Routing, APressGivesTheFocusToOneWidgetAndAPressOnNothingClearsIt) {
    // The steps build on each other: redraw is expected where the focus changes, not wherever a
    // widget is hit. The press on nothing changes nothing because the label before it already
    // cleared the focus, while the right button at the end takes it from Run selftest.
    const struct {
        const char* what;
        int x, y;
        unsigned button;
        KpWidget* owner;
        bool redraw;
    } steps[] = {
        {"Refresh", 265, 562, 1, g_refresh_button, true},
        {"Stop", 365, 562, 1, g_stop_button, true},
        {"the entry", 180, 562, 1, g_interval_entry, true},
        {"the list", 200, 300, 1, g_table, true},
        {"the graph, middle button: focused, not acted on", 700, 300, 2, g_graph, true},
        {"again: nothing changes", 700, 300, 2, g_graph, false},
        {"a label", 300, 50, 1, nullptr, true},
        {"nothing", 700, 650, 1, nullptr, false},
        {"Run selftest", 680, 562, 1, g_selftest_button, true},
        {"right button on a button: taken by nobody", 265, 562, 3, nullptr, true},
    };
    // The steps click several buttons; their real actions, such as the selftest, must not run
    // here.
    for (GtkButton* b : {g_refresh_button, g_stop_button, g_example_button, g_selftest_button, g_percpu_button})
        b->on_click = count_click;
    for (const auto& s : steps) {
        EXPECT_EQ(press(s.x, s.y, s.button), s.redraw) << s.what;
        // Ends the press, so that no button or drag is still waiting when the next step begins.
        release(s.x, s.y, s.button);
        std::vector<KpWidget*> expected;
        if (s.owner) expected.push_back(s.owner);
        EXPECT_EQ(focused_widgets(), expected) << s.what;
    }
}

TEST_F(Routing, KeysGoToTheFocusedWidgetOnly) {
    stdout_of(do_show_example);
    // This click runs the real Refresh action and leaves the focus on the button. Showing the
    // example again sets the snapshot index to 3 and tracking off, so a second restart by a key
    // would be noticed.
    EXPECT_TRUE(click(g_refresh_button));
    stdout_of(do_show_example);
    ASSERT_EQ(g_snap_index, 3);
    EXPECT_TRUE(click(g_interval_entry));
    // Space and Return are the keys that would click a focused button. Here the space is typed
    // into the entry, and Return is taken without adding text.
    EXPECT_TRUE(route_keysym(XK_space, " "));
    EXPECT_TRUE(route_keysym(XK_Return, "\r"));
    EXPECT_EQ(g_interval_entry->text, "1.0 ");
    EXPECT_EQ(g_snap_index, 3) << "Refresh lost the focus to the entry and restarted nothing";
    EXPECT_FALSE(g_tracking);
    EXPECT_TRUE(click(g_refresh_button));
    EXPECT_FALSE(route_keysym(XK_2, "2")) << "the focused button takes no text, and no other widget is asked";
    EXPECT_EQ(g_interval_entry->text, "1.0 ");
}

TEST_F(Routing, TabAndShiftTabGoRoundTheEntryAndTheButtons) {
    EXPECT_TRUE(route_keysym(XK_Tab, "\t"));
    EXPECT_EQ(focused_widgets(), std::vector<KpWidget*>{g_interval_entry}) << "from nobody to the first";
    // The ring is the entry and the five buttons, and the sixth Tab is back at the entry. The list
    // and the graph can hold the focus but are not in it.
    const std::vector<KpWidget*> forward = {g_refresh_button,  g_stop_button,  g_example_button,
                                            g_selftest_button, g_percpu_button, g_interval_entry};
    for (KpWidget* w : forward) {
        EXPECT_TRUE(route_keysym(XK_Tab, "\t"));
        EXPECT_EQ(focused_widgets(), std::vector<KpWidget*>{w});
    }
    // X reports Shift+Tab as a key symbol of its own, not as Tab with a modifier.
    EXPECT_TRUE(route_keysym(XK_ISO_Left_Tab, ""));
    EXPECT_EQ(focused_widgets(), std::vector<KpWidget*>{g_percpu_button}) << "Shift+Tab from the entry wraps";
    // The graph is outside the ring, so there is no neighbour to step to and going backwards
    // starts at the last button.
    EXPECT_TRUE(press(700, 300));
    release(700, 300);
    EXPECT_TRUE(route_keysym(XK_ISO_Left_Tab, ""));
    EXPECT_EQ(focused_widgets(), std::vector<KpWidget*>{g_percpu_button}) << "from the graph to the last";
}

TEST_F(Routing, EscapeInTheEntryGivesUpTheFocus) {
    EXPECT_TRUE(click(g_interval_entry));
    EXPECT_TRUE(route_keysym(XK_Escape, "\x1b"));
    EXPECT_TRUE(focused_widgets().empty());
    // The text must also stay "1.0": a key after Escape is dropped and not typed into the entry.
    EXPECT_FALSE(route_keysym(XK_a, "a")) << "no widget gets the next key";
    EXPECT_EQ(g_interval_entry->text, "1.0");
}

TEST_F(Routing, LeavingTheWindowEndsTheGraphsHover) {
    EXPECT_TRUE(motion(700, 300));
    XEvent leave{};
    leave.type = LeaveNotify;
    leave.xcrossing.window = g_window;
    // The pointer was on the graph this time, so leaving takes a visible mark away and the event
    // counts as taken.
    EXPECT_TRUE(route_input(leave));
    EXPECT_FALSE(g_graph->hovering);
    EXPECT_FALSE(route_input(leave)) << "nothing to take away a second time";
}

// Frames taken at 1 s keep their labels when the interval becomes 2 s;
// frames after it count 2 s each.
TEST_F(Routing, EntryEditsLeaveTheTimesOfFramesTakenBefore) {
    double pct[kShareCount] = {1, 0, 1, 0, 0, 0, 0, 0, 98};
    for (int i = 0; i < 10; ++i) record_frame(pct, "[]");
    EXPECT_TRUE(click(g_interval_entry));
    // One BackSpace for each character of "1.0", leaving the entry empty before the 2 is typed.
    EXPECT_TRUE(route_keysym(XK_BackSpace, ""));
    EXPECT_TRUE(route_keysym(XK_BackSpace, ""));
    EXPECT_TRUE(route_keysym(XK_BackSpace, ""));
    EXPECT_TRUE(route_keysym(XK_2, "2"));
    EXPECT_EQ(g_interval_entry->text, "2");
    EXPECT_EQ(g_graph->x_labels.back(), "10s");
    for (int i = 0; i < 10; ++i) record_frame(pct, "[]");
    // The tenth frame keeps the label it got at 1 s. The ten later ones add 2 s each, so the
    // twentieth is at 10 + 10 * 2 = 30 s.
    EXPECT_EQ(g_graph->x_labels[9], "10s");
    EXPECT_EQ(g_graph->x_labels[19], "30s");
    // Cursor and anchor move together; a gap between them would be a selection, which BackSpace
    // would delete.
    g_interval_entry->cursor = g_interval_entry->anchor = 0;
    EXPECT_TRUE(route_keysym(XK_BackSpace, "")) << "BackSpace at 0 is taken though nothing changes";
    EXPECT_EQ(g_interval_entry->text, "2");
}

TEST_F(Routing, ArrowsGoToTheListOrTheGraphWhicheverWasPressedLast) {
    // Sixty frames give round numbers for the zoom below.
    for (int i = 0; i < 60; ++i) {
        double pct[kShareCount] = {1, 0, 1, 0, 0, 0, 0, 0, 98};
        record_frame(pct, "[]");
    }
    EXPECT_TRUE(press(700, 300));
    EXPECT_TRUE(release(700, 300)) << "the graph ends its drag";
    EXPECT_TRUE(press(200, 300));
    EXPECT_FALSE(release(200, 300)) << "the list has no release handler";
    g_table->selected = 3;
    EXPECT_TRUE(route_keysym(XK_Right, ""));
    EXPECT_EQ(g_table->selected, 4);
    EXPECT_FALSE(route_keysym(XK_plus, "+")) << "the list takes no plus";
    // A count of 0 is the graph's state before any zoom; the plus that the list refused must not
    // have reached it.
    EXPECT_EQ(g_graph->view_count, 0.0);
    EXPECT_TRUE(press(700, 300));
    release(700, 300);
    EXPECT_TRUE(route_keysym(XK_plus, "+"));
    // Plus keeps four fifths of the 60 frames, 48, around the middle, so the view starts at (60 -
    // 48) / 2 = 6.
    EXPECT_EQ(g_graph->view_count, 48.0);
    EXPECT_TRUE(route_keysym(XK_Right, ""));
    // Right moves the view by a tenth of its width, 4.8 frames. The sum is rounded in binary,
    // hence the comparison with a tolerance.
    EXPECT_DOUBLE_EQ(g_graph->view_start, 6.0 + 4.8);
    EXPECT_EQ(g_table->selected, 4) << "the list no longer has the focus";
    EXPECT_TRUE(route_keysym(XK_minus, "-"));
    // Minus undoes one plus: 48 / 0.8 = 60, the whole history again.
    EXPECT_EQ(g_graph->view_count, 60.0);
}

TEST_F(Routing, EnterInTheEntryActivatesItAndClicksNoButton) {
    g_refresh_button->on_click = count_click;
    int activated = 0;
    // The callback holds a reference to a local variable of this test, so it must be removed
    // before the test returns.
    g_interval_entry->on_activate = [&] { ++activated; };
    g_clicks = 0;
    // Gives Refresh the focus first, so that an Enter still going to the button would show as a
    // click. The count is reset afterwards because this click itself counted.
    press(265, 562);
    release(265, 562);
    g_clicks = 0;
    EXPECT_TRUE(click(g_interval_entry));
    // The keypad's Enter has its own key symbol and must do the same as Return.
    EXPECT_TRUE(route_keysym(XK_KP_Enter, "\r"));
    EXPECT_EQ(activated, 1);
    EXPECT_EQ(g_clicks, 0);
    EXPECT_TRUE(route_keysym(XK_Return, "\r"));
    EXPECT_EQ(activated, 2);
    EXPECT_EQ(g_clicks, 0);
    // The counter it refers to ends with this test, while the entry may outlive it.
    g_interval_entry->on_activate = nullptr;
}
