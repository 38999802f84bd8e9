// Real input into a real window, from outside: helper_x11_events opens a
// window, prints every XEvent it receives, and xdotool drives the pointer
// and the keyboard of the test's private X server. On the Windows build the
// window is the Win32 layer's under Wine, and Wine turns the X input into
// window messages; the Linux build runs the same helper on libX11 as the
// reference, and the few places where the layer differs from X by design
// are stated per build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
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

const unsigned kShift = 1 << 0, kLock = 1 << 1, kButton1 = 1 << 8, kButton3 = 1 << 10;

// One printed event: its name and its key=value members.
struct Ev {
    std::string type;
    std::map<std::string, std::string> fields;
    long num(const std::string& key) const {
        auto it = fields.find(key);
        return it == fields.end() ? -999999 : std::stol(it->second, nullptr, 0);
    }
    std::string text(const std::string& key) const {
        auto it = fields.find(key);
        return it == fields.end() ? "?" : it->second;
    }
};

std::vector<Ev> parse_events(const std::string& out) {
    std::vector<Ev> events;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        Ev e;
        words >> e.type;
        for (std::string word; words >> word;) {
            size_t eq = word.find('=');
            if (eq != std::string::npos) e.fields[word.substr(0, eq)] = word.substr(eq + 1);
        }
        events.push_back(e);
    }
    return events;
}

std::vector<std::string> types_of(const std::vector<Ev>& events) {
    std::vector<std::string> types;
    for (const Ev& e : events) types.push_back(e.type);
    return types;
}

// Helpers are built in the tests directory beside the test programs.
Build helper(const Build& b) { return build_program(b, "helper_x11_events"); }

const Build kXdotool{"xdotool", {"/usr/bin/xdotool"}, false};

class X11Input : public ::testing::TestWithParam<Build> {
protected:
    static void SetUpTestSuite() { wine_ = new OwnWineServer(private_display()); }
    static void TearDownTestSuite() {
        delete wine_;
        wine_ = nullptr;
    }
    void SetUp() override {
        env_ = private_display_env();
        if (env_[0] == "DISPLAY=") GTEST_SKIP() << "no private X server";
        for (const std::string& e : wine_->env()) env_.push_back(e);
        title_ = "x11_input " + GetParam().name + " " +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        launch({});
    }
    // The window registers an atom of its own for the close protocol.
    void launch(const std::vector<std::string>& extra) {
        std::vector<std::string> args{title_, "X11_INPUT_CLOSE"};
        args.insert(args.end(), extra.begin(), extra.end());
        proc_ = std::make_unique<Process>(helper(GetParam()), args, env_);
        mark_ = 0;
        ASSERT_TRUE(proc_->wait_stdout("ready", 60)) << proc_->err();
        ready_ = parse_events(proc_->out()).at(0);
        xwin_ = wait_for_window(title_, 30);
        ASSERT_NE(xwin_, 0u) << "no window titled " << title_;
        window_origin();
        move_to(5, 5);
    }
    bool windows() const { return GetParam().windows; }

    void xdotool(const std::vector<std::string>& args) {
        Result r = run(kXdotool, args, env_, 20);
        EXPECT_EQ(r.status, 0) << "xdotool " << args.at(0) << ": " << r.err;
    }
    void move(int x, int y) {
        xdotool({"mousemove", "--window", std::to_string(xwin_), std::to_string(x),
                 std::to_string(y)});
    }
    // The window's client area on the screen, as the X server has it.
    void window_origin() {
        Result r = run(kXdotool, {"getwindowgeometry", std::to_string(xwin_)}, env_, 20);
        size_t at = r.out.find("Position: ");
        ASSERT_NE(at, std::string::npos) << r.out;
        std::sscanf(r.out.c_str() + at, "Position: %d,%d", &origin_x_, &origin_y_);
    }
    // Moves the pointer and starts a new batch once the window has seen it
    // there, however long a loaded machine takes.
    void move_to(int x, int y) {
        move(x, y);
        events_until([&](const std::vector<Ev>& evs) {
            for (const Ev& e : evs)
                if (e.type == "MotionNotify" && e.num("x") == x && e.num("y") == y) return true;
            return false;
        });
        settle();
    }
    // Gives the window the keyboard focus and waits until its keys arrive:
    // Wine takes the focus over from X a little later.
    void focus_keyboard() {
        xdotool({"windowfocus", "--sync", std::to_string(xwin_)});
        for (double end = now_seconds() + 30; now_seconds() < end;) {
            xdotool({"key", "shift"});
            proc_->wait_stdout("\n(never)", 0.3);
            if (!only(batch(), {"KeyRelease"}).empty()) break;
        }
        focused_ = true;
        settle();
    }
    // Starts a new batch once what was sent so far has arrived. With the
    // keyboard focused, F12 (no case presses it) ends what was sent, and its
    // release arrives after all of it, however late (the helper prints
    // nothing after a close request: it has ended). Else the events have
    // come once nothing more comes for half a second.
    void settle() {
        if (focused_) {
            bool ended = !only(batch(), {"ClientMessage"}).empty();
            if (!ended) xdotool({"key", "F12"});
            if (ended || !past(is_marker)) mark_ = proc_->out().size();
            return;
        }
        for (double end = now_seconds() + 20; now_seconds() < end;) {
            size_t before = proc_->out().size();
            proc_->wait_stdout("\n(never)", 0.5);
            if (proc_->out().size() == before) break;
        }
        mark_ = proc_->out().size();
    }
    static bool is_marker(const Ev& e) { return e.type == "KeyRelease" && e.num("keysym") == 0xffc9; }
    // Waits for the first event of the batch that `is` picks and starts the
    // next batch right after it; false when none came within 20 s.
    template <typename Is>
    bool past(Is is) {
        events_until([&](const std::vector<Ev>& evs) { return std::any_of(evs.begin(), evs.end(), is); });
        std::string out = proc_->out();
        for (size_t at = mark_, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1) {
            std::vector<Ev> line = parse_events(out.substr(at, end - at));
            if (!line.empty() && is(line[0])) {
                mark_ = end + 1;
                return true;
            }
        }
        return false;
    }
    std::vector<Ev> batch() { return parse_events(proc_->out().substr(mark_)); }
    // The events since the mark once `done` holds for them, or after 20 s.
    template <typename Done>
    std::vector<Ev> events_until(Done done) {
        double end = now_seconds() + 20;
        std::vector<Ev> events = batch();
        while (!done(events) && now_seconds() < end) {
            proc_->wait_stdout("\n(never)", 0.1);
            events = batch();
        }
        return events;
    }
    std::vector<Ev> until_count(const std::string& type, size_t n) {
        return events_until([&](const std::vector<Ev>& events) {
            size_t count = 0;
            for (const Ev& e : events) count += e.type == type;
            return count >= n;
        });
    }
    static std::vector<Ev> only(const std::vector<Ev>& events, std::vector<std::string> types) {
        std::vector<Ev> kept;
        for (const Ev& e : events)
            for (const std::string& t : types)
                if (e.type == t) kept.push_back(e);
        return kept;
    }
    // The pointer members agree with the window's place on the screen.
    void expect_root_point(const Ev& e) {
        EXPECT_EQ(e.num("x_root") - e.num("x"), origin_x_) << e.type;
        EXPECT_EQ(e.num("y_root") - e.num("y"), origin_y_) << e.type;
    }

    static OwnWineServer* wine_;
    Env env_;
    std::string title_;
    std::unique_ptr<Process> proc_;
    Ev ready_;
    unsigned long xwin_ = 0;
    int origin_x_ = 0, origin_y_ = 0;
    size_t mark_ = 0;
    bool focused_ = false;
};

OwnWineServer* X11Input::wine_ = nullptr;

TEST_P(X11Input, PressMoveAndReleaseCarryCoordinatesButtonAndState) {
    move_to(40, 30);
    xdotool({"mousedown", "3"});
    move(70, 65);
    xdotool({"mouseup", "3"});
    std::vector<Ev> events = only(until_count("ButtonRelease", 1),
                                  {"ButtonPress", "MotionNotify", "ButtonRelease"});
    ASSERT_GE(events.size(), 3u);
    const Ev& press = events.front();
    const Ev& release = events.back();
    EXPECT_EQ(types_of({press, release}), (std::vector<std::string>{"ButtonPress", "ButtonRelease"}));
    EXPECT_EQ(press.num("button"), 3);
    EXPECT_EQ(press.num("x"), 40);
    EXPECT_EQ(press.num("y"), 30);
    expect_root_point(press);
    EXPECT_EQ(release.num("button"), 3);
    EXPECT_EQ(release.num("x"), 70);
    EXPECT_EQ(release.num("y"), 65);
    expect_root_point(release);
    const Ev& drag = events[events.size() - 2];
    EXPECT_EQ(drag.type, "MotionNotify");
    EXPECT_EQ(drag.num("x"), 70);
    EXPECT_TRUE(drag.num("state") & kButton3) << "the button is held during the drag";
    // The layer reads the state as the message is handled: a press already
    // has its own button, a release no longer does. X reports the state before.
    EXPECT_EQ((press.num("state") & kButton3) != 0, windows());
    EXPECT_EQ((release.num("state") & kButton3) != 0, !windows());
    if (windows()) {
        for (size_t i = 1; i < events.size(); ++i)
            EXPECT_EQ(events[i].num("serial"), events[i - 1].num("serial") + 1);
        EXPECT_EQ(press.num("window"), ready_.num("window"));
    }
}

// Windows sends the second press of a double click as a message of its own;
// the layer makes it a ButtonPress like the first, as X does.
TEST_P(X11Input, DoubleClickIsTwoPressesAndReleases) {
    move_to(20, 25);
    xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
    std::vector<Ev> events = only(until_count("ButtonRelease", 2), {"ButtonPress", "ButtonRelease"});
    EXPECT_EQ(types_of(events),
              (std::vector<std::string>{"ButtonPress", "ButtonRelease", "ButtonPress", "ButtonRelease"}));
    for (const Ev& e : events) {
        EXPECT_EQ(e.num("button"), 1);
        EXPECT_EQ(e.num("x"), 20);
        EXPECT_EQ(e.num("y"), 25);
    }
    if (windows() && events.size() == 4) {
        EXPECT_TRUE(events[0].num("state") & kButton1);
        EXPECT_TRUE(events[2].num("state") & kButton1) << "the second press carries its button too";
    }
}

TEST_P(X11Input, EachWheelNotchIsOnePressAndRelease) {
    move_to(33, 44);
    xdotool({"click", "4", "click", "4", "click", "4", "click", "5"});
    std::vector<Ev> events = only(until_count("ButtonRelease", 4), {"ButtonPress", "ButtonRelease"});
    ASSERT_EQ(events.size(), 8u);
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].type, i % 2 ? "ButtonRelease" : "ButtonPress") << i;
        EXPECT_EQ(events[i].num("button"), i < 6 ? 4 : 5) << i;
        EXPECT_EQ(events[i].num("x"), 33);
        EXPECT_EQ(events[i].num("y"), 44);
        // The wheel message has no client-to-screen pair on the layer.
        if (windows()) {
            EXPECT_EQ(events[i].num("x_root"), 0);
        }
    }
}

TEST_P(X11Input, MotionFollowsThePointer) {
    move(10, 12);
    move(25, 17);
    std::vector<Ev> events = events_until([](const std::vector<Ev>& evs) {
        return !evs.empty() && evs.back().type == "MotionNotify" && evs.back().num("x") == 25;
    });
    std::vector<Ev> motions = only(events, {"MotionNotify"});
    ASSERT_FALSE(motions.empty());
    const Ev& last = motions.back();
    EXPECT_EQ(last.num("x"), 25);
    EXPECT_EQ(last.num("y"), 17);
    EXPECT_EQ(last.num("state"), 0);
    expect_root_point(last);
}

struct KeyCase {
    std::vector<std::string> keys;  // one xdotool key argument each
    size_t releases;                // key releases the keys make
    long keysym, windows_keysym;    // X's, and the layer's where it differs
    const char* text;               // hex bytes
    unsigned state;                 // Shift and Lock bits of the press
    long vk;                        // the layer's keycode: the virtual key
};

bool is_modifier(long keysym) { return keysym == 0xffe1 || keysym == 0xffe5; }

TEST_P(X11Input, KeysGiveKeysymTextAndModifiers) {
    const KeyCase cases[] = {
        {{"Return"}, 1, 0xff0d, 0, "0d", 0, 0x0d},
        {{"KP_Enter"}, 1, 0xff8d, 0, "0d", 0, 0x0d},  // the same virtual key, extended
        {{"a"}, 1, 0x61, 0, "61", 0, 'A'},
        {{"shift+a"}, 2, 0x41, 0, "41", kShift, 'A'},
        {{"shift+1"}, 2, 0x21, 0x31, "21", kShift, '1'},  // the layer keeps the digit
        {{"Caps_Lock", "a", "Caps_Lock"}, 3, 0x41, 0, "41", kLock, 'A'},
        {{"Caps_Lock", "shift+a", "Caps_Lock"}, 4, 0x61, 0, "61", kShift | kLock, 'A'},
        {{"Escape"}, 1, 0xff1b, 0, "1b", 0, 0x1b},
        {{"BackSpace"}, 1, 0xff08, 0, "08", 0, 0x08},
        {{"F5"}, 1, 0xffc2, 0, "-", 0, 0x74},
    };
    focus_keyboard();
    for (const KeyCase& c : cases) {
        settle();
        std::vector<std::string> args{"key", "--delay", "30"};
        args.insert(args.end(), c.keys.begin(), c.keys.end());
        xdotool(args);
        std::vector<Ev> events = until_count("KeyRelease", c.releases);
        std::vector<Ev> presses;
        for (const Ev& e : only(events, {"KeyPress"}))
            if (!is_modifier(e.num("keysym"))) presses.push_back(e);
        std::string what = c.keys.size() == 1 ? c.keys[0] : c.keys[1];
        ASSERT_EQ(presses.size(), 1u) << what;
        const Ev& p = presses[0];
        long keysym = windows() && c.windows_keysym ? c.windows_keysym : c.keysym;
        EXPECT_EQ(p.num("keysym"), keysym) << what;
        EXPECT_EQ(p.text("text"), c.text) << what;
        EXPECT_EQ(p.num("state") & (kShift | kLock), long(c.state)) << what;
        EXPECT_EQ(p.num("x"), 5) << "where the pointer is";
        EXPECT_EQ(p.num("y"), 5);
        if (!windows()) continue;
        EXPECT_EQ(p.num("keycode"), c.vk) << what;
        for (const Ev& release : only(events, {"KeyRelease"}))
            EXPECT_EQ(release.text("text"), "-") << "a release types nothing";
    }
}

// The program sees both keys; on the layer they then go on to the system,
// whose Alt+F4 asks the window to close. Without a window manager X has no
// such shortcut.
TEST_P(X11Input, AltF4GivesBothKeysAndOnTheLayerACloseRequest) {
    focus_keyboard();
    xdotool({"key", "alt+F4"});
    std::vector<Ev> events = until_count(windows() ? "ClientMessage" : "KeyRelease", windows() ? 1 : 2);
    settle();
    for (const Ev& e : batch()) events.push_back(e);
    std::vector<long> pressed;
    for (const Ev& e : only(events, {"KeyPress"})) pressed.push_back(e.num("keysym"));
    EXPECT_EQ(pressed, (std::vector<long>{0xffe9, 0xffc1}));  // Alt_L, F4
    std::vector<Ev> messages = only(events, {"ClientMessage"});
    ASSERT_EQ(messages.size(), windows() ? 1u : 0u) << proc_->out();
    if (windows()) {
        EXPECT_EQ(messages[0].num("l0"), ready_.num("close"));
    }
}

TEST_P(X11Input, MappingExposesTheWholeWindow) {
    std::vector<Ev> exposes = only(parse_events(proc_->out()), {"Expose"});
    ASSERT_FALSE(exposes.empty());
    long width = 0, height = 0;
    for (const Ev& e : exposes) {
        width = std::max(width, e.num("x") + e.num("width"));
        height = std::max(height, e.num("y") + e.num("height"));
    }
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);
    if (windows()) {
        EXPECT_EQ(exposes[0].num("serial"), 1) << "the first event of the process";
    }
}

TEST_P(X11Input, ResizeFromOutsideGivesOneConfigureNotify) {
    xdotool({"windowsize", std::to_string(xwin_), "400", "300"});
    std::vector<Ev> configures = only(until_count("ConfigureNotify", 1), {"ConfigureNotify"});
    settle();
    for (const Ev& e : only(batch(), {"ConfigureNotify"})) configures.push_back(e);
    ASSERT_FALSE(configures.empty());
    EXPECT_EQ(configures.back().num("width"), 400);
    EXPECT_EQ(configures.back().num("height"), 300);
    if (windows()) {
        EXPECT_EQ(configures.size(), 1u) << "one event per distinct size";
        EXPECT_EQ(configures[0].num("window"), ready_.num("window"));
    }
}

// The close request carries the atom given to XSetWMProtocols on the layer,
// whatever the window manager sent; X hands the client message on as sent.
TEST_P(X11Input, WindowManagerCloseBecomesTheRegisteredClientMessage) {
    if (windows()) {
        EXPECT_EQ(ready_.num("protocols"), 100) << "the first atoms of a fresh process";
        EXPECT_EQ(ready_.num("delete"), 101);
        EXPECT_EQ(ready_.num("close"), 102);
    }
    request_close(xwin_);
    std::vector<Ev> messages = only(until_count("ClientMessage", 1), {"ClientMessage"});
    ASSERT_EQ(messages.size(), 1u) << proc_->out();
    const Ev& m = messages[0];
    EXPECT_EQ(m.num("window"), ready_.num("window"));
    EXPECT_EQ(m.num("message_type"), ready_.num("protocols"));
    EXPECT_EQ(m.num("format"), 32);
    EXPECT_EQ(m.num("l0"), ready_.num(windows() ? "close" : "delete"));
    Result r = proc_->finish(30);
    EXPECT_EQ(r.status, 0) << "the helper ends on the close request";
}

// Processor seconds a process has used so far, from /proc; -1 when unknown.
double cpu_seconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) return -1;
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int i = 3; i < 14; ++i) fields >> field;  // state .. cmajflt
    long long user = 0, system = 0;
    fields >> user >> system;
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

// The helper waits as the program's event loop does: the layer's input wait
// on Windows, select() on the connection on Linux.
TEST_P(X11Input, WaitSleepsWhileIdleAndWakesOnInput) {
    proc_.reset();
    title_ += " waiting";
    ASSERT_NO_FATAL_FAILURE(launch({"wait"}));
    // From the start of a wait (the one after an outcome) to the end of one
    // that ran out: at least its time, however late a loaded machine shows it.
    ASSERT_TRUE(past([](const Ev& e) { return e.type == "Waited"; })) << proc_->out();
    double cpu_before = cpu_seconds(proc_->pid());
    double start = now_seconds();
    bool timed_out = past([](const Ev& e) { return e.type == "Waited" && e.num("result") == 0 && e.num("ms") >= 2900; });
    double cpu = cpu_seconds(proc_->pid()) - cpu_before, wall = now_seconds() - start;
    std::printf("%s: %.1f s of waiting cost %.3f s of processor time\n", GetParam().name.c_str(),
                wall, cpu);
    ASSERT_TRUE(timed_out) << "a wait without input lasts its time\n" << proc_->out();
    if (cpu_before >= 0) {
        EXPECT_LT(cpu, wall / 4) << "the wait spins";
    }
    // The next wait began as that one ran out: the input comes early in it.
    move(50, 50);
    std::vector<Ev> events = events_until([](const std::vector<Ev>& evs) {
        return !only(evs, {"MotionNotify"}).empty();
    });
    const Ev* last_wait = nullptr;
    for (const Ev& e : events) {
        if (e.type == "MotionNotify") break;
        if (e.type == "Waited") last_wait = &e;
    }
    ASSERT_TRUE(last_wait) << proc_->out();
    EXPECT_EQ(last_wait->num("result"), 1) << "the wait ended on the input, not its time";
}

INSTANTIATE_TEST_SUITE_P(, X11Input, ::testing::ValuesIn(procslice_builds()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
