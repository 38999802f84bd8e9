// The real program of both builds, started from outside: every answered
// request and every rejected command line prints exactly its text on its
// stream and ends with its status, without opening a window.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "option_texts.h"
#include "program.h"

using namespace testsupport;

namespace {

// Drives each build through one table of command lines. A Case holds the arguments and environment
// to start with and the status, stdout and stderr to expect; run() starts the program and its
// Result is compared field by field. The shared endings here keep the expected messages short, and
// a second test makes sure that the loop really had both builds to go through.
const std::string kGeometryWant = "' (want WxH, 200x150..7680x4320)";
// Like its neighbours it begins with the quote that closes the rejected value: "'5s" plus this
// reads '5s' (must be a number > 0).
const std::string kIntervalWant = "' (must be a number > 0)";
const std::string kModeWant = "' (want immediate|dirty|retained)";

struct Case {
    std::vector<std::string> args;
    Env env;
    int status;
    std::string out, err;
};

// Labels a failure. Brackets show where each argument begins and ends, so an empty one or one with
// spaces stays visible: --theme Nord ends in "procslice [--theme] [Nord]".
std::string described(const Case& c) {
    std::string s;
    for (const std::string& e : c.env) s += e + " ";
    s += "procslice";
    for (const std::string& a : c.args) s += " [" + a + "]";
    return s;
}

TEST(Options, EveryBuildAnswersAndRejectsAsStated) {
    const std::string none;
    const Env clean = {"KELP_THEME", "KELP_ROUNDED", "KELP_RENDER_MODE"};
    // Some rows matter as pairs. --help before --x is answered, but after it the unknown option is
    // reported. A bad KELP_THEME fails --fullscreen yet does not stop --help. --theme followed by
    // another option lists the themes instead of taking that option as a name. 199x150 is one
    // pixel below the smallest width.
    const Case cases[] = {
        {{"--help"}, clean, 0, kProcsliceUsage, none},
        {{"-h"}, clean, 0, kProcsliceUsage, none},
        {{"--version"}, clean, 0, "procslice " PROCSLICE_VERSION "\n", none},
        {{"--theme"}, clean, 0, kThemeListing, none},
        {{"--theme", "--fullscreen"}, clean, 0, kThemeListing, none},
        {{"--theme", "Nord"}, clean, 2, none, theme_error("Nord")},
        {{"--theme="}, clean, 2, none, theme_error("")},
        {{"--fullscreen"}, {"KELP_THEME=no-such-theme"}, 2, none, theme_error("no-such-theme")},
        {{"--help"}, {"KELP_THEME=no-such-theme"}, 0, kProcsliceUsage, none},
        {{"--geometry"}, clean, 2, none, usage_error("--geometry needs WxH")},
        {{"--geometry", "800x600x"}, clean, 2, none,
         usage_error("invalid --geometry '800x600x" + kGeometryWant)},
        {{"--geometry=199x150"}, clean, 2, none,
         usage_error("invalid --geometry '199x150" + kGeometryWant)},
        {{"--screenshot"}, clean, 2, none, usage_error("--screenshot needs a file")},
        {{"--logging="}, clean, 2, none, usage_error("--logging needs a file")},
        {{"--interval"}, clean, 2, none, usage_error("--interval needs seconds")},
        {{"--interval", "5s"}, clean, 2, none,
         usage_error("invalid --interval '5s" + kIntervalWant)},
        {{"--interval=0"}, clean, 2, none, usage_error("invalid --interval '0" + kIntervalWant)},
        {{"--interval", "0x10"}, clean, 2, none, usage_error("invalid --interval '0x10" + kIntervalWant)},
        {{"--render-mode"}, clean, 2, none,
         usage_error("--render-mode needs immediate|dirty|retained")},
        {{"--render-mode", "fast"}, clean, 2, none,
         usage_error("invalid --render-mode 'fast" + kModeWant)},
        {{"--"}, clean, 2, none, usage_error("unknown option --")},
        // Control bytes of the command line reach the terminal as \xHH, not as escapes.
        {{"--theme", "\x1b[2Jx"}, clean, 2, none, theme_error("\\x1b[2Jx")},
        {{"--fullscreen"}, {"KELP_THEME=\x1b]0;t\x07"}, 2, none, theme_error("\\x1b]0;t\\x07")},
        {{"--render-mode", "\x1b[31mfast\x7f"}, clean, 2, none,
         usage_error("invalid --render-mode '\\x1b[31mfast\\x7f" + kModeWant)},
        {{"--geometry", "800x600\r"}, clean, 2, none, usage_error("invalid --geometry '800x600\\x0d" + kGeometryWant)},
        {{"--x\x1b[8m"}, clean, 2, none, usage_error("unknown option --x\\x1b[8m")},
        {{"--fullscreen=1"}, clean, 2, none, usage_error("unknown option --fullscreen=1")},
        {{"--x", "--help"}, clean, 2, none, usage_error("unknown option --x")},
        {{"--help", "--x"}, clean, 0, kProcsliceUsage, none},
    };
    for (const Build& b : procslice_builds()) {
        for (const Case& c : cases) {
            // The trace lasts for one pass of the loop, so a failure names its own build and
            // command line.
            SCOPED_TRACE(b.name + ": " + described(c));
            Result r = run(b, c.args, c.env);
            EXPECT_FALSE(r.timed_out);
            EXPECT_EQ(r.status, c.status);
            // Whole streams are compared, so an extra line fails a case, as does an error text
            // that also appears on stdout.
            EXPECT_EQ(r.out, c.out);
            EXPECT_EQ(r.err, c.err);
        }
    }
}

// The loop above passes over a build that is not found, and with no builds it would check nothing;
// this count turns that into a failure.
TEST(Options, BothBuildsAreTested) {
    EXPECT_EQ(procslice_builds().size(), 2u) << "the Windows build was not found";
}

}  // namespace
