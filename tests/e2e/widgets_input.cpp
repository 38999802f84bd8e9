// The entry, the list view and the graph in a real window of either build
// (helper_widget_window: libX11, or the Win32 layer under Wine), driven from
// outside by xdotool on the test's private X server: real clicks, drags,
// wheel turns and key presses, with the keysyms and texts XLookupString
// makes of them. The helper prints the widgets' state after every event
// they take; the tests read it back.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common_e2e.h"
#include "own_wineserver.h"
#include "private_display.h"
#include "program.h"

using namespace testsupport;

namespace testsupport {
void PrintTo(const Build& b, std::ostream* os) { *os << b.name; }
}  // namespace testsupport

namespace {

using State = std::map<std::string, std::string>;

// The last complete "state key=value ... text=..." line of the output; the
// entry's text runs to the end of the line.
State last_state(const std::string& out) {
    State state;
    size_t end = out.rfind('\n');
    size_t at = end == std::string::npos ? std::string::npos : out.rfind("state ", end);
    if (at == std::string::npos) return state;
    std::string line = out.substr(at + 6, end - at - 6);
    size_t text = line.find("text=");
    if (text != std::string::npos) state["text"] = line.substr(text + 5);
    std::istringstream words(line.substr(0, text));
    for (std::string word; words >> word;) {
        size_t eq = word.find('=');
        if (eq != std::string::npos) state[word.substr(0, eq)] = word.substr(eq + 1);
    }
    return state;
}

const Build kXdotool{"xdotool", {"/usr/bin/xdotool"}, false};

// The helper's layout: entry (20, 20) 200 x 30; list (20, 70) 360 x 200 with
// the demonstration rows; graph (400, 20) 380 x 280 with the demonstration
// chart of 48 items, whose plot is 380 - 56 - 8 = 316 pixels from x 456.
class WidgetsInput : public ::testing::TestWithParam<Build> {
protected:
    void SetUp() override {
        env_ = private_display_env();
        if (env_[0] == "DISPLAY=") GTEST_SKIP() << "no private X server";
        std::string title = "widgets_input " + GetParam().name + " " +
                            ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // A wineserver of its own: the pointer and the foreground window are per server.
        proc_ = std::make_unique<Process>(build_program(GetParam(), "helper_widget_window"),
                                          std::vector<std::string>{title},
                                          with_own_wine(GetParam(), private_display(), env_));
        ASSERT_TRUE(proc_->wait_stdout("ready", 60)) << proc_->err();
        xwin_ = wait_for_window(title, 30);
        ASSERT_NE(xwin_, 0u) << "no window titled " << title;
        proc_->wait_stdout("\n(never)", 0.5);  // the first Expose draws the widgets
    }
    void TearDown() override {
        if (xwin_) request_close(xwin_);
        if (proc_) proc_->finish(20);
    }

    void xdotool(const std::vector<std::string>& args) {
        Result r = run(kXdotool, args, env_, 20);
        EXPECT_EQ(r.status, 0) << "xdotool " << args.at(0) << ": " << r.err;
    }
    void move(int x, int y) {
        xdotool(
            {"mousemove", "--window", std::to_string(xwin_), std::to_string(x), std::to_string(y)});
    }
    void click(int x, int y, int button = 1) {
        move(x, y);
        xdotool({"click", std::to_string(button)});
    }
    // Keys go to the focused window as real input (XTEST), not as sent events.
    // The focus is asked for before every key: under Wine the programs of all
    // displays share one desktop, whose foreground another test may take.
    void focus() { xdotool({"windowfocus", "--sync", std::to_string(xwin_)}); }
    void key(const std::string& name) {
        focus();
        xdotool({"key", name});
    }
    // The state once `key` reads `value`, or the last state after 20 s.
    State wait_for(const std::string& key, const std::string& value) {
        double end = now_seconds() + 20;
        State s = last_state(proc_->out());
        while (s[key] != value && now_seconds() < end) {
            proc_->wait_stdout("\n(never)", 0.1);
            s = last_state(proc_->out());
        }
        return s;
    }

    Env env_;
    std::unique_ptr<Process> proc_;
    unsigned long xwin_ = 0;
};

TEST_P(WidgetsInput, EntryEditsByPointerAndKeys) {
    click(215, 35);  // right of the text: the caret goes to its end
    State s = wait_for("cursor", "11");
    EXPECT_EQ(s["anchor"], "11");
    EXPECT_EQ(s["text"], "Sample text");
    focus();
    xdotool({"type", "a b"});
    s = wait_for("text", "Sample texta b");
    EXPECT_EQ(s["text"], "Sample texta b");
    EXPECT_EQ(s["changes"], "3");
    key("BackSpace");
    EXPECT_EQ(wait_for("text", "Sample texta ")["changes"], "4");
    key("Home");
    EXPECT_EQ(wait_for("cursor", "0")["anchor"], "0");
    key("BackSpace");  // at 0: taken, nothing changes, nobody is told
    key("Delete");
    s = wait_for("text", "ample texta ");
    EXPECT_EQ(s["changes"], "5");
    key("Right");
    EXPECT_EQ(wait_for("cursor", "1")["cursor"], "1");
    key("KP_Enter");
    EXPECT_EQ(wait_for("activations", "1")["activations"], "1");
    key("Return");
    s = wait_for("activations", "2");
    EXPECT_EQ(s["activations"], "2");
    EXPECT_EQ(s["text"], "ample texta ");
    EXPECT_EQ(s["changes"], "5");

    // Drag from the left edge to beyond the end: everything selected; typing replaces it.
    move(22, 35);
    xdotool({"mousedown", "1"});
    move(120, 36);
    move(215, 35);
    xdotool({"mouseup", "1"});
    s = wait_for("cursor", "12");
    EXPECT_EQ(s["anchor"], "0");
    key("9");
    s = wait_for("text", "9");
    EXPECT_EQ(s["text"], "9");
    EXPECT_EQ(s["cursor"], "1");
    EXPECT_EQ(s["changes"], "6");
}

TEST_P(WidgetsInput, ListSelectsByPointerAndArrowKeys) {
    click(100, 70 + 20 + 2 + 2 * 18 + 9);  // row 2
    State s = wait_for("selected", "2");
    EXPECT_EQ(s["selected"], "2");
    EXPECT_EQ(s["selections"], "1");
    key("Down");
    key("Down");
    EXPECT_EQ(wait_for("selected", "4")["selections"], "3");
    key("Up");
    EXPECT_EQ(wait_for("selected", "3")["selections"], "4");
    click(100, 80);  // the header: taken, nothing selected
    s = wait_for("selections", "4");
    EXPECT_EQ(s["selected"], "3");
    key("Home");  // the first row
    EXPECT_EQ(wait_for("selected", "0")["selections"], "5");
    key("Down");
    s = wait_for("selected", "1");
    EXPECT_EQ(s["first_visible"], "0");
    EXPECT_EQ(s["selections"], "6");
}

TEST_P(WidgetsInput, GraphZoomsWithTheWheelAndKeysAndPansByDragging) {
    const int middle = 456 + 316 / 2, y = 150;
    click(middle, y, 4);  // wheel up in the middle: 48 x 0.8 items from 4.8
    State s = wait_for("view_count", "38.4");
    EXPECT_EQ(s["view_start"], "4.8");
    key("minus");
    s = wait_for("view_count", "48");
    EXPECT_EQ(s["view_start"], "0");
    key("plus");
    s = wait_for("view_count", "38.4");
    EXPECT_EQ(s["view_start"], "4.8");
    int before = std::stoi(s["view_changes"]);

    // A drag to the left by 33 pixels of 316 / 38.4 each moves the view later.
    move(middle, y);
    xdotool({"mousedown", "1"});
    move(middle - 20, y);
    move(middle - 33, y);
    xdotool({"mouseup", "1"});
    s = wait_for("dragging", "0");
    double start = std::stod(s["view_start"]);
    EXPECT_NEAR(start, 4.8 + 33 / (316 / 38.4), 1e-3);
    EXPECT_GE(std::stoi(s["view_changes"]), before + 2);

    key("r");
    s = wait_for("view_start", "0");
    EXPECT_EQ(s["view_count"], "48");
    key("Right");         // everything visible: nowhere to go
    click(middle, y, 5);  // wheel down with everything visible stays at all
    s = wait_for("view_changes", std::to_string(std::stoi(s["view_changes"]) + 2));
    EXPECT_EQ(s["view_start"], "0");
    EXPECT_EQ(s["view_count"], "48");
}

INSTANTIATE_TEST_SUITE_P(, WidgetsInput, ::testing::ValuesIn(procslice_builds()),
                         [](const ::testing::TestParamInfo<Build>& info) {
                             return info.param.name;
                         });

}  // namespace
