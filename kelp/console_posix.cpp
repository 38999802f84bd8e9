#include "kelp/console.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// JOURNAL_STREAM is "DEVICE:INODE" in decimal; a stream the program was
// handed on to (a pipe, a file) no longer matches it.
bool stdout_is_journal() {
    const char* value = std::getenv("JOURNAL_STREAM");
    struct stat st{};
    if (!value || fstat(STDOUT_FILENO, &st) != 0) return false;
    unsigned long long device = 0, inode = 0;
    char rest = 0;
    if (std::sscanf(value, "%llu:%llu%c", &device, &inode, &rest) != 2) return false;
    return device == st.st_dev && inode == st.st_ino;
}

}  // namespace

KpArgs::KpArgs(int argc, char** argv) : args_(argv, argv + argc) {
    // Changing args_ after this could leave these pointers dangling.
    for (const std::string& a : args_) argv_.push_back(a.c_str());
    argv_.push_back(nullptr);
}

void kp_release_own_console() {}

void kp_route_console_stop(void (*on_stop)(int)) { std::signal(SIGHUP, on_stop); }

void kp_ignore_broken_pipe() { std::signal(SIGPIPE, SIG_IGN); }

void kp_keep_stdout_out_of_journal() {
    if (!stdout_is_journal()) return;
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) return;
    dup2(null, STDOUT_FILENO);
    close(null);
}
