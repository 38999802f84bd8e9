// A window seen from the X server: helper_window_probe opens a 400 x 300
// window, draws into it before mapping it and maps it. The X side must see
// a 400 x 300 client area (xwininfo), the UTF-8 title (xprop) and the
// picture (XGetImage of the X window). The Linux build runs the same helper
// against libX11, which shows that the checks themselves hold.
#include <sstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "common_e2e.h"
#include "kelp/kpx.h"
#include "private_display.h"
#include "program.h"
#include "readback.h"

using namespace testsupport;

namespace testsupport {
static void PrintTo(const Build& b, std::ostream* os) { *os << b.name; }
}  // namespace testsupport

namespace {

const char kTitleTail[] = " \xe2\x9c\x93 t\xc3\xaftle \xe2\x80\x94 \xd0\xb6";  // as the helper adds

// The helper's picture: what every pixel of the window must be.
uint32_t expected_pixel(int x, int y) {
    if (x == 0 || y == 0 || x == 399 || y == 299) return 0xffff00;
    if (x >= 20 && x < 120 && y >= 30 && y < 80) return 0xff0000;
    if (x >= 200 && x < 350 && y >= 150 && y < 160) return 0x00ff00;
    return 0x203040;
}

Build helper(const Build& b) { return build_program(b, "helper_window_probe"); }

std::string on_display(const std::string& command) {
    int status = 0;
    return shell_output("DISPLAY=" + private_display() + " LC_ALL=C.UTF-8 " + command, status);
}

unsigned long find_window(const std::string& tag) {
    for (int tries = 0; tries < 200; ++tries) {
        std::string out = on_display("xdotool search --onlyvisible --name '" + tag + "' 2>/dev/null");
        if (!out.empty()) return std::stoul(out);
        usleep(100 * 1000);
    }
    return 0;
}

std::string field(const std::string& text, const std::string& name) {
    size_t at = text.find(name);
    if (at == std::string::npos) return "";
    size_t end = text.find('\n', at);
    return text.substr(at + name.size(), end - at - name.size());
}

class WindowSeenFromX : public ::testing::TestWithParam<Build> {};

TEST_P(WindowSeenFromX, SizeTitleAndPictureDrawnBeforeMapping) {
    ASSERT_FALSE(private_display().empty()) << "no private X server";
    const Build& b = GetParam();
    std::string tag = "probe-" + b.name + "-" + std::to_string(getpid());
    // The Windows build takes no events after mapping: what is seen comes
    // from XMapWindow's own copy of the back buffer.
    std::vector<std::string> args = {tag, "30"};
    if (b.windows) args.push_back("idle");
    Process p(helper(b), args, private_display_env());
    ASSERT_TRUE(p.wait_stdout("mapped", 60)) << p.err();
    unsigned long id = find_window(tag);
    ASSERT_NE(id, 0u) << "no window named " << tag;

    std::string info = on_display("xwininfo -id " + std::to_string(id));
    EXPECT_EQ(field(info, "Width: "), "400") << info;
    EXPECT_EQ(field(info, "Height: "), "300") << info;

    if (b.windows) {
        std::string name = on_display("xprop -id " + std::to_string(id) + " _NET_WM_NAME");
        EXPECT_EQ(name, "_NET_WM_NAME(UTF8_STRING) = \"" + tag + kTitleTail + "\"\n");
    }

    Display* x = XOpenDisplay(private_display().c_str());
    ASSERT_NE(x, nullptr);
    std::vector<uint32_t> seen;
    for (int tries = 0; tries < 50; ++tries) {  // libX11's client draws on its first Expose
        seen = read_back(x, id, 0, 0, 400, 300);
        if (!seen.empty() && seen[35 * 400 + 25] == 0xff0000) break;
        usleep(100 * 1000);
    }
    XCloseDisplay(x);
    ASSERT_EQ(seen.size(), 400u * 300u);
    int wrong = 0;
    std::ostringstream first;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            uint32_t want = expected_pixel(x, y);
            if (seen[y * 400 + x] == want) continue;
            if (wrong++ == 0) first << "first at (" << x << "," << y << "): " << std::hex << seen[y * 400 + x];
        }
    EXPECT_EQ(wrong, 0) << first.str();
    p.signal(SIGTERM);
    p.finish(10);
}

INSTANTIATE_TEST_SUITE_P(, WindowSeenFromX, ::testing::ValuesIn(procslice_builds()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
