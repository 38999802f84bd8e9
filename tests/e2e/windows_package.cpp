// procslice as a Windows program and package: the icon files in dist/ are
// what the code draws, the exe carries the icon, version information and a
// DPI-aware manifest, its window shows the icon on the X side under Wine,
// and the zip holds the exe, the Windows manual and the runtime notices.
#include "app_harness.h"
#include "common_e2e.h"
#include "kelp/icon.h"
#include "shell.h"

#include <cstdio>
#include <map>

// After the harness: Xlib's Screen would make the harness's name ambiguous.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

using namespace apptest;
using testsupport::shell;
using testsupport::TempDir;

namespace {

// The result points into the caller's vector, so that vector must outlive it. This is why the
// tests keep `builds` as a local instead of passing a temporary. Null means there is no Windows
// build, and callers skip on it.
const Build* windows_build(const std::vector<Build>& builds) {
    for (const Build& b : builds)
        if (b.windows) return &b;
    return nullptr;
}

// The paths are relative because the same list is read below two roots, dist/ and the folder the
// generator fills. A size of 48 gives "hicolor/48x48/apps/procslice.png".
std::vector<std::string> icon_files() {
    std::vector<std::string> files = {"procslice.ico", "hicolor/scalable/apps/procslice.svg"};
    for (int size : kKpIconSizes)
        files.push_back("hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/procslice.png");
    return files;
}

TEST(ProgramIcon, CommittedFilesAreWhatTheCodeDraws) {
    TempDir made;
    Build generator = build_program(procslice_builds()[0], "helper_icon_files");
    ASSERT_EQ(run(generator, {made.path}).status, 0);
    for (const std::string& file : icon_files()) {
        std::string committed = testsupport::read_file(std::string(PROCSLICE_SOURCE_DIR) + "/dist/" + file);
        // Two empty reads would compare equal below, so emptiness has to fail on its own.
        EXPECT_FALSE(committed.empty()) << file;
        // The comparison sits inside EXPECT_TRUE because EXPECT_EQ would print both binary files
        // when they differ.
        EXPECT_TRUE(committed == testsupport::read_file(made.path + "/" + file))
            << file << " differs from what kp_icon_argb draws; regenerate with helper_icon_files dist";
    }
    // Read back by another program: the .ico's images, the 256 one a PNG.
    std::string out;
    const std::string dist = std::string(PROCSLICE_SOURCE_DIR) + "/dist/";
    ASSERT_EQ(shell("identify -format '%m %wx%h,' '" + dist + "procslice.ico'", out), 0) << out;
    // identify prints one entry for each image in the file, so the string pins the number and
    // order of the images as well as their formats.
    EXPECT_EQ(out, "ICO 16x16,ICO 24x24,ICO 32x32,ICO 48x48,PNG 256x256,");
    // The SVG drawn by another renderer is the PNG of that size but for its
    // antialiasing: no pixel more than 20 % off.
    for (int size : {48, 256}) {
        std::string n = std::to_string(size), drawn = made.path + "/svg-" + n + ".png";
        ASSERT_EQ(shell("rsvg-convert -w " + n + " -h " + n + " -o '" + drawn + "' '" + dist +
                            "hicolor/scalable/apps/procslice.svg'", out), 0) << out;
        // The AE metric counts the pixels that differ by more than the fuzz, and compare exits
        // with 0 only if it finds the images similar. The count lands in `out` for the failure
        // message, and null: discards the difference image.
        EXPECT_EQ(shell("compare -metric AE -fuzz 20% '" + drawn + "' '" + dist + "hicolor/" + n + "x" + n +
                            "/apps/procslice.png' null:", out), 0) << size << ": " << out;
    }
}

// The icons of the window's _NET_WM_ICON by size: width, height, then the
// pixels, one after the other.
std::map<int, std::vector<std::uint32_t>> window_icons(unsigned long window) {
    std::map<int, std::vector<std::uint32_t>> icons;
    // This is a connection of the test's own, so it sees the property as any other X client would.
    // If the display can't be opened the map stays empty, which the caller treats as no icons yet.
    Display* d = XOpenDisplay(test_display().c_str());
    if (!d) return icons;
    Atom type;
    int format;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    // The length is in 32-bit units, so up to 1048576 items are read, while a 256x256 image takes
    // 65538 with its two size items. A property that isn't set also returns Success, but with no
    // data and format 0, hence the two further checks.
    if (XGetWindowProperty(d, window, XInternAtom(d, "_NET_WM_ICON", False), 0, 1 << 20, False, XA_CARDINAL,
                           &type, &format, &count, &left, &data) == Success && data && format == 32) {
        const long* v = reinterpret_cast<const long*>(data);  // format 32 comes as longs
        // Each round needs at least the two size items. A 16x16 image at 0 takes 2 + 256 items, so
        // the next one starts at 258.
        for (unsigned long at = 0; at + 2 <= count;) {
            unsigned long w = v[at], h = v[at + 1];
            // An image that claims more pixels than the property holds ends the walk before a map
            // entry is made for it.
            if (at + 2 + w * h > count) break;
            std::vector<std::uint32_t>& icon = icons[int(w)];
            // Xlib's long may be 64 bits wide, and the cast keeps the low 32 bits, which hold the
            // pixel.
            for (unsigned long i = 0; i < w * h; ++i) icon.push_back(std::uint32_t(v[at + 2 + i]));
            // The key is the width alone, and kp_icon_argb takes a single size, so an image that
            // isn't square has nothing to be compared with.
            if (w != h) icons.erase(int(w));
            at += 2 + w * h;
        }
    }
    // Freed only after the walk, since `v` points into this buffer, and outside the branch, so
    // data of another format is released too.
    if (data) XFree(data);
    XCloseDisplay(d);
    return icons;
}

TEST(WindowsExe, WindowShowsTheProgramIconUnderWine) {
    std::vector<Build> builds = procslice_builds();
    const Build* win = windows_build(builds);
    if (!win) GTEST_SKIP() << "no Windows build";
    App app(*win);
    ASSERT_TRUE(app.window());
    std::map<int, std::vector<std::uint32_t>> icons;
    // The property may arrive after the window is found, so it is polled for up to 5 seconds.
    for (double end = now_seconds() + 5; icons.empty() && now_seconds() < end; pause_s(0.1))
        icons = window_icons(app.window());
    // This also keeps the loop below from passing on an empty map.
    ASSERT_TRUE(icons.count(32)) << "no 32-pixel icon among " << icons.size();
    for (const auto& [size, pixels] : icons) EXPECT_TRUE(pixels == kp_icon_argb(size)) << size << " pixels";
    app.close_request();
    EXPECT_EQ(app.finish(10).status, 0);
}

// procslicew.exe sits beside procslice.exe in every Windows build folder.
std::string gui_exe(const Build& win) {
    const std::string exe = win.prefix.back();
    return exe.substr(0, exe.rfind('/')) + "/procslicew.exe";
}

TEST(WindowsExe, BothExesCarryIconVersionInformationAndADpiAwareManifest) {
    std::vector<Build> builds = procslice_builds();
    const Build* win = windows_build(builds);
    if (!win) GTEST_SKIP() << "no Windows build";
    std::string version = run(*win, {"--version"}).out;  // "procslice 1.2.3\n"
    // In "procslice 1.2.3\n" the space is at 9 and the newline at 15, so 5 characters are taken
    // from 10 on: "1.2.3".
    version = version.substr(version.find(' ') + 1, version.find('\n') - version.find(' ') - 1);
    struct Exe {
        std::string path, name, subsystem;
    } exes[] = {{win->prefix.back(), "procslice.exe", "00000003\t(Windows CUI)"},
                  {gui_exe(*win), "procslicew.exe", "00000002\t(Windows GUI)"}};
    for (const Exe& exe : exes) {
        SCOPED_TRACE(exe.name);
        std::string out;
        ASSERT_EQ(shell("x86_64-w64-mingw32-objdump -p '" + exe.path + "'", out), 0);
        EXPECT_NE(out.find("Subsystem\t\t" + exe.subsystem), std::string::npos);
        // The search for types starts at the resource dump, so an equal text earlier in the output
        // can't match. The IDs are printed in hexadecimal: 0x0e is 14, 0x10 is 16 and 0x18 is 24.
        std::string resources = out.substr(out.find("The .rsrc Resource Directory"));
        // Resource types: 3 icon, 14 icon group, 16 version, 24 manifest.
        for (const char* type : {"ID: 0x000003", "ID: 0x00000e", "ID: 0x000010", "ID: 0x000018"})
            EXPECT_NE(resources.find(type), std::string::npos) << type << "\n" << resources;

        // Version information is stored as UTF-16, which -el reads as 16-bit little-endian
        // characters. Each string gets its own line, so a key is followed by its value on the next
        // one.
        ASSERT_EQ(shell("x86_64-w64-mingw32-strings -el '" + exe.path + "'", out), 0);
        const std::vector<std::string> pairs = {"ProductName\nprocslice\n", "ProductVersion\n" + version + "\n",
                                                "FileVersion\n" + version + "\n",
                                                "OriginalFilename\n" + exe.name + "\n"};
        for (const std::string& pair : pairs)
            EXPECT_NE(out.find(pair), std::string::npos) << pair;
        EXPECT_NE(out.find("FileDescription\nprocslice: "), std::string::npos);

        // The manifest is 8-bit text, which the 16-bit pass above can't find, hence a second pass
        // without -el.
        ASSERT_EQ(shell("x86_64-w64-mingw32-strings '" + exe.path + "'", out), 0);
        EXPECT_NE(out.find("WindowsSettings\">true</dpiAware>"), std::string::npos);
        EXPECT_NE(out.find("version=\"" + version + ".0\""), std::string::npos);
    }
}

// The GUI exe is the whole program: its window tracks, and with standard
// output redirected (here to the test's pipe) the frames arrive there.
TEST(WindowsExe, GuiExeTracksAndWritesFramesToARedirectedOutput) {
    std::vector<Build> builds = procslice_builds();
    const Build* win = windows_build(builds);
    if (!win) GTEST_SKIP() << "no Windows build";
    // The first element of the prefix is the Wine loader; only the exe after it is swapped for the
    // GUI one.
    App app(Build{"windows", {win->prefix.front(), gui_exe(*win)}, true});
    ASSERT_TRUE(app.window());
    EXPECT_TRUE(app.wait_frames(2, 10));
    app.close_request();
    EXPECT_EQ(app.finish(10).status, 0);
}

TEST(WindowsZip, HoldsTheExeTheWindowsManualAndTheRuntimeNotices) {
    std::vector<Build> builds = procslice_builds();
    const Build* win = windows_build(builds);
    if (!win) GTEST_SKIP() << "no Windows build";
    std::string exe = win->prefix.back(), out;
    TempDir dir;
    // The zip's path is unquoted so that the shell expands the *, which covers the version. With
    // two matching zips unzip would take the second name as a member to extract, and fail.
    ASSERT_EQ(shell("cd '" + dir.path + "' && unzip -q " + exe.substr(0, exe.rfind('/')) + "/procslice-*-win64.zip",
                    out), 0) << out;
    ASSERT_EQ(shell("cd '" + dir.path + "' && find . -type f | sort", out), 0);
    // The whole list is compared, so an extra file fails the test just as a missing one does.
    EXPECT_EQ(out, "./licenses/LICENSE.txt\n./licenses/NOTICE.txt\n./licenses/gcc-runtime.txt\n./licenses/mingw-w64-runtime.txt\n"
                   "./procslice.exe\n./procslice.txt\n./procslicew.exe\n");
    struct Text {
        const char* file;
        // A needle such as "\nExamples\r" matches only a heading that fills its whole line, not
        // the word within a sentence.
        std::vector<std::string> needles;
    } texts[] = {
        {"procslice.txt", {"Windows processor times", "deferred procedure calls", "--logging FILE.csv",
                           "--screenshot FILE.png", "current folder", "Ctrl+Break", "KELP_NO_CACHE",
                           "\nKeys and mouse\r", "Shift+Tab", "per-CPU view", "\nExamples\r", "\nEnvironment\r",
                           "\nExit status\r", "\nFiles\r", "\nSee also\r", "procslicew.exe", "Apps and features"}},
        {"licenses/LICENSE.txt", {"MIT License", "Copyright (c) 2026 the procslice authors"}},
        {"licenses/NOTICE.txt", {"MIT licence", "libstdc++", "winpthreads", "Runtime Library Exception"}},
        {"licenses/gcc-runtime.txt", {"GCC RUNTIME LIBRARY EXCEPTION"}},
        {"licenses/mingw-w64-runtime.txt", {"mingw-w64-libraries/winpthreads/*", "License: ZPL-2.1"}},
    };
    for (const Text& t : texts) {
        std::string text = testsupport::read_file(dir.path + "/" + t.file);
        for (const std::string& needle : t.needles) EXPECT_NE(text.find(needle), std::string::npos) << t.file << ": " << needle;
        // Equal counts of CR and LF stand for CR LF endings. The check for at least one LF keeps
        // an empty file from passing with 0 and 0.
        size_t lf = std::count(text.begin(), text.end(), '\n');
        EXPECT_GT(lf, 0u) << t.file;
        EXPECT_EQ(size_t(std::count(text.begin(), text.end(), '\r')), lf) << t.file << ": every line ends in CR LF";
    }
    // The exes in the zip run on their own and carry no debugging sections.
    for (const char* exe : {"procslice.exe", "procslicew.exe"}) {
        ASSERT_EQ(shell("x86_64-w64-mingw32-objdump -h '" + dir.path + "/" + exe + "'", out), 0);
        EXPECT_EQ(out.find(".debug_info"), std::string::npos) << exe;
        // The exe starts from the unpacked folder, where only the zip's own files lie beside it,
        // so a library it needed from the build folder would not be found there.
        Result r = run(Build{"windows", {win->prefix.front(), dir.path + "/" + exe}, true}, {"--version"});
        EXPECT_EQ(r.status, 0) << exe;
        // rfind with position 0 can match only at the start, so this tests the prefix and leaves
        // the version open.
        EXPECT_EQ(r.out.rfind("procslice ", 0), 0u) << exe << ": " << r.out;
    }
}

}  // namespace
