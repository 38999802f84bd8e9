/*
 * Launches the programs under test on a private X display and observes them from a separate client
 * connection. SetUp() makes the test's directory, start() runs the subject, and wait_window()
 * polls until a window with the subject's title is mapped. The window functions share the
 * connection held by private_x(), and the waits are sleep loops against a now_seconds() deadline.
 * The log checks work on lines already read from the file.
 */
#include "common_e2e.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/wait.h>
#include <thread>

#include "kelp/kpx.h"
#include "private_display.h"

namespace fs = std::filesystem;

namespace testsupport {

static const char kProcsliceTitle[] = "procslice - deskbench";
static const char kHelperTitle[] = "kelp common window";

std::vector<CommonSubject> common_subjects() {
    std::vector<CommonSubject> subjects;
    for (const Build& b : procslice_builds()) {
        // The helper gets its title as an argument, and the same string is stored as the one
        // wait_window() looks for.
        subjects.push_back({b.name + "_helper", build_program(b, "helper_common_window"), kHelperTitle,
                            {"title=" + std::string(kHelperTitle)}, true});
        subjects.push_back({b.name + "_procslice", b, kProcsliceTitle, {}, false});
    }
    return subjects;
}

// A window may go between listing it and asking about it (a program under
// test that ends): the call then just fails.
static int ignore_x_error(Display*, XErrorEvent*) { return 0; }

// Opened on first use and kept for the whole process; null, also kept, when the private display
// did not start. The error handler is process-wide and is set first, because Xlib's default one
// would end the test program on the first BadWindow.
static Display* private_x() {
    static Display* d = [] {
        XSetErrorHandler(ignore_x_error);
        std::string name = private_display();
        return name.empty() ? nullptr : XOpenDisplay(name.c_str());
    }();
    return d;
}

Env private_display_env() { return {"DISPLAY=" + private_display()}; }

static std::string window_name(Display* d, Window w) {
    std::string name;
    char* fetched = nullptr;
    // Xlib allocates the string, so it is copied before XFree. A window without a name gives an
    // empty string.
    if (XFetchName(d, w, &fetched) && fetched) {
        name = fetched;
        XFree(fetched);
    }
    return name;
}

// Calls `each` for every mapped top-level window until it returns true.
template <class Fn>
static bool find_mapped(Fn each) {
    Display* d = private_x();
    if (!d) return false;
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    bool found = false;
    if (XQueryTree(d, KPXRootWindow(d, KPXDefaultScreen(d)), &root, &parent, &children, &n)) {
        for (unsigned i = 0; i < n && !found; ++i) {
            XWindowAttributes a;
            // The order of the tests matters: `a` is filled in only if the call succeeds, and a
            // window that has just gone is skipped. IsViewable also requires the ancestors to be
            // mapped.
            found = XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable &&
                    each(d, children[i]);
        }
        if (children) XFree(children);
    }
    return found;
}

unsigned long wait_for_window(const std::string& title, double timeout_s) {
    double end = now_seconds() + timeout_s;
    Window hit = 0;
    // The deadline is tested before each look, so a timeout of 0 returns 0 without looking.
    while (now_seconds() < end) {
        bool found = find_mapped([&](Display* d, Window w) {
            if (window_name(d, w) != title) return false;
            hit = w;
            return true;
        });
        if (found) return hit;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

bool any_window_mapped() {
    return find_mapped([](Display*, Window) { return true; });
}

void request_close(unsigned long window) {
    Display* d = private_x();
    if (!d) return;
    XEvent ev;
    std::memset(&ev, 0, sizeof ev);
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    // Format 32 means the data is passed as longs, even where a long has 64 bits.
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server sends the event to the client that created the window,
    // whatever events that client selected.
    XSendEvent(d, window, False, NoEventMask, &ev);
    // Without the flush the event could stay in Xlib's output buffer, as nothing here waits for a
    // reply.
    XFlush(d);
}

const char kLogHeader[] =
    "timestamp,app,event,cpu_user_jiffies,cpu_system_jiffies,cpu_idle_jiffies,cpu_iowait_jiffies";
// "2026-01-02T03:04:05Z,procslice,EVENT" and then four value fields:
// decimal numbers, or all empty for the shutdown row.
static bool is_row(const std::string& row, const std::string& event, bool numbers) {
    // In the pattern a 'd' stands for one digit and every other character for itself.
    const std::string stamp = "dddd-dd-ddTdd:dd:ddZ", middle = ",procslice," + event;
    if (row.size() < stamp.size() + middle.size()) return false;
    for (size_t i = 0; i < stamp.size(); ++i)
        if (stamp[i] == 'd' ? !std::isdigit((unsigned char)row[i]) : row[i] != stamp[i]) return false;
    if (row.compare(stamp.size(), middle.size(), middle) != 0) return false;
    const std::string values = row.substr(stamp.size() + middle.size());  // ",v1,v2,v3,v4"
    int fields = 0;
    // Each round starts on a comma. For ",12,3,4,5" the first has at = 0 and end = 3, takes "12"
    // and moves on to the comma at 3; min() turns the npos of the last field into the string's
    // end. ",,,," gives four empty fields, as the shutdown row needs, and a fifth comma makes the
    // count wrong.
    for (size_t at = 0; at < values.size(); ++fields) {
        if (values[at] != ',') return false;
        size_t end = std::min(values.find(',', at + 1), values.size());
        std::string field = values.substr(at + 1, end - at - 1);
        bool digits = !field.empty() && field.find_first_not_of("0123456789") == std::string::npos;
        if (numbers ? !digits : !field.empty()) return false;
        at = end;
    }
    return fields == 4;
}

// Header, then complete sample rows, then exactly one shutdown row, last.
::testing::AssertionResult is_complete_log(const std::vector<std::string>& lines, size_t min_samples) {
    // The 2 is for the header and the shutdown row. This also makes front() and back() valid
    // below.
    if (lines.size() < min_samples + 2) return ::testing::AssertionFailure() << lines.size() << " lines";
    if (lines.front() != kLogHeader) return ::testing::AssertionFailure() << "header " << lines.front();
    // Stops before the last line. A shutdown row in between fails the "sample" check, which is
    // what limits the log to one.
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        if (!is_row(lines[i], "sample", true))
            return ::testing::AssertionFailure() << "line " << i + 1 << ": '" << lines[i] << "'";
    }
    if (!is_row(lines.back(), "shutdown", false))
        return ::testing::AssertionFailure() << "last line '" << lines.back() << "'";
    return ::testing::AssertionSuccess();
}

std::string fresh_dir(const std::string& name) {
    // Programs append to their log, so rows left by an earlier run would be counted with the new
    // ones. A missing directory is no error here.
    fs::remove_all(name);
    fs::create_directories(name);
    return name;
}

std::string read_file(const std::string& path) {
    // A file that cannot be opened reads as empty, so wait_for_lines() can start before the
    // program has created it.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> file_lines(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream in(read_file(path));
    // Text after the last newline counts as a line too, even if the writer has not finished it.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

bool wait_for_lines(const std::string& path, size_t n, double timeout_s) {
    double end = now_seconds() + timeout_s;
    // The lines are counted before the deadline is tested, so even a timeout of 0 gets one look.
    while (file_lines(path).size() < n) {
        if (now_seconds() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::string shell_output(const std::string& command, int& status) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) {
        status = -1;
        return out;
    }
    char buf[65536];
    size_t got;
    while ((got = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, got);
    // The output has been read to its end by now, so the command cannot block on a full pipe while
    // pclose() waits for it. A command killed by a signal has no exit status and reports -1.
    int w = pclose(p);
    status = WIFEXITED(w) ? WEXITSTATUS(w) : -1;
    return out;
}

void CommonServices::SetUp() {
    // A fatal failure in SetUp() makes gtest skip the test body, so tests can rely on the display.
    ASSERT_FALSE(private_display().empty()) << "no private Xvfb";
    const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(t->test_suite_name()) + "." + t->name();
    // Parameterised names contain a slash: "Suite.Case/linux_procslice" becomes
    // "Suite.Case_linux_procslice", one directory instead of two nested ones.
    for (char& c : name)
        if (c == '/') c = '_';
    dir_ = fresh_dir("e2e_common_files/" + name);
}

std::unique_ptr<Process> CommonServices::start(const std::vector<std::string>& args) {
    std::vector<std::string> all = GetParam().args;
    all.insert(all.end(), args.begin(), args.end());
    return std::make_unique<Process>(GetParam().build, all, private_display_env());
}

unsigned long CommonServices::wait_window() { return wait_for_window(GetParam().title, 60); }

}  // namespace testsupport
