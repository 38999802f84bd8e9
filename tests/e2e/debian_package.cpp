// The Debian package as a distribution checks it: built once from debian/
// by scripts/deb.sh (the fixture setup.deb), then lintian, the package's
// contents and the program in it. That it installs with apt on a fresh
// system is shown with the fresh-machine tool, which needs a whole root.
#include <gtest/gtest.h>

#include <string>

#include "common_e2e.h"
#include "program.h"
#include "shell.h"

using namespace testsupport;

namespace {

const std::string kDeb = PROCSLICE_BINARY_DIR "/deb/procslice_" PROCSLICE_VERSION "_amd64.deb";

// The text between the first `before` in `text` and the `after` that follows.
std::string between(const std::string& text, const std::string& before, const std::string& after) {
    size_t at = text.find(before);
    if (at == std::string::npos) return "";
    at += before.size();
    return text.substr(at, text.find(after, at) - at);
}

TEST(DebianPackage, ChangelogAndMetainfoNameTheProjectsVersionAndDate) {
    std::string changelog = read_file(PROCSLICE_SOURCE_DIR "/debian/changelog");
    EXPECT_EQ(changelog.rfind("procslice (" PROCSLICE_VERSION ") ", 0), 0u)
        << "debian/changelog's newest entry must be project()'s version:\n" << changelog.substr(0, 80);
    // "... Thu, 31 Dec 2026 12:00:00 +0000" against the release's "2026-12-31".
    std::string stamp = between(changelog, ">  ", "\n"), out;
    ASSERT_EQ(shell("date -u -d '" + stamp + "' +%F", out), 0) << stamp;
    std::string metainfo = read_file(PROCSLICE_BINARY_DIR "/org.procslice.procslice.metainfo.xml");
    EXPECT_EQ(between(metainfo, "<release version=\"" PROCSLICE_VERSION "\" date=\"", "\"") + "\n", out);
}

TEST(DebianPackage, LintianReportsNoErrorOrWarning) {
    std::string out;
    EXPECT_EQ(shell("lintian --fail-on error,warning '" + kDeb + "'", out), 0) << out;
    for (const char* tag : {"\nE: ", "\nW: "}) EXPECT_EQ(("\n" + out).find(tag), std::string::npos) << out;
}

TEST(DebianPackage, HoldsTheStrippedHardenedProgramAndWhatTheDesktopNeeds) {
    TempDir root;
    std::string out;
    ASSERT_EQ(shell("dpkg-deb -x '" + kDeb + "' '" + root.path + "'", out), 0) << out;
    const std::string program = root.path + "/usr/bin/procslice";
    ASSERT_EQ(shell("readelf -S -d -l '" + program + "'", out), 0) << out;
    EXPECT_EQ(out.find(".debug_info"), std::string::npos) << "not stripped";
    for (const char* hardened : {"GNU_RELRO", "BIND_NOW", "PIE"}) EXPECT_NE(out.find(hardened), std::string::npos) << hardened;
    // Compiled with Debian's hardening flags (dpkg-buildflags), not only linked.
    ASSERT_EQ(shell("grep -e ' -c .*/app/main\\.cpp$' '" PROCSLICE_BINARY_DIR "/deb/build.log'", out), 0);
    for (const char* flag : {" -O2 ", " -D_FORTIFY_SOURCE=2 ", " -fstack-protector-strong ", " -Werror=format-security "})
        EXPECT_NE(out.find(flag), std::string::npos) << flag << " not in\n" << out;

    for (const char* file : {"/usr/share/man/man1/procslice.1.gz", "/usr/share/doc/procslice/copyright",
                             "/usr/share/doc/procslice/changelog.gz",
                             "/usr/share/applications/org.procslice.procslice.desktop",
                             "/usr/share/metainfo/org.procslice.procslice.metainfo.xml",
                             "/usr/share/icons/hicolor/128x128/apps/procslice.png",
                             "/usr/share/icons/hicolor/scalable/apps/procslice.svg"})
        EXPECT_FALSE(read_file(root.path + file).empty()) << file;
    EXPECT_NE(read_file(root.path + "/usr/share/doc/procslice/copyright").find("License: Expat"), std::string::npos);
    // The metainfo against the desktop entry and icons beside it, as a
    // software centre pairs them.
    EXPECT_EQ(shell("appstreamcli validate-tree --no-net '" + root.path + "'", out), 0) << out;

    Result r = run(Build{"linux", {program}, false}, {"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "procslice " PROCSLICE_VERSION "\n");
}

}  // namespace
