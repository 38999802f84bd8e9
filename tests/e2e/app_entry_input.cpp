// The interval entry of the real program, as a user types into it: Ctrl+A
// and a double click (the entry's first click, on its own) select the old
// interval so that a new one is typed over it, and the entry takes at most
// 32 characters. What the entry holds
// is read from the outside by the interval it gives: the frames on stdout.
#include "app_harness.h"

using namespace apptest;

namespace {

class EntryInput : public ::testing::TestWithParam<Build> {};

// Frames the program prints in `seconds` once typing has stopped.
int frames_within(App& app, double seconds) {
    pause_s(0.5);
    int before = app.frames();
    pause_s(seconds);
    return app.frames() - before;
}

bool double_click_entry(App& app) {
    return xdotool({"mousemove", "--window", std::to_string(app.window()), std::to_string(kEntry.cx()),
                    std::to_string(kEntry.cy()), "click", "--repeat", "2", "--delay", "80", "1"});
}

}  // namespace

TEST_P(EntryInput, CtrlAOrADoubleClickSelectTheIntervalSoANewOneIsTypedOverIt) {
    struct Case {
        const char* name;
        bool double_click;
    } cases[] = {{"Ctrl+A", false}, {"double click", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        App app(GetParam());
        ASSERT_NE(app.window(), 0u);
        if (c.double_click) {
            ASSERT_TRUE(double_click_entry(app));
        } else {
            ASSERT_TRUE(app.click(kEntry));
            ASSERT_TRUE(press_keys({"End", "ctrl+a"}));
        }
        ASSERT_TRUE(type_text("0.2"));  // over "1.0"; appended it would read 1.00.2, that is 1 s
        int frames = frames_within(app, 3.0);
        EXPECT_GE(frames, 8) << "not at 0.2 s: the old interval was not replaced";
    }
}

// "0." and 30 zeros fill the entry and mean no interval (1 s); a 33rd
// character "2" would make it a tiny one (0.1 s) if the entry took it.
TEST_P(EntryInput, TheEntryTakesAtMost32Characters) {
    App app(GetParam());
    ASSERT_NE(app.window(), 0u);
    ASSERT_TRUE(app.click(kEntry));
    ASSERT_TRUE(press_keys({"ctrl+a"}));
    ASSERT_TRUE(type_text("0." + std::string(30, '0') + "2"));
    int frames = frames_within(app, 3.0);
    EXPECT_LE(frames, 5) << "faster than 1 s: the 33rd character was taken";
    EXPECT_GE(frames, 1);
}

INSTANTIATE_TEST_SUITE_P(, EntryInput, ::testing::ValuesIn(procslice_builds()),
                         [](const auto& info) { return info.param.name; });
