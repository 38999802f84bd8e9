// The common command line in-process: result, record fields, stdout and
// stderr for tables of argument vectors. The process-wide state the parser
// touches (active theme, design record, render mode, KELP_ variables) is put
// back after every case.
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "env.h"
#include "kelp/design.h"
#include "kelp/options.h"
#include "kelp/themes.h"
#include "option_texts.h"

using namespace testsupport;

namespace {

// The toolkit's messages for an application with one paragraph of options.
std::string app_usage_error(const std::string& message, const std::string& usage = kAppUsage) {
    // Rows for procslice give only the message; rows for the tool pass kToolUsage as well, because
    // the expected stderr is built from the usage text of the application that parses.
    return usage_error(message, usage);
}

}  // namespace

namespace {

// Handed to the parser as procslice's log columns. The tool passes an empty list instead, and its
// rows expect --logging and --interval to be refused as not supported.
const std::vector<std::string> kProcsliceColumns = {"cpu_user_jiffies", "cpu_system_jiffies",
                                                    "cpu_idle_jiffies", "cpu_iowait_jiffies"};
// The rows below expect the parser to set 0, 1 or 2, so a 7 found after a parse proves that
// nothing was written.
constexpr int kUntouchedMode = 7;  // a render mode no parser would set

// What one call of the parser left behind. The result starts at -1, which no row expects: 0 stands
// for a filled record, 1 for an answer on stdout and 2 for an error on stderr.
struct Outcome {
    int result = -1;
    KpOptions opts;
    std::string out, err;
};

// Which application is parsing: procslice, or a small one with options of
// its own and no logging.
enum class App { procslice, tool };

// Runs the parser once in this process. A leading "prog" takes the place of the program name, so
// the caller's arguments start at index 1, as they would in main.
Outcome parse(const std::vector<std::string>& args, App app = App::procslice) {
    std::vector<const char*> argv = {"prog"};
    // The pointers refer to the strings inside args, so args has to stay alive and unchanged until
    // the parser has returned.
    for (const std::string& a : args) argv.push_back(a.c_str());
    Outcome o;
    // Both streams are captured around the parser call alone. GoogleTest allows one capture per
    // stream at a time, and a failure message printed in between would end up in the text under
    // test, so nothing is asserted before both are fetched.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The two calls differ in what the parser can accept. The tool has no paragraph of its own and
    // no log columns, but two options: "--depth" is matched as a whole, so --depthx is unknown,
    // while "--mode=" needs its equals sign, so --mode=fast is accepted and a bare --mode is not.
    if (app == App::procslice)
        o.result = kp_options_parse(static_cast<int>(argv.size()), argv.data(), "procslice",
                                    "1.0.0", "app options: none (GUI app; common options above)",
                                    {}, kProcsliceColumns, o.opts);
    else
        o.result = kp_options_parse(static_cast<int>(argv.size()), argv.data(), "tool", "0.1",
                                    nullptr, {"--depth", "--mode="}, {}, o.opts);
    // Fetching also ends the capture, so both streams must be fetched on every call or the next
    // parse could not start its own.
    o.out = testing::internal::GetCapturedStdout();
    o.err = testing::internal::GetCapturedStderr();
    return o;
}

// The brackets keep the borders between arguments visible: {"a b"} gives [a b], {"a", "b"} gives
// [a][b], and an empty list gives an empty string.
std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& a : v) s += "[" + a + "]";
    return s;
}

// Every field on one line, so a mismatch shows the whole record.
std::string describe(const KpOptions& o) {
    // The theme is shown by its key, or as "null" when there is none, so a mismatch reads as names
    // and not as addresses. A new field of KpOptions has to be added here, or the table of valid
    // command lines will not compare it.
    std::ostringstream s;
    s << "theme=" << (o.theme ? o.theme->key : "null") << " size=" << o.width << "x" << o.height
      << " fullscreen=" << o.fullscreen << " screenshot=[" << o.screenshot_path
      << "] verbosity=" << o.verbosity << " log=[" << o.log_path << "] interval=" << o.interval
      << " render=[" << o.render_mode << "] prerender=" << o.prerender
      << " rest=" << joined(o.rest);
    return s.str();
}

// Puts back the state the parser writes outside its record.
class OptionsTest : public testing::Test {
protected:
    // Runs after the members below have been initialised, so saved_mode_ already holds the earlier
    // mode when the marker value replaces it.
    void SetUp() override {
        xf::render_mode_state() = kUntouchedMode;
    }
    // These functions return references to process-wide state, so assigning through them restores
    // what later tests in the same process will see.
    void TearDown() override {
        kp_theme_active_ref() = saved_theme_;
        xf::design_ref() = saved_design_;
        xf::render_mode_state() = saved_mode_;
    }
    // Null unsets the variable, so a KELP_ setting in the shell that starts the tests cannot
    // choose a theme, a design or a render mode for a case.
    ScopedEnv theme_env_{"KELP_THEME", nullptr};
    ScopedEnv rounded_env_{"KELP_ROUNDED", nullptr};
    ScopedEnv mode_env_{"KELP_RENDER_MODE", nullptr};
    // The saved values are read while the fixture is constructed, before SetUp and before any
    // parse.
    const KpTheme* saved_theme_ = kp_theme_active_ref();
    xf::Design saved_design_ = xf::design_ref();
    int saved_mode_ = xf::render_mode_state();
};

// The application comes last and has a default, so only the rows for the tool need to name it.
struct MessageCase {
    std::vector<std::string> args;
    int result;
    std::string out, err;
    App app = App::procslice;
};

// The geometry rows sit just outside the limits: a width of 199 is one too small and a height of
// 4321 one too large. The width 4294968096 is 2^32 + 800, which would pass as 800 if it were cut
// to 32 bits. Likewise 1e999 is beyond the range of a double and has to be refused like a written
// inf.
TEST_F(OptionsTest, AnswersAndRejectsWithTheStatedTexts) {
    const std::string none;
    // Arguments are taken from left to right and the first answer or error ends the parse: --help
    // before --x prints the usage, --x before --help fails. A bare --theme lists the themes, also
    // when the next argument starts with two dashes, but "-x" is taken as a theme name and
    // refused. Theme names must match exactly, including case and trailing blanks.
    const MessageCase cases[] = {
        {{"--help"}, 1, kAppUsage, none},
        {{"-h"}, 1, kAppUsage, none},
        {{"--version"}, 1, "procslice 1.0.0\n", none},
        {{"--theme"}, 1, kThemeListing, none},
        {{"--theme", "--fullscreen"}, 1, kThemeListing, none},
        {{"--help", "--x"}, 1, kAppUsage, none},
        {{"--x", "--help"}, 2, none, app_usage_error("unknown option --x")},
        {{"--theme", "-x"}, 2, none, theme_error("-x")},
        {{"--theme="}, 2, none, theme_error("")},
        {{"--theme", "GitHub-Dark"}, 2, none, theme_error("GitHub-Dark")},
        {{"--theme=github-dark "}, 2, none, theme_error("github-dark ")},
        {{"--theme", "dark"}, 2, none, theme_error("dark")},
        {{"--geometry"}, 2, none, app_usage_error("--geometry needs WxH")},
        {{"--geometry="}, 2, none,
         app_usage_error("invalid --geometry '' (want WxH, 200x150..7680x4320)")},
        {{"--geometry", "199x150"}, 2, none,
         app_usage_error("invalid --geometry '199x150' (want WxH, 200x150..7680x4320)")},
        {{"--geometry=200x4321"}, 2, none,
         app_usage_error("invalid --geometry '200x4321' (want WxH, 200x150..7680x4320)")},
        {{"--geometry", "800x600x"}, 2, none,
         app_usage_error("invalid --geometry '800x600x' (want WxH, 200x150..7680x4320)")},
        {{"--geometry", "800x600 "}, 2, none,
         app_usage_error("invalid --geometry '800x600 ' (want WxH, 200x150..7680x4320)")},
        {{"--geometry", "800X600"}, 2, none,
         app_usage_error("invalid --geometry '800X600' (want WxH, 200x150..7680x4320)")},
        {{"--geometry", "4294968096x600"}, 2, none,
         app_usage_error("invalid --geometry '4294968096x600' (want WxH, 200x150..7680x4320)")},
        {{"--screenshot"}, 2, none, app_usage_error("--screenshot needs a file")},
        {{"--screenshot="}, 2, none, app_usage_error("--screenshot needs a file")},
        {{"--logging"}, 2, none, app_usage_error("--logging needs a file")},
        {{"--logging="}, 2, none, app_usage_error("--logging needs a file")},
        {{"--interval"}, 2, none, app_usage_error("--interval needs seconds")},
        {{"--interval", "0"}, 2, none,
         app_usage_error("invalid --interval '0' (must be a number > 0)")},
        {{"--interval", "-1"}, 2, none,
         app_usage_error("invalid --interval '-1' (must be a number > 0)")},
        {{"--interval=abc"}, 2, none,
         app_usage_error("invalid --interval 'abc' (must be a number > 0)")},
        {{"--interval=5s"}, 2, none,
         app_usage_error("invalid --interval '5s' (must be a number > 0)")},
        {{"--interval="}, 2, none, app_usage_error("invalid --interval '' (must be a number > 0)")},
        {{"--interval=inf"}, 2, none,
         app_usage_error("invalid --interval 'inf' (must be a number > 0)")},
        {{"--interval=nan"}, 2, none,
         app_usage_error("invalid --interval 'nan' (must be a number > 0)")},
        // Decimal only: C's conversion would also read hexadecimal.
        {{"--interval=0x10"}, 2, none,
         app_usage_error("invalid --interval '0x10' (must be a number > 0)")},
        {{"--interval=0x1p4"}, 2, none,
         app_usage_error("invalid --interval '0x1p4' (must be a number > 0)")},
        {{"--interval=."}, 2, none, app_usage_error("invalid --interval '.' (must be a number > 0)")},
        {{"--interval=1e"}, 2, none, app_usage_error("invalid --interval '1e' (must be a number > 0)")},
        {{"--interval=1e999"}, 2, none,
         app_usage_error("invalid --interval '1e999' (must be a number > 0)")},
        {{"--render-mode"}, 2, none, app_usage_error("--render-mode needs immediate|dirty|retained")},
        {{"--render-mode="}, 2, none,
         app_usage_error("--render-mode needs immediate|dirty|retained")},
        {{"--render-mode", "Dirty"}, 2, none,
         app_usage_error("invalid --render-mode 'Dirty' (want immediate|dirty|retained)")},
        {{"--"}, 2, none, app_usage_error("unknown option --")},
        {{"--fullscreen=1"}, 2, none, app_usage_error("unknown option --fullscreen=1")},
        {{"--help=1"}, 2, none, app_usage_error("unknown option --help=1")},
        {{"--verbose", "--geometry", "10x10", "--help"}, 2, none,
         app_usage_error("invalid --geometry '10x10' (want WxH, 200x150..7680x4320)")},
        // An application without logging and with options of its own.
        {{"--help"}, 1, kToolUsage, none, App::tool},
        {{"--logging", "f.csv"}, 2, none,
         app_usage_error("--logging not supported by this app", kToolUsage), App::tool},
        {{"--interval"}, 2, none,
         app_usage_error("--interval not supported by this app (logging is N/A, see README)",
                     kToolUsage),
         App::tool},
        {{"--mode"}, 2, none, app_usage_error("unknown option --mode", kToolUsage), App::tool},
        {{"--depthx"}, 2, none, app_usage_error("unknown option --depthx", kToolUsage), App::tool},
        {{"--version"}, 1, "tool 0.1\n", none, App::tool},
    };
    // An answer must leave stderr empty and an error must leave stdout empty, so both streams are
    // compared in each row.
    for (const MessageCase& c : cases) {
        Outcome o = parse(c.args, c.app);
        SCOPED_TRACE(joined(c.args));
        EXPECT_EQ(o.result, c.result);
        EXPECT_EQ(o.out, c.out);
        EXPECT_EQ(o.err, c.err);
    }
}

// The function states only the fields that the command line should change; all others are expected
// to keep the defaults of a fresh record.
struct FieldCase {
    std::vector<std::string> args;
    std::function<void(KpOptions&)> expect;  // applied to a default record
    App app = App::procslice;
};

TEST_F(OptionsTest, FillsTheRecordFromValidCommandLines) {
    // Later options win: --verbose then --quiet gives -1, and nord then dracula gives dracula.
    // --screenshot takes the next argument whatever it looks like, so "--verbose" becomes the file
    // name, and the value after an equals sign may contain another one. From --logic on, the
    // arguments go to rest unread, so --help prints nothing and --bogus is no error.
    const FieldCase cases[] = {
        {{}, [](KpOptions&) {}},
        {{"--geometry", "200x150"}, [](KpOptions& o) { o.width = 200, o.height = 150; }},
        {{"--geometry=7680x4320"}, [](KpOptions& o) { o.width = 7680, o.height = 4320; }},
        {{"--fullscreen", "--prerender"}, [](KpOptions& o) { o.fullscreen = o.prerender = true; }},
        {{"--verbose"}, [](KpOptions& o) { o.verbosity = 1; }},
        {{"--verbose", "--quiet"}, [](KpOptions& o) { o.verbosity = -1; }},
        {{"--screenshot", "--verbose"}, [](KpOptions& o) { o.screenshot_path = "--verbose"; }},
        {{"--screenshot=a=b.png"}, [](KpOptions& o) { o.screenshot_path = "a=b.png"; }},
        {{"--logging", "log/cpu.csv", "--interval", "0.5"},
         [](KpOptions& o) { o.log_path = "log/cpu.csv", o.interval = 0.5; }},
        {{"--interval= 2"}, [](KpOptions& o) { o.interval = 2.0; }},
        // Below the shortest interval counts as the shortest, as in the window.
        {{"--interval=1e-300"}, [](KpOptions& o) { o.interval = 0.1; }},
        {{"--interval=0.099"}, [](KpOptions& o) { o.interval = 0.1; }},
        {{"--interval=0.1"}, [](KpOptions& o) { o.interval = 0.1; }},
        {{"--interval=+.25"}, [](KpOptions& o) { o.interval = 0.25; }},
        {{"--interval=2.5E1"}, [](KpOptions& o) { o.interval = 25.0; }},
        {{"--interval=7."}, [](KpOptions& o) { o.interval = 7.0; }},
        {{"--render-mode=prerender"}, [](KpOptions& o) { o.render_mode = "prerender"; }},
        {{"--theme", "nord", "--theme=dracula"},
         [](KpOptions& o) { o.theme = kp_find_theme("dracula"); }},
        {{"--theme=solarized-light", "--fullscreen"},
         [](KpOptions& o) { o.theme = &kKpThemes[11], o.fullscreen = true; }},
        {{"-v", "file.txt", "-h1"}, [](KpOptions& o) { o.rest = {"-v", "file.txt", "-h1"}; }},
        {{"--quiet", "--logic", "--help", "--bogus"},
         [](KpOptions& o) { o.verbosity = -1, o.rest = {"--logic", "--help", "--bogus"}; }},
        {{"--depth", "3", "--mode=fast"},
         [](KpOptions& o) { o.rest = {"--depth", "3", "--mode=fast"}; }, App::tool},
    };
    for (const FieldCase& c : cases) {
        Outcome o = parse(c.args, c.app);
        SCOPED_TRACE(joined(c.args));
        // Starting from a new record for each row keeps one row's fields out of the next, and
        // comparing the printed records checks the untouched fields too.
        KpOptions expected;
        c.expect(expected);
        EXPECT_EQ(o.result, 0);
        EXPECT_EQ(describe(o.opts), describe(expected));
        // Valid command lines are silent, and the joined text is empty only if both streams are.
        EXPECT_EQ(o.out + o.err, "");
    }
}

// One combination of environment and command line, with the theme that both the record and the
// process should end up with.
struct ThemeEnvCase {
    const char* kelp_theme;    // null: unset
    const char* kelp_rounded;
    std::vector<std::string> args;
    int result;
    const char* theme;         // expected record theme and active theme
    bool design_enabled;
    std::string err;
};

TEST_F(OptionsTest, ThemeFromCommandLineOrEnvironmentAppliesTheDesign) {
    // The command line goes before the environment, so "bogus" in KELP_THEME does no harm when
    // --theme is given, yet fails without it. An empty KELP_THEME counts as unset. A theme
    // switches the design on unless KELP_ROUNDED is "off" or "0"; the capital "OFF" leaves it on.
    const ThemeEnvCase cases[] = {
        {nullptr, nullptr, {}, 0, nullptr, false, ""},
        {"nord", nullptr, {}, 0, "nord", true, ""},
        {"", nullptr, {}, 0, nullptr, false, ""},
        {"bogus", nullptr, {"--theme", "github-light"}, 0, "github-light", true, ""},
        {"bogus", nullptr, {}, 2, nullptr, false, theme_error("bogus")},
        {"Nord", nullptr, {"--fullscreen"}, 2, nullptr, false, theme_error("Nord")},
        {nullptr, "off", {"--theme", "nord"}, 0, "nord", false, ""},
        {nullptr, "0", {"--theme", "nord"}, 0, "nord", false, ""},
        {"nord", "OFF", {}, 0, "nord", true, ""},
        {nullptr, "1", {"--theme=nord"}, 0, "nord", true, ""},
    };
    for (const ThemeEnvCase& c : cases) {
        SCOPED_TRACE(std::string("KELP_THEME=") + (c.kelp_theme ? c.kelp_theme : "(unset)") +
                     " KELP_ROUNDED=" + (c.kelp_rounded ? c.kelp_rounded : "(unset)") + " " +
                     joined(c.args));
        // These override the fixture's unset variables for one row and go out of scope at its end.
        ScopedEnv theme("KELP_THEME", c.kelp_theme);
        ScopedEnv rounded("KELP_ROUNDED", c.kelp_rounded);
        // TearDown runs once after the whole table, so the theme and design of the previous row
        // are cleared here. Otherwise a row expecting no theme could find the last one still
        // active.
        kp_theme_active_ref() = nullptr;
        xf::design_ref() = xf::Design{};
        Outcome o = parse(c.args);
        // The record and the process must point to the very theme that the lookup finds, so
        // pointers are compared. Rows that fail expect both to be null.
        const KpTheme* want = c.theme ? kp_find_theme(c.theme) : nullptr;
        EXPECT_EQ(o.result, c.result);
        EXPECT_EQ(o.opts.theme, want);
        EXPECT_EQ(kp_theme_active_ref(), want);
        EXPECT_EQ(xf::design_ref().enabled, c.design_enabled);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err, c.err);
    }
}

struct RenderModeCase {
    std::vector<std::string> args;
    int mode;
};

TEST_F(OptionsTest, CommandLineSetsTheRenderModeOnlyWhenGiven) {
    // The last choice counts: immediate followed by dirty gives 1, and immediate followed by
    // --prerender gives 2. The names retained and prerender share mode 2.
    const RenderModeCase cases[] = {
        {{}, kUntouchedMode},
        {{"--render-mode", "immediate"}, 0},
        {{"--render-mode=dirty"}, 1},
        {{"--render-mode", "retained"}, 2},
        {{"--render-mode", "prerender"}, 2},
        {{"--prerender"}, 2},
        {{"--render-mode", "immediate", "--prerender"}, 2},
        {{"--render-mode", "immediate", "--render-mode", "dirty"}, 1},
        {{"--render-mode", "dirty", "--bogus"}, kUntouchedMode},  // failed: nothing applied
    };
    for (const RenderModeCase& c : cases) {
        SCOPED_TRACE(joined(c.args));
        // The previous row may have set a mode, so the marker goes back before each parse.
        xf::render_mode_state() = kUntouchedMode;
        parse(c.args);
        EXPECT_EQ(xf::render_mode_state(), c.mode);
    }
}

// The theme is valid and comes before the bad geometry. A parser that applied options as it read
// them would have enabled the design by the time 1x1 failed.
TEST_F(OptionsTest, FailedParseLeavesTheDesignAlone) {
    xf::design_ref() = xf::Design{};
    Outcome o = parse({"--theme", "nord", "--geometry", "1x1"});
    EXPECT_EQ(o.result, 2);
    EXPECT_FALSE(xf::design_ref().enabled);
}

// An empty paragraph and a null one must give the same text. No fixture is needed, because nothing
// is parsed here.
TEST(OptionsUsage, ParagraphIsLeftOutWhenEmpty) {
    EXPECT_EQ(kp_options_usage("tool", "", {}), kToolUsage);
    EXPECT_EQ(kp_options_usage("tool", nullptr, {}), kToolUsage);
    EXPECT_EQ(kp_options_usage("procslice", "app options: none (GUI app; common options above)",
                               kProcsliceColumns),
              kAppUsage);
}

}  // namespace
