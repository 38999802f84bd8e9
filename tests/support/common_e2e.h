// For the end-to-end tests of the common services (--logging, --screenshot,
// signals): the programs that start them, a private display to run them on,
// and looking at their window and files from outside.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "program.h"

namespace testsupport {

// A program that calls kp_start_common right after creating its window.
struct CommonSubject {
    std::string label;  // e.g. "linux_procslice", a test-name suffix
    Build build;
    std::string title;       // its window's title
    std::vector<std::string> args;  // always passed first
    bool is_helper = false;  // helper_common_window: a fixed picture, timed raise= actions
};

inline void PrintTo(const CommonSubject& s, std::ostream* os) { *os << s.label; }

// helper_common_window and the real procslice, of every build found.
std::vector<CommonSubject> common_subjects();

// DISPLAY set to this process's private Xvfb, so the windows under test are
// never hidden by another test's windows.
Env private_display_env();

// The window named `title` on the private display, once mapped; 0 after the timeout.
unsigned long wait_for_window(const std::string& title, double timeout_s);
// Whether any top-level window is mapped on the private display right now.
bool any_window_mapped();
// Asks the window to close as a window manager would (WM_DELETE_WINDOW).
void request_close(unsigned long window);

// A fresh empty directory under the current directory.
std::string fresh_dir(const std::string& name);
std::string read_file(const std::string& path);
std::vector<std::string> file_lines(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
// Waits until the file has at least `n` lines; false after the timeout.
bool wait_for_lines(const std::string& path, size_t n, double timeout_s);

// The program's CSV log: the header, at least `min_samples` complete sample
// rows, then exactly one "shutdown" row, last.
::testing::AssertionResult is_complete_log(const std::vector<std::string>& lines, size_t min_samples);
extern const char kLogHeader[];

// Runs a command line through the shell; its stdout, and its exit status in `status`.
std::string shell_output(const std::string& command, int& status);

// One test per subject.
class CommonServices : public ::testing::TestWithParam<CommonSubject> {
protected:
    void SetUp() override;
    // The subject with its own arguments and then `args`, on the private display.
    std::unique_ptr<Process> start(const std::vector<std::string>& args);
    unsigned long wait_window();
    bool windows() const { return GetParam().build.windows; }
    std::string dir_;  // fresh for every test, relative to the current directory
};

#define COMMON_SUBJECTS_INSTANTIATE(suite)                                       \
    INSTANTIATE_TEST_SUITE_P(, suite, ::testing::ValuesIn(testsupport::common_subjects()), \
                             [](const auto& info) { return info.param.label; })

}  // namespace testsupport
