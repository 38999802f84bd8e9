// What XFlush shows: helper_present_probe draws a scenario into a mapped
// window, flushing after each step, and prints the window as its drawing
// side sees it (the layer's back buffer on Windows). The X server's copy of
// the window must come to equal it, though the Windows layer copies only
// what changed since the last flush. The Linux build runs the same helper
// against libX11, which shows that the checks themselves hold.
#include <sstream>
#include <string>
#include <tuple>
#include <unistd.h>

#include <gtest/gtest.h>

#include "common_e2e.h"
#include "kelp/kpx.h"
#include "private_display.h"
#include "program.h"
#include "readback.h"

using namespace testsupport;

namespace {

const char* const kScenarios[] = {"corner", "twice", "shapes", "copies", "resize", "clear", "scattered"};

struct Picture {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
};

Picture parse_buffer(const std::string& out) {
    Picture p;
    std::istringstream in(out.substr(out.find("buffer ")));
    std::string word;
    in >> word >> p.w >> p.h;
    p.px.resize(size_t(p.w) * size_t(p.h));
    for (uint32_t& v : p.px) in >> std::hex >> v;
    return p;
}

unsigned long find_window(const std::string& tag) {
    int status = 0;
    for (int tries = 0; tries < 200; ++tries) {
        std::string out = shell_output("DISPLAY=" + private_display() + " xdotool search --onlyvisible --name '" +
                                           tag + "' 2>/dev/null",
                                       status);
        if (!out.empty()) return std::stoul(out);
        usleep(100 * 1000);
    }
    return 0;
}

// The first differing pixel, or "" when the two are equal.
std::string difference(const Picture& want, const std::vector<uint32_t>& seen) {
    if (seen.size() != want.px.size()) return "read " + std::to_string(seen.size()) + " pixels";
    for (size_t i = 0; i < seen.size(); ++i)
        if (seen[i] != want.px[i]) {
            std::ostringstream s;
            s << "first at (" << i % size_t(want.w) << "," << i / size_t(want.w) << "): " << std::hex << seen[i]
              << " instead of " << want.px[i];
            return s.str();
        }
    return "";
}

class Presentation : public ::testing::TestWithParam<std::tuple<Build, const char*>> {};

TEST_P(Presentation, TheScreenShowsTheWholeBackBufferAfterTheLastFlush) {
    ASSERT_FALSE(private_display().empty()) << "no private X server";
    const Build& b = std::get<0>(GetParam());
    std::string scenario = std::get<1>(GetParam());
    std::string tag = "present-" + scenario + "-" + b.name + "-" + std::to_string(getpid());
    Process p(build_program(b, "helper_present_probe"), {tag, scenario, "30"}, private_display_env());
    ASSERT_TRUE(p.wait_stdout("done", 60)) << p.err();
    Picture want = parse_buffer(p.out());
    ASSERT_GT(want.w, 0);
    unsigned long id = find_window(tag);
    ASSERT_NE(id, 0u) << "no window named " << tag;
    Display* x = XOpenDisplay(private_display().c_str());
    ASSERT_NE(x, nullptr);
    std::string diff;
    for (int tries = 0; tries < 50; ++tries) {  // Wine hands the window to X on its own schedule
        diff = difference(want, read_back(x, id, 0, 0, want.w, want.h));
        if (diff.empty()) break;
        usleep(100 * 1000);
    }
    XCloseDisplay(x);
    EXPECT_EQ(diff, "") << scenario;
    p.signal(SIGTERM);
    p.finish(10);
}

std::string name_of(const ::testing::TestParamInfo<std::tuple<Build, const char*>>& info) {
    return std::get<0>(info.param).name + "_" + std::get<1>(info.param);
}

INSTANTIATE_TEST_SUITE_P(, Presentation,
                         ::testing::Combine(::testing::ValuesIn(procslice_builds()), ::testing::ValuesIn(kScenarios)),
                         name_of);

}  // namespace
