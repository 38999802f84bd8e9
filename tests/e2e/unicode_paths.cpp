// Log and screenshot paths with Cyrillic, CJK and emoji characters, typed on
// the command line, on both builds: the Windows build takes its command line
// as UTF-16 and opens and makes directories with the wide-character calls,
// so no character outside the ANSI code page is lost on the way.
#include "app_harness.h"
#include "common_e2e.h"

#include <fstream>

using namespace apptest;

namespace {

struct TempDir {
    std::string path;
    TempDir() {
        char tmpl[] = "/tmp/procslice-unicode-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
};

const char* const kHeader =
    "timestamp,app,event,cpu_user_jiffies,cpu_system_jiffies,cpu_idle_jiffies,cpu_iowait_jiffies\n";

TEST(UnicodePaths, LogAndScreenshotGoToTheTypedNames) {
    FOR_EACH_BUILD(b) {
        SCOPED_TRACE(b.name);
        TempDir dir;
        const std::string log = dir.path + "/журнал/日志 😀.csv";
        const std::string shot = dir.path + "/снимок 截图/😀 Grüße.png";
        Result r = run(b, {"--logging", log, "--screenshot", shot}, with_own_wine(b, test_display()), 60);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "screenshot written to " + shot + "\n");
        std::string rows = testsupport::read_file(log);
        EXPECT_EQ(rows.rfind(kHeader, 0), 0u) << rows;
        EXPECT_NE(rows.find(",procslice,shutdown,,,,\n"), std::string::npos) << rows;
        std::string png = testsupport::read_file(shot);
        ASSERT_GT(png.size(), 24u);
        EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    }
}

TEST(UnicodePaths, ARefusedLogNamesItsPathAndStaysAsItWas) {
    FOR_EACH_BUILD(b) {
        SCOPED_TRACE(b.name);
        TempDir dir;
        const std::string log = dir.path + "/Отчёт 报告 📈.csv";
        const std::string text = "not,a,log\nkeep me\n";
        std::ofstream(log, std::ios::binary) << text;
        Result r = run(b, {"--logging", log}, with_own_wine(b, test_display()), 60);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.rfind("error: logging file " + log + " exists with different header", 0), 0u) << r.err;
        EXPECT_EQ(testsupport::read_file(log), text);
    }
}

}  // namespace
