// The MSI under Wine as a user meets it: msiexec installs it for the user
// alone, the Start-menu shortcut starts the GUI exe, Apps and features lists
// it, a newer build replaces an older one in place, and uninstalling leaves
// nothing of ours. The test has a wineserver over its own copy of the
// prefix, so what it installs stays there.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unistd.h>

#include "common_e2e.h"
#include "own_wineserver.h"
#include "program.h"
#include "shell.h"
#include "xscreen.h"

using namespace testsupport;

namespace {

const char* const kUninstallKeys[] = {"HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
                                      "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"};

// A value of `text` in msiinfo's "Name<TAB>Value" or "Name: Value" lines.
std::string value_after(const std::string& text, const std::string& name) {
    size_t at = text.find("\n" + name);
    if (at == std::string::npos) return "";
    at += name.size() + 1;
    size_t end = text.find('\n', at);
    return text.substr(at, end - at);
}

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Whether a binary file holds `text` in ANSI or in UTF-16 (a .lnk has either).
bool holds_text(const std::string& file, const std::string& text) {
    std::string wide;
    for (char c : text) wide += std::string{c, '\0'};
    return file.find(text) != std::string::npos || file.find(wide) != std::string::npos;
}

class WindowsInstaller : public ::testing::Test {
protected:
    void SetUp() override {
        for (const Build& b : procslice_builds())
            if (b.windows) win_ = b;
        if (!win_.windows) GTEST_SKIP() << "no Windows build";
        const std::string exe = win_.prefix.back();
        build_dir_ = exe.substr(0, exe.rfind('/'));
        msi_ = build_dir_ + "/procslice-" PROCSLICE_VERSION "-win64.msi";
        ASSERT_TRUE(exists(msi_)) << msi_;
    }

    // One server a process: its prefix copy is named after the process, and
    // a server that is ending still writes there.
    void start_wine() {
        wine_ = std::make_unique<OwnWineServer>(test_display());
        ASSERT_FALSE(wine_->env().empty()) << "the tests' Wine prefix ($WINEPREFIX) is not set";
        prefix_ = wine_->env()[0].substr(std::string("WINEPREFIX=").size());
        std::string out;
        ASSERT_EQ(shell("ls '" + prefix_ + "/drive_c/users' | grep -vx Public", out), 0) << out;
        user_ = prefix_ + "/drive_c/users/" + out.substr(0, out.find('\n'));
    }

    // A Windows program of the prefix (msiexec, reg, start) with arguments.
    int wine(const std::string& args, std::string& out) {
        return shell("WINEPREFIX='" + prefix_ + "' DISPLAY=" + test_display() +
                         " WINEDLLOVERRIDES='mscoree,mshtml,winemenubuilder.exe=' " + win_.prefix.front() + " " +
                         args + " </dev/null",
                     out);
    }

    // Every Apps-and-features entry named procslice, as "version|publisher".
    std::vector<std::string> entries() {
        std::vector<std::string> found;
        for (const char* key : kUninstallKeys) {
            std::string out;
            if (wine("reg query '" + std::string(key) + "' /s", out) != 0) continue;
            out = lf_lines(out);
            for (size_t at = out.find("\nHKEY_"); at != std::string::npos; at = out.find("\nHKEY_", at + 1)) {
                std::string entry = out.substr(at + 1, out.find("\n\n", at + 1) - at);
                if (entry.find("    DisplayName    REG_SZ    procslice\n") == std::string::npos) continue;
                found.push_back(value_after(entry, "    DisplayVersion    REG_SZ    ") + "|" +
                                value_after(entry, "    Publisher    REG_SZ    "));
            }
        }
        return found;
    }

    // An MSI of the staged files under another version and product code.
    std::string older_msi(const TempDir& dir) {
        std::string out, zip = build_dir_ + "/procslice-" PROCSLICE_VERSION "-win64.zip";
        EXPECT_EQ(shell("msiinfo export '" + msi_ + "' Property", out), 0) << out;
        std::string upgrade = value_after(lf_lines(out), "UpgradeCode\t");
        EXPECT_EQ(shell("cd '" + dir.path + "' && mkdir zip && cd zip && unzip -q '" + zip + "' && cd .. && cp '" +
                            PROCSLICE_SOURCE_DIR "/dist/procslice.ico' . && wixl -a x64 -D Version=0.9.0 " +
                            "-D ProductCode={2B1C7E54-9A0D-4F3E-8B6C-5D4A3F2E1C0B} -D UpgradeCode=" + upgrade +
                            " -D Stage=zip -D Icon=procslice.ico -o old.msi '" PROCSLICE_SOURCE_DIR
                            "/dist/windows/procslice.wxs'",
                        out), 0) << out;
        return dir.path + "/old.msi";
    }

    std::string install_dir() const { return user_ + "/AppData/Local/Programs/procslice"; }
    std::string shortcut() const {
        return user_ + "/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/procslice.lnk";
    }

    Build win_;
    std::string build_dir_, msi_, prefix_, user_;
    std::unique_ptr<OwnWineServer> wine_;
};

TEST_F(WindowsInstaller, IsAPerUserPackageThatNeedsNoAdministrator) {
    std::string out;
    ASSERT_EQ(shell("msiinfo suminfo '" + msi_ + "'", out), 0) << out;
    out = "\n" + out;
    EXPECT_EQ(value_after(out, "Template: "), "x64;1033");
    // Word count 10: compressed (2) and no elevated privileges needed (8).
    EXPECT_EQ(value_after(out, "Source: "), "10 (a)");
    ASSERT_EQ(shell("msiinfo export '" + msi_ + "' Property", out), 0) << out;
    out = lf_lines("\n" + out);
    EXPECT_EQ(value_after(out, "ProductVersion\t"), PROCSLICE_VERSION);
    EXPECT_EQ(value_after(out, "ProductName\t"), "procslice");
    EXPECT_EQ(value_after(out, "ARPPRODUCTICON\t"), "procslice.ico");
    EXPECT_EQ(out.find("\nALLUSERS\t"), std::string::npos) << "ALLUSERS asks for a machine-wide install";
}

TEST_F(WindowsInstaller, InstallsUpgradesInPlaceStartsFromTheShortcutAndUninstallsWithoutATrace) {
    ASSERT_NO_FATAL_FAILURE(start_wine());
    TempDir dir;
    std::string out;
    // Windows Installer's own folders stay, empty, as on Windows: files count.
    const std::string files = "find '" + prefix_ + "' -type f | sort";
    ASSERT_EQ(shell(files, out), 0);
    const std::string files_before = out;

    // An older version first, then this build over it: one copy, this version.
    const std::string old_msi = older_msi(dir);
    ASSERT_EQ(wine("msiexec /i '" + old_msi + "' /qn", out), 0) << out;
    EXPECT_EQ(entries(), std::vector<std::string>{"0.9.0|the procslice authors"});
    ASSERT_EQ(wine("msiexec /i '" + msi_ + "' /qn", out), 0) << out;
    EXPECT_EQ(entries(), std::vector<std::string>{PROCSLICE_VERSION "|the procslice authors"});

    ASSERT_EQ(shell("cd '" + install_dir() + "' && find . -type f | sort", out), 0) << out;
    EXPECT_EQ(out, "./licenses/LICENSE.txt\n./licenses/NOTICE.txt\n./licenses/gcc-runtime.txt\n"
                   "./licenses/mingw-w64-runtime.txt\n./procslice.exe\n./procslice.txt\n./procslicew.exe\n");
    Result r = run(Build{"windows", {win_.prefix.front(), install_dir() + "/procslice.exe"}, true}, {"--version"},
                   wine_->env());
    EXPECT_EQ(r.out, "procslice " PROCSLICE_VERSION "\n");
    // Apps and features shows the product's icon, kept by the installer.
    ASSERT_EQ(wine("reg query 'HKCU\\Software\\Microsoft\\Installer\\Products' /s", out), 0) << out;
    EXPECT_NE(out.find("procslice.ico"), std::string::npos) << out;

    // The shortcut names the GUI exe and its icon, and starts it.
    std::string link = read_file(shortcut());
    ASSERT_FALSE(link.empty()) << shortcut();
    EXPECT_TRUE(holds_text(link, "procslicew.exe"));
    EXPECT_TRUE(holds_text(link, "procslice.ico"));
    std::string shot = dir.path + "/shot.png", windows_shot = "Z:" + shot;
    std::replace(windows_shot.begin(), windows_shot.end(), '/', '\\');
    ASSERT_EQ(wine("start /unix '" + shortcut() + "' --screenshot '" + windows_shot + "'", out), 0) << out;
    for (double end = now_seconds() + 60; !exists(shot) && now_seconds() < end;) usleep(200000);
    ASSERT_TRUE(exists(shot)) << "the shortcut's program took no screenshot";
    ASSERT_EQ(shell("sleep 1; identify -format '%wx%h' '" + shot + "'", out), 0) << out;
    EXPECT_EQ(out, "960x680");
    ASSERT_EQ(wine("msiexec /x '" + msi_ + "' /qn", out), 0) << out;

    // Nothing of ours is left: no entry, no key, no file, no folder.
    EXPECT_EQ(entries(), std::vector<std::string>{});
    EXPECT_NE(wine("reg query 'HKCU\\Software\\procslice'", out), 0) << out;
    EXPECT_FALSE(exists(install_dir()));
    EXPECT_FALSE(exists(shortcut()));
    EXPECT_FALSE(exists(user_ + "/AppData/Local/Programs")) << "the user's programs folder was empty before";
    ASSERT_EQ(shell("WINEPREFIX='" + prefix_ + "' wineserver -k && " + files, out), 0);  // the registry saved
    EXPECT_TRUE(out == files_before) << "files were left or lost";
    ASSERT_EQ(shell("find '" + prefix_ + "' -iname '*procslice*'", out), 0);
    EXPECT_EQ(out, "");
    EXPECT_NE(shell("grep -il procslice '" + prefix_ + "/user.reg' '" + prefix_ + "/system.reg'", out), 0) << out;
}

}  // namespace
