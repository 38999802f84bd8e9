// The log and the screenshot when the disk says no: a full disk (a 16 KB
// tmpfs, a full device), a read-only mount, a path too long to use, and a
// window closed before its screenshot. Nothing is lost, nothing torn, every
// failure is said with the system's reason and a screenshot that was not
// written ends with status 1.
//
// The mounts live in a mount namespace of this test program's own, so none
// of them is seen outside it. The Windows build runs with a wineserver of
// this program too (started inside the namespace): the wineserver is the
// one that opens the files.
#include <sched.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <thread>

#include "common_e2e.h"
#include "own_wineserver.h"
#include "private_display.h"

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

const size_t kPage = 4096;        // tmpfs counts its size in pages
const char kSmallSize[] = "size=16k";  // four pages

bool enter_private_mounts() {
    static const bool entered = unshare(CLONE_NEWNS) == 0 &&
                                mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return entered;
}

// The writes to a directory's files from its start on (inotify): a write
// that is cut back again leaves the file as it was, but not unseen.
class WriteWatch {
public:
    explicit WriteWatch(const std::string& dir) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0 && inotify_add_watch(fd_, dir.c_str(), IN_MODIFY) < 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~WriteWatch() {
        if (fd_ >= 0) close(fd_);
    }
    bool watching() const { return fd_ >= 0; }
    // Whether the file `name` was written to since the last call.
    bool written(const std::string& name) {
        alignas(inotify_event) char buf[4096];
        bool seen = false;
        for (ssize_t n; (n = read(fd_, buf, sizeof buf)) > 0;)
            for (char* p = buf; p < buf + n; p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len) {
                const inotify_event* e = reinterpret_cast<inotify_event*>(p);
                seen = seen || (e->len > 0 && name == e->name);
            }
        return seen;
    }

private:
    int fd_;
};

std::vector<CommonSubject> procslice_subjects() {
    std::vector<CommonSubject> all = common_subjects(), programs;
    for (const CommonSubject& s : all)
        if (!s.is_helper) programs.push_back(s);
    return programs;
}

// Old sample rows of the program's shape from the header up to `room` bytes
// short of one page: the next row does not fit and is torn by the disk.
std::string log_filling_a_page_but(size_t room) {
    const std::string head = "2026-01-02T03:04:05Z,procslice,sample,", tail = ",200,300,400\n";
    std::string log = std::string(kLogHeader) + "\n";
    while (log.size() + 2 * (head.size() + 3 + tail.size()) < kPage) log += head + "100" + tail;
    size_t digits = kPage - room - log.size() - head.size() - tail.size();
    return log + head + std::string(digits, '7') + tail;
}

class WriteFaults : public CommonServices {
protected:
    void SetUp() override {
        CommonServices::SetUp();
        if (!enter_private_mounts()) GTEST_SKIP() << "no mount namespace of our own here (needs root)";
    }
    void TearDown() override {
        for (const std::string& m : mounts_) umount2(m.c_str(), MNT_DETACH);
    }
    // A tmpfs at dir_/name; "ro" mounts it read-only.
    std::string small_disk(const std::string& name, unsigned long flags = 0) {
        std::string at = dir_ + "/" + name;
        fs::create_directories(at);
        if (mount("tmpfs", at.c_str(), "tmpfs", flags, kSmallSize) != 0) return "";
        mounts_.push_back(at);
        return at;
    }
    std::unique_ptr<Process> launch(const std::vector<std::string>& args) {
        std::vector<std::string> all = GetParam().args;
        all.insert(all.end(), args.begin(), args.end());
        Env env = with_own_wine(GetParam().build, private_display(), private_display_env());
        return std::make_unique<Process>(GetParam().build, all, env);
    }
    std::vector<std::string> mounts_;
};

// Rows that do not fit are not written at all (on Windows, the file is cut
// back to its last whole row), one message says why, and rows go on once
// there is room.
TEST_P(WriteFaults, FullDiskWhileLoggingKeepsWholeRowsAndGoesOnOnceThereIsRoom) {
    struct Case {
        const char* name;
        std::string before;  // the log before the run
        size_t filler;       // bytes of the disk taken by another file
    } cases[] = {
        {"full while running", log_filling_a_page_but(10), 3 * kPage},
        {"full at the start", "", 4 * kPage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string disk = small_disk(std::string("disk") + std::to_string(&c - cases));
        ASSERT_FALSE(disk.empty()) << "cannot mount a tmpfs";
        std::string log = disk + "/cpu.csv", filler = disk + "/filler";
        const std::string& before = c.before;
        if (!before.empty()) write_file(log, before);
        write_file(filler, std::string(c.filler, 'f'));
        ASSERT_EQ(fs::file_size(filler), c.filler) << "the disk took less than the filler";

        WriteWatch watch(disk);
        ASSERT_TRUE(watch.watching());
        auto p = launch({"--logging", log, "--interval", "0.1"});
        ASSERT_TRUE(p->wait_stderr("\n", 60)) << "no word about the full disk";
        std::this_thread::sleep_for(std::chrono::milliseconds(800));  // several rows that do not fit
        EXPECT_EQ(read_file(log), before) << "a torn row was left behind";
        // Linux sets the room aside first; Windows can only cut a short row back.
        if (!windows()) {
            EXPECT_FALSE(watch.written("cpu.csv")) << "a row that did not fit was written in part";
        }
        fs::remove(filler);
        EXPECT_TRUE(wait_for_lines(log, file_lines(log).size() + (before.empty() ? 3 : 2), 30));
        p->signal(SIGINT);
        Result r = p->finish(30);
        EXPECT_EQ(r.status, 0) << r.err;
        std::string message = "error: cannot write logging file " + log + ": ";
        EXPECT_EQ(r.err.rfind(message, 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one message: " << r.err;
        EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
        std::string after = read_file(log);
        EXPECT_EQ(after.compare(0, before.size(), before), 0) << "the old rows changed";
        EXPECT_TRUE(is_complete_log(file_lines(log), 1));
    }
}

// A file that could not be written whole is not left behind, and a picture
// that was there stays as it was; a device is written to but never removed.
TEST_P(WriteFaults, ScreenshotOnAFullDiskEndsWithStatus1AndLeavesNoFile) {
    std::string disk = small_disk("disk");
    ASSERT_FALSE(disk.empty()) << "cannot mount a tmpfs";
    const std::string old_picture = disk + "/old.png", old_bytes(kPage / 2, 'p');
    write_file(old_picture, old_bytes);
    write_file(disk + "/filler", std::string(3 * kPage - kPage / 2, 'f'));
    std::string full_device = disk + "/full";
    ASSERT_EQ(mknod(full_device.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0) << "no /dev/full of our own";
    struct Case {
        std::string path;
        bool stays;  // the device, the old picture
    } cases[] = {{disk + "/shot.png", false}, {disk + "/new/shot.png", false}, {full_device, true}, {old_picture, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Result r = launch({"--screenshot", c.path})->finish(60);
        EXPECT_EQ(r.status, 1) << r.err;
        std::string message = "error: cannot write screenshot " + c.path + ": ";
        EXPECT_EQ(r.err.rfind(message, 0), 0u) << r.err;
        EXPECT_EQ(r.err, message + "No space left on device\n");
        EXPECT_EQ(fs::exists(c.path), c.stays);
    }
    EXPECT_EQ(read_file(old_picture), old_bytes) << "the old picture changed";
    EXPECT_EQ(std::distance(fs::directory_iterator(disk), fs::directory_iterator()), 3) << "a part file stays";
    EXPECT_TRUE(fs::is_character_file(full_device));
    EXPECT_FALSE(fs::exists(disk + "/new")) << "the directory made for the file stays";
}

TEST_P(WriteFaults, WindowClosedBeforeTheScreenshotSaysSoWithStatus1) {
    std::string png = dir_ + "/never.png";
    auto p = launch({"--screenshot", png});
    unsigned long w = wait_window();
    ASSERT_NE(w, 0u) << p->err();
    request_close(w);
    Result r = p->finish(30);
    EXPECT_EQ(r.status, 1) << r.err;
    // Wine shows the window late: the close may meet the capture under way.
    EXPECT_EQ(r.err, "error: no screenshot written to " + png + ": the window was closed first\n");
    EXPECT_FALSE(fs::exists(png));
}

// Refused before any window, with the reason of the step that failed, and
// without directories left behind.
TEST_P(WriteFaults, UnusableLogPathSaysWhyAndLeavesNoDirectories) {
    std::string ro = small_disk("ro", MS_RDONLY);
    ASSERT_FALSE(ro.empty()) << "cannot mount a tmpfs";
    std::string deep = dir_ + "/deep";
    for (int level = 0; level < 20; ++level) deep += "/" + std::string(240, char('a' + level));
    struct Case {
        std::string path, message;  // message: up to the system's reason
        std::string linux_reason;
    } cases[] = {
        {ro + "/sub/x.csv", "error: cannot open logging file " + ro + "/sub/x.csv: cannot make directory " + ro + "/sub: ",
         "Read-only file system"},
        {deep + "/x.csv", "error: cannot open logging file " + deep + "/x.csv: ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.substr(0, 80));
        Result r = launch({"--logging", c.path})->finish(60);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.compare(0, c.message.size(), c.message), 0) << r.err.substr(0, 300);
        EXPECT_GT(r.err.size(), c.message.size() + 1) << "the system's reason is missing";
        EXPECT_EQ(r.err.find("No such file or directory"), std::string::npos) << r.err.substr(0, 300);
        if (!windows() && !c.linux_reason.empty()) {
            EXPECT_EQ(r.err, c.message + c.linux_reason + "\n");
        }
    }
    EXPECT_FALSE(fs::exists(dir_ + "/deep")) << "directories of the refused path stay";
}

INSTANTIATE_TEST_SUITE_P(, WriteFaults, ::testing::ValuesIn(procslice_subjects()),
                         [](const auto& info) { return info.param.label; });

}  // namespace
