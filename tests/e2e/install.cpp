// The packages as a user gets them: `cmake --install` into a fresh prefix on
// Linux, the zip on Windows; each checked with the tools a distribution uses.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "common_e2e.h"
#include "kelp/icon.h"
#include "program.h"
#include "shell.h"

using namespace testsupport;

namespace {

// Installs or unpacks the packages, checks the files with outside tools and then starts the
// packaged program itself. The fixture gives each test its own temporary directory in dir_: one
// test installs into it, the other unzips into it, and TearDown deletes it. Within a test the
// commands share one output string, so it has to be examined before the next command runs. ASSERT
// guards the steps that later ones build on, while EXPECT lets independent checks go on after a
// failure.
bool exists(const std::string& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0;
}

class Packaging : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X in place, so the template has to be a writable array and not
        // a pointer to a literal.
        char tmpl[] = "/tmp/procslice-pkg-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        std::string out;
        shell("rm -rf '" + dir_ + "'", out);
    }
    // Absolute and without a final slash: callers append "/bin/..." and the like, and put the
    // result between single quotes in shell commands.
    std::string dir_;
};

TEST_F(Packaging, LinuxInstallPutsProgramManPageDesktopEntryAndIconsInPlace) {
    std::string out;
    ASSERT_EQ(shell("cmake --install '" PROCSLICE_BINARY_DIR "' --prefix '" + dir_ + "'", out), 0) << out;
    const std::string man = dir_ + "/share/man/man1/procslice.1";
    const std::string desktop = dir_ + "/share/applications/org.procslice.procslice.desktop";
    const std::string metainfo = dir_ + "/share/metainfo/org.procslice.procslice.metainfo.xml";
    ASSERT_TRUE(exists(dir_ + "/bin/procslice"));
    ASSERT_TRUE(exists(man));
    ASSERT_TRUE(exists(desktop));
    ASSERT_TRUE(exists(metainfo));

    // groff reports what it cannot typeset on stderr; the page must have none.
    EXPECT_EQ(shell("MANWIDTH=80 man --warnings -l '" + man + "' >/dev/null", out), 0);
    EXPECT_EQ(out, "");
    ASSERT_EQ(shell("MANWIDTH=80 man -l '" + man + "' | col -b", out), 0);
    // Needles with a line end on both sides match a heading that stands alone on its line, not the
    // same words inside a sentence.
    for (const char* needle : {"--screenshot FILE.png", "--logging FILE.csv", "KELP_THEME", "KELP_RENDER_MODE",
                               "KELP_ROUNDED", "KELP_NO_CACHE", "cpu_iowait_jiffies", "procslice " PROCSLICE_VERSION,
                               "\nKEYS AND MOUSE\n", "Shift+Tab", "per-CPU view", "\nEXAMPLES\n",
                               "\nENVIRONMENT\n", "JOURNAL_STREAM", "DISPLAY is not set", "\nFILES\n",
                               "\nEXIT STATUS\n", "\nSEE ALSO\n", "xosview(1)"})
        EXPECT_NE(out.find(needle), std::string::npos) << needle;

    EXPECT_EQ(shell("desktop-file-validate '" + desktop + "'", out), 0) << out;
    EXPECT_EQ(out, "");
    // The entry names the icon theme's files and the window's WM_CLASS class.
    ASSERT_EQ(shell("grep -x -e 'Icon=procslice' -e 'StartupWMClass=Procslice' '" + desktop + "'", out), 0);
    EXPECT_EQ(out, "Icon=procslice\nStartupWMClass=Procslice\n");
    // Software centres' description: valid, naming this version and the entry.
    EXPECT_EQ(shell("appstreamcli validate --no-net --pedantic '" + metainfo + "'", out), 0) << out;
    EXPECT_NE(out.find("Validation was successful"), std::string::npos) << out;
    std::string meta = read_file(metainfo);
    for (const char* needle : {"<release version=\"" PROCSLICE_VERSION "\"",
                               "<launchable type=\"desktop-id\">org.procslice.procslice.desktop<",
                               "<binary>procslice</binary>", "<project_license>MIT<", "iowait", "steal"})
        EXPECT_NE(meta.find(needle), std::string::npos) << needle;
    for (int pixels : kKpIconSizes) {
        // One string serves as the directory name and as the expected answer of identify: 48
        // pixels would give "48x48" for both.
        std::string size = std::to_string(pixels) + "x" + std::to_string(pixels);
        std::string icon = dir_ + "/share/icons/hicolor/" + size + "/apps/procslice.png";
        EXPECT_EQ(shell("pngcheck -q '" + icon + "'", out), 0) << icon << ": " << out;
        ASSERT_EQ(shell("identify -format '%wx%h' '" + icon + "'", out), 0) << out;
        EXPECT_EQ(out, size);
    }

    Build installed{"linux", {dir_ + "/bin/procslice"}, false};
    Result r = run(installed, {"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "procslice " PROCSLICE_VERSION "\n");
}

TEST_F(Packaging, WindowsZipHoldsAStaticExeThatRunsAndTheManual) {
    Build win;
    // If several Windows builds are listed, the last one is taken.
    for (const Build& b : procslice_builds())
        if (b.windows) win = b;
    if (!win.windows) GTEST_SKIP() << "no Windows build found";
    // The last element of prefix is the program; the zip is looked for beside it.
    // "/b/procslice.exe" gives the directory "/b". The path must be absolute, because unzip runs
    // after a cd into dir_.
    std::string exe = win.prefix.back();
    std::string zip = exe.substr(0, exe.rfind('/')) + "/procslice-" PROCSLICE_VERSION "-win64.zip";
    std::string out;
    ASSERT_EQ(shell("cd '" + dir_ + "' && unzip -q '" + zip + "'", out), 0) << out;
    ASSERT_TRUE(exists(dir_ + "/procslice.txt"));
    // grep -c exits with 1 when it counts no line, so status 0 means that the manual names the
    // variable.
    ASSERT_EQ(shell("grep -c 'KELP_NO_CACHE' '" + dir_ + "/procslice.txt'", out), 0);

    // Static: the only DLLs it imports are the system's own.
    ASSERT_EQ(shell("x86_64-w64-mingw32-objdump -p '" + dir_ + "/procslice.exe' | grep 'DLL Name'", out), 0);
    // Stems without the rest of the file name, so "libgcc" also finds libgcc_s_seh-1.dll.
    for (const char* dll : {"libstdc++", "libgcc", "libwinpthread"})
        EXPECT_EQ(out.find(dll), std::string::npos) << out;

    // Keeps the first element of the build's command and swaps in the unpacked program, so what
    // runs comes from the zip and not from the build directory.
    Build unpacked{"windows", {win.prefix.front(), dir_ + "/procslice.exe"}, true};
    Result r = run(unpacked, {"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "procslice " PROCSLICE_VERSION "\n");
}

}  // namespace
