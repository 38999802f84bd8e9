// The CSV logger: header handling on open, refusal that leaves a file as it
// was, directories, open failures, row shapes, the one shutdown row and
// flushing.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include "kelp/csv_logger.h"

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

namespace {

// The path is relative, so the files land in the working directory of the test run. The fixture
// deletes and recreates this directory before each of its tests, so nothing else should be kept in
// it, and two runs sharing a working directory would disturb each other.
const std::string kDir = "csv_test_files";
const Strings kColumns = {"cpu_user_jiffies", "cpu_system_jiffies", "cpu_idle_jiffies",
                          "cpu_iowait_jiffies"};
// Spelled out by hand rather than joined from kColumns, so the tests check the logger's joining
// against a fixed text. A change to kColumns must be made here too: three fixed fields come first,
// then the columns in order.
const std::string kHeader =
    "timestamp,app,event,cpu_user_jiffies,cpu_system_jiffies,cpu_idle_jiffies,cpu_iowait_jiffies";

// Binary mode keeps CR bytes and line ends as they are on disk. A file that cannot be opened reads
// as an empty string, so a missing file shows up as a failed comparison in the caller.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void spit(const std::string& path, const std::string& bytes) {
    // The temporary stream truncates the file, writes, and is destroyed at the end of this
    // statement, so the bytes are flushed before a logger opens the same path.
    std::ofstream(path, std::ios::binary) << bytes;
}

Strings lines_of(const std::string& text) {
    Strings lines;
    std::istringstream in(text);
    // getline drops the LF, and a final LF adds no empty line, so the size of the result is the
    // number of rows. A CR would stay at the end of its line.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A data row without its timestamp, which is checked on its own.
std::string untimed(const std::string& row) {
    size_t comma = row.find(',');
    // The comma is kept, which is why the expected rows start with one:
    // "2026-01-02T03:04:05Z,app,sample,1" becomes ",app,sample,1". A row without a comma comes
    // back whole, so a failing comparison shows it.
    return comma == std::string::npos ? row : row.substr(comma);
}

class CsvLogger : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears what an earlier test or an aborted run left; a directory that does not exist is
        // no error here. There is no TearDown, so the last test's files stay for inspection.
        fs::remove_all(kDir);
        fs::create_directories(kDir);
    }
    std::string path_ = kDir + "/log.csv";
};

}  // namespace

TEST_F(CsvLogger, NewFileGetsTheHeaderOnceThenRowsAcrossRuns) {
    // The second run opens the file the first one left, so it must accept that header and not
    // repeat it. One header plus two runs of a sample and a shutdown row make the 5 lines expected
    // below.
    for (int run = 0; run < 2; ++run) {
        KpCsvLogger log;
        std::string err;
        ASSERT_TRUE(log.open(path_, "procslice", kColumns, err)) << err;
        EXPECT_EQ(log.header(), kHeader);
        log.log({"1", "2", "3", "4"}, "sample");
        log.shut_down();
    }
    Strings lines = lines_of(slurp(path_));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], kHeader);
    for (int i : {1, 3}) EXPECT_EQ(untimed(lines[i]), ",procslice,sample,1,2,3,4");
    // The four commas after "shutdown" are four empty values, so this row has as many fields as
    // the header.
    for (int i : {2, 4}) EXPECT_EQ(untimed(lines[i]), ",procslice,shutdown,,,,");
    EXPECT_EQ(slurp(path_).find('\r'), std::string::npos);
}

// A last line without its line end gets one before the next row, so rows
// are never glued together and the file stays usable for later runs.
TEST_F(CsvLogger, AppendsToAFileWithTheSameHeaderOrAnEmptyOne) {
    struct Case {
        const char* name;
        std::string before;
        std::string header_written;  // what open adds
    } cases[] = {
        {"LF", kHeader + "\nold,row\n", ""},
        {"CR LF", kHeader + "\r\nold,row\r\n", ""},
        {"header without its line end", kHeader, "\n"},
        {"last row without its line end", kHeader + "\nold,row", "\n"},
        {"CR LF, last row without its line end", kHeader + "\r\nold,row\r", "\n"},
        {"empty", "", kHeader + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        spit(path_, c.before);
        KpCsvLogger log;
        std::string err;
        ASSERT_TRUE(log.open(path_, "procslice", kColumns, err)) << err;
        log.log({"5"}, "sample");
        // Read while the logger is still open, so this also needs the row to have been flushed
        // already.
        std::string after = slurp(path_);
        // The old bytes must be an untouched prefix. This has to be an ASSERT, because substr on
        // the next line throws if the file has become shorter than before.
        ASSERT_EQ(after.compare(0, c.before.size(), c.before), 0);
        std::string added = after.substr(c.before.size());
        ASSERT_EQ(added.compare(0, c.header_written.size(), c.header_written), 0);
        // For the case "last row without its line end" the added bytes are "\n" and then the row.
        // Once that "\n" is skipped, the row must stand alone with its own LF.
        EXPECT_EQ(untimed(added.substr(c.header_written.size())), ",procslice,sample,5,,,\n");
        log.shut_down();
        // A second logger opens the result, which shows that the added bytes left the first line
        // matching, for LF and CR LF files alike.
        KpCsvLogger again;
        EXPECT_TRUE(again.open(path_, "procslice", kColumns, err)) << err;
    }
}

// The whole first line counts, up to its last byte and past a NUL.
TEST_F(CsvLogger, RefusesAnotherHeaderAndLeavesTheFileByteForByte) {
    struct Case {
        // The cases with a NUL are built with std::string(1, '\0'), since a plain literal
        // converted to a string would end at the NUL and test nothing. An empty quoted means that
        // the message shows first unchanged.
        std::string first, quoted;  // quoted: as the message shows it
    } cases[] = {
        {"timestamp,app,event,cpu_user_jiffies,cpu_system_jiffies,cpu_idle_jiffies", ""},
        {"timestamp,app,event,cpu_system_jiffies,cpu_user_jiffies,cpu_idle_jiffies,cpu_iowait_jiffies", ""},
        {kHeader + " ", ""},
        {" " + kHeader, ""},
        {"T" + kHeader.substr(1), ""},                        // only the first byte differs
        {kHeader.substr(0, kHeader.size() - 1) + "Z", ""},   // only the last byte differs
        {kHeader + ",cpu_steal_jiffies", ""},                 // one field more
        {kHeader + std::string(1, '\0') + ",x", kHeader + "\\x00,x"},
        {kHeader + std::string(1, '\0'), kHeader + "\\x00"},
        {"just,some,data", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        // The tail has a CR LF, an LF, two odd bytes and no final line end, so an appended row, a
        // repaired line end or a text conversion would all change the comparison below.
        const std::string before = c.first + "\r\n2026-01-02T03:04:05Z,x,sample,1,2,3,4\n\x01\xff";
        spit(path_, before);
        KpCsvLogger log;
        std::string err;
        EXPECT_FALSE(log.open(path_, "procslice", kColumns, err));
        // The CR before the first LF is not part of the quoted header, while a NUL appears as the
        // four characters \x00.
        EXPECT_EQ(err, "logging file " + path_ + " exists with different header '" +
                           (c.quoted.empty() ? c.first : c.quoted) + "', expected '" + kHeader +
                           "'; refusing to append/truncate");
        EXPECT_FALSE(log.file.is_open());
        // Both calls must do nothing after a refused open; a row or a shutdown row written here
        // would break the byte comparison.
        log.log({"1"}, "sample");
        log.shut_down();
        EXPECT_EQ(slurp(path_), before);
    }
}

TEST_F(CsvLogger, CreatesMissingDirectories) {
    std::string path = kDir + "/logs/run/x.csv", err;
    KpCsvLogger log;
    ASSERT_TRUE(log.open(path, "procslice", kColumns, err)) << err;
    EXPECT_TRUE(fs::is_directory(kDir + "/logs/run"));
    // The header is already on disk when open returns, before the first row.
    EXPECT_EQ(slurp(path), kHeader + "\n");
}

TEST_F(CsvLogger, MakeParentDirsCreatesEachLevelOfTheDirectoryPart) {
    struct Case {
        std::string path;
        // The levels this call itself created, outermost first and spelled as in the given path,
        // so "./" and "//" are kept. Levels that existed, such as kDir, are not listed.
        Strings made;
    } cases[] = {
        {kDir + "/a/b/x.csv", {kDir + "/a", kDir + "/a/b"}},
        {"./" + kDir + "/dot/y.csv", {"./" + kDir + "/dot"}},
        {kDir + "//double/z.csv", {kDir + "//double"}},
        {kDir + "/trailing/", {kDir + "/trailing"}},
        {kDir + "/a/b/again.csv", {}},  // made before
        {"no_slash_here.csv", {}},
    };
    // The cases share one directory and depend on their order: the second path under a/b expects
    // an empty list only because the first case made both levels.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Strings made;
        std::string reason;
        EXPECT_TRUE(kp_make_parent_dirs(c.path, made, reason)) << reason;
        EXPECT_EQ(made, c.made);
        for (const std::string& d : c.made) EXPECT_TRUE(fs::is_directory(d)) << d;
        // Only directories may be made, never the file. A path ending in a slash is itself the new
        // directory, so a name inside it is checked instead.
        EXPECT_FALSE(fs::exists(c.path.back() == '/' ? c.path + "x" : c.path));
    }
}

// A level that cannot be made is named with the system's reason, and what
// was made on the way can be taken back.
TEST_F(CsvLogger, MakeParentDirsSaysWhichLevelFailedAndWhy) {
    spit(kDir + "/plain_file", "x");
    Strings made;
    std::string reason;
    EXPECT_FALSE(kp_make_parent_dirs(kDir + "/plain_file/sub/x.csv", made, reason));
    // The level named is the plain file, not "sub" below it, since that is the first one that
    // cannot serve as a directory.
    EXPECT_EQ(reason, "cannot make directory " + kDir + "/plain_file: Not a directory");
    EXPECT_TRUE(made.empty());
    // A name of 300 bytes is over the usual limit of 255 for one path component, so m1 and m2 are
    // made before the third level fails.
    const std::string too_long = kDir + "/m1/m2/" + std::string(300, 'n');
    EXPECT_FALSE(kp_make_parent_dirs(too_long + "/x.csv", made, reason));
    // rfind with position 0 is a prefix test; the system's own wording after the colon is left
    // open.
    EXPECT_EQ(reason.rfind("cannot make directory " + too_long + ": ", 0), 0u) << reason;
    // The list is filled in even though the call failed, which is what lets the caller undo the
    // work. m1 holds m2, so both must be gone for the last check to pass.
    EXPECT_EQ(made, (Strings{kDir + "/m1", kDir + "/m1/m2"}));
    kp_remove_dirs(made);
    EXPECT_FALSE(fs::exists(kDir + "/m1"));
}

TEST_F(CsvLogger, PathThatCannotBeOpenedGivesTheSystemsText) {
    spit(kDir + "/plain_file", "x");
    fs::create_directories(kDir + "/a_dir.csv");
    errno = 0;
    // The same failure is provoked with fopen to get the expected text, so the test does not
    // depend on the system's wording. errno is read straight afterwards, before another call can
    // change it.
    ASSERT_EQ(std::fopen((kDir + "/a_dir.csv").c_str(), "ab"), nullptr);
    const std::string is_a_dir = std::strerror(errno);
    struct Case {
        std::string path, reason;
    } cases[] = {
        {kDir + "/a_dir.csv", is_a_dir},
        {kDir + "/plain_file/x.csv",
         "cannot make directory " + kDir + "/plain_file: Not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        KpCsvLogger log;
        std::string err;
        EXPECT_FALSE(log.open(c.path, "procslice", kColumns, err));
        EXPECT_EQ(err, "cannot open logging file " + c.path + ": " + c.reason);
        EXPECT_FALSE(log.file.is_open());
        EXPECT_TRUE(log.closed);
    }
}

// Directories made for a file that then cannot be opened are taken back.
TEST_F(CsvLogger, RefusedPathLeavesNoDirectoriesBehind) {
    // Here the directories can be made and only the file name, 304 bytes long, is refused.
    // Checking "new", the topmost level made, covers "deeper" as well.
    const std::string path = kDir + "/new/deeper/" + std::string(300, 'n') + ".csv";
    KpCsvLogger log;
    std::string err;
    EXPECT_FALSE(log.open(path, "procslice", kColumns, err));
    EXPECT_EQ(err.rfind("cannot open logging file " + path + ": ", 0), 0u) << err;
    EXPECT_FALSE(fs::exists(kDir + "/new"));
}

TEST_F(CsvLogger, FewerValuesLeaveEmptyFieldsAndExtraValuesAreDropped) {
    KpCsvLogger log;
    std::string err;
    ASSERT_TRUE(log.open(path_, "app", {"a", "b", "c"}, err)) << err;
    log.log({}, "sample");
    log.log({"1"}, "sample");
    log.log({"1", "2", "3"}, "sample");
    log.log({"1", "2", "3", "4", "5"}, "sample");
    // An empty value given explicitly looks the same in the file as a missing one, and a space
    // inside a value needs no quotes.
    log.log({"", "x y", ""}, "other");
    Strings lines = lines_of(slurp(path_));
    Strings expected = {",app,sample,,,", ",app,sample,1,,", ",app,sample,1,2,3",
                        ",app,sample,1,2,3", ",app,other,,x y,"};
    ASSERT_EQ(lines.size(), expected.size() + 1);
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(untimed(lines[i + 1]), expected[i]);
}

TEST_F(CsvLogger, TimestampIsTheCurrentUtcTimeInWholeSeconds) {
    auto utc_now = [] {
        std::time_t t = std::time(nullptr);
        char buf[32];
        std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&t));
        return std::string(buf);
    };
    KpCsvLogger log;
    std::string err;
    ASSERT_TRUE(log.open(path_, "app", {}, err)) << err;
    // The clock may tick during the log call, so the stamp may match the time taken before it or
    // the one after it.
    std::string before = utc_now();
    log.log({}, "sample");
    std::string after = utc_now();
    // at() throws if the row is missing, where [] would read past the end.
    std::string stamp = lines_of(slurp(path_)).at(1);
    stamp = stamp.substr(0, stamp.find(','));
    EXPECT_TRUE(std::regex_match(stamp, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)"))) << stamp;
    EXPECT_TRUE(stamp == before || stamp == after) << stamp << " not in " << before << ".." << after;
}

TEST_F(CsvLogger, EveryRowIsOnDiskWhenLogReturns) {
    KpCsvLogger log;
    std::string err;
    ASSERT_TRUE(log.open(path_, "procslice", kColumns, err)) << err;
    EXPECT_EQ(slurp(path_), kHeader + "\n");
    for (size_t rows = 1; rows <= 3; ++rows) {
        log.log({"1", "2", "3", "4"}, "sample");
        // The logger is still open, so a row held back in a buffer would make the count too small.
        // The 1 is the header.
        EXPECT_EQ(lines_of(slurp(path_)).size(), rows + 1);
    }
}

TEST_F(CsvLogger, ALoggerStillOpenAtTeardownEndsWithAShutdownRow) {
    {
        // The inner scope ends the logger's life before the file is read, with no call to
        // shut_down, so the row must come from its destruction.
        KpCsvLogger log;
        std::string err;
        ASSERT_TRUE(log.open(path_, "procslice", kColumns, err)) << err;
    }
    Strings lines = lines_of(slurp(path_));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(untimed(lines[1]), ",procslice,shutdown,,,,");
}

// The process-wide logger is opened once per process, as the program does.
TEST_F(CsvLogger, TwoClosesWriteOneShutdownRowAndLaterSamplesNothing) {
    std::string err;
    ASSERT_TRUE(g_logger.open(path_, "procslice", kColumns, err)) << err;
    {
        // The lock covers just the log call and is released before kp_close_logger runs; the later
        // sample takes it again in the same way.
        std::lock_guard<std::mutex> lock(g_log_mu);
        g_logger.log({"5", "6", "7", "8"}, "sample");
    }
    kp_close_logger();
    kp_close_logger();
    {
        std::lock_guard<std::mutex> lock(g_log_mu);
        g_logger.log({"1", "2", "3", "4"}, "sample");
    }
    EXPECT_FALSE(g_logger.file.is_open());
    EXPECT_TRUE(g_logger.closed);
    Strings lines = lines_of(slurp(path_));
    // Header, one sample and one shutdown row: neither the second close nor the late sample may
    // add a line.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(untimed(lines[2]), ",procslice,shutdown,,,,");
}
