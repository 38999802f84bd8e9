// --screenshot end to end: about 2 s after start-up the program writes a PNG
// of its window, says so on stderr (nothing with --quiet) and ends with
// status 0; an unwritable path ends it with status 1; with --logging the log
// gets the samples due before the capture and the shutdown row.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

#include "common_e2e.h"
#include "private_display.h"

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

struct Picture {
    int w = 0, h = 0;
    std::string rgb;  // 3 bytes a pixel, rows top to bottom
};

Picture decode(const std::string& png_path) {
    Picture p;
    int status = 0;
    std::string size = shell_output("convert '" + png_path + "' -format '%w %h' info: 2>/dev/null", status);
    if (std::sscanf(size.c_str(), "%d %d", &p.w, &p.h) != 2) return p;
    p.rgb = shell_output("convert '" + png_path + "' -depth 8 rgb:- 2>/dev/null", status);
    return p;
}

// The window as the X server shows it, read by ImageMagick.
Picture capture(unsigned long window) {
    std::string id = std::to_string(window), display = private_display();
    int status = 0;
    shell_output("import -display " + display + " -window " + id + " png:capture.png 2>/dev/null", status);
    Picture p = decode("capture.png");
    fs::remove("capture.png");
    return p;
}

// The helper's picture: quadrants red, green, blue, white.
Picture helper_picture(int w, int h) {
    const uint32_t colours[4] = {0xE01010, 0x10C020, 0x2030F0, 0xFFFFFF};
    Picture p{w, h, ""};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t c = colours[(x >= w / 2) + 2 * (y >= h / 2)];
            p.rgb += {char(c >> 16), char(c >> 8), char(c)};
        }
    }
    return p;
}

// The share of `shot`'s pixels that equal the ones of `screen` at the offset
// where they agree best (the screen may show a frame around the client area).
double best_match(const Picture& shot, const Picture& screen) {
    double best = 0;
    for (int dy = 0; dy + shot.h <= screen.h && dy <= 40; ++dy) {
        for (int dx = 0; dx + shot.w <= screen.w && dx <= 20; ++dx) {
            long same = 0;
            for (int y = 0; y < shot.h; ++y)
                for (int x = 0; x < shot.w; ++x)
                    same += shot.rgb.compare(size_t(y * shot.w + x) * 3, 3, screen.rgb,
                                             size_t((y + dy) * screen.w + x + dx) * 3, 3) == 0;
            best = std::max(best, double(same) / (double(shot.w) * shot.h));
        }
    }
    return best;
}

class Screenshot : public CommonServices {};

}  // namespace

TEST_P(Screenshot, AloneItEndsAfterAboutTwoSecondsWithThePictureOfTheWindow) {
    struct Case {
        bool quiet;
    } cases[] = {{false}, {true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quiet ? "--quiet" : "not quiet");
        std::string png = dir_ + (c.quiet ? "/quiet/shot.png" : "/shot.png");
        std::vector<std::string> args = {"--screenshot", png};
        if (c.quiet) args.push_back("--quiet");
        double started = now_seconds();
        auto p = start(args);
        unsigned long window = wait_window();
        ASSERT_NE(window, 0u) << p->err();
        std::this_thread::sleep_until(std::chrono::steady_clock::now() +
                                      std::chrono::duration<double>(std::max(0.0, started + 1.5 - now_seconds())));
        Picture screen = capture(window);
        Result r = p->finish(30);
        double took = now_seconds() - started;
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, c.quiet ? "" : "screenshot written to " + png + "\n");
        EXPECT_GE(took, 2.0);
        EXPECT_LT(took, 15.0);
        int status = 0;
        std::string check = shell_output("pngcheck '" + png + "' 2>&1", status);
        EXPECT_EQ(status, 0) << check;
        Picture shot = decode(png);
        ASSERT_GT(shot.w, 0) << "no picture in " << png;
        if (GetParam().is_helper) {
            Picture expected = helper_picture(200, 150);
            EXPECT_EQ(shot.w, expected.w);
            EXPECT_EQ(shot.h, expected.h);
            EXPECT_TRUE(shot.rgb == expected.rgb) << "the helper's quadrants differ";
        }
        // The live view may change a few cells between the two captures.
        EXPECT_GE(best_match(shot, screen), GetParam().is_helper ? 1.0 : 0.9)
            << "the file is not what the window shows (" << shot.w << "x" << shot.h << " vs "
            << screen.w << "x" << screen.h << ")";
    }
}

TEST_P(Screenshot, UnwritablePathEndsWithStatus1AndTheErrorEvenWhenQuiet) {
    write_file(dir_ + "/plain_file", "x");
    std::string png = dir_ + "/plain_file/shot.png";
    for (bool quiet : {false, true}) {
        SCOPED_TRACE(quiet);
        std::vector<std::string> args = {"--screenshot", png};
        if (quiet) args.push_back("--quiet");
        Result r = start(args)->finish(30);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "error: cannot write screenshot " + png + ": cannot make directory " + dir_ +
                             "/plain_file: Not a directory\n");
    }
}

TEST_P(Screenshot, WithLoggingEveryOneSecondTheLogHoldsTheSamplesBeforeTheCapture) {
    std::string png = dir_ + "/shot.png", log = dir_ + "/log.csv";
    Result r = start({"--screenshot", png, "--logging", log, "--interval", "1"})->finish(30);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(png));
    std::vector<std::string> lines = file_lines(log);
    EXPECT_TRUE(is_complete_log(lines, 2));
    EXPECT_EQ(lines.size(), 4u) << "samples at 0 s and 1 s, none at 2 s, then the shutdown row";
}

// The picture is written beside the path and put in its place: an old
// picture's permissions stay; a link at the path is replaced by the
// picture, and the file it named stays as it was.
TEST_P(Screenshot, AnOldPictureKeepsItsPermissionsAndALinkIsNotWrittenThrough) {
    if (!windows()) {
        const std::string old_png = dir_ + "/old.png";
        write_file(old_png, "an old picture");
        fs::permissions(old_png, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        Result r = start({"--screenshot", old_png})->finish(30);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(fs::status(old_png).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        EXPECT_EQ(read_file(old_png).compare(0, 8, "\x89PNG\r\n\x1a\n"), 0) << "no new picture";
        fs::remove(old_png);
    }
    const std::string other = dir_ + "/other.txt", png = dir_ + "/shot.png";
    write_file(other, "someone else's file\n");
    fs::create_symlink(fs::absolute(other), png);
    Result r = start({"--screenshot", png})->finish(30);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(other), "someone else's file\n");
    EXPECT_FALSE(fs::is_symlink(png));
    EXPECT_EQ(read_file(png).compare(0, 8, "\x89PNG\r\n\x1a\n"), 0) << "no picture at the path";
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2) << "a part file stays";
}

// Windows opens a device for these names and drops a final dot or space:
// nothing would be saved, so the screenshot fails by name.
TEST_P(Screenshot, WindowsDeviceNamesAndFinalDotsOrSpacesFailWithStatus1) {
    if (!windows()) GTEST_SKIP() << "names of Windows only";
    struct Case {
        std::string path, reason;
    } cases[] = {
        {dir_ + "/nul.png", "the name \"nul.png\" is a Windows device (CON, PRN, AUX, NUL, COM1-9, LPT1-9)"},
        {dir_ + "/shot.png.", "the name \"shot.png.\" ends in a dot or a space, which Windows drops"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Result r = start({"--screenshot", c.path})->finish(30);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "error: cannot write screenshot " + c.path + ": " + c.reason + "\n");
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 0) << "a file was made";
}

// A value from the environment is repeated with its control bytes as \xHH,
// so that the terminal obeys none of them.
TEST_P(Screenshot, ControlBytesOfAnIgnoredScaleAreShownEscaped) {
    if (GetParam().is_helper) GTEST_SKIP() << "the program's own start-up reads KELP_SCALE";
    std::string png = dir_ + "/shot.png";
    Env env = private_display_env();
    env.push_back("KELP_SCALE=\x1b]0;owned\x07\x1b[2J");
    Result r = run(GetParam().build, {"--screenshot", png}, env, 60);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "warning: KELP_SCALE \"\\x1b]0;owned\\x07\\x1b[2J\" ignored: a number from 0.5 to 4 is expected\n"
                     "screenshot written to " + png + "\n");
}

COMMON_SUBJECTS_INSTANTIATE(Screenshot);
